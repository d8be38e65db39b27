#pragma once
// A flex grid: a QTableWidget behind the grid's own words. Row and column 0
// are the fixed (heading) row and column when FixedRows/FixedCols say so;
// indexes count the fixed ones as in the original (TextMatrix(0, c) is the
// heading of column c). With one fixed row, that row stays in place while
// the rows scroll: the grid's header shows its texts and row 0 itself is
// not drawn.
#include <QRect>
#include <QTableWidget>
#include <functional>

class FlexGrid : public QTableWidget {
    Q_OBJECT
public:
    explicit FlexGrid(QWidget* parent = nullptr);

    // "|<Name|^Qty|>Amount": columns separated by "|"; a leading "<" left,
    // "^" centre, ">" right alignment; the texts become row 0.
    void SetFormatString(const QString& format);
    QString TextMatrix(int row, int col) const;
    void SetTextMatrix(int row, int col, const QString& text);
    int Rows() const { return rowCount(); }
    void SetRows(int n);
    int Cols() const { return columnCount(); }
    void SetCols(int n);
    int FixedRows() const { return fixedRows_; }
    void SetFixedRows(int n);
    int FixedCols() const { return fixedCols_; }
    void SetFixedCols(int n);
    int Row() const;
    void SetRow(int r);
    int Col() const;
    void SetCol(int c);
    int ColWidth(int col) const;            // twips; 0 for a hidden column
    void SetColWidth(int col, int twips);   // 0 hides the column
    void SetColAlignment(int col, Qt::Alignment a);
    // Gives column col the width that makes the shown columns fill the
    // grid's width (room kept for a vertical scroll bar), so that none runs
    // past the right edge, where its heading would be cut.
    void FitColumnToWidth(int col);
    // Geometry of a cell in the grid's parent's coordinates (for an editor floated over it).
    QRect CellRect(int row, int col) const;
    void Clear();                           // every cell's text
    // Which cells take typing: Tab, Shift+Tab and the focus coming in pass
    // over the others as over hidden columns. Unset: every cell does.
    void SetCellTakesKeys(std::function<bool(int row, int col)> test) { takesKeys_ = std::move(test); }
    bool CellTakesKeys(int row, int col) const { return !takesKeys_ || takesKeys_(row, col); }

protected:
    // Tab and Shift+Tab walk the cells row by row. Tab leaves the grid for
    // the next control from the last cell worth a visit: the last column of
    // the last row that holds anything (the rows below it are empty), or a
    // cell of the last row (the entry row) with nothing in it or after it;
    // Shift+Tab leaves it from the first cell.
    bool focusNextPrevChild(bool next) override;
    // The grid takes the focus on a cell that takes typing: never on a fixed
    // row or column.
    void focusInEvent(QFocusEvent* e) override;

private:
    bool stepCell(bool next, int& row, int& col) const;
    bool restOfRowEmpty(int row, int col) const;
    QTableWidgetItem* cell(int row, int col);
    void styleCell(QTableWidgetItem* it, int row, int col) const;
    void restyle();
    void syncHeading();
    void syncHeading(int col);
    bool inRange(int row, int col) const { return row >= 0 && col >= 0 && row < rowCount() && col < columnCount(); }

    int fixedRows_ = 1;
    int fixedCols_ = 1;
    QList<Qt::Alignment> aligns_;
    std::function<bool(int, int)> takesKeys_;
};
