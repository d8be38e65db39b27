/*
 * One window for either a cash deposit or a cash withdrawal; the constructor flag picks the
 * document id, the caption and the layout. A deposit adds a denomination grid with a total and
 * Up/Down browsing, while a withdrawal adds a cheque number box. ResetVoucher puts the window in
 * an idle state. From there, validating the number box either shows a stored voucher through
 * ShowVoucher or, once confirmed, enters a new one through enterNewState, which sets newFlag_.
 * ShowVoucher records readStamp_ before it reads the rows. SaveVoucher and Delete pass that stamp
 * back, so a voucher changed in the meantime is refused. lngFile1Id holds the id of the voucher
 * being shown.
 */
#include "vouchers/frmCashVoucher.h"

#include "accounts/BalanceEngine.h"
#include "common/Amounts.h"
#include "common/Dates.h"
#include "common/LibProc01.h"
#include "common/QAUtil01.h"
#include "common/TextLayout.h"
#include "platform/context/WorkContext.h"
#include "platform/msg/MsgBox.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/Kit.h"
#include "platform/ui/Views.h"
#include "platform/ui/WindowRegistry.h"
#include "shell/AllowEdtDel.h"
#include "vouchers/frmSearchVchrWP.h"
#include "vouchers/ui_VoucherWindow.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>

REGISTER_WINDOW(frmCashDep);
REGISTER_WINDOW(frmCashWi);

namespace {

// Column indexes of the denomination grid; row 0 is the header, so data rows start at 1.
enum Col { kSr = 0, kNote = 1, kNos = 2, kAmount = 3 };
// Background colour of the current grid cell; the cell that loses focus goes back to white.
const QColor kCurrentCell(192, 255, 255);

constexpr auto caption = vwin::Caption;
constexpr auto keyCode = vwin::KeyCode;
constexpr auto isEnter = vwin::IsEnter;

QLabel* valueLabel(QWidget* parent, const QString& name, int l, int t) { return vwin::ValueLabel(parent, name, l, t, 1725, 300); }

// Two decimals with trailing zeros and a bare point removed: 5 becomes "5", 2.5 becomes "2.5", 10
// becomes "10" and 0 becomes "0".
QString plainNumber(double v) { return QString::number(v, 'f', 2).remove(QRegularExpression(QStringLiteral("\\.?0+$"))); }

} // namespace

// The flag is fixed for the window's lifetime. It decides which optional widgets exist, and the
// rest of the code tests for them being null.
frmCashVoucher::frmCashVoucher(bool deposit, QWidget* parent)
    : QWidget(parent), deposit_(deposit), docId_(deposit ? vchr::kCashDep : vchr::kCashWi)
{
    setObjectName(deposit ? QStringLiteral("frmCashDep") : QStringLiteral("frmCashWi"));
    setWindowTitle(deposit ? QStringLiteral("Cash Deposit") : QStringLiteral("Cash Withdraw"));
    setAttribute(Qt::WA_DeleteOnClose);
    buildControls();
    // If opening the connections or filling the bank list fails, a message is shown and
    // construction goes on.
    try {
        cn_ = vchr::OpenVoucherConnections();
        vwin::FillBankList(*cn_.mst, cmbBnkName);
    } catch (const db::Error& e) {
        MsgBox(QStringLiteral("(Opening files): ") + e.message(), vb::Critical, QStringLiteral("Informative message"));
    }
    // Without both connections the window stays as built and is never reset, so it cannot look up
    // or save anything.
    if (!cn_.trn || !cn_.mst) return;
    ResetVoucher();
    // A ledger line asked for this voucher.
    if (Ctx().lngOpenTrnId >= 1) {
        lngFile1Id = Ctx().lngOpenTrnId;
        ShowVoucher();
        if (cmdVchr[1]->isEnabled()) cmdVchr[1]->setFocus();
        // The request is cleared once it has been shown, so it is acted on only once.
        Ctx().lngOpenTrnId = 0;
        closeList();
    }
}

frmCashVoucher::~frmCashVoucher()
{
    // The browse list is closed while the connections are still held, and only then are they
    // released.
    closeList();
    cn_ = {};
}

