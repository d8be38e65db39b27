/*
 * Plain-table versions of the box and grid interfaces, and the calculation helpers that read a
 * box's text as a number and write figures back through FormatAmt. Grid reads outside the table
 * give an empty text, and writes there are dropped. Derive shows the error box for a zero base and
 * leaves the box as it is. RoundNet splits the net into a whole figure and a signed round-off.
 */
#include "sales/CalcFrame.h"

#include "common/Amounts.h"
#include "platform/msg/MsgBox.h"

#include <cmath>

namespace sales {

QString TextBoxes::Text(const QString& name) const
{
    // A name that was never set reads as an empty text, and the lookup adds no entry to the map.
    const auto it = texts_.find(name);
    return it == texts_.end() ? QString() : it->second;
}

TextCells::TextCells(int cols, int rows) : cols_(cols) { SetRows(rows); }

// Growing the grid keeps the rows it already has and gives each new row cols_ empty cells.
// Shrinking it drops the last rows.
void TextCells::SetRows(int rows) { cells_.resize(static_cast<size_t>(rows), std::vector<QString>(static_cast<size_t>(cols_))); }

QString TextCells::TextMatrix(int row, int col) const
{
    if (row < 0 || row >= Rows() || col < 0 || col >= cols_) return {};
    return cells_[static_cast<size_t>(row)][static_cast<size_t>(col)];
}

void TextCells::SetTextMatrix(int row, int col, const QString& text)
{
    if (row < 0 || row >= Rows() || col < 0 || col >= cols_) return;
    cells_[static_cast<size_t>(row)][static_cast<size_t>(col)] = text;
}

CalcFrame::CalcFrame(BoxTexts& boxes, QString source) : boxes_(boxes), source_(std::move(source)) {}

double CalcFrame::Num(const QString& box) const { return Val(boxes_.Text(box)); }

void CalcFrame::Set(const QString& box, double value) { boxes_.SetText(box, FormatAmt(value)); }

bool CalcFrame::Derive(const QString& box, double numerator, double base)
{
    if (base == 0) {
        MsgBox(QStringLiteral("Division by zero 11 ") + source_, vb::Exclamation, QStringLiteral("Informative message"));
        return false;
    }
    Set(box, numerator / base);
    return true;
}

void CalcFrame::RoundNet(const QString& net, const QString& roundOff)
{
    const double n = Num(net);
    const double whole = std::floor(n);
    // For example, a net of 12.37 becomes 12 with a round-off of -0.37, and a net of 12.50 becomes
    // 13 with a round-off of 0.50.
    if (n < whole + 0.5) {
        Set(roundOff, whole - n);
        Set(net, whole);
    } else {
        Set(roundOff, whole - n + 1);
        Set(net, whole + 1);
    }
}

} // namespace sales
