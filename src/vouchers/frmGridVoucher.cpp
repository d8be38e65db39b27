/*
 * Runs a voucher window driven by its Config: one header account and, where configured, an amount
 * box and a Credit/Debit choice above a grid of lines. Each line holds an account, its balance and
 * an amount, plus an under account when the line's account is personal. The grid is never edited
 * in place; previewKey sends keys to gridKey, which opens one of three overlay editors (txtGrid,
 * cmbAct, cmbUnderAct) on the cell, and editorKey or comboKey check and write the value back. Load
 * opens the connections and resets the window. The number boxes then either show a stored voucher
 * or enter the new state, and SaveVoucher and DeleteVoucher pass the voucher, the values read when
 * it was shown (readActId_, readEffect_, readAmount_, readStamp_) and link_ to the vchr engine.
 * Hooks such as OnReset, OnShown, OnHeaderAccount, FillVoucher and OnEdit let each window add its
 * own steps.
 */
#include "vouchers/frmGridVoucher.h"

#include "accounts/BalanceEngine.h"
#include "accounts/FrmBilAdjDoc.h"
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
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

// Grid column indexes. Columns kUCode through kType are hidden at width 0. kActId and kUId hold
// the account ids, and kType holds the upper-cased group type; "PERS" there marks a line that
// needs an under account. Row 0 is the heading, and the last row is always the blank entry row.
enum Col { kSr = 0, kCode = 1, kName = 2, kBal = 3, kAmt = 4, kUCode = 5, kUName = 6, kUBal = 7, kActId = 8, kUId = 9, kType = 10 };
// Kind of each column as stored in colKind_. cellTakesKeys only tests for kReadOnly, so any other
// kind lets a cell take typing.
enum Kind { kText = 0, kAmount = 1, kNameBox = 2, kReadOnly = 3 };
// Background of the current grid cell; cellChanged paints it on the new cell and resets the old
// one to white.
const QColor kCurrentCell(192, 255, 255);
const QColor kLightYellow(255, 255, 192);
const QColor kLightGreen(192, 255, 192);
// Group-type filters spliced into the SQL of fillList and accountBy. Line accounts may be anything
// but personal; under accounts exclude cash, bank and personal.
const QString kLineFilter = QStringLiteral("ActGrpType NOT in ('PERS')");
const QString kUnderFilter = QStringLiteral("ActGrpType NOT in ('CASH', 'BANK', 'PERS')");

// Short local names for the shared window helpers.
constexpr auto caption = vwin::Caption;
constexpr auto keyCode = vwin::KeyCode;
constexpr auto isEnter = vwin::IsEnter;

// A read-only value box. The autofill background is needed for the light-yellow Window colour to
// be painted at all.
QLabel* valueLabel(QWidget* parent, const QString& name, int l, int t, int w, int h)
{
    QLabel* lb = vwin::ValueLabel(parent, name, l, t, w, h);
    lb->setAutoFillBackground(true);
    QPalette p = lb->palette();
    p.setColor(QPalette::Window, kLightYellow);
    lb->setPalette(p);
    return lb;
}

// Sets the Base colour, which is the colour of the edit area of line edits and editable combos.
void tint(QWidget* w, const QColor& c)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Base, c);
    w->setPalette(p);
}

} // namespace

// Builds every control at the positions given to kit::Place and fixes the window at that size.
// Config is copied into cfg_, so later changes to the caller's Config do not reach this window.
frmGridVoucher::frmGridVoucher(const Config& config, QWidget* parent) : QWidget(parent), cfg_(config)
{
    setObjectName(cfg_.name);
    setWindowTitle(cfg_.caption);
    setAttribute(Qt::WA_DeleteOnClose);
    kit::Place(this, 0, 500, 11910, 6480);
    setFixedSize(size());

    caption(this, QStringLiteral("lblDocPref"), QStringLiteral("Prefix"), 2250, 240);
    caption(this, QStringLiteral("lblDocNo"), QStringLiteral("No"), 3570, 240);
    caption(this, QStringLiteral("lblDoc"), QStringLiteral("No. :"), 900, 510);
    // Index 0 is the prefix box, with apostrophes dropped; index 1 is the numeric number box. Both
    // allow at most 20 characters.
    for (int i = 0; i < 2; ++i) {
        auto* b = new QLineEdit(this);
        kit::Name(b, QStringLiteral("txtDocNo"), i);
        kit::Place(b, i == 0 ? 2040 : 3180, 450, 1095, 300);
        b->setMaxLength(20);
        txtDocNo.push_back(b);
    }
    kit::DropApostrophe(txtDocNo[0]);
    kit::SetNumeric(txtDocNo[1], false);
    vwin::MakeArrows(this, cmdUp, cmdDown, 1650, 420);

    caption(this, QStringLiteral("lblDate"), QStringLiteral("Date :"), 6450, 480);
    dtpDate = new DateBox(this);
    kit::Name(dtpDate, QStringLiteral("dtpDate"));
    kit::Place(dtpDate, 6990, 420, 1365, 315);

    lblAcc = caption(this, QStringLiteral("lblAcc"), cfg_.headerLabel, 900, 900);
    txtActCode = new QLineEdit(this);
    kit::Name(txtActCode, QStringLiteral("txtActCode"));
    kit::Place(txtActCode, 2040, 840, 1095, 300);
    kit::DropApostrophe(txtActCode);
    cmbActName = new QComboBox(this);
    kit::Name(cmbActName, QStringLiteral("cmbActName"));
    kit::Place(cmbActName, 3180, 840, 5175, 315);
    // Editable without insertion: typed text never becomes a list item. nameValidate resolves it
    // against the master file instead.
    cmbActName->setEditable(true);
    cmbActName->setInsertPolicy(QComboBox::NoInsert);
    kit::DropApostrophe(cmbActName->lineEdit());
    tint(cmbActName, kLightGreen);
    QLabel* lblBal = caption(this, QStringLiteral("lblBal"), QStringLiteral("Balance :"), 8460, 630);
    lblBalance = valueLabel(this, QStringLiteral("lblBalance"), 8400, 840, 1725, 300);
    vwin::CaptionOverValue(lblBal, lblBalance);

    lblAmount = caption(this, QStringLiteral("lblAmount"), QStringLiteral("Amount :"), 900, 1290);
    txtAmt = new QLineEdit(this);
    kit::Name(txtAmt, QStringLiteral("txtAmt"));
    kit::Place(txtAmt, 2040, 1230, 2205, 300);
    txtAmt->setFont(QFont(QStringLiteral("Verdana")));
    txtAmt->setAlignment(Qt::AlignRight);
    kit::SetNumeric(txtAmt);
    cmbCrDr = new QComboBox(this);
    kit::Name(cmbCrDr, QStringLiteral("cmbCrDr"));
    kit::Place(cmbCrDr, 4320, 1230, 1125, 315);
    cmbCrDr->setEditable(false);

    // NoEditTriggers keeps the grid from opening its own editors, so every change goes through
    // gridKey and the overlay editors. The event filter adds the focus-in handling in eventFilter.
    Fg = new FlexGrid(this);
    kit::Name(Fg, QStringLiteral("Fg"));
    kit::Place(Fg, 870, 1680, 10755, 2295);
    Fg->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Fg->installEventFilter(this);

    txtGrid = new QLineEdit(this);
    kit::Name(txtGrid, QStringLiteral("txtGrid"));
    txtGrid->setFont(QFont(QStringLiteral("Verdana")));
    // txtGrid is tied to the grid as its numeric cell editor, with a predicate that is true only
    // while the current column is the amount column.
    kit::SetNumericCells(Fg, txtGrid, [this] { return Fg->Col() == kAmt; });
    cmbAct = new QComboBox(this);
    kit::Name(cmbAct, QStringLiteral("cmbAct"));
    cmbUnderAct = new QComboBox(this);
    kit::Name(cmbUnderAct, QStringLiteral("cmbUnderAct"));
    // Both line combos take free text that is looked up when Enter or Tab closes them, and neither
    // adds items.
    for (QComboBox* c : {cmbAct, cmbUnderAct}) {
        c->setEditable(true);
        c->setInsertPolicy(QComboBox::NoInsert);
        tint(c, kLightGreen);
    }

    caption(this, QStringLiteral("lblTot"), QStringLiteral("Total :"), 9120, 4170);
    lblTotal = valueLabel(this, QStringLiteral("lblTotal"), 9750, 4110, 1725, 300);
    caption(this, QStringLiteral("lblRmk"), QStringLiteral("Narration :"), 930, 4410);
    txtRmk = new QPlainTextEdit(this);
    kit::Name(txtRmk, QStringLiteral("txtRmk"));
    kit::Place(txtRmk, 900, 4650, 10695, 585);
    txtRmk->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtRmk->setTabChangesFocus(true);

    // Nine buttons whose indexes cmdVchr_Click switches on: 0 New, 1 Edit, 2 Delete, 3 Search, 4
    // Print, 5 Save & Print, 6 Save, 7 Cancel, 8 Close.
    cmdVchr = vwin::MakeCommandBar(this, {915, 2010, 3105, 4200, 5295, 7215, 8310, 9405, 10500}, 5400, cfg_.saveAndPrintCaption,
                                   [this](int i) { cmdVchr_Click(i); });
    connect(cmdUp, &QPushButton::clicked, this, [this] { cmdUp_Click(); });
    connect(cmdDown, &QPushButton::clicked, this, [this] { cmdDown_Click(); });

    // Tab order: prefix, number, date, account, amount, side, grid, narration,
    // the command bar, then the hidden editors and the arrows.
    std::vector<QWidget*> order{txtDocNo[0], txtDocNo[1], dtpDate, txtActCode, cmbActName, txtAmt, cmbCrDr, Fg, txtRmk};
    for (QPushButton* b : cmdVchr) order.push_back(b);
    order.insert(order.end(), {txtGrid, cmbAct, cmbUnderAct, cmdUp, cmdDown});
    // Chains each widget to the one after it, giving the order listed above.
    for (size_t i = 1; i < order.size(); ++i) setTabOrder(order[i - 1], order[i]);

    // Grid: 11 columns, the hidden ones given width 0.
    Fg->SetRows(2);
    // Pipe-separated headings, where a leading ">" right-aligns a column. The padded name heading
    // and the spaces after "Debit Amount" widen those columns. setSide later replaces the amount
    // heading with lineHeading().
    Fg->SetFormatString(QStringLiteral("Sr.|Acct. Code     |") + cfg_.lineNameHeading.leftJustified(75, QLatin1Char(' ')) +
                        QStringLiteral("|>Balance Amount     |>Debit Amount") + QString(12, QLatin1Char(' ')) +
                        QStringLiteral("|Under Acct. Code|Under Account Name                  |Balance Amount|Act Id"
                                       "|Under Act Id|Grp Type"));
    // Hides every column from the under code on: the under account columns, both ids and the group
    // type.
    for (int c = kUCode; c <= kType; ++c) Fg->SetColWidth(c, 0);
    // The account name takes the room the other columns leave: the amount
    // column ends within the grid, its heading whole.
    Fg->FitColumnToWidth(kName);
    // The grid starts with the heading row plus entry row 1.
    Fg->SetTextMatrix(1, kSr, QStringLiteral("1"));

    if (!cfg_.amountBox) {
        txtAmt->hide();
        lblAmount->hide();
    }
    if (!cfg_.sideChosen) cmbCrDr->hide();
    // Runs last because it sizes rows from cmbActName and wires validators and signals to every
    // control built above.
    InitVoucherWindow();
}

