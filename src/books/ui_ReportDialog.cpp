/*
 * Builds and runs the three ledger report dialogs. The constructor lays out the widgets for the
 * chosen Kind, opens the masters, year and work connections and fills the account lists. A typed
 * code or name is checked through lookUp and shown again by showAccount, which keeps the chosen
 * ActId in txtActCode's tag. cmdOk_Click checks the dates and options and calls build to fill the
 * work table through the one ReportRun. It then sends the result to the screen window, the
 * printer, a text file or the preview. lngActLedgId carries the run id from build to every output,
 * and closing resets it to 0.
 */
#include "books/ui_ReportDialog.h"

#include "books/ui_LedgerWin.h"
#include "common/Dates.h"
#include "common/mdlRptFun.h"
#include "platform/db/Schema.h"
#include "platform/msg/MsgBox.h"
#include "platform/print/Printers.h"
#include "platform/print/TextPrintFile.h"
#include "platform/report/OutputFile.h"
#include "platform/ui/Kit.h"
#include "platform/ui/Views.h"
#include "platform/ui/WindowRegistry.h"
#include "platform/context/WorkContext.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <cmath>

// Each of the three dialog classes is registered under its own class name.
REGISTER_WINDOW(rptLedger);
REGISTER_WINDOW(rptLedgerBank);
REGISTER_WINDOW(rptLedgerCash);

namespace {

// Creates a child widget of type W, names it and places it at left, top, width and height. An
// index of -1 means a single control; optBal passes 0 and 1 so both buttons share one name.
template <class W> W* make(QWidget* parent, const QString& name, int l, int t, int w, int h, int index = -1)
{
    auto* c = new W(parent);
    kit::Name(c, name, index);
    kit::Place(c, l, t, w, h);
    return c;
}

// Every label gets the same height of 255, so only the text, position and width vary.
QLabel* label(QWidget* parent, const QString& text, int l, int t, int w)
{
    auto* c = new QLabel(text, parent);
    kit::Place(c, l, t, w, 255);
    return c;
}

// The group type filter for each kind. The account ledger gets an empty string, which callers take
// to mean no group filter, so every account of the company qualifies.
QString groupType(ReportDialog::Kind k)
{
    return k == ReportDialog::Kind::Bank ? QStringLiteral("BANK") : k == ReportDialog::Kind::Cash ? QStringLiteral("CASH") : QString();
}

} // namespace