void frmCashVoucher::buildControls()
{
    // The deposit window is taller to make room for the denomination grid.
    kit::Place(this, 0, 500, 10300, deposit_ ? 6100 : 3900);
    caption(this, QStringLiteral("lblDocPref"), QStringLiteral("Prefix"), 1380, 60);
    caption(this, QStringLiteral("lblDocNo"), QStringLiteral("No"), 2520, 60);
    caption(this, QStringLiteral("lblDoc"), QStringLiteral("No. :"), 240, 300);
    // Box 0 holds the prefix and box 1 the number. Both are read throughout as txtDocNo[0] and
    // txtDocNo[1].
    for (int i = 0; i < 2; ++i) {
        auto* b = new QLineEdit(this);
        kit::Name(b, QStringLiteral("txtDocNo"), i);
        kit::Place(b, i == 0 ? 1200 : 2340, 270, 1095, 300);
        b->setMaxLength(20);
        txtDocNo.push_back(b);
    }
    kit::DropApostrophe(txtDocNo[0]);
    kit::SetNumeric(txtDocNo[1], false);
    // Up/Down arrows exist only on a deposit window; elsewhere cmdUp and cmdDown stay null and are
    // skipped wherever controls are switched.
    if (deposit_) {
        vwin::MakeArrows(this, cmdUp, cmdDown, 840, 240);
        connect(cmdUp, &QPushButton::clicked, this, [this] { cmdUp_Click(); });
        connect(cmdDown, &QPushButton::clicked, this, [this] { cmdDown_Click(); });
    }
    caption(this, QStringLiteral("lblDate"), QStringLiteral("Date :"), 5400, 300);
    dtpDate = new DateBox(this);
    kit::Name(dtpDate, QStringLiteral("dtpDate"));
    kit::Place(dtpDate, 6000, 240, 1365, 315);

    caption(this, QStringLiteral("lblBnk"), deposit_ ? QStringLiteral("Deposit in Bank :") : QStringLiteral("Withdrawal from Bank :"),
            240, 720);
    txtBnkCode = new QLineEdit(this);
    kit::Name(txtBnkCode, QStringLiteral("txtBnkCode"));
    // The withdrawal's longer caption gives the bank boxes their place.
    kit::Place(txtBnkCode, 2460, 660, 1095, 300);
    kit::DropApostrophe(txtBnkCode);
    cmbBnkName = new QComboBox(this);
    kit::Name(cmbBnkName, QStringLiteral("cmbBnkName"));
    kit::Place(cmbBnkName, 3600, 660, 3400, 315);
    cmbBnkName->setEditable(true);
    cmbBnkName->setInsertPolicy(QComboBox::NoInsert);
    kit::DropApostrophe(cmbBnkName->lineEdit());
    QLabel* lblBal = caption(this, QStringLiteral("lblBal"), QStringLiteral("Balance :"), 7100, 420);
    lblBalance = valueLabel(this, QStringLiteral("lblBalance"), 7100, 660);
    vwin::CaptionOverValue(lblBal, lblBalance);

    caption(this, QStringLiteral("lblAmount"), QStringLiteral("Amount :"), 240, 1140);
    txtAmt = new QLineEdit(this);
    kit::Name(txtAmt, QStringLiteral("txtAmt"));
    kit::Place(txtAmt, 1800, 1080, 1800, 300);
    txtAmt->setAlignment(Qt::AlignRight);
    txtAmt->setFont(QFont(QStringLiteral("Verdana")));
    kit::SetNumeric(txtAmt);
    // The cheque box exists only on a withdrawal window. On a deposit txtChq stays null, and both
    // showing and saving skip it.
    if (!deposit_) {
        caption(this, QStringLiteral("lblChq"), QStringLiteral("Check No. :"), 3800, 1140);
        txtChq = new QLineEdit(this);
        kit::Name(txtChq, QStringLiteral("txtChq"));
        kit::Place(txtChq, 4900, 1080, 1500, 300);
        kit::DropApostrophe(txtChq);
    }
    // The narration sits below the grid on a deposit window and directly under the amount on a
    // withdrawal window; the command bar follows it.
    const int rmkTop = deposit_ ? 4200 : 1560;
    if (deposit_) {
        Fg = new FlexGrid(this);
        kit::Name(Fg, QStringLiteral("Fg"));
        kit::Place(Fg, 240, 1500, 5500, 2600);
        Fg->setEditTriggers(QAbstractItemView::NoEditTriggers);
        Fg->setFont(QFont(QStringLiteral("Verdana")));
        // The grid starts with a header row and one empty data row numbered 1; FillNoteGrid later
        // replaces that row with the note list.
        Fg->SetRows(2);
        Fg->SetFormatString(QStringLiteral("Sr.|>Note Type |>No.s /Rs. for Coins|>Amount                 "));
        Fg->SetTextMatrix(1, kSr, QStringLiteral("1"));
        txtGrid = new QLineEdit(this);
        kit::Name(txtGrid, QStringLiteral("txtGrid"));
        txtGrid->setFont(QFont(QStringLiteral("Verdana")));
        txtGrid->setAlignment(Qt::AlignRight);
        kit::SetNumericCells(Fg, txtGrid, [] { return true; });
        txtGrid->hide();
        // Rows are exactly the editor's height, so the editor placed over a cell fits it.
        Fg->verticalHeader()->setMinimumSectionSize(txtGrid->sizeHint().height());
        Fg->verticalHeader()->setDefaultSectionSize(txtGrid->sizeHint().height());
        for (QWidget* w : std::initializer_list<QWidget*>{Fg, txtGrid}) kit::SetTag(w, QStringLiteral("NOENTER"));
        kit::SetCausesValidation(txtGrid, false);
        caption(this, QStringLiteral("lblTot"), QStringLiteral("Total :"), 7000, 3500);
        lblTotal = valueLabel(this, QStringLiteral("lblTotal"), 7000, 3740);
        // Row 0 and column 0 are headers and are never coloured. Any cell move hides the editor
        // without committing what was typed in it.
        connect(Fg, &QTableWidget::currentCellChanged, this, [this](int r, int c, int pr, int pc) {
            if (pr >= 1 && pc >= 1)
                if (QTableWidgetItem* it = Fg->item(pr, pc)) it->setBackground(Qt::white);
            if (r >= 1 && c >= 1)
                if (QTableWidgetItem* it = Fg->item(r, c)) it->setBackground(kCurrentCell);
            txtGrid->hide();
        });
        // Only focus moves inside this window count. Focus returns to the grid unless the grid is
        // disabled or already has it.
        connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
            // The editor left any other way than by Enter drops what was typed.
            if (old == txtGrid && now && now != txtGrid && isAncestorOf(now) && txtGrid->isVisible()) {
                txtGrid->clear();
                txtGrid->hide();
                if (Fg->isEnabled() && now != Fg) Fg->setFocus();
            }
        });
    }
    caption(this, QStringLiteral("lblRmk"), QStringLiteral("Narration :"), 240, rmkTop);
    txtRmk = new QPlainTextEdit(this);
    kit::Name(txtRmk, QStringLiteral("txtRmk"));
    kit::Place(txtRmk, 240, rmkTop + 240, 9800, 585);
    txtRmk->setTabChangesFocus(true);

    std::vector<int> lefts;
    // Nine buttons spaced 1110 apart. Their indexes are the cases of cmdVchr_Click: 0 New, 1 Edit,
    // 2 Delete, 3 Search, 4 Print, 5 Save & Print, 6 Save, 7 Cancel, 8 Close.
    for (int i = 0; i < 9; ++i) lefts.push_back(240 + i * 1110);
    cmdVchr = vwin::MakeCommandBar(this, lefts, rmkTop + 960, QStringLiteral("S&a&ve && Print"), [this](int i) { cmdVchr_Click(i); });

    // Tab order follows the screen. The cheque box and the grid join the chain only when they were
    // built.
    std::vector<QWidget*> order{txtDocNo[0], txtDocNo[1], dtpDate, txtBnkCode, cmbBnkName, txtAmt};
    if (txtChq) order.push_back(txtChq);
    if (Fg) order.push_back(Fg);
    order.push_back(txtRmk);
    for (QPushButton* b : cmdVchr) order.push_back(b);
    for (size_t i = 1; i < order.size(); ++i) setTabOrder(order[i - 1], order[i]);

    kit::InstallFormKeys(this);
    // Keys reach previewKey before the focused widget; a true result swallows the key.
    kit::SetKeyPreview(this, [this](QKeyEvent* ke) { return previewKey(ke); });
    kit::OnValidate(txtDocNo[0], [this] { return prefixValidate(); });
    kit::OnValidate(txtDocNo[1], [this] { return numberValidate(); });
    // Leaving the date box pulls the date inside the financial year; it never refuses.
    kit::OnValidate(dtpDate, [this] {
        dtpDate->setDate(FitToFinYr(Ctx().OldFrDt, Ctx().OldToDt, dtpDate->date()));
        return true;
    });
    kit::OnValidate(txtBnkCode, [this] { return codeValidate(); });
    kit::OnValidate(cmbBnkName, [this] { return nameValidate(); });
    // Leaving the amount box rewrites it in amount format, so later reads see the formatted value.
    kit::OnValidate(txtAmt, [this] {
        txtAmt->setText(FormatAmt(Val(txtAmt->text())));
        return true;
    });
}

