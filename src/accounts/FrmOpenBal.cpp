/*
 * Builds the opening balance window: a grid of accounts with amount, side and remark, an opening
 * stock box, and the Dr, Cr and difference totals. The constructor creates an OpenBalEngine from
 * the work context, then fills the grid from its Load and the account combo from ActMst. A
 * form-wide key preview (previewKey) opens one of three overlay editors over the current cell:
 * txtGrid, cmbAct or cmbDrCr. A commit writes the cell text, moves the cursor on, and for amount
 * and side recomputes the totals. Save passes GridRows, the stock value and AnswerInWindow to the
 * engine, and the window closes only after a successful save.
 */
#include "accounts/FrmOpenBal.h"

#include "accounts/FrmBilAdjDoc.h"
#include "accounts/frmActMst.h"
#include "accounts/frmOpBalDEt.h"
#include "common/Amounts.h"
#include "common/LibFun01.h"
#include "platform/msg/MsgBox.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/CellEditors.h"
#include "platform/ui/Kit.h"
#include "platform/ui/WindowRegistry.h"
#include "platform/context/WorkContext.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

REGISTER_WINDOW(FrmOpenBal);

namespace {

// Columns 6 to 8 are hidden with width 0. They carry the account id, the row's opBalId and "1"
// when the account has bills; GridRows reads them back. A row counts as holding an account only
// when cActId is filled.
enum Col { cSr = 0, cCode = 1, cName = 2, cAmt = 3, cDrCr = 4, cRmk = 5, cActId = 6, cOpBalId = 7, cBills = 8 };
// Background painted on the current cell by the currentCellChanged handler; the previous cell is
// set back to white.
const QColor kCurrentCell(192, 255, 255);
const QString kValidation = QStringLiteral("Validation message");

// Makes the boxed, right-aligned label used for the Dr, Cr and difference figures.
QLabel* boxLabel(QWidget* parent, const QString& name)
{
    auto* l = new QLabel(parent);
    kit::Name(l, name);
    l->setFrameStyle(QFrame::Box | QFrame::Plain);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
}

} // namespace