// Opens the transaction and masters connections. When either is missing, the window stays without
// account lists or a reset, because every later step queries them.
void frmGridVoucher::Load()
{
    try {
        cn_ = vchr::OpenVoucherConnections();
    } catch (const db::Error& e) {
        MsgBox(QStringLiteral("(Opening files): ") + e.message(), vb::Critical, QStringLiteral("Informative message"));
    }
    if (!cn_.trn || !cn_.mst) return;
    FillAccountLists();
    ResetVoucher();
    // Nothing is browsed yet, so any series list left open is closed.
    closeList();
    // A ledger line asked for this voucher.
    if (Ctx().lngOpenTrnId >= 1) {
        lngFile1Id = Ctx().lngOpenTrnId;
        ShowVoucher();
        Ctx().lngOpenTrnId = 0;
    }
}

// Returns through the base filter, so the focus event still reaches the grid.
bool frmGridVoucher::eventFilter(QObject* o, QEvent* e)
{
    // The grid always has a current cell when it gets the focus.
    if (o == Fg && e->type() == QEvent::FocusIn && (Fg->currentRow() < 1 || Fg->currentColumn() < 1) && Fg->Rows() > 1)
        goToRowStart(1);
    return QWidget::eventFilter(o, e);
}

// Moves the enclosing MDI sub-window on the first show only; placed_ stays true afterwards, so a
// user's later move is kept.
void frmGridVoucher::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // At the top left of the work area, 500 twips down.
    if (!placed_ && qobject_cast<QMdiSubWindow*>(parentWidget())) parentWidget()->move(0, kit::Tw(500));
    placed_ = true;
}

// Closes the browse list before dropping the connections it was read through.
frmGridVoucher::~frmGridVoucher()
{
    closeList();
    cn_ = {};
}

// Save and delete settings taken from the config; callers add shownStamp before passing it on.
vchr::Protocol frmGridVoucher::MakeProtocol() const
{
    vchr::Protocol p;
    p.docId = cfg_.docId;
    p.headerBillWise = cfg_.headerBillWise;
    p.errorPrefix = cfg_.errorPrefix;
    return p;
}

// Windows whose config does not read links always get an empty link, so link_.billId stays 0 and
// Edit is never restricted.
vchr::Link frmGridVoucher::ReadVoucherLink(long file1Id, int kind)
{
    if (!cfg_.readLink) return {};
    return vchr::ReadLink(*cn_.trn, file1Id, kind);
}

// The header account id is kept in the code box's tag; the box's text is the user code shown.
long frmGridVoucher::headerActId() const { return kit::Tag(txtActCode).toLong(); }

// cmbActName's tag holds the header account's group id, set by ShowVoucher, codeValidate and
// nameValidate. An empty string comes back when no group matches.
QString frmGridVoucher::headerGroupType()
{
    db::Recordset rs = cn_.mst->Query(QStringLiteral("SELECT upper(trim(ActGrpType)) FROM ActGrpMst WHERE ActGrpId = ?"),
                                      {kit::Tag(cmbActName).toLong()});
    return rs.eof() ? QString() : rs.Field(0).toString();
}

// ------------------------------------------------------------------ set-up

void frmGridVoucher::InitVoucherWindow()
{
    // Moving into a cell editor does not validate the grid.
    for (QWidget* w : std::initializer_list<QWidget*>{txtGrid, cmbAct, cmbUnderAct}) kit::SetCausesValidation(w, false);
    // The grid and its editors carry the NOENTER tag; their Enter and Tab are handled here by
    // gridKey, editorKey and comboKey.
    for (QWidget* w : std::initializer_list<QWidget*>{txtGrid, cmbAct, cmbUnderAct, Fg}) kit::SetTag(w, QStringLiteral("NOENTER"));
    closeList();
    // Grid rows as tall as a combo, so cmbAct and cmbUnderAct fit exactly over a cell.
    const int rowHeight = cmbActName->sizeHint().height();
    Fg->verticalHeader()->setMinimumSectionSize(rowHeight);
    Fg->verticalHeader()->setDefaultSectionSize(rowHeight);
    // One kind per Col value: code, name, amount, under code and under name take input, and the
    // rest are read-only.
    colKind_ = {kReadOnly, kText, kNameBox, kReadOnly, kAmount, kText, kNameBox, kReadOnly, kReadOnly, kReadOnly, kReadOnly};
    // With fixed line accounts, the line code and name cannot be typed, so a row's first input
    // cell is its amount.
    if (cfg_.fixedLineAccounts) colKind_[kCode] = colKind_[kName] = kReadOnly;
    Fg->SetCellTakesKeys([this](int row, int col) { return cellTakesKeys(row, col); });
    hideEditors();

    kit::InstallFormKeys(this);
    // Every key in the window passes through previewKey first, which decides whether the grid, an
    // editor or the control itself handles it.
    kit::SetKeyPreview(this, [this](QKeyEvent* ke) { return previewKey(ke); });
    kit::OnValidate(txtDocNo[0], [this] { return prefixValidate(); });
    kit::OnValidate(txtDocNo[1], [this] { return numberValidate(); });
    kit::OnValidate(dtpDate, [this] { return dateValidate(); });
    kit::OnValidate(txtActCode, [this] { return codeValidate(); });
    kit::OnValidate(cmbActName, [this] { return nameValidate(); });
    kit::OnValidate(txtAmt, [this] { return amountValidate(); });
    kit::OnValidate(Fg, [this] { return gridValidate(); });
    // Items are 0 Credit and 1 Debit. For example, choosing Debit (index 1) sets effect "1", which
    // titles the line column "Credit Amount"; Credit gives "2" and "Debit Amount". The header side
    // and the line side are always opposite.
    connect(cmbCrDr, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (i >= 0 && cfg_.sideChosen) setSide(i == 1 ? QStringLiteral("1") : QStringLiteral("2"));
    });
    connect(Fg, &QTableWidget::currentCellChanged, this,
            [this](int r, int c, int pr, int pc) { cellChanged(r, c, pr, pc); });
    // A message box lies outside this window, so the isAncestorOf test keeps an editor open while
    // a validation message is shown.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
        // An editor that loses the focus to another control of this window
        // is closed and its text dropped (a message box does not count).
        if (!now || !isAncestorOf(now)) return;
        if (old == txtGrid && txtGrid->isVisible() && now != txtGrid) {
            txtGrid->hide();
            if (Fg->isEnabled() && now != Fg) Fg->setFocus();
        }
        for (QComboBox* c : {cmbAct, cmbUnderAct})
            if (old && (old == c || c->isAncestorOf(old)) && c->isVisible() && now != c && !c->isAncestorOf(now)) {
                c->hide();
                if (Fg->isEnabled() && now != Fg) Fg->setFocus();
            }
    });
}

