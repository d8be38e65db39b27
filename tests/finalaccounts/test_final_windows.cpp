// The final-accounts dialogs and screens driven as a user drives them, and
// the four templates rendered to PDF.
#include "FinalFixture.h"
#include "support/Layout.h"
#include "support/TextOutput.h"

#include "common/LibFun01.h"
#include "common/mdlRptFun.h"
#include "finalaccounts/FrmPNL.h"
#include "finalaccounts/FrmSchedule.h"
#include "finalaccounts/RptBS.h"
#include "finalaccounts/RptPNL.h"
#include "finalaccounts/RptSchedule.h"
#include "finalaccounts/frmTotBal.h"
#include "finalaccounts/rptTotBal.h"
#include "finalaccounts/ui_FinalPrinter.h"
#include "platform/print/Printers.h"
#include "platform/print/TextPrintFile.h"
#include "platform/report/Formula.h"
#include "platform/ui/Kit.h"
#include "platform/ui/Views.h"
#include "platform/ui/WindowRegistry.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTextEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace {

// Stands in for the accounts browser where it is not built: records what
// the drill-down wrote.
class TallyStub : public QWidget {
    Q_OBJECT
public:
    // The stub takes the name the drill-down opens and holds line edits with the names the
    // drill-down writes into, so field() can read back what was sent.
    TallyStub()
    {
        setObjectName(QStringLiteral("frmActTally"));
        for (const char* n : {"txtAct(0)", "txtAct(1)", "txtActGrp"}) {
            auto* e = new QLineEdit(this);
            e->setObjectName(QString::fromLatin1(n));
        }
    }
    // Made invokable so it can be reached by name through the meta-object. Each call adds one; the
    // drill-down test expects 2 after its two drill-downs.
    Q_INVOKABLE void DecideDisp() { ++calls; }
    int calls = 0;
};

// Reads the text of the line edit with this object name among w's children.
QString field(QWidget* w, const char* name) { return w->findChild<QLineEdit*>(QString::fromLatin1(name))->text(); }

// Collects column col of every top-level row in display order. It is used both to check rows and
// to compare the rows before and after a close.
QStringList rowTexts(ListView* lvw, int col)
{
    QStringList out;
    for (int i = 0; i < lvw->topLevelItemCount(); ++i) out << lvw->topLevelItem(i)->text(col);
    return out;
}

// Compares trimmed text because row names carry leading indent blanks. Returns -1 when no row
// matches, so callers assert on the result before using it as an index.
int findRow(ListView* lvw, int col, const QString& text)
{
    for (int i = 0; i < lvw->topLevelItemCount(); ++i)
        if (lvw->topLevelItem(i)->text(col).trimmed() == text) return i;
    return -1;
}

} // namespace

class FinalWindows : public FinalTest {
protected:
    // Registers the stub only when no browser window is registered under that name yet. It also
    // replaces the print runner: each command line is recorded in sent and reported as success
    // with exit code 0, so no real printer is used.
    void SetUp() override
    {
        FinalTest::SetUp();
        if (!kit::IsRegistered(QStringLiteral("frmActTally")))
            kit::RegisterWindow(QStringLiteral("frmActTally"), [] { return static_cast<QWidget*>(new TallyStub()); });
        printers::SetRunner([this](const QString& program, const QStringList& args) {
            sent << program + QLatin1Char(' ') + args.join(QLatin1Char(' '));
            return printers::RunResult{true, 0, {}};
        });
    }
    // Closes every open window before the fixture's own teardown, and resets the runner to its
    // default by passing an empty function.
    void TearDown() override
    {
        for (QWidget* w : kit::OpenChildren()) w->close();
        printers::SetRunner({});
        FinalTest::TearDown();
    }
    // Opens a window by its registered name. The cast yields null when the window is not of type
    // W, so callers assert on it.
    template <class W> W* open(const char* name) { return qobject_cast<W*>(kit::OpenWindow(QString::fromLatin1(name))); }
    // Sets the box to the year-end date kept in the context, the date the expected totals in these
    // tests are for.
    static void setYearEnd(DateBox* box) { box->setDate(Ctx().OldToDt); }
    QStringList sent;
};

// The trial balance's drill-down opens the accounts browser only for a user
// granted "Accounts Info": the browser shows every ledger.
TEST_F(FinalWindows, TrialBalanceDrillDownNeedsTheAccountsInfoRight)
{
    // Runs once without and once with the mnuActTally1 right. Each pass logs in afresh, clears the
    // message boxes and opens its own dialog.
    for (const bool withInfo : {false, true}) {
        LogInClerk(withInfo ? QStringList{QStringLiteral("mnuTB1"), QStringLiteral("mnuActTally1")} : QStringList{QStringLiteral("mnuTB1")});
        boxes.Clear();
        auto* dlg = open<rptTotBal>("rptTotBal");
        ASSERT_TRUE(dlg);
        setYearEnd(dlg->DTPFrDt);
        QTest::mouseClick(dlg->cmdOk, Qt::LeftButton);
        auto* scr = qobject_cast<frmTotBal*>(kit::FindOpen(QStringLiteral("frmTotBal")));
        ASSERT_TRUE(scr);
        ListView* lvw = scr->lvwTotBal;
        lvw->setFocus();
        // The row after the "Bank Accounts" heading is the Bank account row, so Enter is pressed
        // on an account and not on a heading.
        lvw->setCurrentItem(lvw->topLevelItem(findRow(lvw, 0, QStringLiteral("Bank Accounts")) + 1));
        QTest::keyClick(lvw, Qt::Key_Return);
        if (withInfo) {
            EXPECT_NE(kit::FindOpen(QStringLiteral("frmActTally")), nullptr);
            EXPECT_TRUE(boxes.Shown().empty()) << boxes.Texts().join('|').toStdString();
        } else {
            EXPECT_EQ(kit::FindOpen(QStringLiteral("frmActTally")), nullptr);
            EXPECT_EQ(boxes.Texts(), QStringList{QStringLiteral("You have no right to \"Accounts Info\". Please ask the super user to grant it.")});
        }
        // The windows are deleted and not just closed, so that FindOpen in the next pass cannot
        // find this pass's screen or browser.
        for (QWidget* w : kit::OpenChildren()) delete w;
    }
}