FrmOpenBal::FrmOpenBal(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FrmOpenBal"));
    setWindowTitle(QStringLiteral("Account Opening Balance"));
    kit::Place(this, 400, 550, 11160, 5775);

    Fg = new FlexGrid(this);
    kit::Name(Fg, QStringLiteral("Fg"));
    kit::Place(Fg, 120, 120, 10800, 3720);

    txtGrid = new QLineEdit(this);
    kit::Name(txtGrid, QStringLiteral("txtGrid"));
    // The predicate limits numeric handling of txtGrid to the amount column and is checked against
    // the grid's current column.
    kit::SetNumericCells(Fg, txtGrid, [this] { return Fg->Col() == cAmt; });
    cmbAct = new QComboBox(this);
    kit::Name(cmbAct, QStringLiteral("cmbAct"));
    cmbAct->setEditable(true);
    cmbAct->setInsertPolicy(QComboBox::NoInsert);
    cmbDrCr = new QComboBox(this);
    kit::Name(cmbDrCr, QStringLiteral("cmbDrCr"));
    cmbDrCr->addItems({QStringLiteral("Dr"), QStringLiteral("Cr")});
    // previewKey handles Enter itself for these four widgets.
    for (QWidget* w : {static_cast<QWidget*>(txtGrid), static_cast<QWidget*>(cmbAct), static_cast<QWidget*>(cmbDrCr),
                       static_cast<QWidget*>(Fg)})
        kit::SetTag(w, QStringLiteral("NOENTER"));
    kit::DropApostrophe(txtGrid);
    kit::DropApostrophe(cmbAct->lineEdit());

    auto* lblStk = new QLabel(QStringLiteral("Opening Stock Value :"), this);
    kit::Place(lblStk, 120, 3960, 2000, 285);
    txtOpStkVal = new QLineEdit(this);
    kit::Name(txtOpStkVal, QStringLiteral("txtOpStkVal"));
    kit::Place(txtOpStkVal, 2160, 3930, 1400, 315);
    txtOpStkVal->setAlignment(Qt::AlignRight);
    kit::SetNumeric(txtOpStkVal);
    cmdGetStkVal = new QPushButton(QStringLiteral("&Get Op. Stock Value"), this);
    kit::Name(cmdGetStkVal, QStringLiteral("cmdGetStkVal"));
    kit::Place(cmdGetStkVal, 3600, 3900, 1900, 375);

    kit::Place(new QLabel(QStringLiteral("Dr Total :"), this), 5700, 3960, 1000, 285);
    lblDrTotal = boxLabel(this, QStringLiteral("lblDrTotal"));
    kit::Place(lblDrTotal, 6700, 3930, 1500, 315);
    kit::Place(new QLabel(QStringLiteral("Cr Total :"), this), 8300, 3960, 1000, 285);
    lblCrTotal = boxLabel(this, QStringLiteral("lblCrTotal"));
    kit::Place(lblCrTotal, 9300, 3930, 1500, 315);
    lblOpDiffAct = new QLabel(QStringLiteral("Opening Balance Differnce"), this);
    kit::Name(lblOpDiffAct, QStringLiteral("lblOpDiffAct"));
    kit::Place(lblOpDiffAct, 5700, 4380, 2900, 285);
    lblOpDiff = boxLabel(this, QStringLiteral("lblOpDiff"));
    kit::Place(lblOpDiff, 8700, 4350, 2100, 315);

    pg = new QProgressBar(this);
    kit::Name(pg, QStringLiteral("pg"));
    kit::Place(pg, 120, 4380, 5300, 240);
    pg->hide();

    CmdSave = new QPushButton(QStringLiteral("&Save"), this);
    kit::Name(CmdSave, QStringLiteral("CmdSave"));
    kit::Place(CmdSave, 5700, 4860, 1200, 420);
    CmdPrint = new QPushButton(QStringLiteral("&Print"), this);
    kit::Name(CmdPrint, QStringLiteral("CmdPrint"));
    kit::Place(CmdPrint, 7000, 4860, 1200, 420);
    cmdClose = new QPushButton(QStringLiteral("C&lose"), this);
    kit::Name(cmdClose, QStringLiteral("cmdClose"));
    kit::Place(cmdClose, 8300, 4860, 1200, 420);
    kit::SetCausesValidation(cmdClose, false);
    cmdRemAdj = new QPushButton(QStringLiteral("Remove last yr adjustments"), this);
    kit::Name(cmdRemAdj, QStringLiteral("cmdRemAdj"));
    kit::Place(cmdRemAdj, 120, 4860, 2600, 420);

    // Grid.
    Fg->SetFormatString(QStringLiteral("Sr.   |Act.Code|Account Name                                          |Opening Balance"
                                       "|Dr/Cr |Remark                                            "));
    // Nine columns, although the format string names only six; the last three are the hidden ones.
    Fg->SetCols(9);
    // Row 0 is the header and row 1 the blank entry row, numbered 1.
    Fg->SetRows(2);
    Fg->SetTextMatrix(1, cSr, QStringLiteral("1"));
    QFont f(QStringLiteral("Verdana"));
    Fg->setFont(f);
    txtGrid->setFont(f);
    // Rows are at least as tall as the combo, so an overlay editor placed with CellRect fits its
    // cell.
    Fg->verticalHeader()->setMinimumSectionSize(cmbAct->sizeHint().height());
    Fg->verticalHeader()->setDefaultSectionSize(cmbAct->sizeHint().height());
    for (int c : {cActId, cOpBalId, cBills}) Fg->SetColWidth(c, 0);
    Fg->FitColumnToWidth(cRmk);   // the remark ends within the grid
    Fg->SetColAlignment(cAmt, Qt::AlignRight | Qt::AlignVCenter);
    // No in-place editing: every edit goes through an overlay editor opened by previewKey.
    Fg->setEditTriggers(QAbstractItemView::NoEditTriggers);

    const WorkContext& c = Ctx();
    // The engine is created even without connections; the block below loads data only when both
    // cnMst and cnTrn2 exist.
    engine_ = std::make_unique<openbal::OpenBalEngine>(c.cnMst, c.cnTrn2, c.cnCompSet, c.NewId, c.OldId, c.OldFrDt,
                                                       c.SttsId, c.LocId);
    if (c.cnMst && c.cnTrn2) {
        // A failure to create the fixed accounts is only reported, and the window still loads.
        try {
            openbal::OpenBalEngine::EnsureFixedAccounts(*c.cnMst, c.NewId, c.OldId);
        } catch (const db::Error& e) {
            MsgBox(QStringLiteral("The fixed accounts 13 and 14 could not be made: ") + e.message(), vb::Exclamation,
                   QStringLiteral("Informative message"));
        }
        // The stock text is set before fillGrid so that the first difference includes it. The
        // textChanged hook is connected later, so this setText does not trigger diffFromLabels.
        txtOpStkVal->setText(engine_->StoredStockText());
        fillGrid();
        // Each combo item carries its ActId as data, ordered by name and limited to this NewId.
        db::Recordset rs = c.cnMst->Query(QStringLiteral("SELECT ActId, ActName FROM ActMst WHERE NewId = ? ORDER BY ActName"),
                                          {c.NewId});
        while (rs.next()) kit::AddItem(cmbAct, rs["ActName"].toString(), rs["ActId"].toLongLong());
        lblOpDiffAct->setText(engine_->DiffAccountName());
    }
    // Editors start hidden and appear only over a cell being edited.
    hideEditors();

    kit::InstallFormKeys(this);
    kit::SetKeyPreview(this, [this](QKeyEvent* ke) { return previewKey(ke); });
    // The cell combos drop their lists when they open; a name or side chosen
    // there is taken as Enter takes it.
    kit::DropDownOnFocus(cmbAct, [this] { commitAccountName(); });
    kit::DropDownOnFocus(cmbDrCr, [this] { commitDrCr(); });
    connect(CmdSave, &QPushButton::clicked, this, [this] { CmdSave_Click(); });
    connect(cmdClose, &QPushButton::clicked, this, [this] { cmdClose_Click(); });
    connect(CmdPrint, &QPushButton::clicked, this, [this] { CmdPrint_Click(); });
    connect(cmdGetStkVal, &QPushButton::clicked, this, [this] { cmdGetStkVal_Click(); });
    connect(txtOpStkVal, &QLineEdit::textChanged, this, [this] { diffFromLabels(); });
    kit::HideEditorsOnLeave(this, {txtGrid, cmbAct, cmbDrCr});
    // Rows below 1 and columns below 1 (header and serial) are never painted. A cell with no item
    // is skipped because Fg->item returns null.
    connect(Fg, &QTableWidget::currentCellChanged, this, [this](int r, int col, int pr, int pc) {
        if (pr >= 1 && pc >= 1)
            if (QTableWidgetItem* it = Fg->item(pr, pc)) it->setBackground(Qt::white);
        if (r >= 1 && col >= 1)
            if (QTableWidgetItem* it = Fg->item(r, col)) it->setBackground(kCurrentCell);
    });
}