// Lists the accounts of the current NewId whose group passes the filter, in name order, with ActId
// as each item's data. The index is left at -1 so nothing is selected.
void frmGridVoucher::fillList(QComboBox* box, const QString& typeFilter)
{
    box->clear();
    db::Recordset rs = cn_.mst->Query(QStringLiteral("SELECT ActId, ActName FROM ActMst, ActGrpMst WHERE ActMst.NewId = ? AND "
                                                     "ActMst.ActGrpId = ActGrpMst.ActGrpId AND ") +
                                          typeFilter + QStringLiteral(" ORDER BY ActName"),
                                      {Ctx().NewId});
    while (rs.next()) kit::AddItem(box, rs["ActName"].toString(), rs["ActId"].toLongLong());
    box->setCurrentIndex(-1);
}

// The Credit-then-Debit order is what setSide and the cmbCrDr handler depend on. On a database
// error the lists may be left partly filled.
void frmGridVoucher::FillAccountLists()
{
    cmbCrDr->clear();
    cmbCrDr->addItem(QStringLiteral("Credit"));
    cmbCrDr->addItem(QStringLiteral("Debit"));
    cmbCrDr->setCurrentIndex(0);
    try {
        fillList(cmbActName, cfg_.headerTypeFilter);
        fillList(cmbAct, kLineFilter);
        fillList(cmbUnderAct, kUnderFilter);
    } catch (const db::Error& e) {
        MsgBox(QStringLiteral("(Account lists): ") + e.message(), vb::Exclamation, QStringLiteral("Informative message"));
    }
}

// ------------------------------------------------------------------ states

void frmGridVoucher::setSide(const QString& effect)
{
    // When the side is fixed by the config, the argument is ignored and fixedEffect is used.
    // Blocking signals keeps the index change from calling setSide again.
    effect_ = cfg_.sideChosen ? effect : cfg_.fixedEffect;
    const QSignalBlocker block(cmbCrDr);
    if (cfg_.sideChosen) cmbCrDr->setCurrentIndex(effect_ == QLatin1String("1") ? 1 : 0);
    Fg->SetTextMatrix(0, kAmt, lineHeading());
}

// Only effect "1" means credit lines; any other value means debit lines.
QString frmGridVoucher::lineHeading() const
{
    return effect_ == QLatin1String("1") ? QStringLiteral("Credit Amount") : QStringLiteral("Debit Amount");
}

QString frmGridVoucher::zeroLineMessage() const
{
    return effect_ == QLatin1String("1") ? QStringLiteral("Credit Amount should not be zero.")
                                         : QStringLiteral("Debit Amount should not be zero.");
}

// Hides the editors without writing their text to the grid, which drops the text.
void frmGridVoucher::hideEditors()
{
    txtGrid->hide();
    cmbAct->hide();
    cmbUnderAct->hide();
}

// Turns on what the cleared state needs: number boxes, arrows, New, Search, Cancel and Close.
void frmGridVoucher::setIdleControls()
{
    for (QWidget* w : std::initializer_list<QWidget*>{txtDocNo[0], txtDocNo[1], cmdUp, cmdDown, cmdVchr[0], cmdVchr[3],
                                                      cmdVchr[7], cmdVchr[8]})
        w->setEnabled(true);
}

// Clears the window back to the cleared state. The read values, the stamp and the link are zeroed,
// so nothing from an earlier voucher reaches a later save or delete. Lines default to debit.
void frmGridVoucher::ResetVoucher()
{
    cmbActName->setEditText(QString());
    ClearLockControls(this);
    ClearControls(this);
    setIdleControls();
    hideEditors();
    setSide(QStringLiteral("2"));
    SetDefaultDates(this);
    lblBalance->clear();
    lblTotal->clear();
    Fg->SetTextMatrix(1, kSr, QStringLiteral("1"));
    lngFile1Id = 0;
    newFlag_ = false;
    restricted_ = false;
    link_ = {};
    readActId_ = 0;
    readEffect_.clear();
    readAmount_ = 0;
    readStamp_.clear();
    lastRow_ = 0;
    kit::SetTag(txtActCode, QString());
    kit::SetTag(cmbActName, QString());
    // Without a transaction connection, no default prefix is proposed.
    if (cn_.trn) {
        try {
            txtDocNo[0]->setText(vchr::DefaultPrefix(*cn_.trn, cfg_.docId));
        } catch (const db::Error& e) {
            MsgBox(QStringLiteral("(Prefix): ") + e.message(), vb::Exclamation, QStringLiteral("Informative message"));
        }
    }
    txtDocNo[1]->clear();
    // The window's own reset hook runs last, after all shared state is cleared.
    OnReset();
}

// Enters the new state. The prefix and number are kept first because ClearControls empties them,
// and they are written back afterwards.
void frmGridVoucher::EnterNewState()
{
    closeList();
    newPrefix_ = txtDocNo[0]->text();
    newNumber_ = txtDocNo[1]->text();
    EnableControls(this);
    ClearControls(this);
    restricted_ = false;
    setSide(QStringLiteral("2"));
    link_ = {};
    readActId_ = 0;
    readEffect_.clear();
    readAmount_ = 0;
    readStamp_.clear();
    lblBalance->clear();
    lblTotal->clear();
    cmbActName->setEditText(QString());
    kit::SetTag(txtActCode, QString());
    kit::SetTag(cmbActName, QString());
    hideEditors();
    Fg->SetTextMatrix(1, kSr, QStringLiteral("1"));
    lastRow_ = 0;
    txtDocNo[0]->setText(newPrefix_);
    txtDocNo[1]->setText(newNumber_);
    // In the new state only Save & Print, Save, Cancel and Close stay usable among the buttons;
    // the number boxes and arrows are locked.
    for (QWidget* w : std::initializer_list<QWidget*>{txtDocNo[0], txtDocNo[1], cmdVchr[0], cmdVchr[1], cmdVchr[2],
                                                      cmdVchr[3], cmdVchr[4], cmdUp, cmdDown})
        w->setEnabled(false);
    dtpDate->setFocus();
    newFlag_ = true;
    OnNewState();
}

// Closing balance of an account as at the date in the date box, using the context's file ids.
// Changing the date does not refresh balances already shown.
QString frmGridVoucher::balanceText(long actId)
{
    return FormatBal(GetActBal(actId, dtpDate->date(), QStringLiteral("Cl"), *cn_.trn, cn_.mst.get(), Ctx().NewId, Ctx().OldId,
                               Ctx().SttsId));
}

// Ignores ids below 1 and does nothing when vwin::RefuseLookUpWhileEntering, given the Save
// button, refuses the look-up.
void frmGridVoucher::ShowLookedUp(qlonglong file1Id)
{
    if (file1Id < 1 || vwin::RefuseLookUpWhileEntering(cmdVchr[6])) return;
    closeList();
    ResetVoucher();
    lngFile1Id = static_cast<long>(file1Id);
    ShowVoucher();
}