// The layout grows downward from y, and the rows that only some kinds have push the later rows
// down. Worked heights: the ledger goes 900, then the filter row to 1300, then interest to 1700,
// so the buttons sit at 4740. Cash goes 900, then the balances frame to 1660, so its buttons sit
// at 4140. Bank goes 900, then interest to 1300, so its buttons sit at 3780.
ReportDialog::ReportDialog(Kind kind, QWidget* parent) : QWidget(parent), kind_(kind)
{
    const bool ledger = kind == Kind::Ledger;
    setObjectName(ledger ? QStringLiteral("rptLedger") : kind == Kind::Bank ? QStringLiteral("rptLedgerBank") : QStringLiteral("rptLedgerCash"));
    setWindowTitle(ledger ? QStringLiteral("Ledger") : kind == Kind::Bank ? QStringLiteral("Bank Ledger") : QStringLiteral("Cash Ledger"));
    kit::Place(this, 2500, 1000, 6015, ledger ? 6495 : kind == Kind::Bank ? 4545 : 4755);
    kit::SetFixedBorder(this);
    const WorkContext& c = Ctx();

    label(this, QStringLiteral("From Date"), 120, 160, 1200);
    DTPFrDt = make<DateBox>(this, QStringLiteral("DTPFrDt"), 1300, 120, 1600, 315);
    label(this, QStringLiteral("To Date"), 3200, 160, 900);
    DTPToDt = make<DateBox>(this, QStringLiteral("DTPToDt"), 4100, 120, 1600, 315);
    // Today may lie outside the financial year. For the account ledger both dates are only fitted
    // into the year when OK is pressed.
    DTPFrDt->setDate(c.OldFrDt);
    DTPToDt->setDate(QDate::currentDate());

    label(this, QStringLiteral("Account"), 120, 560, 1100);
    txtActCode = make<QLineEdit>(this, QStringLiteral("txtActCode"), 1300, 520, 1000, 315);
    cmbActName = make<QComboBox>(this, QStringLiteral("cmbActName"), 2400, 520, 3300, 315);
    cmbActName->setEditable(true);
    cmbActName->setInsertPolicy(QComboBox::NoInsert);
    // Empty tags mean no account has been chosen. build reads the ActId from txtActCode's tag, so
    // an empty tag gives Val 0, that is actId 0.
    kit::SetTag(txtActCode, QString());
    kit::SetTag(cmbActName, QString());
    kit::DropDownOnFocus(cmbActName);

    int y = 900;
    if (ledger) {
        chkActFilt = make<QCheckBox>(this, QStringLiteral("chkActFilt"), 120, y, 2200, 315);
        chkActFilt->setText(QStringLiteral("Filter on account"));
        cmbActFilt = make<QComboBox>(this, QStringLiteral("cmbActFilt"), 2400, y, 3300, 315);
        // The filter combo stays disabled until chkActFilt is ticked (see the toggled handler
        // below).
        cmbActFilt->setEnabled(false);
        kit::DropDownOnFocus(cmbActFilt);
        y += 400;
    }
    if (kind != Kind::Cash) {
        chkInt = make<QCheckBox>(this, QStringLiteral("chkInt"), 120, y, 2700, 315);
        chkInt->setText(QStringLiteral("Calculate interest by rate"));
        txtIntRate = make<QLineEdit>(this, QStringLiteral("txtIntRate"), 2900, y, 800, 315);
        kit::SetNumeric(txtIntRate);
        label(this, QStringLiteral("% per year"), 3800, y + 40, 1200);
        y += 400;
    } else {
        auto* f = make<QGroupBox>(this, QStringLiteral("Frame2"), 120, y, 5700, 700);
        f->setTitle(QStringLiteral("Balances"));
        optBal[0] = make<QRadioButton>(f, QStringLiteral("optBal"), 240, 320, 1500, 280, 0);
        optBal[0]->setText(QStringLiteral("&Daily"));
        optBal[1] = make<QRadioButton>(f, QStringLiteral("optBal"), 2000, 320, 1500, 280, 1);
        optBal[1]->setText(QStringLiteral("&Monthly"));
        // Neither is chosen when the dialog opens.
        optBal[0]->setAutoExclusive(true);
        y += 760;
    }

    auto* frDest = make<QGroupBox>(this, QStringLiteral("frDest"), 120, y, 5700, 1100);
    frDest->setTitle(QStringLiteral("Destination"));
    optScreen = make<QRadioButton>(frDest, QStringLiteral("optScreen"), 240, 280, 1200, 280);
    optScreen->setText(QStringLiteral("&Screen"));
    optPrinter = make<QRadioButton>(frDest, QStringLiteral("optPrinter"), 1500, 280, 1200, 280);
    optPrinter->setText(ledger ? QStringLiteral("Printer") : QStringLiteral("&Printer"));
    optFile = make<QRadioButton>(frDest, QStringLiteral("optFile"), 2800, 280, 1000, 280);
    optFile->setText(QStringLiteral("&File"));
    if (ledger) {
        optPreview = make<QRadioButton>(frDest, QStringLiteral("optPreview"), 3900, 280, 1700, 280);
        optPreview->setText(QStringLiteral("&Print Preview"));
    }
    label(frDest, QStringLiteral("File Name"), 240, 700, 1000);
    txtFileName = make<QLineEdit>(frDest, QStringLiteral("txtFileName"), 1300, 660, 4200, 315);
    // Screen is the starting destination, so the file name and the print mode frame start
    // disabled. destinationChanged keeps them in step afterwards.
    optScreen->setChecked(true);
    txtFileName->setEnabled(false);
    y += 1160;

    frPrMode = make<QGroupBox>(this, QStringLiteral("frPrMode"), 120, y, 5700, ledger ? 1500 : 940);
    frPrMode->setTitle(QStringLiteral("Print Mode"));
    optTextMode = make<QRadioButton>(frPrMode, QStringLiteral("optTextMode"), 240, 260, 1500, 280);
    optTextMode->setText(QStringLiteral("&Text Mode"));
    optWinMode = make<QRadioButton>(frPrMode, QStringLiteral("optWinMode"), 2000, 260, 1700, 280);
    optWinMode->setText(QStringLiteral("&Window Mode"));
    optTextMode->setChecked(true);
    int py = 580;
    if (ledger) {
        auto* paper = make<QGroupBox>(frPrMode, QStringLiteral("Frame2"), 240, py, 5200, 520);
        OptA4 = make<QRadioButton>(paper, QStringLiteral("OptA4"), 120, 200, 1500, 280);
        OptA4->setText(QStringLiteral("A4 Size"));
        Opt12 = make<QRadioButton>(paper, QStringLiteral("Opt12"), 1800, 200, 1500, 280);
        Opt12->setText(QStringLiteral("12 inch"));
        OptA4->setChecked(true);
        py += 560;
    }
    chSelPg = make<QCheckBox>(frPrMode, QStringLiteral("chSelPg"), 240, py, 1800, 280);
    chSelPg->setText(QStringLiteral("Selected Pages"));
    label(frPrMode, QStringLiteral("From Page No. "), 2100, py + 20, 1500);
    txtPgNo = make<QLineEdit>(frPrMode, QStringLiteral("txtPgNo"), 3650, py, 900, 300);
    kit::SetNumeric(txtPgNo, false);
    txtPgNo->setEnabled(false);
    frPrMode->setEnabled(false);
    // Moves past the print mode frame by its own height plus an 80 gap. The height is 1500 for the
    // ledger, whose frame has the paper size row, and 940 otherwise.
    y += (ledger ? 1500 : 940) + 80;

    pg = make<QProgressBar>(this, QStringLiteral("pg"), 120, y, 5700, 220);
    pg->setTextVisible(false);
    pg->setValue(0);
    y += 300;
    cmdOk = make<QPushButton>(this, QStringLiteral("cmdOk"), 3000, y, 1300, 400);
    cmdOk->setText(QStringLiteral("&Ok"));
    cmdClose = make<QPushButton>(this, QStringLiteral("cmdClose"), 4450, y, 1300, 400);
    cmdClose->setText(QStringLiteral("&Close"));
    kit::SetCausesValidation(cmdClose, false);

    // The bank and cash books fit the to date into the year when they open.
    if (kind != Kind::Ledger) DTPToDt->setDate(FitToFinYr(c.OldFrDt, c.OldToDt, QDate::currentDate()));

    // The handler acts only for the button that turns on, so destinationChanged runs once per
    // switch and not also for the button that turns off.
    for (auto* o : {optScreen, optPrinter, optFile})
        connect(o, &QRadioButton::toggled, this, [this](bool on) { if (on) destinationChanged(); });
    connect(chSelPg, &QCheckBox::toggled, txtPgNo, &QLineEdit::setEnabled);
    if (chkActFilt)
        connect(chkActFilt, &QCheckBox::toggled, this, [this](bool on) {
            if (!on) cmbActFilt->setCurrentIndex(-1);
            cmbActFilt->setEnabled(on);
        });
    kit::OnValidate(txtActCode, [this] { return validateCode(); });
    kit::OnValidate(cmbActName, [this] { return validateName(); });
    connect(cmdOk, &QPushButton::clicked, this, &ReportDialog::cmdOk_Click);
    connect(cmdClose, &QPushButton::clicked, this, &QWidget::close);
    kit::InstallFormKeys(this);

    // Any db::Error while opening or listing is shown, and the dialog stays open with whatever was
    // set up by then. This is why closeEvent checks run_ for null before calling Release.
    try {
        cnMst_ = db::OpenDatabase(c.strMstDb, db::DbKind::Masters);
        cnTrn_ = db::OpenDatabase(c.strTrnDb, db::DbKind::Year);
        cnWork_ = db::OpenDatabase(c.strDataWorkDb, db::DbKind::DataWork);
        // One ReportRun over the work table ActLedg, keyed by ActLedgId, lives as long as the
        // dialog and is shared by every build.
        run_ = std::make_unique<books::ReportRun>(cnWork_, QStringLiteral("ActLedg"), QStringLiteral("ActLedgId"));
        QString sql = QStringLiteral("SELECT ActId, ActName FROM ActMst, ActGrpMst WHERE ActMst.NewId = ? "
                                     "AND ActMst.ActGrpId = ActGrpMst.ActGrpId");
        db::Params p{c.NewId};
        // The bank and cash books list only accounts whose group type is BANK or CASH. The ledger
        // lists every account of company NewId.
        if (!groupType(kind).isEmpty()) {
            sql += QStringLiteral(" AND ActGrpType = ?");
            p.push_back(groupType(kind));
        }
        db::Recordset rs = cnMst_->Query(sql + QStringLiteral(" ORDER BY ActName"), p);
        while (rs.next()) {
            // Each item carries its ActId as item data. build reads cmbActFilt's data back as the
            // filter account.
            kit::AddItem(cmbActName, rs["ActName"].toString(), rs["ActId"].toLongLong());
            if (cmbActFilt) kit::AddItem(cmbActFilt, rs["ActName"].toString(), rs["ActId"].toLongLong());
        }
        // Nothing is selected and the edit text is empty, so validateName sees an empty name until
        // the user picks one.
        cmbActName->setCurrentIndex(-1);
        cmbActName->setEditText(QString());
        if (cmbActFilt) cmbActFilt->setCurrentIndex(-1);
    } catch (const db::Error& e) {
        MsgBox(e.message() + QLatin1Char(' ') + QString::number(e.code()) + QStringLiteral(" ReportDialog"), vb::Exclamation,
               QStringLiteral("Informative message"));
    }
}