TEST_F(FinalWindows, TrialBalanceScreenRowsTotalsAndDrillDown)
{
    auto* dlg = open<rptTotBal>("rptTotBal");
    ASSERT_TRUE(dlg);
    setYearEnd(dlg->DTPFrDt);
    EXPECT_FALSE(dlg->txtFileName->isEnabled());
    QTest::mouseClick(dlg->cmdOk, Qt::LeftButton);
    auto* scr = qobject_cast<frmTotBal*>(kit::FindOpen(QStringLiteral("frmTotBal")));
    ASSERT_TRUE(scr);
    ListView* lvw = scr->lvwTotBal;
    // The names are kept so the end of the test can show the screen still holds the same rows
    // after the dialog closes.
    const QStringList names = rowTexts(lvw, 0);
    // Grouped accounts under their heading with a total row, then the account without a group, then the grand total.
    const int bankHead = findRow(lvw, 0, QStringLiteral("Bank Accounts"));
    ASSERT_GE(bankHead, 0);
    EXPECT_EQ(lvw->topLevelItem(bankHead + 1)->text(0).trimmed(), QStringLiteral("Bank"));
    EXPECT_EQ(lvw->topLevelItem(bankHead + 1)->text(1), QStringLiteral("35000.00Dr"));
    EXPECT_EQ(lvw->topLevelItem(bankHead + 2)->text(0).trimmed(), QStringLiteral("Total(Bank Accounts)"));
    // The heading row's key carries group 3. The drill-down from the heading later writes the same
    // group into txtActGrp as "3".
    EXPECT_EQ(ListView::Key(lvw->topLevelItem(bankHead)), QStringLiteral("G3"));
    const int loose = findRow(lvw, 0, QStringLiteral("Loose"));
    ASSERT_GT(loose, bankHead);
    EXPECT_EQ(lvw->topLevelItem(loose)->text(2), QStringLiteral("3000.00Cr"));
    // The grand total row is the last one: 134000.00 on the debit side and 134000.00 on the credit
    // side, so the balance tallies.
    QTreeWidgetItem* last = lvw->topLevelItem(lvw->topLevelItemCount() - 1);
    // The caption at the right of its column whatever the font: no blanks push it there.
    EXPECT_EQ(last->text(0), QStringLiteral("Total Amount :"));
    EXPECT_TRUE(last->textAlignment(0) & Qt::AlignRight);
    EXPECT_EQ(last->text(1), QStringLiteral("134000.00Dr"));
    EXPECT_EQ(last->text(2), QStringLiteral("134000.00Cr"));
    // Every row, the grand total among them, shows whole.
    EXPECT_EQ(CutCells(lvw), QStringList());
    EXPECT_EQ(CutTexts(scr), QStringList());

    // Enter on an account row opens its months; on a group heading the group's accounts.
    lvw->setFocus();
    // From an account row the drill-down writes "YER" with the account's id and its group 3. From
    // the heading row it writes "ACT" with the group alone.
    lvw->setCurrentItem(lvw->topLevelItem(bankHead + 1));
    QTest::keyClick(lvw, Qt::Key_Return);
    QWidget* tally = kit::FindOpen(QStringLiteral("frmActTally"));
    ASSERT_TRUE(tally);
    EXPECT_EQ(field(tally, "txtAct(0)"), QStringLiteral("YER"));
    EXPECT_EQ(field(tally, "txtAct(1)"), QString::number(Bank));
    EXPECT_EQ(field(tally, "txtActGrp"), QStringLiteral("3"));
    lvw->setCurrentItem(lvw->topLevelItem(bankHead));
    scr->DrillDown();
    EXPECT_EQ(field(tally, "txtAct(0)"), QStringLiteral("ACT"));
    EXPECT_EQ(field(tally, "txtActGrp"), QStringLiteral("3"));
    // The call count can be checked only when the registered browser is the stub.
    if (auto* stub = qobject_cast<TallyStub*>(tally)) {
        EXPECT_EQ(stub->calls, 2);
    }

    // Closing the dialog removes its run; the screen keeps its rows.
    dlg->close();
    // Closing the dialog deletes its run's TBStd rows, yet the screen's list is unchanged because
    // it holds its own copies of the texts.
    EXPECT_EQ(GetValue(work, QStringLiteral("SELECT COUNT(*) FROM TBStd")).toInt(), 0);
    EXPECT_EQ(rowTexts(lvw, 0), names);
}