FrmOpenBal::~FrmOpenBal() = default;

// ------------------------------------------------------------------ grid

void FrmOpenBal::fillGrid()
{
    const std::vector<openbal::OpRow> rows = engine_->Load();
    // Shrinking to the header first drops every old row, so no stale hidden ids survive. The grid
    // is then sized to header, data rows and entry row; for example, 3 loaded rows give 5 rows,
    // with the entry row numbered 4.
    Fg->SetRows(1);
    Fg->SetRows(1 + static_cast<int>(rows.size()) + 1);
    int g = 1;
    for (const openbal::OpRow& r : rows) {
        Fg->SetTextMatrix(g, cSr, QString::number(g));
        Fg->SetTextMatrix(g, cCode, r.code);
        Fg->SetTextMatrix(g, cName, r.name);
        Fg->SetTextMatrix(g, cAmt, FormatAmt(r.amount));
        Fg->SetTextMatrix(g, cDrCr, r.drCr);
        Fg->SetTextMatrix(g, cRmk, r.remark);
        Fg->SetTextMatrix(g, cActId, QString::number(r.actId));
        Fg->SetTextMatrix(g, cOpBalId, QString::number(r.opBalId));
        Fg->SetTextMatrix(g, cBills, r.hasBills ? QStringLiteral("1") : QString());
        ++g;
    }
    Fg->SetTextMatrix(g, cSr, QString::number(g));
    // A freshly loaded grid counts as unchanged, so closing right away asks nothing.
    changed_ = false;
    CalcTotals();
}

