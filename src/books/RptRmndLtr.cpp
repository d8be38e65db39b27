/*
 * Builds the reminder-letter window, lists the sundry debtors whose balance as on a chosen date is
 * a debit, and prints letters for the ones ticked. The constructor opens the masters, year and
 * work databases and a ReportRun over the RemLet table. CmdShow_Click fills the list from the year
 * balances and the account master. CmdPrint_Click and CmdPreVw_Click first call writeRun to store
 * the ticked rows under a new run id, then printLetters selects that id in the chosen template.
 * closeEvent releases the run when the window goes.
 */
#include "books/RptRmndLtr.h"

#include "accounts/BalanceEngine.h"
#include "common/Amounts.h"
#include "common/Dates.h"
#include "platform/db/Schema.h"
#include "platform/msg/MsgBox.h"
#include "platform/ui/Kit.h"
#include "platform/ui/Views.h"
#include "platform/ui/WindowRegistry.h"
#include "platform/context/WorkContext.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QShortcut>

REGISTER_WINDOW(RptRmndLtr);

namespace {
// Shared reporter for errors while writing the run or printing. The "(Printing)" prefix sets these
// apart from list-building errors, which CmdShow_Click reports without it.
void tellError(const QString& what)
{
    MsgBox(QStringLiteral("(Printing) ") + what, vb::Information, QStringLiteral("Information message"));
}
} // namespace

RptRmndLtr::RptRmndLtr(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("RptRmndLtr"));
    setWindowTitle(QStringLiteral("Reminder Letters for Payment"));
    kit::Place(this, 1500, 500, 9300, 6300);
    kit::SetFixedBorder(this);

    auto* lbl = new QLabel(QStringLiteral("Sundry Debitors As On Date"), this);
    kit::Name(lbl, QStringLiteral("LblDate"));
    kit::Place(lbl, 120, 180, 2600, 255);
    DTPDate = new DateBox(this);
    kit::Name(DTPDate, QStringLiteral("DTPDate"));
    kit::Place(DTPDate, 2800, 120, 1600, 315);
    DTPDate->setDisplayFormat(QStringLiteral("dd-MM-yyyy"));
    // The date starts at today passed through CapToYrEnd, so a Show before any change uses that
    // date.
    DTPDate->setDate(CapToYrEnd(QDate::currentDate()));
    CmdShow = new QPushButton(QStringLiteral("&Show"), this);
    kit::Name(CmdShow, QStringLiteral("CmdShow"));
    kit::Place(CmdShow, 4600, 100, 1200, 360);

    LVWAct = new ListView(this);
    kit::Name(LVWAct, QStringLiteral("LVWAct"));
    kit::Place(LVWAct, 120, 600, 9000, 4200);
    // The check boxes decide what writeRun stores. Only ticked rows become letters, so a freshly
    // shown list prints nothing until rows are ticked.
    LVWAct->SetCheckBoxes(true);
    LVWAct->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // The zero-width third column carries the ActId that writeRun reads back with text(2). The
    // second column holds the formatted balance, which writeRun parses back with db::Val.
    LVWAct->SetHeaders({QStringLiteral("Account Name"), QStringLiteral("Dr Bal"), QStringLiteral("ActId")}, {4500, 1500, 0});
    LVWAct->headerItem()->setTextAlignment(1, Qt::AlignRight);

    CboPpr = new QComboBox(this);
    kit::Name(CboPpr, QStringLiteral("CboPpr"));
    kit::Place(CboPpr, 120, 4950, 3000, 315);
    kit::AddItem(CboPpr, QStringLiteral("On Letter Head (A4)"), 1);
    kit::AddItem(CboPpr, QStringLiteral("On Plain Paper (A4)"), 2);
    kit::AddItem(CboPpr, QStringLiteral("On 5 X 6 Size Paper"), 3);
    CboPpr->setCurrentIndex(0);
    kit::DropDownOnFocus(CboPpr);

    CmdPreVw = new QPushButton(QStringLiteral("Print Pre&view"), this);
    kit::Name(CmdPreVw, QStringLiteral("CmdPreVw"));
    kit::Place(CmdPreVw, 3400, 4920, 1700, 400);
    CmdPrint = new QPushButton(QStringLiteral("&Print"), this);
    kit::Name(CmdPrint, QStringLiteral("CmdPrint"));
    kit::Place(CmdPrint, 5300, 4920, 1500, 400);
    CmdClose = new QPushButton(QStringLiteral("C&lose"), this);
    kit::Name(CmdClose, QStringLiteral("CmdClose"));
    kit::Place(CmdClose, 7000, 4920, 1500, 400);
    kit::SetCausesValidation(CmdClose, false);
    // Preview and Print stay off until CmdShow_Click has put at least one debtor in the list.
    CmdPreVw->setEnabled(false);
    CmdPrint->setEnabled(false);
    PrgBar = new QProgressBar(this);
    kit::Name(PrgBar, QStringLiteral("PrgBar"));
    kit::Place(PrgBar, 120, 5500, 9000, 240);
    PrgBar->setVisible(false);

    auto* esc = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(esc, &QShortcut::activated, CmdClose, &QPushButton::click);
    // Changing the date re-enables Show, which disables itself after each listing, so the list is
    // rebuilt only on request.
    connect(DTPDate, &QDateEdit::dateChanged, this, [this] { CmdShow->setEnabled(true); });
    connect(CmdShow, &QPushButton::clicked, this, &RptRmndLtr::CmdShow_Click);
    connect(CmdPrint, &QPushButton::clicked, this, &RptRmndLtr::CmdPrint_Click);
    connect(CmdPreVw, &QPushButton::clicked, this, &RptRmndLtr::CmdPreVw_Click);
    connect(CmdClose, &QPushButton::clicked, this, &QWidget::close);
    kit::InstallFormKeys(this);

    const WorkContext& c = Ctx();
    // If an open throws, the message is shown and the window still opens. CmdShow_Click and
    // writeRun test cnMst_ and run_ and return early when those were not set.
    try {
        cnMst_ = db::OpenDatabase(c.strMstDb, db::DbKind::Masters);
        cnTrn_ = db::OpenDatabase(c.strTrnDb, db::DbKind::Year);
        cnWork_ = db::OpenDatabase(c.strDataWorkDb, db::DbKind::DataWork);
        run_ = std::make_unique<books::ReportRun>(cnWork_, QStringLiteral("RemLet"), QStringLiteral("RemLetId"));
    } catch (const db::Error& e) {
        MsgBox(e.message(), vb::Exclamation, QStringLiteral("Informative message"));
    }
}

