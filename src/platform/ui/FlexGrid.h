#pragma once
// A flex grid: a QTableWidget behind the grid's own words. Row and column 0
// are the fixed (heading) row and column when FixedRows/FixedCols say so;
// indexes count the fixed ones as in the original (TextMatrix(0, c) is the
// heading of column c).
#include <QRect>
#include <QTableWidget>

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
    // Geometry of a cell in the grid's parent's coordinates (for an editor floated over it).
    QRect CellRect(int row, int col) const;
    void Clear();                           // every cell's text

private:
    QTableWidgetItem* cell(int row, int col);
    void styleCell(QTableWidgetItem* it, int row, int col) const;
    void restyle();
    bool inRange(int row, int col) const { return row >= 0 && col >= 0 && row < rowCount() && col < columnCount(); }

    int fixedRows_ = 1;
    int fixedCols_ = 1;
    QList<Qt::Alignment> aligns_;
};
