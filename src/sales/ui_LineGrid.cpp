#include "sales/ui_LineGrid.h"

#include "common/Amounts.h"
#include "platform/ui/CellEditors.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/Kit.h"
#include "sales/CalcFrame.h"
#include "sales/ui_BillForm.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>

namespace {

const QColor kCurrentCell(192, 255, 255);

// The character code of a key as the original's KeyPress gives it (8 for
// BackSpace, 0 for a key without one).
int keyAscii(const QKeyEvent* ke)
{
    if (ke->key() == Qt::Key_Backspace) return 8;
    const QString t = ke->text();
    return t.size() == 1 ? t.at(0).unicode() : 0;
}

bool isEnter(const QKeyEvent* ke) { return ke->key() == Qt::Key_Return || ke->key() == Qt::Key_Enter; }

bool inside(const QWidget* w, const QWidget* box) { return w && (w == box || box->isAncestorOf(w)); }

} // namespace

LineGrid::LineGrid(QWidget* form, FlexGrid* grid, QLineEdit* txtGrid, Config config, Procedures procedures)
    : QObject(form), form_(form), fg_(grid), txtGrid_(txtGrid), cfg_(std::move(config)), proc_(std::move(procedures))
{
    const QString noEnter = QStringLiteral("NOENTER");
    kit::SetTag(fg_, noEnter);
    kit::SetTag(txtGrid_, noEnter);
    // Moving into an editor does not validate the grid.
    kit::SetCausesValidation(txtGrid_, false);
    kit::SetNumericCells(fg_, txtGrid_, [this] {
        const int col = fg_->Col();
        return col >= 0 && static_cast<size_t>(col) < cfg_.columns.size() && cfg_.columns[static_cast<size_t>(col)].kind != kText;
    });
    // Tab leaves the grid for the window's next control, as Enter on an empty line does.
    fg_->setTabKeyNavigation(false);
    fg_->installEventFilter(this);
    kit::OnValidate(fg_, [this] { return !proc_.validateRow || proc_.validateRow(fg_->Row()); });
    for (const Column& c : cfg_.columns) {
        if (!c.list) continue;
        QComboBox* list = c.list;
        kit::SetTag(list, noEnter);
        kit::SetCausesValidation(list, false);
        kit::DropDownOnFocus(list, [this, list] {
            bGridEnter = true;
            listChosen(list);
        });
        kit::OnValidate(list, [this, list] { return closingByEnter_ || !proc_.listLeave || proc_.listLeave(list, fg_->Row(), fg_->Col()); });
        list->hide();
    }
    txtGrid_->hide();
    connect(fg_, &QTableWidget::currentCellChanged, this, [this](int r, int c, int pr, int pc) { cellChanged(r, c, pr, pc); });
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) { focusChanged(old, now); });
}

bool LineGrid::EditorOpen() const
{
    if (txtGrid_->isVisible()) return true;
    for (const Column& c : cfg_.columns)
        if (c.list && c.list->isVisible()) return true;
    return false;
}

void LineGrid::HideEditors()
{
    txtGrid_->hide();
    for (const Column& c : cfg_.columns)
        if (c.list) c.list->hide();
}

bool LineGrid::rowHasProduct(int row) const { return Val(fg_->TextMatrix(row, cfg_.productIdCol)) > 0; }

int LineGrid::firstColumn() const { return nextColumn(0); }

// The next column a person can see; the column itself when there is none.
int LineGrid::nextColumn(int col) const
{
    for (int c = col + 1; c < fg_->Cols(); ++c)
        if (!fg_->isColumnHidden(c)) return c;
    return col;
}

bool LineGrid::eventFilter(QObject* o, QEvent* e)
{
    // The grid always has a current cell when it gets the focus.
    if (o == fg_ && e->type() == QEvent::FocusIn && fg_->Rows() > 1 && (fg_->currentRow() < 1 || fg_->currentColumn() < 1))
        fg_->setCurrentCell(1, firstColumn());
    return QObject::eventFilter(o, e);
}

bool LineGrid::PreviewKey(QKeyEvent* ke)
{
    QWidget* focus = QApplication::focusWidget();
    if (!focus) return false;
    if (ke->key() == Qt::Key_Escape && EditorOpen()) {
        // Escape drops what an editor holds.
        fg_->setFocus();
        HideEditors();
        return true;
    }
    if (inside(focus, fg_)) return gridKey(ke);
    if (focus == txtGrid_) return editorKey(ke);
    for (const Column& c : cfg_.columns)
        if (c.list && inside(focus, c.list)) return listKey(c.list, ke);
    return false;
}

