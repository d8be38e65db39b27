/*
 * A lazy table model over lines pulled from a Source callback. The constructor fetches the first
 * batch. Views then call canFetchMore and fetchMore as they scroll, and each call pulls lines
 * until at least 500 are gathered or the source reports its end, after which the callback is
 * dropped. data, Text, IsBold, IsRed and RunsOn read only lines that have already been fetched.
 */
#include "books/ui_LedgerModel.h"

#include <QBrush>
#include <QFont>

namespace books {

LedgerLinesModel::LedgerLinesModel(QStringList headings, std::vector<bool> rightAligned, Source next, QObject* parent)
    : QAbstractTableModel(parent), headings_(std::move(headings)), right_(std::move(rightAligned)), next_(std::move(next))
{
    // The first batch is fetched at construction, so a view has rows before it asks for more.
    fetchMore({});
}

int LedgerLinesModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(lines_.size());
}

int LedgerLinesModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(headings_.size());
}

QVariant LedgerLinesModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= static_cast<int>(lines_.size())) return {};
    const ViewLine& l = lines_[static_cast<size_t>(index.row())];
    const int c = index.column();
    switch (role) {
    case Qt::DisplayRole: return c < l.cells.size() ? l.cells[c] : QString();
    case Qt::FontRole:
        // bold and red hold one bit per column; for example, bold 5 (binary 101) makes columns 0
        // and 2 bold.
        if (l.bold & (1u << c)) {
            QFont f;
            f.setBold(true);
            return f;
        }
        return {};
    case Qt::ForegroundRole:
        if (l.red & (1u << c)) return QBrush(QColor(255, 0, 0));
        return {};
    case Qt::TextAlignmentRole:
        // A column beyond the rightAligned vector is left-aligned.
        return static_cast<int>((c < static_cast<int>(right_.size()) && right_[static_cast<size_t>(c)] ? Qt::AlignRight : Qt::AlignLeft) |
                                Qt::AlignVCenter);
    default: return {};
    }
}

QVariant LedgerLinesModel::headerData(int section, Qt::Orientation o, int role) const
{
    if (o == Qt::Horizontal && role == Qt::DisplayRole && section < headings_.size()) return headings_[section];
    return {};
}

bool LedgerLinesModel::canFetchMore(const QModelIndex& parent) const
{
    return !parent.isValid() && !done_;
}

void LedgerLinesModel::fetchMore(const QModelIndex& parent)
{
    if (parent.isValid() || done_) return;
    std::vector<ViewLine> more;
    // One source call can append several lines, so a batch can exceed 500. For example, 499 lines
    // plus a row of three lines ends the batch at 502.
    while (more.size() < 500) {
        if (!next_(more)) {
            // Once the source returns false, done_ stays true, so canFetchMore and fetchMore do
            // nothing from then on.
            done_ = true;
            next_ = nullptr;   // the source's rows and connection go now
            break;
        }
    }
    // An empty batch inserts nothing, because an insert range from first to first minus 1 would be
    // invalid.
    if (more.empty()) return;
    const int first = static_cast<int>(lines_.size());
    // beginInsertRows before the append and endInsertRows after it keep the attached views in step
    // with lines_.
    beginInsertRows({}, first, first + static_cast<int>(more.size()) - 1);
    lines_.insert(lines_.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
    endInsertRows();
}

void LedgerLinesModel::FetchAll()
{
    while (canFetchMore({})) fetchMore({});
}

QString LedgerLinesModel::Text(int row, int col) const
{
    // A row that has not been fetched yet reads as empty text; callers needing it must fetch
    // first, for example with FetchAll.
    if (row < 0 || row >= static_cast<int>(lines_.size())) return {};
    const QStringList& c = lines_[static_cast<size_t>(row)].cells;
    return col < c.size() ? c[col] : QString();
}

bool LedgerLinesModel::IsBold(int row, int col) const
{
    return row >= 0 && row < static_cast<int>(lines_.size()) && (lines_[static_cast<size_t>(row)].bold & (1u << col));
}

bool LedgerLinesModel::RunsOn(int row) const
{
    return row >= 0 && row < static_cast<int>(lines_.size()) && lines_[static_cast<size_t>(row)].runsOn;
}

bool LedgerLinesModel::IsRed(int row, int col) const
{
    return row >= 0 && row < static_cast<int>(lines_.size()) && (lines_[static_cast<size_t>(row)].red & (1u << col));
}

} // namespace books