// ------------------------------------------------------------------ states

void frmCashVoucher::setIdleControls()
{
    // Idle state: only the number boxes, New, Search, Cancel, Close and the arrows are turned on
    // here; every other control keeps the state set before.
    std::vector<QWidget*> on{txtDocNo[0], txtDocNo[1], cmdVchr[0], cmdVchr[3], cmdVchr[7], cmdVchr[8]};
    if (cmdUp) on.insert(on.end(), {cmdUp, cmdDown});
    for (QWidget* w : on) w->setEnabled(true);
}

void frmCashVoucher::ResetVoucher()
{
    // The edit text is emptied separately from ClearControls, so no bank name stays in the combo
    // box.
    cmbBnkName->setEditText(QString());
    ClearLockControls(this);
    ClearControls(this);
    FillNoteGrid();
    setIdleControls();
    if (txtGrid) txtGrid->hide();
    SetDefaultDates(this);
    if (lblTotal) lblTotal->clear();
    lblBalance->clear();
    // No voucher is held after a reset, so Print does nothing and Save would create a new voucher.
    lngFile1Id = 0;
    readStamp_.clear();
    newFlag_ = false;
    // The tags hold the chosen account and group ids that saving reads, so clearing them means no
    // bank is chosen.
    kit::SetTag(txtBnkCode, QString());
    kit::SetTag(cmbBnkName, QString());
    try {
        // The prefix comes from the database; if that fails, a message is shown and the prefix box
        // is left as ClearControls left it.
        txtDocNo[0]->setText(vchr::DefaultPrefix(*cn_.trn, docId_));
    } catch (const db::Error& e) {
        MsgBox(QStringLiteral("(Prefix): ") + e.message(), vb::Exclamation, QStringLiteral("Informative message"));
    }
    txtDocNo[1]->clear();
}