ReportDialog::~ReportDialog() = default;

// Releases the run and shows any database error instead of passing it on, so the window still
// closes. lngActLedgId is then reset to 0.
void ReportDialog::closeEvent(QCloseEvent* e)
{
    try {
        if (run_) run_->Release();
    } catch (const db::Error& err) {
        MsgBox(err.message(), vb::Exclamation, QStringLiteral("Informative message"));
    }
    lngActLedgId = 0;
    QWidget::closeEvent(e);
}

// optBal exists only in the cash book, so the ledger and the bank book always get -1.
int ReportDialog::BalMode() const
{
    if (optBal[0] && optBal[0]->isChecked()) return 0;
    if (optBal[1] && optBal[1]->isChecked()) return 1;
    return -1;
}

// Runs only when a destination button turns on. The file name can be edited only for File, and the
// print mode only for Printer.
void ReportDialog::destinationChanged()
{
    txtFileName->setEnabled(optFile->isChecked());
    frPrMode->setEnabled(optPrinter->isChecked());
}

// Uses the same account and group join as the constructor's list, plus a match on column that
// ignores case and surrounding spaces, so "  cash " matches "CASH". The column name is pasted into
// the SQL text; the callers shown pass the fixed names ActUsrCode1 or ActName. Returns true with
// *actId 0 when nothing matches, and false only after a database error, which is shown.
bool ReportDialog::lookUp(const QString& column, const QString& text, long* actId)
{
    QString sql = QStringLiteral("SELECT ActId FROM ActMst, ActGrpMst WHERE ActMst.NewId = ? AND ActMst.ActGrpId = ActGrpMst.ActGrpId");
    db::Params p{Ctx().NewId};
    if (!groupType(kind_).isEmpty()) {
        sql += QStringLiteral(" AND ActGrpType = ?");
        p.push_back(groupType(kind_));
    }
    sql += QStringLiteral(" AND upper(trim(%1)) = upper(trim(?))").arg(column);
    p.push_back(text);
    try {
        db::Recordset rs = cnMst_->Query(sql, p);
        *actId = rs.eof() ? 0 : static_cast<long>(rs.Field(0).toLongLong());
        return true;
    } catch (const db::Error& e) {
        MsgBox(e.message(), vb::Exclamation, QStringLiteral("Informative message"));
        return false;
    }
}