bool LineGrid::gridKey(QKeyEvent* ke)
{
    const int k = ke->key();
    if (k == Qt::Key_Tab || k == Qt::Key_Backtab || k == Qt::Key_Escape) return false;
    const bool enter = isEnter(ke);
    const int code = keyAscii(ke);
    const bool del = k == Qt::Key_Delete;
    if (!enter && !del && code == 0) return false;   // arrows and the like move in the grid
    if (proc_.keysOn && !proc_.keysOn()) return true;
    const int row = fg_->Row(), col = fg_->Col();
    if (row < 1 || col < 1 || col >= static_cast<int>(cfg_.columns.size())) return true;
    if (del) {
        if (proc_.deleteKey) proc_.deleteKey(row, col);
        fg_->setFocus();
        return true;
    }
    if (enter) {
        enterMove(row, col);
        return true;
    }
    if (code < 32 && code != 8) return true;
    const Column& c = cfg_.columns[static_cast<size_t>(col)];
    if (c.kind == kComputed) return true;
    if (proc_.keyAllowed && !proc_.keyAllowed(row, col, code)) {
        fg_->setFocus();
        return true;
    }
    // An apostrophe becomes no key: the editor opens empty.
    const QString typed = code == 39 ? QString() : ke->text();
    if (proc_.editorOpening) proc_.editorOpening();
    if (c.kind == kList && c.list) EditGridCombo(c.list, code == 39 ? 0 : code, typed);
    else EditGridText(code == 39 ? 0 : code, typed);
    return true;
}

void LineGrid::enterMove(int row, int col)
{
    if (col == cfg_.wrapCol) {
        toNextLine(row);
    } else if (cfg_.nameCol > 0 && col == cfg_.nameCol && !rowHasProduct(row)) {
        kit::FocusNext(fg_);
    } else {
        fg_->setCurrentCell(row, nextColumn(col));
    }
}

// Column 1 of the line after row. The last line gets a new (entry) line
// after it when it holds a product; an empty last line is the entry line
// itself, whose first column the cursor takes.
void LineGrid::toNextLine(int row)
{
    if (row + 1 >= fg_->Rows() && rowHasProduct(row)) {
        billui::FlexCells cells(fg_);
        sales::AddEntryRowIfNeeded(cells, cfg_.productIdCol);
    }
    fg_->setCurrentCell(row + 1 < fg_->Rows() ? row + 1 : row, firstColumn());
}

void LineGrid::EditGridText(int code, const QString& typed)
{
    const int row = fg_->Row(), col = fg_->Col();
    const QString cell = fg_->TextMatrix(row, col);
    if (code == 8 && cell.isEmpty()) return;
    bGridEnter = false;
    const int kind = cfg_.columns[static_cast<size_t>(col)].kind;
    const bool numeric = kind != kText;
    // A numeric editor starts with "+", ",", "-", ".", "/" or a digit, else empty.
    const bool startsEmpty = numeric && !(code >= 43 && code <= 57);
    txtGrid_->setAlignment(numeric ? Qt::AlignRight : Qt::AlignLeft);
    kit::OpenTextEditor(txtGrid_, fg_->CellRect(row, col), startsEmpty ? 0 : code, cell, typed, startsEmpty);
}

void LineGrid::EditGridCombo(QComboBox* list, int code, const QString& typed)
{
    const int row = fg_->Row(), col = fg_->Col();
    const QString cell = fg_->TextMatrix(row, col);
    if (code == 8 && cell.isEmpty()) return;
    bGridEnter = false;
    const long long current = proc_.listCurrent ? proc_.listCurrent(list, row) : -1;
    kit::OpenListEditor(list, fg_->CellRect(row, col), code, cell, typed, current);
    if (proc_.listOpened) proc_.listOpened(list, row);
}