void frmCashVoucher::addRow(const QString& note, double nos)
{
    // The new row's index is the old row count, and its serial number equals that index: after the
    // header and three rows, the next row is 4.
    const int r = Fg->Rows();
    Fg->SetRows(r + 1);
    Fg->SetTextMatrix(r, kSr, QString::number(r));
    // Coins are stored under kCoinsNote but shown as kCoinsCaption; isCoinsRow recognises a row by
    // that caption.
    const bool coins = note == vchr::kCoinsNote;
    Fg->SetTextMatrix(r, kNote, coins ? vchr::kCoinsCaption : note);
    Fg->SetTextMatrix(r, kNos, plainNumber(nos));
    Fg->SetTextMatrix(r, kAmount, FormatAmt(vchr::NoteValue(note, nos)));
}

void frmCashVoucher::FillNoteGrid()
{
    if (!Fg) return;
    // Only the header row is kept, then one zero row is added for each note in the list.
    Fg->SetRows(1);
    try {
        for (const QString& n : vchr::NoteList(*cn_.mst)) addRow(n, 0);
    } catch (const db::Error& e) {
        MsgBox(QStringLiteral("(Notes): ") + e.message(), vb::Exclamation, QStringLiteral("Informative message"));
    }
    // With no notes, or after a failure, one empty row numbered 1 is put back, so the grid always
    // has a data row.
    if (Fg->Rows() < 2) {
        Fg->SetRows(2);
        Fg->SetTextMatrix(1, kSr, QStringLiteral("1"));
    }
}

void frmCashVoucher::enterNewState()
{
    closeList();
    // The typed prefix and number are kept across ClearControls and written back, so the new
    // voucher takes the number the user confirmed.
    keptPrefix_ = txtDocNo[0]->text();
    keptNumber_ = txtDocNo[1]->text();
    EnableControls(this);
    ClearControls(this);
    FillNoteGrid();
    cmbBnkName->setEditText(QString());
    kit::SetTag(txtBnkCode, QString());
    kit::SetTag(cmbBnkName, QString());
    lblBalance->clear();
    if (lblTotal) lblTotal->clear();
    if (txtGrid) txtGrid->hide();
    txtDocNo[0]->setText(keptPrefix_);
    txtDocNo[1]->setText(keptNumber_);
    // The number boxes, New, Edit, Delete, Search, Print and the arrows are shut while entering,
    // which leaves Save, Save & Print, Cancel and Close in use.
    std::vector<QWidget*> off{txtDocNo[0], txtDocNo[1], cmdVchr[0], cmdVchr[1], cmdVchr[2], cmdVchr[3], cmdVchr[4]};
    if (cmdUp) off.insert(off.end(), {cmdUp, cmdDown});
    for (QWidget* w : off) w->setEnabled(false);
    dtpDate->setFocus();
    // newFlag_ is set last, so a save from here creates a voucher (file1Id 0) and carries no
    // stamp.
    newFlag_ = true;
}

QString frmCashVoucher::balanceText(long actId)
{
    // The closing balance ("Cl") as of the date box's date. setBank therefore needs the voucher
    // date in place before it is called.
    return FormatBal(GetActBal(actId, dtpDate->date(), QStringLiteral("Cl"), *cn_.trn, cn_.mst.get(), Ctx().NewId, Ctx().OldId,
                               Ctx().SttsId));
}

void frmCashVoucher::ShowLookedUp(qlonglong file1Id)
{
    // Ids below 1 are ignored. A look-up is also refused while a voucher is being entered, which
    // the Save button's state marks as in gridKey.
    if (file1Id < 1 || vwin::RefuseLookUpWhileEntering(cmdVchr[6])) return;
    ResetVoucher();
    lngFile1Id = static_cast<long>(file1Id);
    ShowVoucher();
    if (cmdVchr[1]->isEnabled()) cmdVchr[1]->setFocus();
    closeList();
}