TEST_F(FinalWindows, TrialBalanceTextToPrinterAndFile)
{
    auto* dlg = open<rptTotBal>("rptTotBal");
    setYearEnd(dlg->DTPFrDt);
    dlg->optPrinter->setChecked(true);
    EXPECT_TRUE(dlg->OptA4->isEnabled());
    // Checking the start-page box enables the page number. OK with the number left empty stops
    // with "Enter Page No." and sends nothing, yet TBStd already has rows, so the rows are built
    // before the page number is checked.
    dlg->chSelPg->setChecked(true);
    EXPECT_TRUE(dlg->txtPgNo->isEnabled());
    QTest::mouseClick(dlg->cmdOk, Qt::LeftButton);
    ASSERT_EQ(boxes.Texts(), QStringList{QStringLiteral("Enter Page No.")});
    EXPECT_TRUE(sent.isEmpty());
    EXPECT_GT(GetValue(work, QStringLiteral("SELECT COUNT(*) FROM TBStd")).toInt(), 0) << "the rows are built first";

    // A start page past the last sends nothing and says so.
    boxes.Clear();
    // The text has fewer than four pages here. The run stops with one message naming page 4, and
    // sent stays empty.
    dlg->txtPgNo->setText(QStringLiteral("4"));
    QTest::mouseClick(dlg->cmdOk, Qt::LeftButton);
    EXPECT_TRUE(sent.isEmpty());
    ASSERT_EQ(boxes.Texts().size(), 1);
    EXPECT_TRUE(boxes.Texts()[0].contains(QStringLiteral("no page 4")));

    boxes.Clear();
    dlg->chSelPg->setChecked(false);
    QTest::mouseClick(dlg->cmdOk, Qt::LeftButton);
    // Printing everything sends one command whose last argument is the TotBal.txt print file. That
    // file holds the grand totals side by side.
    ASSERT_EQ(sent.size(), 1);
    const QString path = TextPrintPath(QStringLiteral("TotBal.txt"));
    EXPECT_TRUE(sent[0].endsWith(QStringLiteral("/TotBal.txt"))) << sent[0].toStdString();
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().contains("134000.00      134000.00"));

    // File: an empty name is refused, a name writes the layout into the export folder.
    boxes.Clear();
    dlg->optFile->setChecked(true);
    EXPECT_TRUE(dlg->txtFileName->isEnabled());
    QTest::mouseClick(dlg->cmdOk, Qt::LeftButton);
    EXPECT_EQ(boxes.Texts(), QStringList{QStringLiteral("Please enter correct file name.")});
    // A name such as this one is refused with a message containing "refused", and no file is
    // written.
    dlg->txtFileName->setText(QStringLiteral("KVDATF.MDB"));
    boxes.Clear();
    QTest::mouseClick(dlg->cmdOk, Qt::LeftButton);
    ASSERT_EQ(boxes.Texts().size(), 1);
    EXPECT_TRUE(boxes.Texts()[0].contains(QStringLiteral("refused")));
    dlg->txtFileName->setText(QStringLiteral("tb.txt"));
    boxes.Clear();
    QTest::mouseClick(dlg->cmdOk, Qt::LeftButton);
    // The file goes into the dialog's effective export folder under the name typed.
    QFile out(dlg->Cr.EffectiveExportFolder() + QStringLiteral("/tb.txt"));
    ASSERT_TRUE(out.open(QIODevice::ReadOnly));
    EXPECT_TRUE(out.readAll().contains("Trial Balance As on Date :"));
    // sent still holds only the one command from the printer run above.
    EXPECT_EQ(sent.size(), 1) << "a file is not sent to the printer";
}

// File output goes where a person finds it: the documents folder (made when
// missing) while the company names no folder of its own, never the program
// folder; the full path is told; a text layout never gets a ".pdf" name; a
// link to a data file is not written through; a refused name leaves OK usable.
TEST_F(FinalWindows, FilesGoToTheDocumentsFolderAsTextAndNeverThroughALink)
{
    // With no company folder set, strLocFldr equals the program folder. The Documents folder is
    // asserted absent beforehand, so the test also proves it is created.
    SetLocalFolder(Ctx().NewId);   // no company folder: the text print files' place is the program folder
    ASSERT_EQ(Ctx().strLocFldr, Ctx().ProgramFolder);
    const QString docs = QDir::homePath() + QStringLiteral("/Documents");
    ASSERT_FALSE(QDir(docs).exists());
    // Clears the boxes, picks file output, types the name and presses OK, as a user would.
    auto fileOut = [&](FinalDialog* dlg, const QString& name) {
        boxes.Clear();
        dlg->optFile->setChecked(true);
        dlg->txtFileName->setText(name);
        QTest::mouseClick(dlg->cmdOk, Qt::LeftButton);
    };

    auto* tb = open<rptTotBal>("rptTotBal");
    setYearEnd(tb->DTPFrDt);
    // The name "tb" has no extension; the file written is tb.txt in Documents, and nothing is
    // written to the program folder.
    fileOut(tb, QStringLiteral("tb"));
    EXPECT_TRUE(QFile::exists(docs + QStringLiteral("/tb.txt")));
    EXPECT_FALSE(QFile::exists(Ctx().InFolder(QStringLiteral("tb.txt"))));
    EXPECT_EQ(boxes.Texts(), QStringList{QStringLiteral("The report is written to the file ") + docs + QStringLiteral("/tb.txt.")});

    // A link in the output folder to the system database is refused; the database is unchanged.
    QFile sys(Ctx().strSysDb);
    ASSERT_TRUE(sys.open(QIODevice::ReadOnly));
    const QByteArray before = sys.readAll();
    sys.close();
    // The link sits in the output folder under a plain text name and points at the system
    // database.
    ASSERT_TRUE(QFile::link(Ctx().strSysDb, docs + QStringLiteral("/link.txt")));
    fileOut(tb, QStringLiteral("link.txt"));
    ASSERT_EQ(boxes.Texts().size(), 1);
    EXPECT_TRUE(boxes.Texts()[0].contains(QStringLiteral("data file"))) << boxes.Texts()[0].toStdString();
    ASSERT_TRUE(sys.open(QIODevice::ReadOnly));
    EXPECT_EQ(sys.readAll(), before);
    sys.close();

    // The schedule writes text: a ".pdf" name is refused and OK stays usable.
    auto* sch = open<RptSchedule>("RptSchedule");
    // The property presets group 40, so the dialog needs no group chosen by the user.
    sch->setProperty("lngActGrpId", 40);
    setYearEnd(sch->DTPFrDt);
    fileOut(sch, QStringLiteral("sched.pdf"));
    ASSERT_EQ(boxes.Texts().size(), 1);
    EXPECT_TRUE(boxes.Texts()[0].contains(QStringLiteral("\".txt\""))) << boxes.Texts()[0].toStdString();
    EXPECT_FALSE(QFile::exists(docs + QStringLiteral("/sched.pdf")));
    EXPECT_TRUE(sch->cmdOk->isEnabled());
    fileOut(sch, QStringLiteral("sched.txt"));
    EXPECT_TRUE(QFile::exists(docs + QStringLiteral("/sched.txt")));
    // After one successful output OK is disabled, so a dialog makes only one schedule each time it
    // is opened.
    EXPECT_FALSE(sch->cmdOk->isEnabled());   // one schedule an opening

    // The company's own folder, once set, takes the files.
    Ctx().strLocFldr = file(QStringLiteral("reports"));
    fileOut(tb, QStringLiteral("tb2.txt"));
    EXPECT_TRUE(QFile::exists(file(QStringLiteral("reports/tb2.txt"))));
}