void frmGridVoucher::ShowVoucher()
{
    // Copied first because the calls below can reset lngFile1Id.
    const long key = lngFile1Id;
    try {
        // Read before the rows shown: a change landing between them makes an
        // edit refuse rather than pass.
        readStamp_ = vchr::VoucherStamp(*cn_.trn, key);
        db::Recordset rs = cn_.trn->Query(QStringLiteral("SELECT * FROM File1 WHERE File1Id = ?"), {key});
        // The voucher is gone: the window is reset and the focus returned to the prefix.
        if (rs.eof()) {
            rs.Close();
            MsgBox(QStringLiteral("This voucher is no longer in the file; another user may have deleted it."),
                   vb::Exclamation, QStringLiteral("Informative message"));
            closeList();
            ResetVoucher();
            txtDocNo[0]->setFocus();
            return;
        }
        // The print path prints the voucher stored in lngPrnTrnId.
        Ctx().lngPrnTrnId = key;
        txtDocNo[0]->setText(rs["DocPref"].toString());
        // DocNo is read as a double and shown as a whole number.
        txtDocNo[1]->setText(QString::number(static_cast<long long>(rs["DocNo"].toDouble())));
        dtpDate->setDate(rs["DocDate"].toDate());
        // The header account id goes into the code box's tag and the group id into the name box's
        // tag; the visible code and name are read below.
        readActId_ = static_cast<long>(rs["ActId"].toLongLong());
        kit::SetTag(txtActCode, QString::number(readActId_));
        kit::SetTag(cmbActName, QString::number(rs["GrpId"].toLongLong()));
        txtRmk->setPlainText(rs["DocRmk"].toString());
        txtAmt->setText(FormatAmt(rs["DocAmt"].toDouble()));
        // readAmount_ is rounded to two places like every amount compared on save.
        readAmount_ = Round2(rs["DocAmt"].toDouble());
        const int kind = rs["LinkId"].toInt();
        // Any stored effect other than "1" is read as "2".
        readEffect_ = rs["ActEffect"].toString().trimmed() == QLatin1String("1") ? QStringLiteral("1") : QStringLiteral("2");
        // The window's hook reads its own fields while the recordset is still open.
        OnShown(rs);
        rs.Close();
        setSide(readEffect_);
        // Takes the effect as setSide settled it. For example, with a fixed effect of "2", a
        // stored "1" is remembered as "2".
        readEffect_ = effect_;
        lblBalance->setText(balanceText(readActId_));
        {
            // A header account missing from the masters file leaves the code and name blank. The
            // blocker keeps the name change from firing combo signals.
            db::Recordset a = cn_.mst->Query(QStringLiteral("SELECT ActUsrCode1, ActName FROM ActMst WHERE ActId = ?"), {readActId_});
            txtActCode->setText(a.eof() ? QString() : a["ActUsrCode1"].toString());
            const QSignalBlocker b(cmbActName);
            cmbActName->setCurrentIndex(-1);
            cmbActName->setEditText(a.eof() ? QString() : a["ActName"].toString());
        }

        // The lines, each with its sub-line when it has one.
        Fg->SetRows(1);
        // Each File2 line appears once for every matching File3 row, and once with a null PersId
        // when it has none, in line order.
        db::Recordset ln = cn_.trn->Query(
            QStringLiteral("SELECT File2.ActId, File2.Amt, File3.PersId, File3.Amt AS PersAmt FROM File2 LEFT JOIN File3 "
                           "ON File3.File2Id = File2.File2Id WHERE File2.File1Id = ? ORDER BY File2.File2Id"),
            {key});
        while (ln.next()) {
            // Appends a row numbered by its own index.
            const int r = Fg->Rows();
            Fg->SetRows(r + 1);
            Fg->SetTextMatrix(r, kSr, QString::number(r));
            const long pers = static_cast<long>(ln["PersId"].toLongLong());
            const long act = static_cast<long>(ln["ActId"].toLongLong());
            // A plain line shows its own account. A line with a sub-line shows the person as its
            // account, with the sub-line amount, and moves the File2 account to the under columns
            // as a PERS line.
            if (pers == 0) {
                Fg->SetTextMatrix(r, kActId, QString::number(act));
                Fg->SetTextMatrix(r, kBal, balanceText(act));
                Fg->SetTextMatrix(r, kUId, QStringLiteral("0"));
                Fg->SetTextMatrix(r, kUBal, QString());
                Fg->SetTextMatrix(r, kType, QString());
                Fg->SetTextMatrix(r, kAmt, FormatAmt(ln["Amt"].toDouble()));
            } else {
                Fg->SetTextMatrix(r, kActId, QString::number(pers));
                Fg->SetTextMatrix(r, kAmt, FormatAmt(ln["PersAmt"].toDouble()));
                Fg->SetTextMatrix(r, kBal, balanceText(pers));
                Fg->SetTextMatrix(r, kUId, QString::number(act));
                Fg->SetTextMatrix(r, kType, QStringLiteral("PERS"));
                Fg->SetTextMatrix(r, kUBal, balanceText(act));
            }
            // Fills code and name for the account and the under account. A zero id, or an id
            // missing from the masters file, leaves those cells blank.
            for (auto [idCol, codeCol, nameCol] : {std::tuple{kActId, kCode, kName}, std::tuple{kUId, kUCode, kUName}}) {
                const long id = static_cast<long>(Fg->TextMatrix(r, idCol).toLongLong());
                if (id <= 0) continue;
                db::Recordset a = cn_.mst->Query(QStringLiteral("SELECT ActUsrCode1, ActName FROM ActMst WHERE ActId = ?"), {id});
                if (a.eof()) continue;
                Fg->SetTextMatrix(r, codeCol, a["ActUsrCode1"].toString());
                Fg->SetTextMatrix(r, nameCol, a["ActName"].toString());
            }
        }
        ln.Close();
        // Appends the blank entry row after the stored lines.
        const int entry = Fg->Rows();
        Fg->SetRows(entry + 1);
        Fg->SetTextMatrix(entry, kSr, QString::number(entry));
        // The link is read with the link kind stored on the voucher.
        link_ = ReadVoucherLink(key, kind);
    } catch (const db::Error& e) {
        MsgBox(QStringLiteral("(Showing voucher): ") + e.message(), vb::Exclamation, QStringLiteral("Informative message"));
    }
    // Runs even after a database error, so the total matches whatever lines were read.
    CalcTotal();
    // Turns on Edit, Delete and Print.
    for (int i : {1, 2, 4}) cmdVchr[i]->setEnabled(true);
    Fg->setEnabled(true);
    restricted_ = false;
    newFlag_ = false;
}

void frmGridVoucher::restoreStoredNumber()
{
    vwin::ShowStoredNumber(*cn_.trn, lngFile1Id, txtDocNo[0], txtDocNo[1]);
}

// ------------------------------------------------------------------ validation of the boxes

bool frmGridVoucher::prefixValidate()
{
    // Proposes a number for the typed prefix, leaving out the shown voucher unless this is a new
    // one. It always accepts.
    closeList();
    vwin::ProposeNumber(*cn_.trn, cfg_.docId, newFlag_ ? 0 : lngFile1Id, txtDocNo[0], txtDocNo[1]);
    return true;
}

// LookUpNumber writes lngFile1Id when the number is found. Empty clears the window, Bad keeps the
// focus on the box, and Found shows the voucher.
bool frmGridVoucher::numberValidate()
{
    switch (vwin::LookUpNumber(*cn_.trn, cfg_.docId, txtDocNo[0], txtDocNo[1], &lngFile1Id)) {
    case vwin::NumberLookup::Empty:
        txtDocNo[0]->clear();
        ClearControls(this);
        return true;
    case vwin::NumberLookup::Bad:
        return false;
    case vwin::NumberLookup::Found:
        ShowVoucher();
        return true;
    case vwin::NumberLookup::Free:
        break;
    }
    // A free number starts a new voucher, either without asking or on a Yes. On a No, the boxes
    // are cleared, the stored number of the shown voucher is put back, and the box refuses to be
    // left.
    if (cfg_.newWithoutQuestion ||
        MsgBox(cfg_.newQuestion, vb::YesNo | vb::Question, QStringLiteral("New Voucher")) ==
            vb::Yes) {
        EnterNewState();
        return true;
    }
    txtDocNo[0]->clear();
    txtDocNo[1]->clear();
    restoreStoredNumber();
    return false;
}

bool frmGridVoucher::dateValidate()
{
    // The date is moved into the financial-year range from the context; it always accepts.
    dtpDate->setDate(FitToFinYr(Ctx().OldFrDt, Ctx().OldToDt, dtpDate->date()));
    return true;
}

// Finds the first account of the current NewId whose trimmed column matches the value regardless
// of case, within the group filter, and returns 0 when none does. The column name and filter are
// spliced into the SQL; the value is bound.
long frmGridVoucher::accountBy(const QString& column, const QString& value, const QString& typeFilter)
{
    db::Recordset rs = cn_.mst->Query(QStringLiteral("SELECT ActMst.ActId FROM ActMst, ActGrpMst WHERE ActMst.NewId = ? AND "
                                                     "ActMst.ActGrpId = ActGrpMst.ActGrpId AND ") +
                                          typeFilter + QStringLiteral(" AND upper(trim(") + column +
                                          QStringLiteral(")) = upper(trim(?))"),
                                      {Ctx().NewId, value});
    return rs.eof() ? 0 : static_cast<long>(rs.Field(0).toLongLong());
}