void frmCashVoucher::ShowVoucher()
{
    // The id is copied first because the number boxes' handlers may change lngFile1Id while the
    // voucher is shown.
    const long key = lngFile1Id;
    try {
        FillNoteGrid();
        // Read before the rows shown: a change landing between them makes an
        // edit or delete refuse rather than pass.
        readStamp_ = vchr::CashVoucherStamp(*cn_.trn, key);
        db::Recordset rs = cn_.trn->Query(QStringLiteral("SELECT * FROM File1 WHERE File1Id = ?"), {key});
        // A voucher that is gone is reported, any browse list is closed and the window resets to
        // idle.
        if (rs.eof()) {
            rs.Close();
            MsgBox(QStringLiteral("This voucher is no longer in the file; another user may have deleted it."), vb::Exclamation,
                   QStringLiteral("Informative message"));
            closeList();
            ResetVoucher();
            return;
        }
        ClearLockControls(this);
        // The print id is set as soon as the voucher is found, so printing uses the voucher shown
        // last.
        Ctx().lngPrnTrnId = key;
        txtDocNo[0]->setText(rs["DocPref"].toString());
        // DocNo is read as a double and truncated to a whole number for display.
        txtDocNo[1]->setText(QString::number(static_cast<long long>(rs["DocNo"].toDouble())));
        dtpDate->setDate(rs["DocDate"].toDate());
        const long act = static_cast<long>(rs["ActId"].toLongLong());
        txtAmt->setText(FormatAmt(rs["DocAmt"].toDouble()));
        txtRmk->setPlainText(rs["DocRmk"].toString());
        if (txtChq) txtChq->setText(rs["ChqNo"].toString());
        rs.Close();
        // The bank is shown only after the date has been set, because its balance is taken as of
        // that date.
        setBank(act);
        if (Fg) {
            // Only the saved denominations are shown. Edit later appends the notes that were not
            // counted.
            Fg->SetRows(1);
            for (const vchr::Denomination& d : vchr::ReadNotes(*cn_.trn, key)) addRow(d.note, d.nos);
            CalcTotal();
        }
    } catch (const db::Error& e) {
        MsgBox(QStringLiteral("(Showing voucher): ") + e.message(), vb::Exclamation, QStringLiteral("Informative message"));
    }
    // Even after a database failure the window ends idle, with Edit, Delete and Print on and
    // newFlag_ cleared.
    setIdleControls();
    for (int i : {1, 2, 4}) cmdVchr[i]->setEnabled(true);
    if (Fg) Fg->setEnabled(true);
    newFlag_ = false;
}

void frmCashVoucher::restoreStoredNumber()
{
    txtDocNo[0]->clear();
    txtDocNo[1]->clear();
    // The number boxes get back the stored prefix and number of lngFile1Id, undoing anything typed
    // over them.
    vwin::ShowStoredNumber(*cn_.trn, lngFile1Id, txtDocNo[0], txtDocNo[1]);
}

// ------------------------------------------------------------------ boxes

bool frmCashVoucher::prefixValidate()
{
    closeList();
    // Leaving the prefix box proposes a number. A shown voucher's own id is passed, so its own
    // number does not count as taken; a new entry passes 0.
    vwin::ProposeNumber(*cn_.trn, docId_, newFlag_ ? 0 : lngFile1Id, txtDocNo[0], txtDocNo[1]);
    return true;
}

bool frmCashVoucher::numberValidate()
{
    // LookUpNumber may set lngFile1Id, which the Found case then shows.
    switch (vwin::LookUpNumber(*cn_.trn, docId_, txtDocNo[0], txtDocNo[1], &lngFile1Id)) {
    // An empty number clears the prefix and the window and lets focus go.
    case vwin::NumberLookup::Empty:
        txtDocNo[0]->clear();
        ClearControls(this);
        return true;
    // Bad keeps focus in the number box.
    case vwin::NumberLookup::Bad:
        return false;
    case vwin::NumberLookup::Found:
        ShowVoucher();
        return true;
    case vwin::NumberLookup::Free:
        break;
    }
    // A number with no voucher is offered as a new voucher. Yes starts entry with that number; No
    // restores the shown voucher's number and keeps focus.
    if (MsgBox(QStringLiteral("Do you want to add new voucher?"), vb::YesNo | vb::Question, QStringLiteral("New Voucher")) == vb::Yes) {
        enterNewState();
        return true;
    }
    restoreStoredNumber();
    newFlag_ = false;
    return false;
}

void frmCashVoucher::setBank(long id)
{
    vwin::ShowBank(*cn_.mst, id, txtBnkCode, cmbBnkName);
    // The balance line follows every bank change.
    lblBalance->setText(balanceText(id));
}

// Banks of the current company only; by code a cash account is taken too.
bool frmCashVoucher::codeValidate()
{
    // An empty code is accepted and leaves the chosen bank as it was.
    if (txtBnkCode->text().trimmed().isEmpty()) return true;
    const long id = vwin::BankByCode(*cn_.mst, txtBnkCode);
    // A code that matches nothing keeps focus in the box.
    if (id <= 0) return false;
    setBank(id);
    return true;
}

bool frmCashVoucher::nameValidate()
{
    const QString name = cmbBnkName->currentText();
    // Emptying the name drops the chosen bank entirely, so saving then asks for the account.
    if (name.trimmed().isEmpty()) {
        txtBnkCode->clear();
        kit::SetTag(txtBnkCode, QString());
        kit::SetTag(cmbBnkName, QString());
        lblBalance->clear();
        return true;
    }
    const long id = vwin::BankByName(*cn_.mst, name);
    if (id <= 0) return false;
    setBank(id);
    return true;
}

// ------------------------------------------------------------------ denomination grid

bool frmCashVoucher::isCoinsRow(int row) const
{
    // Rows are matched by caption, trimmed and ignoring case, not by position.
    return Fg->TextMatrix(row, kNote).trimmed().toUpper() == vchr::kCoinsCaption.toUpper();
}

