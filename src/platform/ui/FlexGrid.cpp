/*
 * Presents a QTableWidget through grid-style calls, keeping counts of fixed rows and columns and
 * one horizontal alignment per column. Items are created on demand by cell(), which styles them
 * first, and restyle() re-applies that styling whenever the fixed counts change. When there is
 * exactly one fixed row, row 0 is hidden and its texts are copied into the horizontal header
 * items, so the header acts as the heading. Tab, Shift+Tab and focus-in move through stepCell(),
 * which skips fixed cells, hidden rows and columns, and cells that CellTakesKeys refuses. Widths
 * are given in twips and converted with kit::Tw and kit::ToTwips.
 */
#include "platform/ui/FlexGrid.h"

#include "platform/ui/Kit.h"

#include <QFocusEvent>
#include <QHeaderView>
#include <QStyle>
#include <QStringList>

// Both headers start hidden and syncHeading decides later whether the header shows. The default
// sizes are in twips: 240 becomes 16 px rows and 960 becomes 64 px columns (twips / 15).
FlexGrid::FlexGrid(QWidget* parent) : QTableWidget(2, 2, parent)
{
    horizontalHeader()->hide();
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(kit::Tw(240));
    verticalHeader()->setMinimumSectionSize(1);
    horizontalHeader()->setMinimumSectionSize(1);
    horizontalHeader()->setDefaultSectionSize(kit::Tw(960));
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setWordWrap(false);
    aligns_ = {Qt::AlignLeft, Qt::AlignLeft};
    horizontalHeader()->setSectionsClickable(false);
    horizontalHeader()->setHighlightSections(false);
    // Any edit to a row-0 item refreshes that column's header item, so SetTextMatrix(0, c, …) also
    // updates the visible heading.
    connect(this, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* it) {
        if (it->row() == 0) syncHeading(it->column());
    });
    // Fixed items are created before the headings are synced, because syncHeading reads its texts
    // from those items.
    restyle();
    syncHeading();
}

// One fixed row is shown by the header, so that it does not scroll away.
void FlexGrid::syncHeading()
{
    // A fixed-row count of exactly 1 shows the header and hides row 0. Any other count, 0 or 2 and
    // up, hides the header and draws row 0 as an ordinary row.
    const bool header = fixedRows_ == 1;
    horizontalHeader()->setVisible(header);
    if (rowCount() > 0) setRowHidden(0, header);
    for (int c = 0; c < columnCount(); ++c) syncHeading(c);
}

void FlexGrid::syncHeading(int col)
{
    // Does nothing unless there is exactly one fixed row. Header items are created on first use.
    if (fixedRows_ != 1 || col < 0 || col >= columnCount()) return;
    QTableWidgetItem* h = horizontalHeaderItem(col);
    if (!h) {
        h = new QTableWidgetItem();
        setHorizontalHeaderItem(col, h);
    }
    h->setText(TextMatrix(0, col));
    h->setTextAlignment(Qt::Alignment(aligns_.value(col, Qt::AlignLeft) | Qt::AlignVCenter));
}

void FlexGrid::styleCell(QTableWidgetItem* it, int row, int col) const
{
    // A cell is fixed when it lies in the first fixedRows_ rows or the first fixedCols_ columns.
    // Fixed cells cannot be selected and take the button colours. Other cells have both colour
    // roles cleared so they follow the view's palette.
    const bool fixed = row < fixedRows_ || col < fixedCols_;
    const Qt::Alignment a = col < aligns_.size() ? aligns_[col] : Qt::AlignLeft;
    it->setTextAlignment(Qt::Alignment(a | Qt::AlignVCenter));
    if (fixed) {
        it->setFlags(Qt::ItemIsEnabled);
        it->setBackground(palette().brush(QPalette::Button));
        it->setForeground(palette().brush(QPalette::ButtonText));
    } else {
        it->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        it->setData(Qt::BackgroundRole, QVariant());
        it->setData(Qt::ForegroundRole, QVariant());
    }
}