RptRmndLtr::~RptRmndLtr() = default;

void RptRmndLtr::closeEvent(QCloseEvent* e)
{
    try {
        // run_ is null when the constructor could not create it, and the release is skipped then.
        // A database error here is reported, but the close still goes ahead.
        if (run_) run_->Release();
    } catch (const db::Error& err) {
        MsgBox(err.message(), vb::Exclamation, QStringLiteral("Informative message"));
    }
    QWidget::closeEvent(e);
}

void RptRmndLtr::CmdShow_Click()
{
    // Without the masters connection there is nothing to list, and the list and buttons are left
    // as they are.
    if (!cnMst_) return;
    const WorkContext& c = Ctx();
    LVWAct->clear();
    PrgBar->setValue(0);
    PrgBar->setVisible(true);
    try {
        // Every debtor's balance in one pass; a debtor is listed when his
        // balance, to the paisa, is a debit.
        const auto bal = GetAllActBal(*cnTrn_, QStringLiteral("CL"), DTPDate->date(), c.NewId, c.OldId);
        db::Recordset rs = cnMst_->Query(QStringLiteral("SELECT ActId, ActName FROM ActMst WHERE ActGrpId = 4 AND NewId = ? ORDER BY ActName"),
                                         {c.NewId});
        int n = 0;
        // Accounts come in name order, and each is looked up in the balance map. An account with
        // no entry there counts as zero and is left out.
        while (rs.next()) {
            const long id = static_cast<long>(rs["ActId"].toLongLong());
            const auto it = bal.find(id);
            // Rounding comes before the test. A balance of 0.004 rounds to 0.00 and is skipped,
            // while 1234.567 becomes 1234.57 and is listed as that amount.
            const double b = it == bal.end() ? 0.0 : Round2(it->second);
            if (b > 0) {
                auto* item = LVWAct->AddItem({rs["ActName"].toString(), FormatAmt(b, 2), QString::number(id)});
                item->setTextAlignment(1, Qt::AlignRight);
            }
            // The counter advances for every account read, listed or not, so the bar follows the
            // rows of the query.
            PrgBar->setValue(++n);
        }
    } catch (const db::Error& e) {
        MsgBox(e.message() + QLatin1Char(' ') + QString::number(e.code()), vb::Information, QStringLiteral("Information message"));
    }
    PrgBar->setVisible(false);
    // The buttons are enabled only when something was listed. An empty result or a query error
    // leaves them as they were.
    if (LVWAct->topLevelItemCount() > 0) {
        CmdPreVw->setEnabled(true);
        CmdPrint->setEnabled(true);
    }
    CmdShow->setEnabled(false);
}