std::vector<openbal::OpRow> FrmOpenBal::GridRows() const
{
    std::vector<openbal::OpRow> out;
    // Stops before the last row, the entry row. Any row without an account id is skipped as well.
    for (int g = 1; g < Fg->Rows() - 1; ++g) {
        openbal::OpRow r;
        r.actId = static_cast<long>(Val(Fg->TextMatrix(g, cActId)));
        if (r.actId == 0) continue;
        r.code = Fg->TextMatrix(g, cCode);
        r.name = Fg->TextMatrix(g, cName);
        r.amount = Round2(Val(Fg->TextMatrix(g, cAmt)));
        r.drCr = Fg->TextMatrix(g, cDrCr);
        r.remark = Fg->TextMatrix(g, cRmk);
        r.opBalId = static_cast<long>(Val(Fg->TextMatrix(g, cOpBalId)));
        r.hasBills = Fg->TextMatrix(g, cBills).trimmed() == QLatin1String("1");
        out.push_back(r);
    }
    return out;
}

void FrmOpenBal::CalcTotals()
{
    double dr = 0, cr = 0;
    // Any side other than exactly "Cr", including a blank one, adds to Dr. For example, 100 Dr, 50
    // Cr and 20 with no side give Dr 120 and Cr 50.
    for (int g = 1; g < Fg->Rows() - 1; ++g) {
        const double v = Round2(Val(Fg->TextMatrix(g, cAmt)));
        if (Fg->TextMatrix(g, cDrCr).trimmed() == QLatin1String("Cr")) cr += v;
        else dr += v;
    }
    lblDrTotal->setText(FormatAmt(dr));
    lblCrTotal->setText(FormatAmt(cr));
    diffFromLabels();
}

// Works from the label texts rather than the grid, so a change to the stock box alone can refresh
// the difference. The tag keeps the absolute value of the difference.
void FrmOpenBal::diffFromLabels()
{
    const double d = openbal::OpenBalEngine::Difference(Val(lblDrTotal->text()), Val(lblCrTotal->text()),
                                                        Val(txtOpStkVal->text()));
    lblOpDiff->setText(openbal::OpenBalEngine::DiffText(d));
    kit::SetTag(lblOpDiff, FormatAmt(std::abs(d)));
}

// Scans every row, the entry row included, but skips exceptRow. It returns 0 when no row matches;
// row 0 is the header, so 0 can never be a real match.
int FrmOpenBal::rowOfAccount(long actId, int exceptRow) const
{
    for (int g = 1; g < Fg->Rows(); ++g)
        if (g != exceptRow && static_cast<long>(Val(Fg->TextMatrix(g, cActId))) == actId) return g;
    return 0;
}

// A new entry row is added only after the last row receives an account, so the grid keeps exactly
// one blank row at its end.
void FrmOpenBal::appendEntryRowIfNeeded()
{
    const int last = Fg->Rows() - 1;
    if (Fg->TextMatrix(last, cActId).isEmpty()) return;
    Fg->SetRows(last + 2);
    Fg->SetTextMatrix(last + 1, cSr, QString::number(last + 1));
}

// Clearing the entry row only blanks its code, name and id. A data row is removed instead: columns
// code to bills of each later row shift up by one and the row count drops. The serial column is
// not shifted, so the numbering stays 1..n. For example, with rows 1–3 holding accounts and row 4
// as entry, clearing row 2 moves 3 into 2 and 4 into 3, leaving 4 rows.
void FrmOpenBal::clearAccount(int row)
{
    Fg->SetTextMatrix(row, cCode, QString());
    Fg->SetTextMatrix(row, cName, QString());
    Fg->SetTextMatrix(row, cActId, QString());
    if (row >= Fg->Rows() - 1) return;
    for (int g = row; g < Fg->Rows() - 1; ++g)
        for (int c = cCode; c <= cBills; ++c) Fg->SetTextMatrix(g, c, Fg->TextMatrix(g + 1, c));
    Fg->SetRows(Fg->Rows() - 1);
    CalcTotals();
}

void FrmOpenBal::hideEditors()
{
    txtGrid->hide();
    cmbAct->hide();
    cmbDrCr->hide();
}

void FrmOpenBal::moveTo(int row, int col)
{
    // The grid takes focus first, so the cell change also hides an open editor through
    // HideEditorsOnLeave.
    Fg->setFocus();
    Fg->setCurrentCell(row, col);
}

// ------------------------------------------------------------------ keys