TEST_F(FinalWindows, ScheduleDialogNeedsAGroupAndMakesOneRun)
{
    auto* dlg = open<RptSchedule>("RptSchedule");
    setYearEnd(dlg->DTPFrDt);
    // OK without a group gives the message and builds no TBStd rows.
    QTest::mouseClick(dlg->cmdOk, Qt::LeftButton);
    EXPECT_EQ(boxes.Texts(), QStringList{QStringLiteral("Select Account Group.")});
    EXPECT_EQ(GetValue(work, QStringLiteral("SELECT COUNT(*) FROM TBStd")).toInt(), 0);
    dlg->close();

    // The outstanding list of debtors: group preset, group row hidden.
    auto* deb = open<RptSchedule>("RptSchedule");
    deb->setProperty("lngActGrpId", 40);
    // With the group preset, the code box is hidden, and the window title becomes the start of the
    // screen heading.
    deb->setWindowTitle(QStringLiteral("Outstanding List - Customers"));
    EXPECT_TRUE(deb->txtActCode->isHidden());
    setYearEnd(deb->DTPFrDt);
    QTest::mouseClick(deb->cmdOk, Qt::LeftButton);
    EXPECT_FALSE(deb->cmdOk->isEnabled());
    auto* scr = qobject_cast<FrmSchedule*>(kit::FindOpen(QStringLiteral("FrmSchedule")));
    ASSERT_TRUE(scr);
    EXPECT_TRUE(scr->lblHdng->text().startsWith(QStringLiteral("Outstanding List - Customers As on Date : ")));
    const QStringList rows = rowTexts(scr->lvwTotBal, 0);
    // There are five rows because group 40 holds a single account.
    ASSERT_EQ(rows.size(), 5);   // heading, account, group total, empty row, grand total
    EXPECT_EQ(rows[0], QStringLiteral("Customers"));
    EXPECT_EQ(scr->lvwTotBal->topLevelItem(1)->text(1), QStringLiteral("35000.00Dr"));
    // The grand total's credit side is 0.00Cr because the only account is a debtor of 35000.00.
    EXPECT_EQ(scr->lvwTotBal->topLevelItem(4)->text(2), QStringLiteral("0.00Cr"));
    EXPECT_EQ(CutCells(scr->lvwTotBal), QStringList());
}

TEST_F(FinalWindows, ScheduleGroupByNameAndCode)
{
    auto* dlg = open<RptSchedule>("RptSchedule");
    ASSERT_TRUE(QTest::qWaitForWindowActive(dlg));
    dlg->cmbActName->setFocus();
    // The name is checked when the focus leaves the combo box, which is why the focus is moved to
    // the date box.
    dlg->cmbActName->setCurrentText(QStringLiteral("no such group"));
    dlg->DTPFrDt->setFocus();
    EXPECT_EQ(boxes.Texts(), QStringList{QStringLiteral("There is no Account Group with this name!")});
    // Matching ignores case and surrounding blanks: "  bank accounts " finds group 3 and fills its
    // code BANK.
    dlg->cmbActName->setCurrentText(QStringLiteral("  bank accounts "));
    dlg->DTPFrDt->setFocus();
    EXPECT_EQ(dlg->ChosenGroup(), 3);
    EXPECT_EQ(dlg->txtActCode->text(), QStringLiteral("BANK"));
    dlg->txtActCode->setFocus();
    // A code typed in lower case still finds its group: "sup" gives group 41 and fills the name
    // Suppliers.
    dlg->txtActCode->setText(QStringLiteral("sup"));
    dlg->DTPFrDt->setFocus();
    EXPECT_EQ(dlg->ChosenGroup(), 41);
    EXPECT_EQ(dlg->cmbActName->currentText(), QStringLiteral("Suppliers"));
}

TEST_F(FinalWindows, DialogCaptionsAreNotCut)
{
    const char* names[] = {"rptTotBal", "RptSchedule", "RptPNL", "RptBS"};
    for (const char* name : names) {
        auto* dlg = open<QWidget>(name);
        ASSERT_NE(dlg, nullptr) << name;
        for (QWidget* w : dlg->findChildren<QWidget*>()) {
            // Push buttons keep a minimum width of their own; labels and options show their text in full.
            if (!w->isVisible() || !(qobject_cast<QLabel*>(w) || qobject_cast<QRadioButton*>(w) || qobject_cast<QCheckBox*>(w)))
                continue;
            // A size hint wider than the widget means its text would be cut.
            EXPECT_LE(w->sizeHint().width(), w->width()) << name << ": " << w->objectName().toStdString() << " "
                                                         << w->property("text").toString().toStdString();
        }
        dlg->close();
    }
}

TEST_F(FinalWindows, ScheduleGroupListDropsDownWhenTheFocusArrives)
{
    auto* dlg = open<RptSchedule>("RptSchedule");
    ASSERT_TRUE(QTest::qWaitForWindowActive(dlg));
    dlg->txtActCode->setFocus();
    QTest::keyClick(dlg->txtActCode, Qt::Key_Tab);
    // The drop-down is opened through events that are handled later, so the loop lets them run
    // before the list is checked.
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
    ASSERT_TRUE(dlg->cmbActName->view()->isVisible());
    // A name chosen from the list with Enter fills the group's code.
    QTest::keyClick(dlg->cmbActName->view(), Qt::Key_End);
    QTest::keyClick(dlg->cmbActName->view(), Qt::Key_Return);
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
    EXPECT_FALSE(dlg->cmbActName->view()->isVisible());
    EXPECT_FALSE(dlg->cmbActName->currentText().isEmpty());
}

