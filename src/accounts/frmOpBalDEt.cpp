/*
 * Splits one account's opening balance into bills in a modal dialog. The bills are edited in a
 * FlexGrid whose row 0 is the header and whose last row is kept blank for the next entry. DispInfo
 * loads the bills from the opener's engine for the id in lblActId and keeps the stored ones in
 * stored_ by aga1Id, so their settled amounts can be checked. previewKey routes keys: on a grid
 * cell, openEditor places a type list, date box or text box over the cell. Enter in that editor
 * writes the value back through commitType, commitDate or commitText, which also redo the totals.
 * Ok checks the bills against the opening through billsFit, then hands gridBills() and the removed
 * stored ids to the engine's SetBills.
 */
#include "accounts/frmOpBalDEt.h"

#include "accounts/FrmOpenBal.h"
#include "common/Amounts.h"
#include "common/DocTypes.h"
#include "common/QAUtil01.h"
#include "platform/msg/MsgBox.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/CellEditors.h"
#include "platform/ui/Kit.h"
#include "platform/ui/Views.h"
#include "platform/context/WorkContext.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Columns 7 to 9 are hidden (width 0). cDocId holds the document type's id and marks a row as a
// bill, cRef holds the stored bill's aga1Id, and cSign holds 1 for Dr or -1 for Cr for the totals.
enum Col { cType = 0, cPref = 1, cNo = 2, cDate = 3, cDue = 4, cAmt = 5, cDrCr = 6, cDocId = 7, cRef = 8, cSign = 9 };
const QString kValidation = QStringLiteral("Validation message");
const QString kDateFormat = QStringLiteral("dd-MMM-yyyy");

// Makes a boxed label for shown values; it is right-aligned by default for amounts and
// left-aligned for names and Dr/Cr.
QLabel* valueLabel(QWidget* parent, const QString& name, int l, int t, int w, bool right = true)
{
    auto* lb = new QLabel(parent);
    kit::Name(lb, name);
    lb->setFrameStyle(QFrame::Box | QFrame::Plain);
    if (right) lb->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    kit::Place(lb, l, t, w, 315);
    return lb;
}

// Dates are written with English month names whatever the system locale; an invalid date gives an
// empty cell.
QString dateText(const QDate& d) { return d.isValid() ? QLocale(QLocale::English).toString(d, kDateFormat) : QString(); }
// A blank cell gives an invalid QDate, which gridBills replaces with its defaults; any other text
// goes to TextToDate.
QDate cellDate(const QString& text)
{
    if (text.trimmed().isEmpty()) return {};
    return TextToDate(text);
}

} // namespace