// Keeps actId in txtActCode's tag and the group id in cmbActName's tag. The flags fill only the
// field the user did not type, so validating one side leaves the typed text alone. An account that
// is not found changes nothing.
void ReportDialog::showAccount(long actId, bool fillCode, bool fillName)
{
    db::Recordset rs = cnMst_->Query(QStringLiteral("SELECT ActName, ActUsrCode1, ActGrpId FROM ActMst WHERE ActId = ?"),
                                     {static_cast<long long>(actId)});
    if (rs.eof()) return;
    kit::SetTag(txtActCode, QString::number(actId));
    kit::SetTag(cmbActName, rs["ActGrpId"].toString());
    if (fillCode) txtActCode->setText(rs["ActUsrCode1"].toString());
    if (fillName) {
        // findText gives -1 when the name is not in the list. The edit text is still set, so the
        // name shows either way.
        const int i = cmbActName->findText(rs["ActName"].toString());
        cmbActName->setCurrentIndex(i);
        cmbActName->setEditText(rs["ActName"].toString());
    }
}

// An empty code is accepted without touching the tags. An unknown code has its text selected and
// gives false.
bool ReportDialog::validateCode()
{
    if (txtActCode->text().isEmpty()) return true;
    long id = 0;
    if (!lookUp(QStringLiteral("ActUsrCode1"), txtActCode->text(), &id)) return false;
    if (id < 1) {
        MsgBox(QStringLiteral("There is no Account with this code!"), vb::Exclamation, QStringLiteral("Validation message"));
        txtActCode->selectAll();
        return false;
    }
    showAccount(id, false, true);
    return true;
}