void frmCashVoucher::CalcTotal()
{
    double s = 0;
    // Row 0 is skipped; empty amounts read as 0.
    for (int r = 1; r < Fg->Rows(); ++r) s += Val(Fg->TextMatrix(r, kAmount));
    lblTotal->setText(FormatAmt(Round2(s)));
}

void frmCashVoucher::CalcRowAmount(int row, const QString& typed)
{
    const double v = Val(typed);
    // On the coins row the typed value is already rupees: 12.5 shows "12.50" as the count and
    // 12.50 as the amount. A note row keeps the count as a plain number, and NoteValue prices it
    // from the row's note.
    if (isCoinsRow(row)) {
        Fg->SetTextMatrix(row, kNos, FormatAmt(v));
        Fg->SetTextMatrix(row, kAmount, FormatAmt(Round2(v)));
    } else {
        Fg->SetTextMatrix(row, kNos, plainNumber(v));
        Fg->SetTextMatrix(row, kAmount, FormatAmt(vchr::NoteValue(Fg->TextMatrix(row, kNote), v)));
    }
}

bool frmCashVoucher::previewKey(QKeyEvent* ke)
{
    // A withdrawal window has no grid and passes every key on.
    if (!Fg) return false;
    QWidget* focus = QApplication::focusWidget();
    if (!focus) return false;
    // PageUp and PageDown in the prefix box browse the deposits, and focus stays in the prefix
    // box.
    if (focus == txtDocNo[0] && (ke->key() == Qt::Key_PageUp || ke->key() == Qt::Key_PageDown)) {
        navigate(ke->key() == Qt::Key_PageUp);
        txtDocNo[0]->setFocus();
        return true;
    }
    // Keys go to the grid's handler while the grid or one of its children has focus, and to the
    // editor's handler while the overlay editor has it.
    if (focus == Fg || Fg->isAncestorOf(focus)) return gridKey(ke);
    if (focus == txtGrid) return editorKey(ke);
    return false;
}

bool frmCashVoucher::gridKey(QKeyEvent* ke)
{
    if (vwin::IsTab(ke)) return false;   // the grid walks its cells and leaves from the last
    const int code = keyCode(ke);
    const bool enter = isEnter(ke);
    if (!enter && code == 0) return false;   // arrows move in the grid
    if (!newFlag_ && cmdVchr[1]->isEnabled()) return true;   // shown: read-only
    // While no entry is in progress the grid swallows every key.
    if (!cmdVchr[6]->isEnabled()) return true;
    const int row = Fg->Row(), col = Fg->Col();
    // Header cells take no input.
    if (row < 1 || col < 1) return true;
    if (enter) {
        // Enter moves right until the amount column, then to the note column of the next row.
        if (col < kAmount) Fg->setCurrentCell(row, col + 1);
        else if (row + 1 < Fg->Rows()) Fg->setCurrentCell(row + 1, kNote);
        // Enter on the amount column of row 10 or later, or of the last row, also moves focus out
        // of the grid: with 12 data rows, Enter on row 10 moves to row 11 and leaves the grid.
        if (col == kAmount && (row >= 10 || row + 1 >= Fg->Rows())) kit::FocusNext(Fg);
        return true;
    }
    // A count typed anywhere on a row goes into the row's count.
    if (col != kNos) Fg->setCurrentCell(row, kNos);
    EditGridCell(code, ke->text());
    return true;
}

void frmCashVoucher::EditGridCell(int key, const QString& text)
{
    const int row = Fg->Row(), col = Fg->Col();
    const QString cell = Fg->TextMatrix(row, col);
    // Backspace on an empty cell opens nothing.
    if (key == 8 && cell.isEmpty()) return;
    txtGrid->setGeometry(Fg->CellRect(row, col));
    txtGrid->show();
    txtGrid->raise();
    txtGrid->setFocus();
    // Space opens the editor on the cell's text with all of it selected, for replacing.
    if (key == 32) {
        txtGrid->setText(cell);
        txtGrid->selectAll();
        return;
    }
    // Backspace starts from the cell minus its last character. A digit starts from the typed text,
    // and '.' does so only on the coins row. Any other key opens an empty editor.
    if (key == 8) txtGrid->setText(cell.left(cell.size() - 1));
    else if (key >= 46 && key <= 57 && (key != '.' || isCoinsRow(row)) && key != '/') txtGrid->setText(text);
    else txtGrid->clear();
    txtGrid->end(false);
}

bool frmCashVoucher::editorKey(QKeyEvent* ke)
{
    const int code = keyCode(ke);
    const int row = Fg->Row();
    // Tab takes the count as Enter does.
    if (!isEnter(ke) && ke->key() != Qt::Key_Tab) {
        // Keys with no code and Backspace reach the editor unchanged.
        if (code == 0 || code == 8) return false;
        // The coins row takes paise, the note rows whole numbers: the kind
        // of the row decides, wherever it stands in the grid.
        const bool digit = code >= '0' && code <= '9';
        const bool allowed = isCoinsRow(row) ? (code >= 46 && code <= 57) : digit;
        return !allowed;
    }
    // Enter or Tab commits: the row's count and amount and the total are worked out, the editor
    // closes, and the cursor moves down one row in the same column.
    CalcRowAmount(row, txtGrid->text());
    CalcTotal();
    txtGrid->clear();
    txtGrid->hide();
    Fg->setFocus();
    if (row + 1 < Fg->Rows()) Fg->setCurrentCell(row + 1, Fg->Col());
    return true;
}