TEST_F(FinalWindows, ProfitAndLossScreenAndItsStockBoxes)
{
    // This stock row gives the dialog its opening and closing stock: 10000 and 12000, shown with
    // two decimals.
    comp->Execute(QStringLiteral("INSERT INTO StkSet (StkSetId, NewId, OldId, OpStkVal, ClStkVal) VALUES (1, 1, 1, 10000, 12000)"));
    auto* dlg = open<RptPNL>("RptPNL");
    EXPECT_EQ(dlg->TxtOpStk->text(), QStringLiteral("10000.00"));
    EXPECT_EQ(dlg->TxtClStk->text(), QStringLiteral("12000.00"));
    // A from date five days after the to date is refused before anything is built.
    dlg->DTPFrDt->setDate(F.addDays(5));
    dlg->DTPToDt->setDate(F.addDays(2));
    QTest::mouseClick(dlg->cmdOk, Qt::LeftButton);
    EXPECT_EQ(boxes.Texts(), QStringList{QStringLiteral("From Date can not be greater than To Date")});
    dlg->DTPFrDt->setDate(F);
    setYearEnd(dlg->DTPToDt);
    dlg->TxtClStk->setText(QStringLiteral("12000"));
    QTest::mouseClick(dlg->cmdOk, Qt::LeftButton);
    EXPECT_FALSE(dlg->cmdOk->isEnabled());
    // The progress text ends at the fifth of five steps once the run is complete.
    EXPECT_TRUE(dlg->picMsg->toPlainText().contains(QStringLiteral("Step 5 of 5...")));
    auto* scr = qobject_cast<FrmPNL*>(kit::FindOpen(QStringLiteral("FrmPNL")));
    ASSERT_TRUE(scr);
    EXPECT_EQ(scr->strPLBS, QStringLiteral("PNL"));
    // Its title and heading read as text, each with one "&".
    EXPECT_EQ(scr->windowTitle(), QStringLiteral("Profit & Loss Amount"));
    EXPECT_TRUE(scr->lblHdng->text().startsWith(QStringLiteral("  Profit & Loss Amount   From "))) << scr->lblHdng->text().toStdString();
    for (const QString& cut : CutTexts(scr)) ADD_FAILURE() << cut.toStdString();
    ListView* lvw = scr->LvwPNL;
    const int gp = findRow(lvw, 0, QStringLiteral("Gross Profit"));
    ASSERT_GE(gp, 0);
    // Gross profit is 27000.00, and the row below it holds the trading account's totals of
    // 82000.00.
    EXPECT_EQ(lvw->topLevelItem(gp)->text(1), QStringLiteral("27000.00"));
    EXPECT_EQ(lvw->topLevelItem(gp + 1)->text(1), QStringLiteral("82000.00"));
    EXPECT_EQ(lvw->topLevelItem(gp + 3)->text(2), QStringLiteral("Gross Profit"));
    const int np = findRow(lvw, 0, QStringLiteral("Net Profit"));
    ASSERT_GT(np, gp);
    // Net profit is 22000.00, and the row below it shows 28000.00 on both sides.
    EXPECT_EQ(lvw->topLevelItem(np)->text(1), QStringLiteral("22000.00"));
    EXPECT_EQ(lvw->topLevelItem(np + 1)->text(1), QStringLiteral("28000.00"));
    EXPECT_EQ(lvw->topLevelItem(np + 1)->text(3), QStringLiteral("28000.00"));
    const int purch = findRow(lvw, 0, QStringLiteral("Purchase Accounts"));
    EXPECT_EQ(lvw->topLevelItem(purch)->text(1), QStringLiteral("40000.00 Dr"));
    EXPECT_EQ(lvw->topLevelItem(purch)->text(2), QStringLiteral("Sales Accounts"));
    EXPECT_EQ(lvw->topLevelItem(purch)->text(3), QStringLiteral("70000.00 Cr"));
    // Running with the same closing stock leaves the stored ClStkVal at 12000.
    EXPECT_DOUBLE_EQ(GetValue(comp, QStringLiteral("SELECT ClStkVal FROM StkSet WHERE StkSetId = 1")).toDouble(), 12000);

    // Drill-down from a row with a left group and a right group.
    lvw->setCurrentItem(lvw->topLevelItem(purch));
    // The Purchase Accounts row has a left group and a right group. The choice list offers both,
    // and choosing the second opens Sales Accounts, group 6, with "ACT".
    scr->ShowStatementChoice();
    ASSERT_TRUE(scr->lstAct->isVisible());
    ASSERT_EQ(scr->lstAct->count(), 2);
    EXPECT_EQ(scr->lstAct->item(1)->text(), QStringLiteral("Sales Accounts"));
    scr->lstAct->setCurrentRow(1);
    scr->OpenStatementDrill();
    auto* tally = kit::FindOpen(QStringLiteral("frmActTally"));
    ASSERT_TRUE(tally);
    EXPECT_EQ(field(tally, "txtAct(0)"), QStringLiteral("ACT"));
    EXPECT_EQ(field(tally, "txtActGrp"), QStringLiteral("6"));
    // A fixed line offers nothing; Escape hides the list, a second closes the window.
    lvw->setCurrentItem(lvw->topLevelItem(0));   // opening stock
    scr->ShowStatementChoice();
    EXPECT_EQ(scr->lstAct->count(), 0);
    scr->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(scr));
    scr->lstAct->setFocus();
    // The first Escape only hides the list. The second, given to the statement list, closes the
    // whole screen.
    QTest::keyClick(scr->lstAct, Qt::Key_Escape);
    EXPECT_FALSE(scr->lstAct->isVisible());
    QTest::keyClick(scr->LvwPNL, Qt::Key_Escape);
    EXPECT_FALSE(kit::FindOpen(QStringLiteral("FrmPNL")));
}