bool ReportDialog::validateName()
{
    const QString name = cmbActName->currentText();
    // Clearing the name also clears the code and both tags, so the next build runs with actId 0.
    if (name.isEmpty()) {
        kit::SetTag(txtActCode, QString());
        txtActCode->clear();
        kit::SetTag(cmbActName, QString());
        return true;
    }
    long id = 0;
    if (!lookUp(QStringLiteral("ActName"), name, &id)) return false;
    if (id < 1) {
        MsgBox(QStringLiteral("There is no Account with this name!"), vb::Exclamation, QStringLiteral("Validation message"));
        return false;
    }
    showAccount(id, true, false);
    return true;
}

// Page 1 unless Selected Pages is ticked. Otherwise the number is rounded from Val: "3.6" gives 4,
// and text with no leading number gives 0.
int ReportDialog::startPage() const
{
    if (!chSelPg->isChecked()) return 1;
    return static_cast<int>(std::lround(db::Val(txtPgNo->text())));
}

// A4 unless the 12 inch button exists and is checked, so the bank and cash books always get A4.
books::LedgerPrintInfo ReportDialog::PrintInfo() const
{
    books::LedgerPrintInfo i;
    i.runId = lngActLedgId;
    i.actName = cmbActName->currentText();
    i.from = DTPFrDt->date();
    i.to = DTPToDt->date();
    i.a4 = !Opt12 || !Opt12->isChecked();
    i.startPage = startPage();
    i.balMode = BalMode();
    return i;
}