// ------------------------------------------------------------------ save and commands

bool frmCashVoucher::ValidateVoucher()
{
    dtpDate->setDate(FitToFinYr(Ctx().OldFrDt, Ctx().OldToDt, dtpDate->date()));
    // The chosen bank is read from the code box's tag, not from its text.
    if (kit::Tag(txtBnkCode).toLong() <= 0) {
        MsgBox(QStringLiteral("Enter Account name."), vb::Exclamation, QStringLiteral("Validation Message"));
        txtBnkCode->setFocus();
        return false;
    }
    const double amt = Round2(Val(txtAmt->text()));
    // The amount is rounded before the test, so 0.004 counts as zero.
    if (amt <= 0) {
        MsgBox(QStringLiteral("Amount can not be zero."), vb::Exclamation, QStringLiteral("Validation Message"));
        txtAmt->setFocus();
        return false;
    }
    if (Fg) {
        CalcTotal();
        const double total = Round2(Val(lblTotal->text()));
        // A grid total of 0 means no denominations were counted and is accepted. Otherwise the two
        // rounded values must match: an amount of 1000 with 500 counted is refused.
        if (total != 0 && total != amt) {
            MsgBox(QStringLiteral("Total Amount is not matching."), vb::Exclamation, QStringLiteral("Validation Message"));
            txtAmt->setFocus();
            return false;
        }
    }
    // A withdrawal needs a cheque number; any text that is not empty passes.
    if (txtChq && txtChq->text().isEmpty()) {
        MsgBox(QStringLiteral("Enter Cheque No."), vb::Exclamation, QStringLiteral("Validation Message"));
        txtChq->setFocus();
        return false;
    }
    return true;
}

void frmCashVoucher::SaveVoucher()
{
    // saved_ is cleared first, so Save & Print prints only after this save succeeded.
    saved_ = false;
    if (txtGrid) txtGrid->hide();
    if (!ValidateVoucher()) return;
    vchr::CashVoucher v;
    // An edit updates lngFile1Id and carries the stamp read when the voucher was shown; a new
    // voucher passes 0 and no stamp.
    v.file1Id = newFlag_ ? 0 : lngFile1Id;
    if (!newFlag_) v.shownStamp = readStamp_;
    v.docId = docId_;
    v.docPref = txtDocNo[0]->text();
    long long n = 0;
    if (!vwin::ReadNumber(txtDocNo[1], &n)) return;
    v.docNo = n;
    v.date = dtpDate->date();
    v.actId = kit::Tag(txtBnkCode).toLong();
    v.grpId = kit::Tag(cmbBnkName).toLong();
    v.amount = Round2(Val(txtAmt->text()));
    v.rmk = txtRmk->toPlainText();
    if (txtChq) v.chqNo = txtChq->text();
    // Denominations are sent only when something was counted, and then only rows with a count
    // above 0. The coins row goes under kCoinsNote.
    if (Fg && Round2(Val(lblTotal->text())) != 0)
        for (int r = 1; r < Fg->Rows(); ++r) {
            const double nos = Val(Fg->TextMatrix(r, kNos));
            if (nos > 0) v.notes.push_back({isCoinsRow(r) ? vchr::kCoinsNote : Fg->TextMatrix(r, kNote).trimmed(), nos});
        }
    const vchr::SaveOutcome o = vchr::SaveCashVoucher(cn_, v);
    // On any outcome other than Saved the window keeps everything as entered.
    if (o.status != vchr::SaveStatus::Saved) return;
    lngFile1Id = o.file1Id;
    Ctx().lngPrnTrnId = o.file1Id;
    saved_ = true;
    // The saved id and the amount in words are left in the context for the print. ResetVoucher
    // below sets lngFile1Id back to 0.
    Ctx().strAmtWords = AmtToWords(v.amount, 0) + QStringLiteral(" Only");
    MsgBox(QStringLiteral("Voucher Saved."), vb::Information);
    ResetVoucher();
    txtDocNo[0]->setFocus();
}

void frmCashVoucher::PrintVoucher()
{
    // The dialog is opened for this voucher type; the voucher id and words come from the context
    // set before.
    vwin::OpenPrintDialog(docId_);
}