TEST_F(FinalWindows, BalanceSheetScreenTalliesAndKeepsPartners)
{
    auto* dlg = open<RptBS>("RptBS");
    // The opening stock shows as "10000" without decimals, unlike the profit and loss dialog,
    // while the closing stock starts at "0.00".
    EXPECT_EQ(dlg->TxtOpStk->text(), QStringLiteral("10000"));   // account 14's opening, as it comes
    EXPECT_EQ(dlg->TxtClStk->text(), QStringLiteral("0.00"));
    setYearEnd(dlg->DTPFrDt);
    dlg->TxtClStk->setText(QStringLiteral("12000"));
    QTest::mouseClick(dlg->cmdOk, Qt::LeftButton);
    // The hidden box receives the net profit, 22000.00, the same amount the profit and loss shows.
    EXPECT_EQ(dlg->txtHidPNL->text(), QStringLiteral("22000.00"));
    auto* scr = qobject_cast<FrmPNL*>(kit::FindOpen(QStringLiteral("FrmBS")));
    ASSERT_TRUE(scr);
    ListView* lvw = scr->LvwPNL;
    QTreeWidgetItem* last = lvw->topLevelItem(lvw->topLevelItemCount() - 1);
    // Both sides of the last row total 85000.00, so the sheet tallies.
    EXPECT_EQ(last->text(1), QStringLiteral("85000.00"));
    EXPECT_EQ(last->text(3), QStringLiteral("85000.00"));
    EXPECT_EQ(lvw->topLevelItem(0)->text(0), QStringLiteral("Capital Account"));
    EXPECT_EQ(lvw->topLevelItem(0)->text(1), QStringLiteral("72000.00 Cr"));
    // A partner's capital account is listed under the Capital Account row, indented by four
    // blanks.
    EXPECT_EQ(lvw->topLevelItem(1)->text(0), QStringLiteral("    A 's Capital"));
    // The run leaves two StkSet1 rows and keeps OpStkVal at 10000.
    EXPECT_EQ(GetValue(comp, QStringLiteral("SELECT COUNT(*) FROM StkSet1")).toInt(), 2);
    EXPECT_DOUBLE_EQ(GetValue(comp, QStringLiteral("SELECT OpStkVal FROM StkSet")).toDouble(), 10000);

    // A partner line offers his account: it opens his months.
    lvw->setCurrentItem(lvw->topLevelItem(1));
    // A partner row offers the partner's own account; choosing it opens that account's months with
    // "YER" and the account id.
    scr->ShowStatementChoice();
    ASSERT_GE(scr->lstAct->count(), 1);
    EXPECT_EQ(scr->lstAct->item(0)->text(), QStringLiteral("A"));
    scr->lstAct->setCurrentRow(0);
    scr->OpenStatementDrill();
    auto* tally = kit::FindOpen(QStringLiteral("frmActTally"));
    ASSERT_TRUE(tally);
    EXPECT_EQ(field(tally, "txtAct(0)"), QStringLiteral("YER"));
    EXPECT_EQ(field(tally, "txtAct(1)"), QString::number(A));
    dlg->close();
    // Closing the dialog deletes the statement run's rows from both PLStd and PLStdDiff.
    EXPECT_EQ(GetValue(work, QStringLiteral("SELECT COUNT(*) FROM PLStd")).toInt() +
                  GetValue(work, QStringLiteral("SELECT COUNT(*) FROM PLStdDiff")).toInt(),
              0);
}