// The order matters. The ledger fits both dates into the year first, which may show a message and
// move a date, and only then are the dates compared. Every check that can refuse runs before
// build, so a refused OK leaves the work table untouched.
void ReportDialog::cmdOk_Click()
{
    const WorkContext& c = Ctx();
    if (kind_ == Kind::Ledger) {
        DTPFrDt->setDate(FitToFinYr(c.OldFrDt, c.OldToDt, DTPFrDt->date()));
        DTPToDt->setDate(FitToFinYr(c.OldFrDt, c.OldToDt, DTPToDt->date()));
    }
    if (DTPFrDt->date() > DTPToDt->date()) {
        MsgBox(QStringLiteral("ToDate Should be Greater than From Date"));
        return;
    }
    if (kind_ == Kind::Ledger) {
        // When interest is ticked the rate must be positive; a rate of "abc" reads as 0 and is
        // refused.
        if (chkInt->isChecked() && db::Val(txtIntRate->text()) <= 0) {
            MsgBox(QStringLiteral("Please enter rate of interest."), vb::Information, QStringLiteral("Help message"));
            txtIntRate->setFocus();
            return;
        }
        if (chkActFilt->isChecked()) {
            // Two separate refusals: no item selected at all, and an item whose text is empty.
            if (cmbActFilt->currentIndex() < 0) {
                MsgBox(QStringLiteral("You had selected account filter. Please select account to filter."), vb::Exclamation,
                       QStringLiteral("Validation message"));
                cmbActFilt->setFocus();
                return;
            }
            if (cmbActFilt->currentText().isEmpty()) {
                cmbActFilt->setFocus();
                return;
            }
        }
    }
    // The destination's own checks come before the build: a refused OK
    // writes nothing.
    if (optPrinter->isChecked() && chSelPg->isChecked() && txtPgNo->text().isEmpty()) {
        MsgBox(QStringLiteral("Enter Page No."), vb::Information);
        txtPgNo->setFocus();
        return;
    }
    if (optFile->isChecked() && txtFileName->text().trimmed().isEmpty()) {
        MsgBox(QStringLiteral("Please enter correct file name."), vb::Information, QStringLiteral("Validation message"));
        txtFileName->setFocus();
        return;
    }
    // The bank and cash books build one book an opening.
    if (kind_ != Kind::Ledger) cmdOk->setEnabled(false);
    if (!build()) {
        // Nothing was built: the book may be asked for again.
        cmdOk->setEnabled(true);
        return;
    }

    bool out = true;
    if (optScreen->isChecked()) {
        // intRptDocId is 1 for the account ledger view and 2 for the bank and cash views. The cash
        // book opens frmLedgerCash and the other two open frmLedger. Screen and preview leave out
        // true, so the bank and cash books keep OK disabled.
        Ctx().intRptDocId = kind_ == Kind::Ledger ? 1 : 2;
        kit::OpenWindow(kind_ == Kind::Cash ? QStringLiteral("frmLedgerCash") : QStringLiteral("frmLedger"));
    } else if (optPrinter->isChecked()) {
        out = toPrinter();
    } else if (optFile->isChecked()) {
        out = toFile();
    } else if (optPreview && optPreview->isChecked()) {
        toPreview();
    }
    // A book that did not come out (a file name refused, a file or a print
    // that failed) may be asked for again.
    if (!out) cmdOk->setEnabled(true);
}

// Collects the request from the dialog. actId comes from txtActCode's tag and is 0 when no account
// is chosen. The filter account is read only when the filter is ticked.
bool ReportDialog::build()
{
    books::LedgerRequest rq;
    rq.kind = kind_ == Kind::Ledger ? books::LedgerKind::Account : kind_ == Kind::Bank ? books::LedgerKind::Bank : books::LedgerKind::Cash;
    rq.from = DTPFrDt->date();
    rq.to = DTPToDt->date();
    rq.actId = static_cast<long>(db::Val(kit::Tag(txtActCode)));
    rq.newId = Ctx().NewId;
    rq.oldId = Ctx().OldId;
    if (kind_ == Kind::Ledger) {
        rq.interest = chkInt->isChecked();
        rq.rate = db::Val(txtIntRate->text());
        rq.filter = chkActFilt->isChecked();
        rq.filterActId = rq.filter ? static_cast<long>(kit::ItemData(cmbActFilt, cmbActFilt->currentIndex())) : 0;
    }
    // Each progress call sets the bar's maximum again before its value, so the build may change
    // the scale between its steps.
    rq.progress = [this](int v, int max) {
        pg->setMaximum(max);
        pg->setValue(v);
    };
    try {
        // On success lngActLedgId becomes the id BuildLedger returns. On a failure it still takes
        // run_->Id(), so later outputs and close work with the run's current id.
        lngActLedgId = static_cast<long>(books::BuildLedger(*run_, *cnTrn_, *cnMst_, rq, groupCounter_));
        return true;
    } catch (const db::Error& e) {
        lngActLedgId = static_cast<long>(run_->Id());
        MsgBox(QStringLiteral("(Processing ledger) ") + e.message() + QLatin1Char(' ') + QString::number(e.code()) +
                   QStringLiteral(" BuildLedger"),
               vb::Exclamation, QStringLiteral("Informative message"));
        return false;
    }
}