// Only checks when the config wants unique line accounts. The row being filled is skipped, so
// re-entering its own account passes; a clash shows its own message.
bool frmGridVoucher::lineAccountTaken(long id, int row)
{
    if (!cfg_.uniqueLineAccounts) return false;
    for (int r = 1; r < Fg->Rows(); ++r)
        if (r != row && Fg->TextMatrix(r, kActId).toLong() == id) {
            MsgBox(QStringLiteral("This account is already selected."), vb::Exclamation, QStringLiteral("validation Message"));
            return true;
        }
    return false;
}

// Checks every line without a message, so callers show their own. A header account used on any
// line is refused.
bool frmGridVoucher::headerAccountTaken(long id)
{
    for (int r = 1; r < Fg->Rows(); ++r)
        if (Fg->TextMatrix(r, kActId).toLong() == id) return true;
    return false;
}

// An empty code is accepted and changes nothing. An unknown code, or one already on a line, is
// refused. A match sets both tags, the name, the balance and calls the header hook.
bool frmGridVoucher::codeValidate()
{
    const QString code = txtActCode->text();
    if (code.trimmed().isEmpty()) return true;
    const long id = accountBy(QStringLiteral("ActUsrCode1"), code, cfg_.headerTypeFilter);
    if (id == 0) {
        MsgBox(QStringLiteral("There is no Account with this code!"), vb::Exclamation, QStringLiteral("Validation message"));
        return false;
    }
    if (headerAccountTaken(id)) {
        MsgBox(QStringLiteral("Account Name already selected."), vb::Exclamation, QStringLiteral("Validation Message"));
        return false;
    }
    kit::SetTag(txtActCode, QString::number(id));
    db::Recordset a = cn_.mst->Query(QStringLiteral("SELECT ActName, ActGrpId FROM ActMst WHERE ActId = ?"), {id});
    {
        const QSignalBlocker b(cmbActName);
        cmbActName->setCurrentIndex(-1);
        cmbActName->setEditText(a["ActName"].toString());
    }
    kit::SetTag(cmbActName, QString::number(a["ActGrpId"].toLongLong()));
    lblBalance->setText(balanceText(id));
    OnHeaderAccount(id);
    return true;
}

// An empty name clears the header account completely and tells the hook with id 0. Otherwise it
// follows the same checks as the code, then fills the code box.
bool frmGridVoucher::nameValidate()
{
    const QString name = cmbActName->currentText();
    if (name.trimmed().isEmpty()) {
        txtActCode->clear();
        kit::SetTag(txtActCode, QString());
        kit::SetTag(cmbActName, QString());
        lblBalance->clear();
        OnHeaderAccount(0);
        return true;
    }
    const long id = accountBy(QStringLiteral("ActName"), name, cfg_.headerTypeFilter);
    if (id == 0) {
        MsgBox(QStringLiteral("There is no Account with this name!"), vb::Exclamation, QStringLiteral("Validation message"));
        return false;
    }
    if (headerAccountTaken(id)) {
        MsgBox(QStringLiteral("Account Name already selected."), vb::Exclamation, QStringLiteral("Validation Message"));
        return false;
    }
    kit::SetTag(txtActCode, QString::number(id));
    db::Recordset a = cn_.mst->Query(QStringLiteral("SELECT ActUsrCode1, ActGrpId FROM ActMst WHERE ActId = ?"), {id});
    txtActCode->setText(a["ActUsrCode1"].toString());
    kit::SetTag(cmbActName, QString::number(a["ActGrpId"].toLongLong()));
    lblBalance->setText(balanceText(id));
    OnHeaderAccount(id);
    return true;
}

// Rewrites the amount in the standard amount format; it always accepts.
bool frmGridVoucher::amountValidate()
{
    txtAmt->setText(FormatAmt(Val(txtAmt->text())));
    return true;
}

// Checks only the current row, on leaving the grid.
bool frmGridVoucher::gridValidate() { return ValidateGridRow(Fg->Row()); }

// Checks in order: the date fitted, a header account, an amount above zero, the amount equal to
// the grid total, then the lines. For example, an amount of 1500.00 against lines of 1000 and 400
// totals 1400.00 and is refused with the mismatch message.
bool frmGridVoucher::ValidateVoucher()
{
    dtpDate->setDate(FitToFinYr(Ctx().OldFrDt, Ctx().OldToDt, dtpDate->date()));
    if (kit::Tag(txtActCode).toLong() <= 0) {
        MsgBox(QStringLiteral("Enter Account name."), vb::Exclamation, QStringLiteral("Validation Message"));
        txtActCode->setFocus();
        return false;
    }
    const double amt = Round2(Val(txtAmt->text()));
    if (amt <= 0) {
        MsgBox(QStringLiteral("Amount can not be zero."), vb::Exclamation, QStringLiteral("Validation Message"));
        txtAmt->setFocus();
        return false;
    }
    CalcTotal();
    if (amt != Round2(Val(lblTotal->text()))) {
        MsgBox(cfg_.mismatchMessage, vb::Exclamation, QStringLiteral("Validation Message"));
        txtAmt->setFocus();
        return false;
    }
    // The journal titles its zero-line message as its row check does.
    return checkLines(cfg_.noLineMessage, cfg_.docId == vchr::kJournal ? QStringLiteral("Validation message")
                                                                         : QStringLiteral("Validation Message"));
}

// Refuses a voucher with no line account, then any line with an account whose amount is zero or
// less, putting the focus on that amount cell.
bool frmGridVoucher::checkLines(const QString& noLineMessage, const QString& zeroTitle)
{
    CalcTotal();
    if (lastFilledRow() == 0) {
        MsgBox(noLineMessage, vb::Exclamation, QStringLiteral("validation Message"));
        Fg->setFocus();
        return false;
    }
    for (int r = 1; r < Fg->Rows(); ++r) {
        if (!rowHasAccount(r)) continue;
        if (Val(Fg->TextMatrix(r, kAmt)) <= 0) {
            MsgBox(zeroLineMessage(), vb::Information, zeroTitle);
            Fg->setFocus();
            Fg->setCurrentCell(r, kAmt);
            return false;
        }
    }
    return true;
}

// ------------------------------------------------------------------ save, delete, commands

void frmGridVoucher::SaveVoucher()
{
    // saved_ is cleared first so Save & Print sees false on every early return. Open editors are
    // hidden, which drops their text.
    saved_ = false;
    hideEditors();
    if (!ValidateVoucher()) return;
    vchr::Voucher v;
    // A file1Id of 0 marks a new voucher.
    v.file1Id = newFlag_ ? 0 : lngFile1Id;
    v.docId = cfg_.docId;
    v.docPref = txtDocNo[0]->text();
    long long n = 0;
    if (!vwin::ReadNumber(txtDocNo[1], &n)) return;
    v.docNo = n;
    v.date = dtpDate->date();
    v.actId = kit::Tag(txtActCode).toLong();
    v.grpId = kit::Tag(cmbActName).toLong();
    v.actEffect = effect_;
    // The stored amount is the grid total, which validation has made equal to the amount box.
    v.amount = Round2(Val(lblTotal->text()));
    v.rmk = txtRmk->toPlainText();
    v.linkId = link_.kind;
    // Rows without an account, such as the entry row, are skipped. Each line carries the account
    // id, the under id (0 when none) and the rounded amount.
    for (int r = 1; r < Fg->Rows(); ++r) {
        if (!rowHasAccount(r)) continue;
        v.lines.push_back({Fg->TextMatrix(r, kActId).toLong(), Fg->TextMatrix(r, kUId).toLong(), Round2(Val(Fg->TextMatrix(r, kAmt)))});
    }
    FillVoucher(v);
    // A window-supplied answerer wins; otherwise the bill-wise adjustment dialog answers the
    // engine.
    vchr::BillWiseAnswerer answer = answerer_;
    if (!answer) answer = [this](billwise::BillWiseEngine& e) { return FrmBilAdjDoc::Answer(e, this); };
    vchr::Protocol protocol = MakeProtocol();
    protocol.shownStamp = readStamp_;
    // The values read when the voucher was shown go with the save.
    const vchr::SaveOutcome o = vchr::SaveVoucher(cn_, protocol, v, {readActId_, readEffect_, readAmount_}, link_, answer);
    // Any outcome other than Saved leaves the window as it is, for another try.
    if (o.status != vchr::SaveStatus::Saved) return;
    lngFile1Id = o.file1Id;
    Ctx().lngPrnTrnId = o.file1Id;
    saved_ = true;
    // The number stored: the next free one when another user took the one proposed.
    txtDocNo[1]->setText(QString::number(o.docNo));
    // Amount in words, kept in the context for printing.
    Ctx().strAmtWords = AmtToWords(v.amount, 0) + QStringLiteral(" Only");
    if (!cfg_.savedMessage.isEmpty()) MsgBox(cfg_.savedMessage, vb::Information);
    ResetVoucher();
    txtDocNo[0]->setFocus();
}