bool FrmOpenBal::previewKey(QKeyEvent* ke)
{
    // Returns true to swallow the key. The branch is chosen by the widget that has focus.
    QWidget* focus = QApplication::focusWidget();
    const bool enter = ke->key() == Qt::Key_Return || ke->key() == Qt::Key_Enter;
    const QString text = ke->text();
    // Holds the code of a single typed character, or 0 when the key produced no text or more than
    // one character.
    const int code = text.size() == 1 ? text.at(0).unicode() : 0;
    if (focus == txtGrid) {
        if (enter) {
            commitText();
            return true;
        }
        if (ke->key() == Qt::Key_Escape) {
            hideEditors();
            Fg->setFocus();
            return true;
        }
        // In the amount editor, printable codes (32 and up) pass only between 46 and 57; control
        // characters such as Backspace pass.
        if (editCol_ == cAmt && code >= 32) return !(code >= 46 && code <= 57);
        return false;
    }
    // The editable combo's line edit is a child of the combo, so focus on it counts as well.
    if (focus == cmbAct || (focus && cmbAct->isAncestorOf(focus))) {
        if (enter) {
            commitAccountName();
            return true;
        }
        return false;
    }
    if (focus == cmbDrCr) {
        if (enter) {
            commitDrCr();
            return true;
        }
        return false;
    }
    if (focus == Fg || (focus && Fg->isAncestorOf(focus))) {
        if (enter) {
            gridEnter();
            return true;
        }
        // Keys without text, apart from Backspace, go to the grid for navigation; code 9 passes
        // too.
        if (code == 0 && ke->key() != Qt::Key_Backspace) return false;   // arrows and the like move in the grid
        if (code == 9) return false;
        // A key typed on the serial number goes to the row's code.
        if (Fg->Col() == cSr) moveTo(Fg->Row(), cCode);
        const int col = Fg->Col();
        // The hidden columns take no typing, and code 39 is swallowed everywhere in the grid.
        if (col >= cActId) return true;
        if (code == 39) return true;
        // Amount, side and remark stay locked until the row has an account.
        if (col >= cAmt && col <= cRmk && Fg->TextMatrix(Fg->Row(), cActId).isEmpty()) {
            MsgBox(QStringLiteral("Please select the Account first."), vb::Information, kValidation);
            return true;
        }
        // Backspace is passed as 8, so openEditor can open the editor with the cell's text minus
        // its last character.
        openEditor(ke->key() == Qt::Key_Backspace ? 8 : code, text);
        return true;
    }
    return false;
}

void FrmOpenBal::gridEnter()
{
    const int row = Fg->Row(), col = Fg->Col();
    // Enter on an empty name cell leaves the grid for the next control, which ends entry.
    if (col == cName && Fg->TextMatrix(row, cActId).isEmpty()) {
        kit::FocusNext(Fg);
        return;
    }
    // Enter from the remark column moves to the next row's code column.
    if (col >= cRmk) {
        if (row + 1 < Fg->Rows()) moveTo(row + 1, cCode);
        return;
    }
    moveTo(row, col + 1);
}

void FrmOpenBal::openEditor(int key, const QString& text)
{
    const int row = Fg->Row(), col = Fg->Col();
    const QString cell = Fg->TextMatrix(row, col);
    // Backspace on an empty cell opens nothing.
    if (key == 8 && cell.isEmpty()) return;
    changed_ = true;
    // The edited cell is kept in editRow_/editCol_ because the commit functions run after focus
    // has left the grid.
    editRow_ = row;
    editCol_ = col;
    const QRect r = Fg->CellRect(row, col);
    if (col == cName) {
        kit::OpenListEditor(cmbAct, r, key, cell, text, Fg->TextMatrix(row, cActId).toLongLong());
        return;
    }
    if (col == cDrCr) {
        kit::PlaceOverCell(cmbDrCr, r);
        cmbDrCr->show();
        cmbDrCr->raise();
        // Key 32 keeps the cell text, 8 drops its last character, and any other key uses the typed
        // text. Matching is by prefix and, under Qt's default flags, ignores case, so typing "c"
        // selects "Cr". With no match the current item stays.
        const QString want = key == 32 ? cell : key == 8 ? cell.left(cell.size() - 1) : text;
        const int i = cmbDrCr->findText(want, Qt::MatchStartsWith);
        cmbDrCr->setCurrentIndex(i >= 0 ? i : cmbDrCr->currentIndex());
        cmbDrCr->setFocus();
        return;
    }
    kit::OpenTextEditor(txtGrid, r, key, cell, text, col == cAmt);
}