// Picks the text layout for the kind. All three read the built run from the work connection and
// write line by line into out.
void ReportDialog::writeText(books::LineSink& out)
{
    const books::LedgerPrintInfo info = PrintInfo();
    if (kind_ == Kind::Ledger) books::PrintLedgText(*cnWork_, info, out);
    else if (kind_ == Kind::Bank) books::PrintBankText(*cnWork_, info, out);
    else books::PrintCashText(*cnWork_, info, out);
}

bool ReportDialog::sendText(const QString& fileName)
{
    const books::LedgerPrintInfo info = PrintInfo();
    // The ledger counts its pages from the text layout, while the bank and cash books take the
    // highest page stored for the run. For example, with 3 pages and a start page of 5 the user is
    // told, and nothing is written or sent.
    const int pages = kind_ == Kind::Ledger ? books::LedgerTextPages(*cnWork_, info) : books::LedgerMaxPage(*cnWork_, info.runId);
    if (info.startPage > pages) {
        MsgBox(QStringLiteral("The report has %1 page(s); there is nothing to print from page %2.").arg(pages).arg(info.startPage),
               vb::Information, QStringLiteral("Informative message"));
        return false;
    }
    // The text print service writes the file in the local output folder
    // and tells of a file it cannot write.
    struct ServiceSink : books::LineSink {
        TextPrintFile file;
        explicit ServiceSink(const QString& name) : file(name) {}
        void WriteLine(const QString& line) override { file.WriteLine(line); }
    } out(fileName);
    // A file that cannot be opened, a close that fails, or a send that fails each give false.
    // cmdOk_Click then enables OK again.
    if (!out.file.isOpen()) return false;
    writeText(out);
    if (!out.file.Close()) return false;
    return out.file.Send(GetPrinterName(Ctx().NewId));
}

bool ReportDialog::toPrinter()
{
    // Text mode writes a fixed file name for each kind and sends it; window mode prints through
    // printWindow.
    if (optTextMode->isChecked())
        return sendText(kind_ == Kind::Ledger ? QStringLiteral("Ledger.txt")
                                              : kind_ == Kind::Bank ? QStringLiteral("BnkLedger.txt") : QStringLiteral("CashLedger.txt"));
    return printWindow();
}

bool ReportDialog::printWindow()
{
    const books::LedgerPrintInfo info = PrintInfo();
    // Window mode always prints from page 1, so any start page above 1 is refused. A start page of
    // 0 or 1 goes ahead.
    if (info.startPage > 1) {
        MsgBox(QStringLiteral("In window mode the report is printed whole, from page 1; nothing was printed."), vb::Information,
               QStringLiteral("Informative message"));
        return false;
    }
    printers::WindowPrinter pr;
    if (kind_ == Kind::Ledger) books::PrintLedgWin(*cnWork_, info, pr);
    else if (kind_ == Kind::Bank) books::PrintBankWin(*cnWork_, info, pr);
    else books::PrintCashWin(*cnWork_, info, pr);
    // The printer object collects the error and the result. The message and the return value both
    // come from pr.ok() after the layout has run.
    if (!pr.ok())
        MsgBox(QStringLiteral("(Printing ) ") + pr.error(), vb::Information, QStringLiteral("Information message"));
    return pr.ok();
}