// Stores the ticked rows as one run of RemLet. Returns false when there is no run or the write
// throws, so the callers print only after a successful write.
bool RptRmndLtr::writeRun()
{
    if (!run_) return false;
    PrgBar->setVisible(true);
    PrgBar->setMaximum(std::max(1, LVWAct->topLevelItemCount()));
    PrgBar->setValue(0);
    try {
        // Write supplies the run id that every inserted row carries, and printLetters later
        // selects exactly that id. With nothing ticked the run has no rows.
        run_->Write([this](long long id) {
            for (int i = 0; i < LVWAct->topLevelItemCount(); ++i) {
                const QTreeWidgetItem* it = LVWAct->topLevelItem(i);
                if (ListView::IsChecked(it))
                    cnWork_->Execute(QStringLiteral("INSERT INTO RemLet (RemLetId, ActId, DrBal) VALUES (?, ?, ?)"),
                                     {id, it->text(2).toLongLong(), db::Val(it->text(1))});
                // The bar moves for each row visited, ticked or not. Its maximum is the row count,
                // at least 1 so an empty list still has a valid range.
                PrgBar->setValue(i + 1);
            }
        });
    } catch (const db::Error& e) {
        // The bar is hidden on both exits so an error does not leave it showing.
        PrgBar->setVisible(false);
        tellError(e.message() + QLatin1Char(' ') + QString::number(e.code()));
        return false;
    }
    PrgBar->setVisible(false);
    return true;
}

// Refills the shared report control for the current run and sends it to the given destination,
// report::ToPrinter or report::ToWindow.
void RptRmndLtr::printLetters(int destination)
{
    const WorkContext& c = Ctx();
    static const char* const files[] = {"RptRemLet.Rpt", "RptRemLetPlain.Rpt", "RptRemLet5X6.Rpt"};
    // The paper box's item data, 1 to 3, picks the template. "On Plain Paper (A4)" carries 2, so
    // files[1], RptRemLetPlain.Rpt, is used. The clamp keeps any other value inside the table.
    const int paper = static_cast<int>(kit::ItemData(CboPpr, CboPpr->currentIndex()));
    // Reset clears what the previous print left on the control before the fields are set again.
    CR.Reset();
    CR.ReportFileName = c.InFolder(QString::fromLatin1(files[std::clamp(paper, 1, 3) - 1]));
    CR.WindowState = 2;
    // The selection limits the letters to the rows writeRun stored under the current run id, so
    // earlier runs in RemLet are not printed.
    CR.SelectionFormula = QStringLiteral("{RemLet.RemLetId} = ") + QString::number(run_->Id());
    CR.Destination = destination;
    CR.Password = QString(QChar(10)) + c.strDbPwd;
    // The templates read RemLet, then the debtor's account and address.
    CR.DataFiles(0) = c.strDataWorkDb;
    CR.DataFiles(1) = c.strMstDb;
    CR.DataFiles(2) = c.strMstDb;
    // Formulas 1 to 7 carry the company's letterhead fields, each quoted by report::Quote. Formula
    // 8 passes the as-on date in the same dd-MM-yyyy form the date box shows.
    CR.Formulas(1) = QStringLiteral("CompName= ") + report::Quote(c.strCompName);
    CR.Formulas(2) = QStringLiteral("CompAdd1= ") + report::Quote(c.strCompAdd1);
    CR.Formulas(3) = QStringLiteral("CompAdd2= ") + report::Quote(c.strCompAdd2);
    CR.Formulas(4) = QStringLiteral("CompCity= ") + report::Quote(c.strCompCity);
    CR.Formulas(5) = QStringLiteral("CompPin= ") + report::Quote(c.strCompPin);
    CR.Formulas(6) = QStringLiteral("CompState= ") + report::Quote(c.strCompState);
    CR.Formulas(7) = QStringLiteral("CompPhone=") + report::Quote(c.strCompPhone + QStringLiteral(" / ") + c.strCompPhone2);
    CR.Formulas(8) = QStringLiteral("OnDate = ") + report::Quote(DTPDate->date().toString(QStringLiteral("dd-MM-yyyy")));
    const int rc = CR.PrintReport();
    // A cancelled print is not reported. Any other non-OK code goes to tellError with the
    // control's last error text.
    if (rc != report::kOk && rc != report::kErrCancelled) tellError(CR.LastError() + QLatin1Char(' ') + QString::number(rc));
}

void RptRmndLtr::CmdPrint_Click()
{
    // Print and preview share one path and differ only in destination. Nothing prints unless
    // writeRun returned true.
    if (writeRun()) printLetters(report::ToPrinter);
}

void RptRmndLtr::CmdPreVw_Click()
{
    if (writeRun()) printLetters(report::ToWindow);
}