void frmCashVoucher::cmdVchr_Click(int index)
{
    switch (index) {
    case 0:   // New
        closeList();
        // New proposes the next free number and then runs the number box check as if it had been
        // typed, which asks before starting entry.
        vwin::ProposeNumber(*cn_.trn, docId_, 0, txtDocNo[0], txtDocNo[1]);
        if (!numberValidate()) txtDocNo[1]->setFocus();
        return;
    case 1: {   // Edit
        // The check is given a null date.
        if (!AllowEdtDel(Ctx().UserId, QDate())) return;
        newFlag_ = false;
        EnableControls(this);
        if (txtGrid) txtGrid->hide();
        if (Fg) {
            // The denominations not counted before come after the counted ones.
            QStringList have;
            // Notes are compared by value through Val, so a caption of "500" matches a list entry
            // of "500.00". Coins are compared by their stored key.
            for (int r = 1; r < Fg->Rows(); ++r) have << (isCoinsRow(r) ? vchr::kCoinsNote : QString::number(Val(Fg->TextMatrix(r, kNote))));
            for (const QString& n : vchr::NoteList(*cn_.mst)) {
                const QString key = n == vchr::kCoinsNote ? n : QString::number(Val(n));
                if (!have.contains(key)) addRow(n, 0);
            }
        }
        std::vector<QWidget*> off{txtDocNo[0], txtDocNo[1], cmdVchr[0], cmdVchr[1], cmdVchr[2], cmdVchr[3], cmdVchr[4]};
        if (cmdUp) off.insert(off.end(), {cmdUp, cmdDown});
        for (QWidget* w : off) w->setEnabled(false);
        dtpDate->setFocus();
        closeList();
        // On a deposit, the number boxes get back the stored number before the edit goes on.
        if (deposit_) restoreStoredNumber();
        return;
    }
    case 2: {   // Delete
        if (!AllowEdtDel(Ctx().UserId, QDate())) return;
        if (deposit_) restoreStoredNumber();
        if (MsgBox(QStringLiteral("Are you sure to delete this Voucher?"), vb::YesNo | vb::Question | vb::DefaultButton2,
                   QStringLiteral("Confirmation Message")) != vb::Yes)
            return;
        // The shown stamp goes with the delete, so a voucher changed since it was shown is not
        // deleted.
        if (!vchr::DeleteCashVoucher(cn_, lngFile1Id, readStamp_)) return;
        MsgBox(QStringLiteral("Voucher Deleted."), vb::Information);
        // The list state is taken before closeList closes the list.
        const bool listOpen = series_.IsOpen();
        ResetVoucher();
        closeList();
        if (deposit_) {
            if (listOpen) {
                // The list is read again and dropped when empty.
                navigate(true);
                if (series_.IsOpen() && series_.IsEmpty()) closeList();
                ResetVoucher();
            }
            txtDocNo[0]->setFocus();
        }
        return;
    }
    case 3: {   // Search
        if (lngFile1Id > 0 && deposit_) restoreStoredNumber();
        // The picker lists this voucher type and writes the chosen id through the pointer.
        Ctx().intRptDocId = docId_;
        frmSearchVchr picker(&lngFile1Id, this);
        picker.exec();
        // An id below 1 means nothing is shown; the number box is emptied and focus returns to the
        // prefix.
        if (lngFile1Id < 1) {
            txtDocNo[1]->clear();
            txtDocNo[0]->setFocus();
        } else {
            ShowVoucher();
            closeList();
        }
        return;
    }
    case 4:   // Print: the voucher this window shows, whatever another window showed since
        if (lngFile1Id < 1) return;
        restoreStoredNumber();
        Ctx().lngPrnTrnId = lngFile1Id;
        // The amount in words comes from the amount box of the voucher shown.
        Ctx().strAmtWords = AmtToWords(Round2(Val(txtAmt->text())), 0) + QStringLiteral(" Only");
        PrintVoucher();
        return;
    case 5:   // Save & Print
        SaveVoucher();
        // The print runs only when the save above succeeded.
        if (saved_) PrintVoucher();
        return;
    case 6:
        SaveVoucher();
        return;
    case 7:   // Cancel
        ResetVoucher();
        closeList();
        txtDocNo[0]->setFocus();
        return;
    case 8:   // Close
        // The default answer is No.
        if (MsgBox(QStringLiteral("Are you sure to quit?"), vb::YesNo | vb::Question | vb::DefaultButton2) == vb::Yes) close();
        return;
    default:
        return;
    }
}

// ------------------------------------------------------------------ Up and Down (deposit)

void frmCashVoucher::navigate(bool up)
{
    if (!deposit_) return;
    try {
        // Step moves through the deposit series from the shown prefix and number, in the direction
        // given.
        const long id = series_.Step(*cn_.trn, docId_, up, txtDocNo[0]->text(), txtDocNo[1]->text(),
                                     QStringLiteral("Search Cash Deposit"));
        // A negative id empties the window, and a step down also resets it to idle.
        if (id < 0) {
            ClearControls(this);
            if (!up) ResetVoucher();
        }
        // Zero leaves the window as it is; a positive id is shown.
        if (id <= 0) return;
        lngFile1Id = id;
        ShowVoucher();
    } catch (const db::Error& e) {
        MsgBox(QStringLiteral("(Browsing): ") + e.message(), vb::Exclamation, QStringLiteral("Informative message"));
    }
}