// ResolveTextFile gives an empty path together with an error text when the name is refused. An
// existing file is replaced only on Yes; No is the default button, and it writes nothing and gives
// false.
bool ReportDialog::toFile()
{
    // The File destination writes the text layout: a text file in the output folder.
    const report::OutputFile file = report::ResolveTextFile(Cr.EffectiveExportFolder(), txtFileName->text());
    const QString& path = file.path;
    if (path.isEmpty()) {
        MsgBox(file.error, vb::Exclamation, QStringLiteral("Validation message"));
        txtFileName->setFocus();
        return false;
    }
    if (QFileInfo::exists(path) &&
        MsgBox(QStringLiteral("The file ") + QFileInfo(path).fileName() + QStringLiteral(" already exists.") + QChar(13) +
                   QStringLiteral("Do you want to replace it?"),
               vb::YesNo | vb::Question | vb::DefaultButton2, QStringLiteral("Confirmation question.")) != vb::Yes)
        return false;
    books::TextFileSink out(path);
    if (!out.isOpen()) {
        MsgBox(out.errorString(), vb::Exclamation, QStringLiteral("Informative message"));
        return false;
    }
    writeText(out);
    // A close that fails means the file may be partly written. It is reported, and the file is not
    // announced as written.
    if (!out.Close()) {
        MsgBox(QStringLiteral("The file %1 could not be written completely.").arg(QDir::toNativeSeparators(path)), vb::Exclamation,
               QStringLiteral("Informative message"));
        return false;
    }
    // The file is announced only after it has opened, been written and closed without error.
    report::ReportFileWritten(path);
    return true;
}

// Resets Cr and fills formulas 0 to 6 with the company details and a title built from the account
// and the dates. The selection formula limits the template to the rows of the current run. A
// cancel by the user is not reported. The method returns nothing, so cmdOk_Click leaves out true.
void ReportDialog::toPreview()
{
    const WorkContext& c = Ctx();
    Cr.Reset();
    SetReportWindow(Cr);
    Cr.ReportFileName = c.InFolder(QStringLiteral("rptLedger.rpt"));
    Cr.Formulas(0) = QStringLiteral("CompName = ") + report::Quote(c.strCompName);
    Cr.Formulas(1) = QStringLiteral("CompAdd1 = ") + report::Quote(c.strCompAdd1);
    Cr.Formulas(2) = QStringLiteral("CompAdd2 = ") + report::Quote(c.strCompAdd2);
    Cr.Formulas(3) = QStringLiteral("CompCity = ") + report::Quote(c.strCompCity);
    Cr.Formulas(4) = QStringLiteral("CompPin = ") + report::Quote(c.strCompPin);
    Cr.Formulas(5) = QStringLiteral("CompPhone = ") + report::Quote(c.strCompPhone + QLatin1Char(',') + c.strCompPhone2);
    Cr.Formulas(6) = QStringLiteral("RptTitle = ") +
                     report::Quote(QStringLiteral("Ledger of ") + cmbActName->currentText() + QStringLiteral(" from ") +
                                   DTPFrDt->date().toString(QStringLiteral("dd-MMM-yyyy")) + QStringLiteral(" to ") +
                                   DTPToDt->date().toString(QStringLiteral("dd-MMM-yyyy")));
    Cr.Destination = report::ToWindow;
    Cr.DataFiles(0) = c.strDataWorkDb;
    Cr.Password = QString(QChar(10)) + c.strDbPwd;
    Cr.SelectionFormula = QStringLiteral("{ActLedg.ActLedgId} = ") + QString::number(lngActLedgId);
    const int rc = Cr.PrintReport();
    if (rc != report::kOk && rc != report::kErrCancelled)
        MsgBox(Cr.LastError() + QLatin1Char(' ') + QString::number(rc) + QStringLiteral(" ReportControl"), vb::Exclamation,
               QStringLiteral("Informative message"));
}