// A missing item is styled for its position before it is put into the table.
QTableWidgetItem* FlexGrid::cell(int row, int col)
{
    QTableWidgetItem* it = item(row, col);
    if (!it) {
        it = new QTableWidgetItem();
        styleCell(it, row, col);
        setItem(row, col, it);
    }
    return it;
}

// Fixed cells always carry an item (they are painted as headings); other
// cells get one when text is put into them.
void FlexGrid::restyle()
{
    for (int r = 0; r < rowCount(); ++r)
        for (int c = 0; c < columnCount(); ++c) {
            QTableWidgetItem* it = item(r, c);
            // Fixed cells that lack an item get one; existing items of any cell are restyled to
            // match the current fixed counts.
            if (!it && (r < fixedRows_ || c < fixedCols_)) cell(r, c);
            else if (it) styleCell(it, r, c);
        }
}

// Text before ';' describes the columns, and the '|'-separated parts after it go into column 0 row
// by row. For example, "<Name|^Qty;|A|B" gives 2 columns with Qty centred and at least 3 rows. The
// empty first row part is skipped, so "Name" stays as the heading, and rows 1 and 2 of column 0
// get A and B.
void FlexGrid::SetFormatString(const QString& format)
{
    const int semi = format.indexOf(QLatin1Char(';'));
    const QString colPart = semi < 0 ? format : format.left(semi);
    const QString rowPart = semi < 0 ? QString() : format.mid(semi + 1);
    const QStringList cols = colPart.split(QLatin1Char('|'));
    // SetCols resizes aligns_ first, so the SetColAlignment calls below index valid entries.
    SetCols(static_cast<int>(cols.size()));
    // Row 0 must exist to hold the headings.
    if (rowCount() < 1) SetRows(1);
    const QFontMetrics fm(font());
    for (int c = 0; c < cols.size(); ++c) {
        QString t = cols[c];
        Qt::Alignment a = Qt::AlignLeft;
        if (t.startsWith(QLatin1Char('<'))) t.remove(0, 1);
        else if (t.startsWith(QLatin1Char('^'))) { a = Qt::AlignHCenter; t.remove(0, 1); }
        else if (t.startsWith(QLatin1Char('>'))) { a = Qt::AlignRight; t.remove(0, 1); }
        SetColAlignment(c, a);
        SetTextMatrix(0, c, t);
        // The column is as wide as its heading, as the original sizes it.
        setColumnHidden(c, false);
        // Each column is made its heading's text width plus 8 px, and is shown again if
        // SetColWidth had hidden it.
        setColumnWidth(c, fm.horizontalAdvance(t) + 8);
    }
    if (!rowPart.isEmpty()) {
        const QStringList rows = rowPart.split(QLatin1Char('|'));
        if (rowCount() < rows.size()) SetRows(static_cast<int>(rows.size()));
        for (int r = 0; r < rows.size(); ++r)
            if (r > 0 || !rows[r].isEmpty()) SetTextMatrix(r, 0, rows[r]);
    }
}

QString FlexGrid::TextMatrix(int row, int col) const
{
    // An out-of-range cell, or a cell with no item, reads as an empty string.
    if (!inRange(row, col)) return QString();
    const QTableWidgetItem* it = item(row, col);
    return it ? it->text() : QString();
}

void FlexGrid::SetTextMatrix(int row, int col, const QString& text)
{
    // An out-of-range write is dropped with a warning.
    if (!inRange(row, col)) {
        qWarning("FlexGrid %s: cell (%d, %d) is outside %d x %d", qPrintable(objectName()), row, col, rowCount(), columnCount());
        return;
    }
    cell(row, col)->setText(text);
}

void FlexGrid::SetRows(int n)
{
    const int old = rowCount();
    setRowCount(std::max(0, n));
    // Added rows get items in their fixed columns.
    if (n > old && fixedCols_ > 0)
        for (int r = old; r < n; ++r)
            for (int c = 0; c < std::min(fixedCols_, columnCount()); ++c) cell(r, c);
    // When row 0 first appears, it needs its heading items and the header sync, because
    // syncHeading is what hides it.
    if (old == 0 && n > 0) {
        for (int c = 0; c < columnCount(); ++c)
            if (fixedRows_ > 0) cell(0, c);
        syncHeading();
    }
}