void FrmOpenBal::commitText()
{
    const int row = editRow_, col = editCol_;
    const QString t = txtGrid->text();
    // An emptied box discards the edit. On the code column it also removes the account row, which
    // can shorten the grid, hence the std::min on the row.
    if (t.trimmed().isEmpty()) {
        txtGrid->hide();
        if (col == cCode) clearAccount(row);
        moveTo(std::min(row, Fg->Rows() - 1), col);
        return;
    }
    if (col == cCode) {
        // An unknown or duplicate code leaves the editor open with focus, so the person can
        // correct it.
        if (!lookUpCode(t)) return;   // the box stays open
        Fg->SetTextMatrix(row, cCode, t.trimmed());
    } else if (col == cAmt) {
        // The amount is stored reformatted, so "1200" becomes FormatAmt(1200), and the totals
        // follow at once.
        Fg->SetTextMatrix(row, cAmt, FormatAmt(Val(t)));
        CalcTotals();
    } else {
        Fg->SetTextMatrix(row, col, t);
    }
    txtGrid->hide();
    // After the remark, the cursor returns to the same row's code column.
    if (col == cRmk) moveTo(row, cCode);
    else moveTo(row, col + 1);
}

bool FrmOpenBal::lookUpCode(const QString& code)
{
    const WorkContext& c = Ctx();
    const long id = static_cast<long>(
        GetValue(c.cnMst, QStringLiteral("SELECT ActId FROM ActMst WHERE NewId = ? AND upper(trim(ActUsrCode1)) = upper(trim(?))"),
                 {c.NewId, code})
            .toLongLong());
    // An id of 0 is treated as no account with this code.
    if (id == 0) {
        MsgBox(QStringLiteral("There is no Account with this code!"), vb::Information, kValidation);
        txtGrid->setFocus();
        return false;
    }
    // The row being edited is excluded, so re-entering a row's own code is accepted.
    if (const int other = rowOfAccount(id, editRow_)) {
        MsgBox(QStringLiteral("This is account is already selected in row ") + QString::number(other), vb::Information,
               QStringLiteral("Validatino message"));
        txtGrid->setFocus();
        return false;
    }
    Fg->SetTextMatrix(editRow_, cActId, QString::number(id));
    Fg->SetTextMatrix(editRow_, cName,
                      GetValue(c.cnMst, QStringLiteral("SELECT ActName FROM ActMst WHERE ActId = ?"), {id}).toString());
    // Code and name are filled first, so the new last row is seen as holding an account and a
    // fresh entry row is added.
    appendEntryRowIfNeeded();
    return true;
}

void FrmOpenBal::commitAccountName()
{
    const int row = editRow_;
    const QString name = cmbAct->currentText();
    const WorkContext& c = Ctx();
    if (name.trimmed().isEmpty()) {
        cmbAct->hide();
        clearAccount(row);
        moveTo(std::min(row, Fg->Rows() - 1), cName);
        return;
    }
    // Names match case-insensitively and ignore surrounding blanks, within this NewId.
    const long id = static_cast<long>(
        GetValue(c.cnMst, QStringLiteral("SELECT ActId FROM ActMst WHERE NewId = ? AND upper(trim(ActName)) = upper(trim(?))"),
                 {c.NewId, name})
            .toLongLong());
    if (id == 0) {
        const int a = MsgBox(QStringLiteral("The following Account not found in master.") + QChar(13) + name + QChar(13) +
                                 QStringLiteral("Do you want to add?"),
                             vb::Question | vb::YesNo);
        // Whatever the answer, nothing is written to the row and the editor stays open.
        if (a == vb::Yes) frmActMst::AddParty(name);
        return;
    }
    if (const int other = rowOfAccount(id, row)) {
        MsgBox(QStringLiteral("This is account is already selected in row ") + QString::number(other), vb::Information,
               QStringLiteral("Validatino message"));
        return;
    }
    Fg->SetTextMatrix(row, cName, name);
    Fg->SetTextMatrix(row, cActId, QString::number(id));
    Fg->SetTextMatrix(row, cCode,
                      GetValue(c.cnMst, QStringLiteral("SELECT ActUsrCode1 FROM ActMst WHERE ActId = ?"), {id}).toString());
    appendEntryRowIfNeeded();
    cmbAct->hide();
    // A chosen name jumps straight to the amount column.
    moveTo(row, cAmt);
}