// CustomizeWindowHint with only WindowTitleHint gives a title bar without the close button.
frmOpBalDEt::frmOpBalDEt(FrmOpenBal* opener) : QDialog(opener, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
                                                opener_(opener)
{
    setObjectName(QStringLiteral("frmOpBalDEt"));
    setWindowTitle(QStringLiteral("Bill wise break up of opening balance"));
    setModal(true);
    kit::Place(this, 1000, 2000, 10380, 4725);
    // The size kit::Place set is fixed, so the grid and labels keep their places.
    setFixedSize(size());

    kit::Place(new QLabel(QStringLiteral("Account"), this), 120, 150, 900, 285);
    lblValActName = valueLabel(this, QStringLiteral("lblValActName"), 1080, 120, 4200, false);
    kit::Place(new QLabel(QStringLiteral("Amount"), this), 5500, 150, 800, 285);
    lblOpAmt = valueLabel(this, QStringLiteral("lblOpAmt"), 6350, 120, 1500);
    lblDrCr1 = valueLabel(this, QStringLiteral("lblDrCr1"), 7900, 120, 500, false);
    // lblActId and lblOpBalId are hidden holders; DispInfo and cmdOk_Click read the account id
    // from lblActId's text.
    lblActId = new QLabel(this);
    kit::Name(lblActId, QStringLiteral("lblActId"));
    lblActId->hide();
    lblOpBalId = new QLabel(this);
    kit::Name(lblOpBalId, QStringLiteral("lblOpBalId"));
    lblOpBalId->hide();

    fg = new FlexGrid(this);
    kit::Name(fg, QStringLiteral("fg"));
    kit::Place(fg, 120, 540, 10140, 2880);
    // Edit triggers are off; changes reach cells only through the floating editors.
    fg->setEditTriggers(QAbstractItemView::NoEditTriggers);

    kit::Place(new QLabel(QStringLiteral("Total of bills"), this), 120, 3560, 1300, 285);
    lblOpAmtTot = valueLabel(this, QStringLiteral("lblOpAmtTot"), 1450, 3530, 1500);
    lblDrCr2 = valueLabel(this, QStringLiteral("lblDrCr2"), 3000, 3530, 500, false);
    kit::Place(new QLabel(QStringLiteral("On account"), this), 3700, 3560, 1100, 285);
    lblValOnAct = valueLabel(this, QStringLiteral("lblValOnAct"), 4850, 3530, 1500);
    lblDrCr3 = valueLabel(this, QStringLiteral("lblDrCr3"), 6400, 3530, 500, false);

    cmdOk = new QPushButton(QStringLiteral("&Ok"), this);
    kit::Name(cmdOk, QStringLiteral("cmdOk"));
    kit::Place(cmdOk, 7700, 3960, 1200, 420);
    cmdCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    kit::Name(cmdCancel, QStringLiteral("cmdCancel"));
    kit::Place(cmdCancel, 9000, 3960, 1200, 420);
    // Neither button is a default, so Enter reaches previewKey instead of pressing Ok.
    for (QPushButton* b : {cmdOk, cmdCancel}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    kit::SetCausesValidation(cmdCancel, false);

    txtGrid = new QLineEdit(this);
    kit::Name(txtGrid, QStringLiteral("txtGrid"));
    kit::DropApostrophe(txtGrid);
    // The predicate checks the grid's current column, so only the number and amount columns get
    // numeric text input.
    kit::SetNumericCells(fg, txtGrid, [this] { return fg->Col() == cNo || fg->Col() == cAmt; });
    cboDocType = new QComboBox(this);
    kit::Name(cboDocType, QStringLiteral("cboDocType"));
    cboDocType->setEditable(true);
    cboDocType->setInsertPolicy(QComboBox::NoInsert);
    kit::DropApostrophe(cboDocType->lineEdit());
    DTPDocDate = new DateBox(this);
    kit::Name(DTPDocDate, QStringLiteral("DTPDocDate"));
    for (QWidget* w : {static_cast<QWidget*>(txtGrid), static_cast<QWidget*>(cboDocType),
                       static_cast<QWidget*>(DTPDocDate), static_cast<QWidget*>(fg)})
        kit::SetTag(w, QStringLiteral("NOENTER"));

    fg->SetFixedCols(0);
    fg->SetFormatString(QStringLiteral("Doc Type                     |Doc Prefix     |Doc Number    |Doc Date        "
                                       "|Due Date       |>Amount              |DrCr "));
    fg->SetCols(10);
    // Two rows: the header and one empty entry row.
    fg->SetRows(2);
    for (int c : {cDocId, cRef, cSign}) fg->SetColWidth(c, 0);
    QFont f(QStringLiteral("Verdana"));
    fg->setFont(f);
    txtGrid->setFont(f);
    // Rows are as tall as the type list, so the list fits when it is placed over a cell.
    fg->verticalHeader()->setMinimumSectionSize(cboDocType->sizeHint().height());
    fg->verticalHeader()->setDefaultSectionSize(cboDocType->sizeHint().height());

    // Document types load only when a data connection exists; a db::Error is shown and leaves the
    // list empty.
    if (Ctx().cnDatSet) {
        try {
            types_ = openbal::OpenBalEngine::DocTypes(*Ctx().cnDatSet);
        } catch (const db::Error& e) {
            MsgBox(e.message(), vb::Information, QStringLiteral("Informative message"));
        }
    }
    for (const auto& [id, name] : types_) kit::AddItem(cboDocType, name, id);
    hideEditors();

    kit::InstallFormKeys(this);
    kit::SetKeyPreview(this, [this](QKeyEvent* ke) { return previewKey(ke); });
    // The type list drops down when its box opens; a type chosen there is
    // taken as Enter takes it, and leaving the box checks what it holds.
    kit::DropDownOnFocus(cboDocType, [this] { commitType(false); });
    kit::OnValidate(cboDocType, [this] { return committingType_ || !cboDocType->isVisible() || commitType(true); });
    connect(cmdOk, &QPushButton::clicked, this, [this] { cmdOk_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    kit::HideEditorsOnLeave(this, {txtGrid, DTPDocDate});
    // When the current row changes, the row left must pass rowLeaveCheck; if it fails, a queued
    // call moves back to its amount cell once this change is done. busy_ stays set until then, so
    // the move back is not checked again. Moves from the header (pr < 1), moves within one row and
    // rows already removed are ignored.
    connect(fg, &QTableWidget::currentCellChanged, this, [this](int r, int, int pr, int) {
        if (busy_ || pr < 1 || r == pr || pr >= fg->Rows()) return;
        if (!rowLeaveCheck(pr)) {
            busy_ = true;
            QMetaObject::invokeMethod(this, [this, pr] {
                fg->setCurrentCell(pr, cAmt);
                busy_ = false;
            }, Qt::QueuedConnection);
        }
    });
}

void frmOpBalDEt::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // The break-up is opened from a key of the opener's grid: take the focus.
    activateWindow();
    fg->setFocus();
    // Editing starts on the type column of the first bill row.
    fg->setCurrentCell(1, cType);
}

// Hides the editors without writing their text into the grid.
void frmOpBalDEt::hideEditors()
{
    txtGrid->hide();
    cboDocType->hide();
    DTPDocDate->hide();
}

// ------------------------------------------------------------------ showing

void frmOpBalDEt::DispInfo()
{
    const long actId = static_cast<long>(Val(lblActId->text()));
    const std::vector<openbal::OpeningBill> bills = opener_->engine().Bills(actId);
    // stored_ is rebuilt from the bills just read, so the settled checks see only this account's
    // bills.
    stored_.clear();
    // Cutting the grid to the header row and growing it back to two drops every earlier row; with
    // bills there are bills + 2 rows, and the last is blank.
    fg->SetRows(1);
    fg->SetRows(2);
    if (bills.empty()) return;
    fg->SetRows(static_cast<int>(bills.size()) + 2);
    int g = 1;
    for (const openbal::OpeningBill& b : bills) {
        QString name;
        // There is no break, so if two types share an id the last name wins. An id not in types_
        // leaves the type cell empty, while cDocId still marks the row as a bill.
        for (const auto& [id, n] : types_)
            if (id == b.docId) name = n;
        fg->SetTextMatrix(g, cType, name);
        fg->SetTextMatrix(g, cPref, b.docPref);
        fg->SetTextMatrix(g, cNo, QString::number(b.docNo));
        fg->SetTextMatrix(g, cDate, dateText(b.docDate));
        fg->SetTextMatrix(g, cDue, dateText(b.dueDate));
        fg->SetTextMatrix(g, cAmt, FormatAmt(b.amount));
        // actEffect 1 shows Dr with sign 1, 2 shows Cr with sign -1, and any other value shows
        // neither.
        fg->SetTextMatrix(g, cDrCr, b.actEffect == 1 ? QStringLiteral("Dr") : b.actEffect == 2 ? QStringLiteral("Cr") : QString());
        fg->SetTextMatrix(g, cSign, b.actEffect == 1 ? QStringLiteral("1") : b.actEffect == 2 ? QStringLiteral("-1") : QString());
        fg->SetTextMatrix(g, cDocId, QString::number(b.docId));
        // Only bills with a nonzero aga1Id get a reference and a place in stored_.
        if (b.aga1Id) {
            fg->SetTextMatrix(g, cRef, QString::number(b.aga1Id));
            stored_[b.aga1Id] = b;
        }
        ++g;
    }
    OpDetCalNet();
}

void frmOpBalDEt::calc(bool typed)
{
    double t = 0;
    for (int g = 1; g < fg->Rows(); ++g) {
        // Rows without a doc id are skipped, except the row being edited when typed is set.
        if (fg->TextMatrix(g, cDocId).isEmpty() && !(typed && g == editRow_)) continue;
        // With typed set, the edited amount is read from the open text box, so the totals follow
        // what is typed before it is written to the cell.
        const double amt = typed && g == editRow_ && editCol_ == cAmt ? Val(txtGrid->text()) : Val(fg->TextMatrix(g, cAmt));
        const QString s = fg->TextMatrix(g, cSign).trimmed();
        // A blank sign counts as +1. Example: Dr 1000.00 and Cr 250.00 give t = 1000 - 250 = 750,
        // shown as 750.00 Dr.
        t += Round2(amt) * (s.isEmpty() ? 1.0 : Val(s));
    }
    t = Round2(t);
    lblOpAmtTot->setText(FormatAmt(std::abs(t)));
    // A total of zero shows as Dr.
    lblDrCr2->setText(t < 0 ? QStringLiteral("Cr") : QStringLiteral("Dr"));
    // The on-account remainder is the shown opening amount less the shown bill total, both
    // unsigned: an opening of 1000.00 with bills of 750.00 leaves 250.00 Dr.
    const double r = Round2(Val(lblOpAmt->text()) - Val(lblOpAmtTot->text()));
    lblValOnAct->setText(FormatAmt(std::abs(r)));
    lblDrCr3->setText(r < 0 ? QStringLiteral("Cr") : QStringLiteral("Dr"));
}

// OpDetCalNet uses only the cells; OpDetCalNet1 also counts the text being typed in the amount
// box.
void frmOpBalDEt::OpDetCalNet() { calc(false); }
void frmOpBalDEt::OpDetCalNet1() { calc(true); }

std::vector<openbal::OpeningBill> frmOpBalDEt::gridBills() const
{
    std::vector<openbal::OpeningBill> out;
    for (int g = 1; g < fg->Rows(); ++g) {
        if (fg->TextMatrix(g, cDocId).isEmpty()) continue;
        openbal::OpeningBill b;
        b.aga1Id = static_cast<long>(Val(fg->TextMatrix(g, cRef)));
        // A stored bill starts from its stored copy, so fields the grid does not show, such as
        // settled, go back to the engine as they were; the grid's cells then overwrite the rest.
        if (auto it = stored_.find(b.aga1Id); b.aga1Id && it != stored_.end()) b = it->second;
        b.docId = static_cast<int>(Val(fg->TextMatrix(g, cDocId)));
        b.docName = fg->TextMatrix(g, cType);
        b.docPref = fg->TextMatrix(g, cPref);
        b.docNo = static_cast<long>(Val(fg->TextMatrix(g, cNo)));
        // A bill without dates is dated the year's first day, due the day it is dated.
        b.docDate = cellDate(fg->TextMatrix(g, cDate));
        if (!b.docDate.isValid()) b.docDate = Ctx().OldFrDt;
        b.dueDate = cellDate(fg->TextMatrix(g, cDue));
        if (!b.dueDate.isValid()) b.dueDate = b.docDate;
        b.amount = Round2(Val(fg->TextMatrix(g, cAmt)));
        // The side comes from the document type through GetDocActEff, not from the Dr/Cr cell.
        b.actEffect = GetDocActEff(b.docId);
        out.push_back(b);
    }
    return out;
}

QString frmOpBalDEt::check() const
{
    // A bill total of zero means no break-up, and nothing is checked.
    if (Val(lblOpAmtTot->text()) == 0) return {};
    // The engine compares the opening amount and its side with the bills; a non-empty text is the
    // reason they do not fit.
    return openbal::OpenBalEngine::CheckBills(Val(lblOpAmt->text()), lblDrCr1->text(), gridBills());
}

// The editors closed and the totals made again: whether the bills fit the
// opening (what does not is said).
bool frmOpBalDEt::billsFit()
{
    // Any editor still open is closed without taking its text, so the check sees only what is in
    // the cells.
    hideEditors();
    OpDetCalNet();
    const QString msg = check();
    if (!msg.isEmpty()) MsgBox(msg, vb::Information, kValidation);
    return msg.isEmpty();
}

void frmOpBalDEt::cmdOk_Click()
{
    if (!billsFit()) return;
    const long actId = static_cast<long>(Val(lblActId->text()));
    // The engine gets the account's bills together with the stored ids removed in this dialog.
    opener_->engine().SetBills(actId, gridBills(), removed_);
    const int row = opener_->Fg->Row();
    // Column 8 of the opener's current row is set to 1 when the bill total is above zero, and
    // cleared otherwise.
    opener_->Fg->SetTextMatrix(row, 8, Val(lblOpAmtTot->text()) > 0 ? QStringLiteral("1") : QString());
    accept();
}

void frmOpBalDEt::done(int r)
{
    // However the window goes, a break-up that does not fit the opening is
    // said once more; the window still goes.
    billsFit();
    QDialog::done(r);
}

void frmOpBalDEt::cmdCancel_Click()
{
    // Cancel closes only when the bills fit, and it does not pass the edits to the engine.
    if (billsFit()) reject();
}

// ------------------------------------------------------------------ editing

bool frmOpBalDEt::rowLeaveCheck(int row)
{
    // A row with no doc type passes; a bill row needs an amount above zero.
    if (fg->TextMatrix(row, cDocId).isEmpty() || Val(fg->TextMatrix(row, cAmt)) > 0) return true;
    MsgBox(QStringLiteral("Amount should not be zero."), vb::Information, kValidation);
    return false;
}

bool frmOpBalDEt::previewKey(QKeyEvent* ke)
{
    if (ke->key() == Qt::Key_Escape) return true;   // left only through Ok or Cancel
    QWidget* focus = QApplication::focusWidget();
    const bool enter = ke->key() == Qt::Key_Return || ke->key() == Qt::Key_Enter;
    const QString text = ke->text();
    // code is the key's single character, or 0 for keys without one, such as arrows.
    const int code = text.size() == 1 ? text.at(0).unicode() : 0;
    if (focus == txtGrid) {
        if (enter) {
            commitText();
            return true;
        }
        // In the number and amount columns, printable keys other than codes 46 to 57 (period,
        // slash and digits) are swallowed; returning true stops the key.
        if ((editCol_ == cNo || editCol_ == cAmt) && code >= 32) return !(code >= 46 && code <= 57);
        return false;
    }
    // Each editor is matched together with its inner widgets, since the focus may sit on a child
    // such as the combo's line edit.
    if (focus == cboDocType || (focus && cboDocType->isAncestorOf(focus))) {
        if (enter) {
            commitType(false);
            return true;
        }
        return false;
    }
    if (focus == DTPDocDate || (focus && DTPDocDate->isAncestorOf(focus))) {
        if (enter) {
            commitDate();
            return true;
        }
        return false;
    }
    if (focus == fg || (focus && fg->isAncestorOf(focus))) {
        const int row = fg->Row(), col = fg->Col();
        if (enter) {
            // Enter on a cell moves right, and from the amount column or any later column back to
            // the type column of the same row.
            fg->setCurrentCell(row, col >= cAmt ? cType : col + 1);
            return true;
        }
        // Keys without text, except Backspace, keep their normal grid handling.
        if (code == 0 && ke->key() != Qt::Key_Backspace) return false;
        // Tab (code 9) also keeps its normal handling.
        if (code == 9) return false;
        // Dr/Cr and the hidden columns take no typing, and an apostrophe (code 39) typed on a cell
        // is swallowed.
        if (col >= cDrCr || code == 39) return true;
        // Prefix and later cells need a doc type chosen first.
        if (col >= cPref && fg->TextMatrix(row, cDocId).isEmpty()) {
            MsgBox(QStringLiteral("Please select the Doc type the proceed."), vb::Information, kValidation);
            return true;
        }
        // Backspace opens the editor as key 8; any other key opens it with its character.
        openEditor(ke->key() == Qt::Key_Backspace ? 8 : code, text);
        return true;
    }
    return false;
}

void frmOpBalDEt::openEditor(int key, const QString& text)
{
    const int row = fg->Row(), col = fg->Col();
    const QString cell = fg->TextMatrix(row, col);
    // Backspace on an empty cell opens nothing.
    if (key == 8 && cell.isEmpty()) return;
    // editRow_ and editCol_ tell the commit functions and calc which cell the open editor belongs
    // to.
    editRow_ = row;
    editCol_ = col;
    const QRect r = fg->CellRect(row, col);
    if (col == cType) {
        // The type list opens with the row's current doc id.
        kit::OpenListEditor(cboDocType, r, key, cell, text, fg->TextMatrix(row, cDocId).toLongLong());
        return;
    }
    if (col == cDate || col == cDue) {
        kit::PlaceOverCell(DTPDocDate, r);
        // Space opens the box on the cell's date, or on today when the cell is blank or
        // unreadable.
        if (key == 32) {
            const QDate d = cellDate(cell);
            DTPDocDate->setDate(d.isValid() ? d : QDate::currentDate());
        }
        DTPDocDate->show();
        DTPDocDate->raise();
        DTPDocDate->setFocus();
        // A key typed on the cell starts the date typed in the box.
        if (key > 32 && text.size() == 1) DTPDocDate->StartTyping(text);
        return;
    }
    // Prefix, number and amount cells use the text box; its last argument marks the amount column.
    kit::OpenTextEditor(txtGrid, r, key, cell, text, col == cAmt);
}

void frmOpBalDEt::commitText()
{
    const int row = editRow_, col = editCol_;
    const QString t = txtGrid->text();
    // An empty text closes the box and leaves the cell as it was, so a cell cannot be blanked
    // here.
    if (t.isEmpty()) {
        txtGrid->hide();
        fg->setFocus();
        return;
    }
    if (col == cAmt) {
        // A bill others have settled against cannot go below what they settled.
        const long ref = static_cast<long>(Val(fg->TextMatrix(row, cRef)));
        // Example: for a stored bill with 400.00 settled, 350 is refused and the box stays open
        // with its text.
        if (auto it = stored_.find(ref); ref && it != stored_.end() && Round2(Val(t)) < it->second.settled) {
            MsgBox(QStringLiteral("Other documents settled %1 against this bill; its amount cannot be less than that.")
                       .arg(FormatAmt(it->second.settled)),
                   vb::Information, kValidation);
            txtGrid->setFocus();
            return;
        }
        // Totals are worked from the typed text before the cell is written; the later OpDetCalNet
        // works them again from the cells.
        OpDetCalNet1();
        fg->SetTextMatrix(row, col, FormatAmt(Val(t)));
    } else {
        fg->SetTextMatrix(row, col, t);
    }
    txtGrid->hide();
    fg->setFocus();
    // The cursor moves on as with Enter on the grid: to the next column, or from amount back to
    // the type column.
    fg->setCurrentCell(row, col >= cAmt ? cType : col + 1);
    OpDetCalNet();
}

void frmOpBalDEt::commitDate()
{
    const int row = editRow_, col = editCol_;
    fg->SetTextMatrix(row, col, dateText(DTPDocDate->date()));
    DTPDocDate->hide();
    fg->setFocus();
    // Doc Date moves on to Due Date, and Due Date moves on to Amount.
    fg->setCurrentCell(row, col + 1);
}

bool frmOpBalDEt::commitType(bool leaving)
{
    // Hiding the box moves the focus, which must not check it a second time.
    committingType_ = true;
    const bool ok = takeType(leaving);
    committingType_ = false;
    return ok;
}

bool frmOpBalDEt::takeType(bool leaving)
{
    const int row = editRow_;
    const QString name = cboDocType->currentText();
    // A blank type removes the row, or clears the entry row, through removeRow.
    if (name.trimmed().isEmpty()) {
        cboDocType->hide();
        removeRow(row);
        if (!leaving) fg->setFocus();
        return true;
    }
    int docId = 0;
    QString found;
    // Two documents may share a name: the item chosen in the list wins.
    const int cur = cboDocType->currentIndex();
    if (cur >= 0 && cboDocType->itemText(cur).trimmed().compare(name.trimmed(), Qt::CaseInsensitive) == 0) {
        docId = static_cast<int>(kit::ItemData(cboDocType, cur));
        found = cboDocType->itemText(cur);
    }
    // If the chosen item does not match, the first type with the same name (trimmed, any case) is
    // used.
    for (const auto& [id, n] : types_)
        if (docId == 0 && n.trimmed().compare(name.trimmed(), Qt::CaseInsensitive) == 0) {
            docId = id;
            found = n;
        }
    if (docId == 0) {
        MsgBox((leaving ? QStringLiteral("The following document not found in master.")
                        : QStringLiteral("The following Document not found in master.")) +
                   QChar(13) + name,
               vb::Information, QStringLiteral("Informative message"));
        if (!leaving) cboDocType->setFocus();   // on leaving, the refused check gives it back
        return false;
    }
    const long ref = static_cast<long>(Val(fg->TextMatrix(row, cRef)));
    const int eff = GetDocActEff(docId);
    // A stored bill with settled amounts keeps its side, so a type with another effect is refused.
    if (auto it = stored_.find(ref); ref && it != stored_.end() && it->second.settled > 0 && eff != it->second.actEffect) {
        MsgBox(QStringLiteral("Other documents settled amounts against this bill; its side cannot change."), vb::Information,
               kValidation);
        if (!leaving) cboDocType->setFocus();   // on leaving, the refused check gives it back
        return false;
    }
    fg->SetTextMatrix(row, cType, found);
    fg->SetTextMatrix(row, cDocId, QString::number(docId));
    fg->SetTextMatrix(row, cSign, eff == 1 ? QStringLiteral("1") : eff == 2 ? QStringLiteral("-1") : QString());
    fg->SetTextMatrix(row, cDrCr, eff == 1 ? QStringLiteral("Dr") : eff == 2 ? QStringLiteral("Cr") : QString());
    // When the last row gets a type a new blank row is added, which keeps one entry row at the
    // bottom.
    if (!fg->TextMatrix(fg->Rows() - 1, cDocId).isEmpty()) fg->SetRows(fg->Rows() + 1);
    cboDocType->hide();
    if (!leaving) {
        // Left for another control: the focus stays where the user sent it.
        fg->setFocus();
        fg->setCurrentCell(row, cPref);
    }
    OpDetCalNet();
    return true;
}

void frmOpBalDEt::removeRow(int row)
{
    const long ref = static_cast<long>(Val(fg->TextMatrix(row, cRef)));
    // A stored bill with anything settled stays, and the message gives the settled sum.
    if (auto it = stored_.find(ref); ref && it != stored_.end() && it->second.settled > 0) {
        MsgBox(QStringLiteral("Other documents settled %1 against this bill; it cannot be removed.")
                   .arg(FormatAmt(it->second.settled)),
               vb::Information, kValidation);
        return;
    }
    // removeRow does not remove the last (entry) row: it clears only the type, doc id and prefix,
    // and with no doc id the row is left out of totals and bills.
    if (row >= fg->Rows() - 1) {
        for (int c : {cType, cDocId, cPref}) fg->SetTextMatrix(row, c, QString());
        return;
    }
    // A stored bill's id goes into removed_, which cmdOk_Click hands to SetBills.
    if (ref) removed_.push_back(ref);
    // busy_ keeps the row-change handler from checking rows while the row is removed.
    busy_ = true;
    fg->removeRow(row);
    busy_ = false;
    OpDetCalNet();
}
