#pragma once
// The list model of the ledger screen views: lines are made from the work
// rows as the view scrolls to them (fetchMore), so a year of rows is never
// all held at once, and a line costs a few texts, not a widget item.
#include <QAbstractTableModel>
#include <QStringList>
#include <functional>
#include <vector>

namespace books {

struct ViewLine {
    QStringList cells;
    unsigned bold = 0;   // bit per column
    unsigned red = 0;    // bit per column
    // A narration or cheque line: its text (in Particulars) runs on over
    // the empty amount columns after it instead of being cut.
    bool runsOn = false;
};

class LedgerLinesModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // next appends the lines of the next work row (or the closing lines)
    // and returns false once nothing is left.
    using Source = std::function<bool(std::vector<ViewLine>& out)>;
    LedgerLinesModel(QStringList headings, std::vector<bool> rightAligned, Source next, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

    // Makes every line (tests, and a view asked for its last line).
    void FetchAll();
    QString Text(int row, int col) const;
    bool IsBold(int row, int col) const;
    bool IsRed(int row, int col) const;
    bool RunsOn(int row) const;

private:
    QStringList headings_;
    std::vector<bool> right_;
    Source next_;
    std::vector<ViewLine> lines_;
    bool done_ = false;
};

} // namespace books