TEST_F(FinalWindows, TemplatesRenderTheRuns)
{
    // Each template is removed before copying because QFile::copy does not overwrite an existing
    // file; this keeps the copy current with the source templates.
    for (const char* t : {"RptTotBal.rpt", "RptSchedulePh.rpt", "RptPNL.rpt", "RptBS.rpt"}) {
        const QString name = QString::fromLatin1(t);
        QFile::remove(Ctx().InFolder(name));
        ASSERT_TRUE(QFile::copy(QStringLiteral(ORVELD_SOURCE_TEMPLATES "/") + name, Ctx().InFolder(name))) << t;
    }
    const WorkContext& c = Ctx();
    // Sets the template, file output and file name, plus formulas 0 to 2 for company, address and
    // city. It then renders the report and returns the text read back from the PDF in the export
    // folder.
    auto render = [&](report::ReportControl& cr, const QString& tpl, const QString& out) {
        cr.ReportFileName = c.InFolder(tpl);
        cr.Destination = report::ToFile;
        cr.PrintFileName = out;
        // The company name contains an apostrophe, so the check on it also covers the quoting done
        // by Quote.
        cr.Formulas(0) = QStringLiteral("CompName = ") + report::Quote(QStringLiteral("Ram's Traders"));
        cr.Formulas(1) = QStringLiteral("Address = ") + report::Quote(QStringLiteral("Mill Road"));
        cr.Formulas(2) = QStringLiteral("City = ") + report::Quote(QStringLiteral("Pune - 411001"));
        const int rc = cr.PrintReport();
        EXPECT_EQ(rc, 0) << cr.LastError().toStdString();
        return PdfText(cr.EffectiveExportFolder() + QLatin1Char('/') + out);
    };
    books::ReportRun tb(work, QStringLiteral("TBStd"), QStringLiteral("TBStdId"));
    ASSERT_TRUE(finalacc::BuildTrialBalance(tb, books(), yearEnd()));
    {
        report::ReportControl cr;
        // The selection formula limits the report to this run's id among any runs kept in TBStd.
        cr.SelectionFormula = QStringLiteral("{TBStd.TBStdId} = ") + QString::number(tb.Id());
        // Data file 0 is the work database; files 1 and 2 are both the master database.
        cr.DataFiles(0) = c.strDataWorkDb;
        cr.DataFiles(1) = c.strMstDb;
        cr.DataFiles(2) = c.strMstDb;
        cr.Formulas(3) = QStringLiteral("OnDate = '31/03/2027'");
        const QString text = render(cr, QStringLiteral("RptTotBal.rpt"), QStringLiteral("tb.pdf"));
        EXPECT_TRUE(text.contains(QStringLiteral("Ram's Traders"))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("Total : 134000.00 134000.00"))) << text.toStdString();
    }
    books::ReportRun sch(work, QStringLiteral("TBStd"), QStringLiteral("TBStdId"));
    ASSERT_TRUE(finalacc::BuildSchedule(sch, books(), 40, yearEnd()));
    {
        report::ReportControl cr;
        cr.SelectionFormula = QStringLiteral("{TBStd.TBStdId} = ") + QString::number(sch.Id());
        cr.DataFiles(0) = c.strDataWorkDb;
        for (int i = 1; i <= 3; ++i) cr.DataFiles(i) = c.strMstDb;
        cr.Formulas(3) = QStringLiteral("OnDate = '31/03/2027'");
        // The heading is passed in exactly as written here, and the check below looks for the same
        // spelling.
        cr.Formulas(4) = QStringLiteral("RptHdng = 'Scedule of Customers '");
        cr.Formulas(5) = QStringLiteral("FrmCall = '2'");
        const QString text = render(cr, QStringLiteral("RptSchedulePh.rpt"), QStringLiteral("sch.pdf"));
        EXPECT_TRUE(text.contains(QStringLiteral("Scedule of Customers As on 31/03/2027"))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("Debtor 35000.00"))) << text.toStdString();
    }
    finalacc::StatementRun pl(work);
    finalacc::BuildProfitAndLoss(pl, *comp, books(), F, yearEnd(), 10000, 12000, true);
    {
        report::ReportControl cr;
        // Both tables live in the work database and are joined on the run id, so rows from both
        // sides of this run print together.
        cr.SelectionFormula = QStringLiteral("{PLStd.PLStdId} = ") + QString::number(pl.Id()) +
                              QStringLiteral(" And {PLStd.PLStdId} = {PLStdDiff.PLStdId}");
        cr.DataFiles(0) = c.strDataWorkDb;
        cr.DataFiles(1) = c.strDataWorkDb;
        cr.Formulas(3) = QStringLiteral("OnDate = 'From 01/04/2026  To 31/03/2027'");
        const QString text = render(cr, QStringLiteral("RptPNL.rpt"), QStringLiteral("pl.pdf"));
        // These texts match the screen's figures: gross profit 27000.00 with totals of 82000.00,
        // and net profit 22000.00 with totals of 28000.00.
        EXPECT_TRUE(text.contains(QStringLiteral("Gross Profit c/d 27000.00"))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("82000.00 82000.00"))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("Gross Profit b/d 27000.00"))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("Net Profit 22000.00"))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("28000.00 28000.00"))) << text.toStdString();
    }
    finalacc::StatementRun bs(work);
    const double profit = finalacc::NetProfit(books(), F, yearEnd(), 10000, 12000);
    finalacc::WriteBalanceSheet(bs, *comp, books(), finalacc::LayBalanceSheet(books(), yearEnd(), profit, 12000, false), 10000,
                                12000, profit);
    {
        report::ReportControl cr;
        cr.SelectionFormula = QStringLiteral("{PLStd.PLStdId} = ") + QString::number(bs.Id()) +
                              QStringLiteral(" And {PLStd.PLStdId} = {PLStdDiff.PLStdId}");
        cr.DataFiles(0) = c.strDataWorkDb;
        cr.DataFiles(1) = c.strDataWorkDb;
        cr.Formulas(3) = QStringLiteral("OnDate = '31/03/2027'");
        // The period's profit reaches the template as a formula written through PlainNumber.
        cr.Formulas(4) = QStringLiteral("CurDiff = ") + finalacc::PlainNumber(profit);
        const QString text = render(cr, QStringLiteral("RptBS.rpt"), QStringLiteral("bs.pdf"));
        EXPECT_TRUE(text.contains(QStringLiteral("Total 85000.00"))) << text.toStdString();
        // 85000.00 must appear exactly twice, once as each side's total.
        EXPECT_EQ(text.count(QStringLiteral("85000.00")), 2) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("Profit of the period: 22000.00"))) << text.toStdString();
    }
}

TEST_F(FinalWindows, TrialBalanceWindowModeAndThePrinterObject)
{
    // The template is removed, so window mode reports the missing file with its full path under
    // the "Informative message" title.
    QFile::remove(Ctx().InFolder(QStringLiteral("RptTotBal.rpt")));
    auto* dlg = open<rptTotBal>("rptTotBal");
    setYearEnd(dlg->DTPFrDt);
    dlg->optPrinter->setChecked(true);
    dlg->optWinMode->setChecked(true);
    EXPECT_FALSE(dlg->OptA4->isEnabled());
    QTest::mouseClick(dlg->cmdOk, Qt::LeftButton);
    ASSERT_EQ(boxes.Texts().size(), 1);
    EXPECT_EQ(boxes.Texts()[0], QStringLiteral("Following file not found.\n\n") + Ctx().InFolder(QStringLiteral("RptTotBal.rpt")));
    EXPECT_EQ(boxes.Titles()[0], QStringLiteral("Informative message"));

    // The printer-object drawing of the run, into a PDF file.
    const QString pdf = Ctx().InFolder(QStringLiteral("tb_printer.pdf"));
    // The printer object draws into a PDF file. The dialog's work database and run id are still
    // valid because the dialog stays open.
    printers::WindowPrinter pr(pdf);
    ASSERT_TRUE(finalacc::PrintBalanceOnPrinter(pr, *dlg->Work(), *mst, dlg->lngTBWrkId, yearEnd()));
    const QString text = PdfText(pdf);
    EXPECT_TRUE(text.contains(QStringLiteral("Trial Balance As On Date :") + yearEnd().toString(QStringLiteral("dd/MM/yyyy"))))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Total : 134000.00 134000.00"))) << text.toStdString();
}