void FlexGrid::SetCols(int n)
{
    const int old = columnCount();
    n = std::max(0, n);
    setColumnCount(n);
    while (aligns_.size() < n) aligns_.append(Qt::AlignLeft);
    while (aligns_.size() > n) aligns_.removeLast();
    if (n > old)
        for (int r = 0; r < rowCount(); ++r)
            for (int c = old; c < n; ++c)
                if (r < fixedRows_ || c < fixedCols_) cell(r, c);
    syncHeading();
}

void FlexGrid::SetFixedRows(int n)
{
    fixedRows_ = std::max(0, n);
    restyle();
    // Row 0 is shown before the sync so that leaving the one-fixed-row layout draws it again;
    // syncHeading hides it again if the count is 1.
    if (rowCount() > 0) setRowHidden(0, false);
    syncHeading();
}

void FlexGrid::SetFixedCols(int n)
{
    fixedCols_ = std::max(0, n);
    restyle();
}

int FlexGrid::Row() const
{
    if (currentRow() >= 0) return currentRow();
    // With no current cell, the first non-fixed row is returned, clamped to the last row. With 0
    // rows the result is -1.
    return std::min(fixedRows_, rowCount() - 1);
}

void FlexGrid::SetRow(int r)
{
    // Keeps the current column, or uses column 0 when Col() is -1.
    if (r >= 0 && r < rowCount()) setCurrentCell(r, std::max(0, Col()));
}

int FlexGrid::Col() const
{
    if (currentColumn() >= 0) return currentColumn();
    return std::min(fixedCols_, columnCount() - 1);
}

void FlexGrid::SetCol(int c)
{
    if (c >= 0 && c < columnCount()) setCurrentCell(std::max(0, Row()), c);
}

int FlexGrid::ColWidth(int col) const
{
    if (col < 0 || col >= columnCount() || isColumnHidden(col)) return 0;
    // Converts pixels back at 15 twips each, so 64 px gives 960.
    return kit::ToTwips(columnWidth(col));
}

void FlexGrid::SetColWidth(int col, int twips)
{
    if (col < 0 || col >= columnCount()) return;
    // 0 hides the column, a negative value restores the default 64 px, and a positive value is
    // converted from twips.
    if (twips == 0) {
        setColumnHidden(col, true);
        return;
    }
    setColumnHidden(col, false);
    setColumnWidth(col, twips < 0 ? horizontalHeader()->defaultSectionSize() : kit::Tw(twips));
}

void FlexGrid::SetColAlignment(int col, Qt::Alignment a)
{
    if (col < 0 || col >= columnCount()) return;
    // Only the horizontal bits are kept; vertical centring is always added back.
    aligns_[col] = a & Qt::AlignHorizontal_Mask;
    for (int r = 0; r < rowCount(); ++r)
        if (QTableWidgetItem* it = item(r, col)) it->setTextAlignment(Qt::Alignment(aligns_[col] | Qt::AlignVCenter));
    syncHeading(col);
}

void FlexGrid::FitColumnToWidth(int col)
{
    if (col < 0 || col >= columnCount() || isColumnHidden(col)) return;
    int others = 0;
    for (int c = 0; c < columnCount(); ++c)
        if (c != col && !isColumnHidden(c)) others += columnWidth(c);
    // Available room is the widget width minus both frames, minus the scroll bar width unless the
    // bar is always off. For example, width 500, frame 1, bar 16 and other columns totalling 300
    // gives 182 px. The result is never narrower than the trimmed heading plus 8 px.
    int room = width() - 2 * frameWidth();
    if (verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff) room -= style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    const int least = fontMetrics().horizontalAdvance(TextMatrix(0, col).trimmed()) + 8;
    setColumnWidth(col, std::max(least, room - others));
}