bool LineGrid::editorKey(QKeyEvent* ke)
{
    const int code = keyAscii(ke);
    if (code == 39) return true;
    const int col = fg_->Col();
    // Tab takes what was typed as Enter does: a code or figure typed and
    // tabbed past is never silently dropped.
    const bool tab = ke->key() == Qt::Key_Tab && !(ke->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier));
    if (!isEnter(ke) && !tab) {
        if (cfg_.columns[static_cast<size_t>(col)].kind == kNumber && code >= 32 && !(code >= 46 && code <= 57)) return true;
        return false;
    }
    bGridEnter = true;
    if (txtGrid_->text().isEmpty()) {
        // The procedure sees the emptied text; the cell keeps what it leaves there.
        if (proc_.checkCell) proc_.checkCell(fg_->Row(), col, QString());
        fg_->setFocus();
        txtGrid_->hide();
        if (col == cfg_.wrapCol) toNextLine(fg_->Row());
        return true;
    }
    commitEditor();
    return true;
}

void LineGrid::commitEditor()
{
    const int row = fg_->Row(), col = fg_->Col();
    const QString text = txtGrid_->text();
    if (proc_.committing) proc_.committing();
    if (proc_.checkCell && !proc_.checkCell(row, col, text)) {
        bGridEnter = false;
        txtGrid_->setFocus();
        return;
    }
    switch (cfg_.columns[static_cast<size_t>(col)].store) {
    case Store::AsTyped: fg_->SetTextMatrix(row, col, text); break;
    case Store::PlainNumber: fg_->SetTextMatrix(row, col, QString::number(Val(text), 'g', 15)); break;
    case Store::TwoDecimals: fg_->SetTextMatrix(row, col, FormatAmt(Val(text))); break;
    }
    txtGrid_->clear();
    fg_->setFocus();
    txtGrid_->hide();
    if (col == cfg_.wrapCol) toNextLine(row);
    else fg_->setCurrentCell(row, nextColumn(col));
}

bool LineGrid::listKey(QComboBox* list, QKeyEvent* ke)
{
    const int code = keyAscii(ke);
    if (code == 39) return true;
    if (!isEnter(ke)) return false;
    bGridEnter = true;
    listChosen(list);
    return true;
}

void LineGrid::listChosen(QComboBox* list)
{
    const int row = fg_->Row(), col = fg_->Col();
    const ListEnter what = proc_.listEnter ? proc_.listEnter(list, row, col) : ListEnter::Close;
    if (what == ListEnter::Stay) return;
    // The grid takes the focus before the list goes (a focused list that
    // hides would send the focus elsewhere).
    closingByEnter_ = true;
    fg_->setFocus();
    closingByEnter_ = false;
    list->hide();
    if (what == ListEnter::CloseAndMove) fg_->setCurrentCell(row, nextColumn(col));
}

void LineGrid::cellChanged(int row, int col, int prevRow, int prevCol)
{
    if (inCellChange_) return;
    txtGrid_->hide();
    auto paint = [this](int r, int c, const QColor& colour) {
        if (r < 1 || c < 1) return;
        if (!fg_->item(r, c)) fg_->SetTextMatrix(r, c, QString());
        if (QTableWidgetItem* it = fg_->item(r, c)) it->setBackground(colour);
    };
    paint(prevRow, prevCol, Qt::white);
    paint(row, col, kCurrentCell);
    if (prevRow >= 1) rowLeft_ = prevRow;
    if (row >= 1 && rowLeft_ >= 1 && row != rowLeft_ && rowLeft_ < fg_->Rows() && proc_.validateRow && !proc_.validateRow(rowLeft_)) {
        inCellChange_ = true;
        fg_->setCurrentCell(rowLeft_, prevCol >= 1 ? prevCol : firstColumn());
        paint(rowLeft_, prevCol >= 1 ? prevCol : firstColumn(), kCurrentCell);
        inCellChange_ = false;
        fg_->setFocus();
    }
}

void LineGrid::focusChanged(QWidget* old, QWidget* now)
{
    // Only moves inside the window count (a message box over it does not).
    if (!old || !now || !form_->isAncestorOf(now)) return;
    if (old == txtGrid_ && now != txtGrid_ && txtGrid_->isVisible() && !bGridEnter) {
        // Leaving the editor without Enter drops what was typed.
        txtGrid_->hide();
        if (fg_->isEnabled() && now != fg_) fg_->setFocus();
        return;
    }
    for (const Column& c : cfg_.columns) {
        if (!c.list || !inside(old, c.list) || inside(now, c.list) || !c.list->isVisible()) continue;
        // A leaving check that refused has given the focus back already.
        if (inside(QApplication::focusWidget(), c.list)) continue;
        c.list->hide();
    }
}