TEST_F(FinalWindows, ProfitAndLossTextToThePrinterAndAFailedSend)
{
    auto* dlg = open<RptPNL>("RptPNL");
    setYearEnd(dlg->DTPToDt);
    // Calculating stock with no products gives 0.00 for both opening and closing stock.
    QTest::mouseClick(dlg->cmdCal, Qt::LeftButton);   // no products: nothing in stock
    EXPECT_EQ(dlg->TxtOpStk->text(), QStringLiteral("0.00"));
    EXPECT_EQ(dlg->TxtClStk->text(), QStringLiteral("0.00"));
    dlg->optPrinter->setChecked(true);
    // This runner records the command but reports exit code 1 with an error text. The user is told
    // the text could not be sent, while PNL.txt is still written and holds the statement.
    printers::SetRunner([this](const QString& program, const QStringList& args) {
        sent << program + QLatin1Char(' ') + args.join(QLatin1Char(' '));
        return printers::RunResult{true, 1, QStringLiteral("printer offline")};
    });
    QTest::mouseClick(dlg->cmdOk, Qt::LeftButton);
    ASSERT_EQ(sent.size(), 1);
    EXPECT_TRUE(sent[0].endsWith(QStringLiteral("/PNL.txt"))) << sent[0].toStdString();
    ASSERT_EQ(boxes.Texts().size(), 1);
    EXPECT_TRUE(boxes.Texts()[0].contains(QStringLiteral("could not be sent"))) << boxes.Texts()[0].toStdString();
    QFile f(TextPrintPath(QStringLiteral("PNL.txt")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().contains("Net Profit"));
}

TEST_F(FinalWindows, SchedulePreviewWithPhoneNumbers)
{
    // A fresh template copy is needed because the preview renders from the company folder.
    QFile::remove(Ctx().InFolder(QStringLiteral("RptSchedulePh.rpt")));
    ASSERT_TRUE(QFile::copy(QStringLiteral(ORVELD_SOURCE_TEMPLATES "/RptSchedulePh.rpt"), Ctx().InFolder(QStringLiteral("RptSchedulePh.rpt"))));
    auto* dlg = open<RptSchedule>("RptSchedule");
    dlg->setProperty("lngActGrpId", 40);
    setYearEnd(dlg->DTPFrDt);
    dlg->ChkPhone->setChecked(true);
    dlg->optPreview->setChecked(true);
    QTest::mouseClick(dlg->cmdOk, Qt::LeftButton);
    EXPECT_TRUE(boxes.Texts().isEmpty()) << boxes.Texts().join(QLatin1Char('|')).toStdString();
    // Checking the phone box selects the template with phone numbers and sets formula 5 to FrmCall
    // '2'. The window title is "Schedule" because the group is chosen in this dialog, not preset
    // with a title.
    EXPECT_TRUE(dlg->Cr.ReportFileName.endsWith(QStringLiteral("RptSchedulePh.rpt")));
    EXPECT_EQ(dlg->Cr.LastErrorNumber(), 0);
    EXPECT_EQ(dlg->Cr.Formulas(5), QStringLiteral("FrmCall = '2'"));
    EXPECT_EQ(dlg->Cr.WindowTitle, QStringLiteral("Schedule"));   // the group is the dialog's own here
    EXPECT_FALSE(dlg->cmdOk->isEnabled());
}

// Every control of the schedule dialog takes the focus by Tab in its order:
// the date, the phone numbers, the group by code and by name, the destinations.
TEST_F(FinalWindows, ScheduleTabOrderReachesEveryControl)
{
    auto* dlg = open<RptSchedule>("RptSchedule");
    ASSERT_TRUE(QTest::qWaitForWindowActive(dlg));
    dlg->DTPFrDt->setFocus();
    QStringList order;
    // Four Tabs are pressed from the date box. A list that drops down is hidden so the next Tab
    // goes to the dialog. The focus can land on an unnamed inner widget, so the loop walks up to
    // the nearest named parent.
    for (int i = 0; i < 4; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        if (dlg->cmbActName->view()->isVisible()) dlg->cmbActName->hidePopup();
        QWidget* f = QApplication::focusWidget();
        while (f && f->objectName().isEmpty()) f = f->parentWidget();
        order << (f ? f->objectName() : QString());
    }
    EXPECT_EQ(order, QStringList({"ChkPhone", "txtActCode", "cmbActName", "optScreen"}));
}

// The group list never traps the keyboard: Tab passes through the list
// that dropped down (taking the group it stands on) to the next control,
// and Escape closes the list alone, not the dialog.
TEST_F(FinalWindows, ScheduleGroupListLetsTabThroughAndEscapeClosesOnlyTheList)
{
    auto* dlg = open<RptSchedule>("RptSchedule");
    ASSERT_TRUE(QTest::qWaitForWindowActive(dlg));
    auto settle = [] {
        for (int i = 0; i < 3; ++i) QApplication::processEvents();
    };
    dlg->txtActCode->setFocus();
    QTest::keyClick(dlg->txtActCode, Qt::Key_Tab);
    settle();
    ASSERT_TRUE(dlg->cmbActName->view()->isVisible());
    // Escape with the list down closes only the list. The dialog stays open and registered, and
    // the focus stays on the combo box.
    QTest::keyClick(dlg->cmbActName->view(), Qt::Key_Escape);
    settle();
    EXPECT_FALSE(dlg->cmbActName->view()->isVisible());
    EXPECT_TRUE(dlg->isVisible());
    EXPECT_EQ(kit::FindOpen(QStringLiteral("RptSchedule")), dlg);
    EXPECT_TRUE(dlg->cmbActName->hasFocus());
    // Back and in again: the list drops; Tab takes its group and goes on.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ShiftModifier);
    settle();
    ASSERT_EQ(QApplication::focusWidget(), dlg->txtActCode);
    QTest::keyClick(dlg->txtActCode, Qt::Key_Tab);
    settle();
    ASSERT_TRUE(dlg->cmbActName->view()->isVisible());
    // Down moves the list's current entry. Its text is read before Tab so the combo box's text can
    // be compared with it afterwards.
    QTest::keyClick(dlg->cmbActName->view(), Qt::Key_Down);
    const QString chosen = dlg->cmbActName->view()->currentIndex().data().toString();
    QTest::keyClick(dlg->cmbActName->view(), Qt::Key_Tab);
    settle();
    EXPECT_FALSE(dlg->cmbActName->view()->isVisible());
    EXPECT_EQ(dlg->cmbActName->currentText(), chosen);
    EXPECT_FALSE(dlg->txtActCode->text().isEmpty());
    QWidget* f = QApplication::focusWidget();
    EXPECT_EQ(f ? f->objectName() : QString(), QStringLiteral("optScreen"));
    // Escape with the list closed is the dialog's Close.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    settle();
    EXPECT_EQ(kit::FindOpen(QStringLiteral("RptSchedule")), nullptr);
}

#include "test_final_windows.moc"