QRect FlexGrid::CellRect(int row, int col) const
{
    if (!inRange(row, col)) return {};
    // Coordinates are mapped into the parent, or into the grid itself when it has none.
    QWidget* to = parentWidget() ? parentWidget() : const_cast<FlexGrid*>(this);
    // A hidden row 0 takes its geometry from the header section of that column.
    if (row == 0 && isRowHidden(0)) {
        // The heading row, drawn by the header.
        const QHeaderView* h = horizontalHeader();
        QRect r(h->sectionViewportPosition(col), 0, h->sectionSize(col), h->height());
        r.moveTopLeft(h->viewport()->mapTo(to, r.topLeft()));
        return r;
    }
    QRect r = visualRect(model()->index(row, col));
    r.moveTopLeft(viewport()->mapTo(to, r.topLeft()));
    return r;
}

void FlexGrid::Clear()
{
    // Items and styling stay; headings are blanked too, and the header follows them through
    // itemChanged.
    for (int r = 0; r < rowCount(); ++r)
        for (int c = 0; c < columnCount(); ++c)
            if (QTableWidgetItem* it = item(r, c)) it->setText(QString());
}

// Walks one column at a time in the chosen direction. At the end of a row it jumps to the next
// shown row, starting just past the fixed columns, or at the last column when going back. It
// returns false on stepping into the fixed rows or past the last row, and row and col change only
// on success. For example, with 3 columns, 3 rows and 1 fixed column, stepping forward from (2, 2)
// fails.
bool FlexGrid::stepCell(bool next, int& row, int& col) const
{
    const int step = next ? 1 : -1;
    for (int r = row, c = col + step;; c += step) {
        if (c >= columnCount() || c < fixedCols_) {
            // On to the next (previous) row that is shown.
            do r += step;
            while (r >= fixedRows_ && r < rowCount() && isRowHidden(r));
            if (r < fixedRows_ || r >= rowCount()) return false;
            c = next ? fixedCols_ - 1 : columnCount();
            continue;
        }
        if (isColumnHidden(c) || !CellTakesKeys(r, c)) continue;
        row = r;
        col = c;
        return true;
    }
}

bool FlexGrid::restOfRowEmpty(int row, int col) const
{
    // Hidden columns are ignored, and text made only of spaces counts as empty.
    for (int c = col; c < columnCount(); ++c)
        if (!isColumnHidden(c) && !TextMatrix(row, c).trimmed().isEmpty()) return false;
    return true;
}

bool FlexGrid::focusNextPrevChild(bool next)
{
    int row = currentRow(), col = currentColumn();
    // Applies only while the current cell is a non-fixed cell; otherwise the normal focus chain is
    // used.
    if (isEnabled() && row >= fixedRows_ && col >= fixedCols_) {
        const bool lastRow = row == rowCount() - 1;
        bool leave = next && lastRow && restOfRowEmpty(row, col);
        // From the last cell of the last row that holds anything, Tab goes
        // on to the next control, not into the empty rows below it.
        int r = row, c = col;
        // When no later cell is reachable in this row, Tab leaves if every shown row below is
        // empty from the first non-fixed column on. Hidden rows count as empty.
        if (next && !leave && (!stepCell(true, r, c) || r != row)) {
            leave = true;
            for (int below = row + 1; below < rowCount() && leave; ++below)
                leave = isRowHidden(below) || restOfRowEmpty(below, fixedCols_);
        }
        if (!leave && stepCell(next, row, col)) {
            setCurrentCell(row, col);
            return true;
        }
    }
    // Calls QWidget's version directly, bypassing QAbstractItemView's cell-to-cell Tab, so the
    // focus moves on to another control.
    return QWidget::focusNextPrevChild(next);
}

void FlexGrid::focusInEvent(QFocusEvent* e)
{
    QTableWidget::focusInEvent(e);
    // With no non-fixed cell there is nowhere to land.
    if (rowCount() <= fixedRows_ || columnCount() <= fixedCols_) return;
    int row = currentRow(), col = currentColumn();
    if (row >= fixedRows_ && col >= fixedCols_ && !isColumnHidden(col) && CellTakesKeys(row, col)) return;
    row = std::max(row, fixedRows_);
    // Starts just before the first non-fixed column, so stepCell tries that column first. Landing
    // is accepted only in the same row; otherwise the current cell is left as it was.
    int c = fixedCols_ - 1;
    int r = row;
    if (!stepCell(true, r, c) || r != row) return;
    setCurrentCell(row, c);
}