// Deletes the shown voucher with the stamp and values read when it was shown, and returns whether
// that worked.
bool frmGridVoucher::DeleteVoucher()
{
    vchr::Protocol protocol = MakeProtocol();
    protocol.shownStamp = readStamp_;
    return vchr::DeleteVoucher(cn_, protocol, lngFile1Id, {readActId_, readEffect_, readAmount_}, link_);
}

void frmGridVoucher::PrintVoucher()
{
    vwin::OpenPrintDialog(cfg_.docId);
}

// The picker is told which document type to list, and it writes the chosen id straight into
// lngFile1Id.
void frmGridVoucher::PickVoucher()
{
    Ctx().intRptDocId = cfg_.docId;
    frmSearchVchrWP picker(&lngFile1Id, this);
    picker.exec();
}

// A null date unless the config guards with the document date and a voucher is shown; the stored
// DocDate is used, not the date box.
QDate frmGridVoucher::guardDate()
{
    if (!cfg_.guardWithDocDate || lngFile1Id <= 0) return QDate();
    db::Recordset rs = cn_.trn->Query(QStringLiteral("SELECT DocDate FROM File1 WHERE File1Id = ?"), {lngFile1Id});
    return rs.eof() ? QDate() : rs.Field(0).toDate();
}

void frmGridVoucher::cmdVchr_Click(int index)
{
    switch (index) {
    case 0:   // New
        closeList();
        // Proposes the next number for the prefix, then runs the number check, which asks about a
        // new voucher. When that is refused, the focus goes to the number box.
        vwin::ProposeNumber(*cn_.trn, cfg_.docId, 0, txtDocNo[0], txtDocNo[1]);
        if (!numberValidate()) txtDocNo[1]->setFocus();
        return;
    case 1: {   // Edit
        // The user-and-date permission comes first, then the window's own hook.
        if (!AllowEdtDel(Ctx().UserId, guardDate())) return;
        if (!EditAllowed()) return;
        newFlag_ = false;
        EnableControls(this);
        hideEditors();
        // While editing, New, Edit, Delete, Search, Print, the number boxes and the arrows are
        // locked.
        for (int i = 0; i <= 4; ++i) cmdVchr[i]->setEnabled(false);
        txtDocNo[0]->setEnabled(false);
        txtDocNo[1]->setEnabled(false);
        dtpDate->setFocus();
        closeList();
        cmdUp->setEnabled(false);
        cmdDown->setEnabled(false);
        restoreStoredNumber();
        // A voucher linked to a bill keeps its header fixed. restricted_ lets only the amount
        // column take keys in the grid.
        if (link_.billId > 0) {
            WarnLinkedEdit();
            for (QWidget* w : std::initializer_list<QWidget*>{txtRmk, dtpDate, cmbCrDr, txtActCode, cmbActName}) w->setEnabled(false);
            restricted_ = true;
            if (cfg_.amountBox) txtAmt->setFocus();
            else Fg->setFocus();
        }
        OnEdit();
        return;
    }
    // Checks in order: permission, the stored number restored, the linked-bill confirmation, then
    // a question whose default is No.
    case 2:   // Delete
        if (!AllowEdtDel(Ctx().UserId, guardDate())) return;
        restoreStoredNumber();
        if (!ConfirmLinkedDelete()) return;
        if (MsgBox(cfg_.deleteQuestion, vb::YesNo | vb::Question | vb::DefaultButton2,
                   QStringLiteral("Confirmation Message")) != vb::Yes)
            return;
        if (!DeleteVoucher()) return;
        MsgBox(QStringLiteral("Voucher Deleted."), vb::Information);
        ResetVoucher();
        // After a delete while browsing, the list is read again for the same prefix and closed if
        // nothing is left; the prefix box then returns to the default prefix.
        if (series_.IsOpen()) {
            // The list is read again and dropped when empty.
            const QString prefix = series_.Prefix();
            closeList();
            txtDocNo[0]->setText(prefix);
            series_.Open(*cn_.trn, cfg_.docId, prefix);
            if (series_.IsEmpty()) closeList();
            txtDocNo[0]->setText(vchr::DefaultPrefix(*cn_.trn, cfg_.docId));
        }
        txtDocNo[0]->setFocus();
        return;
    case 3: {   // Search
        if (lngFile1Id > 0) restoreStoredNumber();
        // Showing the stored number first means the picker starts from the voucher on screen.
        PickVoucher();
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
        restoreStoredNumber();
        if (lngFile1Id > 0) Ctx().lngPrnTrnId = lngFile1Id;
        // Words for the grid total of the voucher on screen.
        Ctx().strAmtWords = AmtToWords(Round2(Val(lblTotal->text())), 0) + QStringLiteral(" Only");
        PrintVoucher();
        return;
    case 5:   // Save & Print
        SaveVoucher();
        // Prints only when the save went through.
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
        // The window deletes itself on close.
        if (MsgBox(QStringLiteral("Are you sure to quit?"), vb::YesNo | vb::Question) == vb::Yes) close();
        return;
    default:
        return;
    }
}

// ------------------------------------------------------------------ Up and Down

void frmGridVoucher::navigate(bool up)
{
    try {
        // Step returns an id to show, 0 for nothing to do, or a negative value for an empty
        // series. The default empty-series title is "Search " plus the caption without " (WP)";
        // for example, "Receipt (WP)" gives "Search Receipt".
        const long id = series_.Step(*cn_.trn, cfg_.docId, up, txtDocNo[0]->text(), txtDocNo[1]->text(),
                                     cfg_.seriesEmptyTitle.value_or(QStringLiteral("Search ") + QString(cfg_.caption).remove(QStringLiteral(" (WP)"))));
        // On an empty series the boxes are cleared; stepping Down also resets the window.
        if (id < 0) {
            ClearControls(this);
            if (!up) ResetVoucher();
        }
        if (id <= 0) return;
        lngFile1Id = id;
        ShowVoucher();
    } catch (const db::Error& e) {
        MsgBox(QStringLiteral("(Browsing): ") + e.message(), vb::Exclamation, QStringLiteral("Informative message"));
    }
}

void frmGridVoucher::cmdUp_Click() { navigate(true); }
void frmGridVoucher::cmdDown_Click() { navigate(false); }

// ------------------------------------------------------------------ the grid

bool frmGridVoucher::rowHasAccount(int row) const { return Fg->TextMatrix(row, kActId).toLong() > 0; }

// True only for data rows and known columns that are not read-only. A restricted edit narrows this
// to the amount column.
bool frmGridVoucher::cellTakesKeys(int row, int col) const
{
    if (row < 1 || row >= Fg->Rows() || col < 1 || col >= static_cast<int>(colKind_.size())) return false;
    if (colKind_[col] == kReadOnly) return false;
    return !restricted_ || col == kAmt;
}

// Returns the first column right of col that takes keys in this row, or -1 when none does.
int frmGridVoucher::nextInputCol(int row, int col) const
{
    for (int c = col + 1; c < Fg->Cols(); ++c)
        if (cellTakesKeys(row, c)) return c;
    return -1;
}

// Falls back to the code column when no cell in the row takes keys.
void frmGridVoucher::goToRowStart(int row)
{
    const int c = nextInputCol(row, 0);
    Fg->setCurrentCell(row, c > 0 ? c : kCode);
}

// After an amount: the code of the same line (of the next one where the
// window says so); where the amount is the line's only cell that takes
// typing, the next line's.
void frmGridVoucher::goAfterAmount(int row)
{
    // For example, in a restricted edit the first input column is the amount, so an amount
    // finishes the line and the next line's amount is current, if there is a next line.
    int r = cfg_.amountToNextLine && row + 1 < Fg->Rows() ? row + 1 : row;
    if (r == row && nextInputCol(row, 0) >= kAmt && row + 1 < Fg->Rows()) ++r;
    goToRowStart(r);
}

// Returns 0 when no row has an account.
int frmGridVoucher::lastFilledRow() const
{
    int last = 0;
    for (int r = 1; r < Fg->Rows(); ++r)
        if (rowHasAccount(r)) last = r;
    return last;
}

// Sums every row but the last, which is the entry row, then rounds to two places.
void frmGridVoucher::CalcTotal()
{
    double s = 0;
    for (int r = 1; r < Fg->Rows() - 1; ++r) s += Val(Fg->TextMatrix(r, kAmt));
    lblTotal->setText(FormatAmt(Round2(s)));
}

// Moves every column from code to group type up by one row, leaving Sr. untouched so the numbering
// stays 1, 2, 3…, then drops the last row and updates the total.
void frmGridVoucher::RemoveGridRow(int row)
{
    for (int r = row; r < Fg->Rows() - 1; ++r)
        for (int c = kCode; c <= kType; ++c) Fg->SetTextMatrix(r, c, Fg->TextMatrix(r + 1, c));
    Fg->SetRows(Fg->Rows() - 1);
    CalcTotal();
}

void frmGridVoucher::addEntryRowIfNeeded()
{
    const int last = Fg->Rows() - 1;
    if (last >= 1 && rowHasAccount(last)) {
        Fg->SetRows(last + 2);
        Fg->SetTextMatrix(last + 1, kSr, QString::number(last + 1));
    }
}

// Rows out of range or without an account pass. A zero amount is refused unless the config allows
// zero lines, and a PERS line needs an under account.
bool frmGridVoucher::ValidateGridRow(int row)
{
    if (row < 1 || row >= Fg->Rows() || !rowHasAccount(row)) return true;
    if (!cfg_.zeroLines && Val(Fg->TextMatrix(row, kAmt)) <= 0) {
        MsgBox(zeroLineMessage(), vb::Information, QStringLiteral("Validation message"));
        return false;
    }
    if (Fg->TextMatrix(row, kType) == QLatin1String("PERS") && Val(Fg->TextMatrix(row, kUId)) <= 0) {
        MsgBox(QStringLiteral("Enter Under Account name."), vb::Exclamation, QStringLiteral("Validation Message"));
        return false;
    }
    return true;
}

void frmGridVoucher::cellChanged(int row, int col, int prevRow, int prevCol)
{
    // Set while this handler moves the current cell back, so that move is not validated again.
    if (inCellChange_) return;
    txtGrid->hide();
    if (prevRow >= 1 && prevCol >= 1)
        if (QTableWidgetItem* it = Fg->item(prevRow, prevCol)) it->setBackground(Qt::white);
    if (row >= 1 && col >= 1)
        if (QTableWidgetItem* it = Fg->item(row, col)) it->setBackground(kCurrentCell);
    // lastRow_ remembers the row being left. Moving to a different row validates it, and a failure
    // returns the current cell there, at the column left or else the amount.
    if (prevRow >= 1) lastRow_ = prevRow;
    if (row >= 1 && lastRow_ >= 1 && row != lastRow_ && lastRow_ < Fg->Rows() && !ValidateGridRow(lastRow_)) {
        inCellChange_ = true;
        Fg->setCurrentCell(lastRow_, prevCol >= 1 ? prevCol : kAmt);
        inCellChange_ = false;
        Fg->setFocus();
    }
}

// The LEFT JOIN still finds an account with no group, giving an empty type. A type other than PERS
// clears the under columns, and filling the last row adds a new entry row.
void frmGridVoucher::fillRowAccount(int row, long id)
{
    db::Recordset a = cn_.mst->Query(QStringLiteral("SELECT ActMst.ActName, ActMst.ActUsrCode1, upper(trim(ActGrpMst.ActGrpType)) "
                                                    "AS GrpType FROM ActMst LEFT JOIN ActGrpMst ON ActGrpMst.ActGrpId = "
                                                    "ActMst.ActGrpId WHERE ActMst.ActId = ?"),
                                     {id});
    Fg->SetTextMatrix(row, kActId, QString::number(id));
    Fg->SetTextMatrix(row, kCode, a["ActUsrCode1"].toString());
    Fg->SetTextMatrix(row, kName, a["ActName"].toString());
    Fg->SetTextMatrix(row, kBal, balanceText(id));
    const QString type = a["GrpType"].toString();
    Fg->SetTextMatrix(row, kType, type);
    if (type != QLatin1String("PERS"))
        for (int c : {kUCode, kUName, kUId, kUBal}) Fg->SetTextMatrix(row, c, QString());
    addEntryRowIfNeeded();
}

bool frmGridVoucher::previewKey(QKeyEvent* ke)
{
    // With F12 configured, the key is always taken, even while Save & Print is disabled.
    if (cfg_.f12SaveAndPrint && ke->key() == Qt::Key_F12) {
        if (cmdVchr[5]->isEnabled()) cmdVchr_Click(5);
        return true;
    }
    QWidget* focus = QApplication::focusWidget();
    if (!focus) return false;
    // Esc never reaches other controls: it closes an open editor or asks to close the window.
    if (ke->key() == Qt::Key_Escape) {
        // Esc closes an open cell editor (its text dropped); otherwise it is Close.
        if (txtGrid->isVisible() || cmbAct->isVisible() || cmbUnderAct->isVisible()) {
            hideEditors();
            if (Fg->isEnabled()) Fg->setFocus();
        } else {
            cmdVchr_Click(8);
        }
        return true;
    }
    // PageUp and PageDown on the prefix browse the series, and the focus stays on the prefix.
    if (focus == txtDocNo[0] && (ke->key() == Qt::Key_PageUp || ke->key() == Qt::Key_PageDown)) {
        navigate(ke->key() == Qt::Key_PageUp);
        txtDocNo[0]->setFocus();
        return true;
    }
    // Sends the key on by where the focus is: the grid, the text editor or a line combo. Other
    // controls get it unchanged.
    if (focus == Fg || Fg->isAncestorOf(focus)) return gridKey(ke);
    if (focus == txtGrid) return editorKey(ke);
    for (QComboBox* c : {cmbAct, cmbUnderAct})
        if (focus == c || c->isAncestorOf(focus)) return comboKey(c, ke);
    return false;
}

bool frmGridVoucher::gridKey(QKeyEvent* ke)
{
    if (vwin::IsTab(ke)) return false;   // the grid walks its cells and leaves from the entry row
    const int code = keyCode(ke);
    const bool enter = isEnter(ke);
    if (!enter && code == 0) return false;   // arrows and the like move in the grid
    // A typed key is a printable character or Backspace (8).
    const bool typed = code >= 32 || code == 8;
    // In the view and idle states nothing can be written: a typed key beeps.
    if ((!newFlag_ && cmdVchr[1]->isEnabled()) || !cmdVchr[6]->isEnabled()) {
        if (typed) QApplication::beep();
        return true;
    }
    const int row = Fg->Row();
    int col = Fg->Col();
    if (row < 1 || col < 1) return true;
    // Enter before the amount column moves to the row's next input cell. From the amount on, it
    // goes to the next line's start, or this line's start on the last row. Enter on the name of a
    // line without an account leaves the grid.
    if (enter) {
        if (col != kName || rowHasAccount(row)) {
            const int next = col < kAmt ? nextInputCol(row, col) : -1;
            if (next > 0) Fg->setCurrentCell(row, next);
            else goToRowStart(row + 1 < Fg->Rows() ? row + 1 : row);
        } else {
            kit::FocusNext(Fg);
        }
        return true;
    }
    if (!typed) return true;
    if (!cellTakesKeys(row, col)) {
        // A key typed on a cell that takes none goes on to the next cell of
        // the row that takes it (a figure typed on the balance reaches the
        // amount); where none does, a beep says it was not taken.
        const int to = code == 8 ? -1 : nextInputCol(row, col);
        // Only '.', '/' and digits (46–57) may jump to the amount, and Backspace never jumps.
        if (to < 0 || (to == kAmt && !(code >= 46 && code <= 57))) {
            QApplication::beep();
            return true;
        }
        Fg->setCurrentCell(row, to);
        col = to;
    }
    // Cells right of the name need the line's account first.
    if (col > kName && !rowHasAccount(row)) {
        MsgBox(QStringLiteral("Please select the Account first."), vb::Information, QStringLiteral("Validation message"));
        return true;
    }
    // An apostrophe (39) is swallowed, as the other boxes drop it.
    if (code == 39) return true;
    // The under account columns open only on a PERS line.
    if ((col == kUCode || col == kUName) && Fg->TextMatrix(row, kType) != QLatin1String("PERS")) {
        MsgBox(QStringLiteral("Selected account is not Personal account."), vb::Information, QStringLiteral("Validation Message"));
        return true;
    }
    if (col == kName) EditGridCombo(cmbAct, code, ke->text());
    else if (col == kUName) EditGridCombo(cmbUnderAct, code, ke->text());
    else EditGridCell(code, ke->text(), col == kAmt);
    return true;
}

// Backspace on an empty cell opens nothing. Space opens the cell's text selected, and Backspace
// opens it less its last character, so "125.00" becomes "125.0". A non-numeric key on the amount
// opens it empty, and any other key starts the text with that key.
void frmGridVoucher::EditGridCell(int key, const QString& text, bool amountColumn)
{
    const int row = Fg->Row(), col = Fg->Col();
    const QString cell = Fg->TextMatrix(row, col);
    if (key == 8 && cell.isEmpty()) return;
    closedByEnter_ = false;
    txtGrid->setGeometry(Fg->CellRect(row, col));
    txtGrid->setAlignment(amountColumn ? Qt::AlignRight : Qt::AlignLeft);
    txtGrid->show();
    txtGrid->raise();
    txtGrid->setFocus();
    if (key == 32) {
        txtGrid->setText(cell);
        txtGrid->selectAll();
        return;
    }
    if (key == 8) txtGrid->setText(cell.left(cell.size() - 1));
    else if (amountColumn && !(key >= 46 && key <= 57)) txtGrid->clear();
    else txtGrid->setText(text);
    txtGrid->end(false);
}

// The index is set to -1 before the text so no list item overrides it. The combo keeps its own
// height over the cell.
void frmGridVoucher::EditGridCombo(QComboBox* box, int key, const QString& text)
{
    const int row = Fg->Row(), col = Fg->Col();
    const QString cell = Fg->TextMatrix(row, col);
    if (key == 8 && cell.isEmpty()) return;
    closedByEnter_ = false;
    const QRect r = Fg->CellRect(row, col);
    box->setGeometry(r.left(), r.top(), r.width(), box->sizeHint().height());
    box->show();
    box->raise();
    box->setFocus();
    box->setCurrentIndex(-1);
    if (key == 32) box->setEditText(cell);
    else if (key == 8) box->setEditText(cell.left(cell.size() - 1));
    else box->setEditText(text);
    box->lineEdit()->end(false);
}

// Keys other than Enter and Tab go to the editor, except non-numeric printable keys on the amount
// column. An apostrophe is always swallowed.
bool frmGridVoucher::editorKey(QKeyEvent* ke)
{
    const int code = keyCode(ke);
    if (code == 39) return true;
    const int col = Fg->Col();
    // Tab takes the cell as Enter does.
    if (!isEnter(ke) && ke->key() != Qt::Key_Tab) {
        if (col == kAmt && code >= 32 && !(code >= 46 && code <= 57)) return true;
        return false;
    }
    closedByEnter_ = true;
    const int row = Fg->Row();
    // Closing with no text leaves the amount cell as it was. An empty code cell clears the line,
    // and the line is removed unless it is the entry row.
    if (txtGrid->text().isEmpty()) {
        if (col != kAmt) CheckGridCell(col);
        txtGrid->hide();
        Fg->setFocus();
        return true;
    }
    // A refused value keeps the editor open with its text.
    if (!CheckGridCell(col)) {
        txtGrid->setFocus();
        return true;
    }
    // Only non-amount text is copied; SetGridAmount has already written the formatted amount.
    if (col != kAmt) Fg->SetTextMatrix(row, col, txtGrid->text());
    txtGrid->clear();
    txtGrid->hide();
    Fg->setFocus();
    if (col >= kAmt) {
        goAfterAmount(row);
    } else {
        // A code fills the name: the amount is next.
        const int next = nextInputCol(row, col == kCode ? kName : col);
        Fg->setCurrentCell(row, next > 0 ? next : col);
    }
    return true;
}

// Enter or Tab closes the combo, and other keys reach it. Empty text clears the line's account and
// removes the row unless it is the entry row, or clears the under account.
bool frmGridVoucher::comboKey(QComboBox* box, QKeyEvent* ke)
{
    const int code = keyCode(ke);
    if (code == 39) return true;
    if (!isEnter(ke) && ke->key() != Qt::Key_Tab) return false;
    closedByEnter_ = true;
    const int row = Fg->Row();
    const QString text = box->currentText();
    if (text.trimmed().isEmpty()) {
        if (box == cmbAct) {
            for (int c : {kActId, kName, kCode}) Fg->SetTextMatrix(row, c, QString());
            if (row < Fg->Rows() - 1) RemoveGridRow(row);
        } else {
            for (int c : {kUId, kUName, kUCode, kUBal}) Fg->SetTextMatrix(row, c, QString());
        }
        box->hide();
        Fg->setFocus();
        return true;
    }
    if (box == cmbAct) {
        if (!SetGridAccountByName()) return true;
    } else {
        // Under accounts typed by name use the config's under filter; by code,
        // SetUnderAccountByCode uses kUnderFilter.
        const long id = accountBy(QStringLiteral("ActName"), text, cfg_.underTypeFilter);
        if (id == 0) {
            MsgBox(QStringLiteral("There is no Account with this name!"), vb::Exclamation, QStringLiteral("Validation message"));
            return true;
        }
        db::Recordset a = cn_.mst->Query(QStringLiteral("SELECT ActUsrCode1 FROM ActMst WHERE ActId = ?"), {id});
        Fg->SetTextMatrix(row, kUName, text);
        Fg->SetTextMatrix(row, kUId, QString::number(id));
        Fg->SetTextMatrix(row, kUCode, a.eof() ? QString() : a.Field(0).toString());
        Fg->SetTextMatrix(row, kUBal, balanceText(id));
    }
    box->hide();
    Fg->setFocus();
    // Moves to the row's next input cell after the combo's column, or stays put when none follows.
    const int next = nextInputCol(row, Fg->Col());
    Fg->setCurrentCell(row, next > 0 ? next : Fg->Col());
    return true;
}

// Only the code, amount and under code cells are checked; other columns pass. A database error
// refuses the cell after a message.
bool frmGridVoucher::CheckGridCell(int col)
{
    try {
        if (col == kCode) return SetGridAccountByCode();
        if (col == kAmt) return SetGridAmount();
        if (col == kUCode) return SetUnderAccountByCode();
    } catch (const db::Error& e) {
        MsgBox(QStringLiteral("(Account): ") + e.message(), vb::Exclamation, QStringLiteral("Informative message"));
        return false;
    }
    return true;
}

bool frmGridVoucher::SetGridAccountByCode()
{
    const int row = Fg->Row();
    const QString code = txtGrid->text();
    // An empty code clears the line and removes the row unless it is the entry row.
    if (code.isEmpty()) {
        for (int c : {kCode, kName, kActId}) Fg->SetTextMatrix(row, c, QString());
        if (row < Fg->Rows() - 1) RemoveGridRow(row);
        return true;
    }
    if (!takeLineAccount(row, accountBy(QStringLiteral("ActUsrCode1"), code, kLineFilter),
                         QStringLiteral("There is no Account with this code!")))
        return false;
    CalcTotal();
    return true;
}

bool frmGridVoucher::SetGridAccountByName()
{
    const int row = Fg->Row();
    const QString text = cmbAct->currentText();
    if (!takeLineAccount(row, accountBy(QStringLiteral("ActName"), text, kLineFilter), QStringLiteral("There is no Account with this name!")))
        return false;
    Fg->SetTextMatrix(row, kName, text);
    CalcTotal();
    return true;
}

// Refuses, in order: an unknown account, the header account, and an account another line already
// uses where that is not allowed. Otherwise it fills the row.
bool frmGridVoucher::takeLineAccount(int row, long id, const QString& notFound)
{
    if (id == 0) {
        MsgBox(notFound, vb::Exclamation, QStringLiteral("Validation message"));
        return false;
    }
    if (id == kit::Tag(txtActCode).toLong()) {
        MsgBox(QStringLiteral("Account Name already selected."), vb::Exclamation, QStringLiteral("Validation Message"));
        return false;
    }
    if (lineAccountTaken(id, row)) return false;
    fillRowAccount(row, id);
    return true;
}

bool frmGridVoucher::SetGridAmount()
{
    const double v = Round2(Val(txtGrid->text()));
    // A zero or non-numeric amount is refused without a message, so the editor just stays open.
    if (v == 0) return false;
    Fg->SetTextMatrix(Fg->Row(), kAmt, FormatAmt(v));
    CalcTotal();
    return true;
}

bool frmGridVoucher::SetUnderAccountByCode()
{
    const int row = Fg->Row();
    const QString code = txtGrid->text();
    // An empty under code clears the line's under account and passes.
    if (code.isEmpty()) {
        for (int c : {kUCode, kUName, kUId, kUBal}) Fg->SetTextMatrix(row, c, QString());
        return true;
    }
    const long id = accountBy(QStringLiteral("ActUsrCode1"), code, kUnderFilter);
    if (id == 0) {
        MsgBox(QStringLiteral("There is no Account with this code!"), vb::Exclamation, QStringLiteral("Validation message"));
        return false;
    }
    db::Recordset a = cn_.mst->Query(QStringLiteral("SELECT ActName FROM ActMst WHERE ActId = ?"), {id});
    Fg->SetTextMatrix(row, kUId, QString::number(id));
    Fg->SetTextMatrix(row, kUName, a.eof() ? QString() : a.Field(0).toString());
    Fg->SetTextMatrix(row, kUBal, balanceText(id));
    return true;
}