void FrmOpenBal::commitDrCr()
{
    const int row = editRow_;
    Fg->SetTextMatrix(row, cDrCr, cmbDrCr->currentText());
    cmbDrCr->hide();
    moveTo(row, cRmk);
    // Totals are recomputed before the break-up window opens, because it runs modally.
    CalcTotals();
    offerBreakUp();
    Fg->setFocus();
}

void FrmOpenBal::offerBreakUp()
{
    // Uses the current row, which moveTo has just set to the edited row.
    const int row = Fg->Row();
    frmOpBalDEt dlg(this);
    dlg.lblOpAmt->setText(FormatAmt(Val(Fg->TextMatrix(row, cAmt))));
    dlg.lblDrCr1->setText(Fg->TextMatrix(row, cDrCr));
    dlg.lblActId->setText(Fg->TextMatrix(row, cActId));
    dlg.lblValActName->setText(Fg->TextMatrix(row, cName));
    dlg.DispInfo();
    dlg.exec();
    // Brings this window back to the front after the modal break-up window closes.
    activateWindow();
    Fg->setFocus();
}

// ------------------------------------------------------------------ buttons

void FrmOpenBal::cmdGetStkVal_Click()
{
    // Setting the text fires textChanged, which refreshes the difference.
    txtOpStkVal->setText(engine_->StockFromOpStk());
}

bool FrmOpenBal::AnswerInWindow(billwise::BillWiseEngine& e)
{
    // Nothing to choose: the whole opening stays on account.
    if (e.Rows().empty()) return e.AcceptAnswer();
    // Otherwise the person settles the opening in the bill-wise window; a false answer comes back
    // to the engine's Save.
    return FrmBilAdjDoc::Answer(e);
}

void FrmOpenBal::CmdSave_Click()
{
    // Editors are hidden first, so text still typed in an open editor is not committed.
    hideEditors();
    QString err, stockErr;
    // The callback is called by the engine during Save. err receives the reason when nothing is
    // saved. stockErr reports only the stock value failing after the balances were saved.
    if (!engine_->Save(GridRows(), Round2(Val(txtOpStkVal->text())), &FrmOpenBal::AnswerInWindow, &err, &stockErr)) {
        MsgBox(QStringLiteral("The opening balances are not saved.") + QChar(13) + err, vb::Exclamation,
               QStringLiteral("Informative message"));
        return;
    }
    // saved_ lets closeEvent tell whether a Save run from its prompt succeeded.
    saved_ = true;
    changed_ = false;
    if (!stockErr.isEmpty())
        MsgBox(QStringLiteral("The opening balances are saved, but the opening stock value for the balance sheet is not.") +
                   QChar(13) + stockErr,
               vb::Exclamation, QStringLiteral("Informative message"));
    MsgBox(QStringLiteral("Records Saved."), vb::Information);
    // closing_ lets the closeEvent raised by this close() accept without asking again; this also
    // covers the nested close when Save was chosen from the prompt.
    closing_ = true;
    close();
}

void FrmOpenBal::cmdClose_Click()
{
    close();
}

void FrmOpenBal::closeEvent(QCloseEvent* e)
{
    // Asks only when an editor was opened since the load or the last save. Answering No falls
    // through to accept.
    if (!closing_ && changed_) {
        const int a = MsgBox(QStringLiteral("Do you want to save the changes?"), vb::Question | vb::YesNoCancel);
        if (a == vb::Cancel) {
            e->ignore();
            return;
        }
        if (a == vb::Yes) {
            CmdSave_Click();
            if (!saved_) e->ignore();   // not saved: the window stays with the edits
            else e->accept();
            return;
        }
    }
    // Nothing was written while the window was open: closing leaves the files as they were.
    e->accept();
}

void FrmOpenBal::CmdPrint_Click()
{
    // The register is shown over this window and is closed before the
    // openings can be edited again.
    kit::OpenModal(QStringLiteral("RptOpBal"), this);
}
