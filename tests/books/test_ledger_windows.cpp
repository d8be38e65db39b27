// The ledger, bank book and cash book dialogs and their screen views,
// driven as a user would.
#include "BooksFixture.h"
#include "support/TextOutput.h"
#include "support/TopLevel.h"
#include "books/frmLedger.h"
#include "books/ui_LedgerWin.h"
#include "books/ui_OpenVoucher.h"
#include "books/ui_ReportDialog.h"
#include "platform/print/Printers.h"
#include "platform/print/TextPrintFile.h"
#include "platform/reportui/ReportPreview.h"
#include "platform/ui/Kit.h"
#include "platform/ui/Views.h"
#include "platform/ui/WindowRegistry.h"
#include "shell/MDIQel2.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTableView>
#include <QTest>
#include <string_view>

namespace {

// Runs the ledger, bank and cash dialogs with printing and voucher opening replaced by recorders,
// so that the tests read what would have been sent or opened.
class LedgerWindows : public BooksTest {
protected:
    void SetUp() override
    {
        BooksTest::SetUp();
        // Each print command is recorded as its program followed by its arguments. The result
        // reports that it started, and when printFails is set it returns exit code 1 with an error
        // text, so the dialog's failure path can be checked.
        printers::SetRunner([this](const QString& program, const QStringList& args) {
            sent << program + QLatin1Char(' ') + args.join(QLatin1Char(' '));
            printers::RunResult r;
            r.started = true;
            r.exitCode = printFails ? 1 : 0;
            r.errorText = printFails ? QStringLiteral("lp: no such printer") : QString();
            return r;
        });
        // Drilling down records "trnId/docId" in opened instead of opening a voucher window.
        books::SetVoucherOpener([this](long trnId, int docId) { opened << QStringLiteral("%1/%2").arg(trnId).arg(docId); });
    }
    void TearDown() override
    {
        // Both hooks capture this, so they are reset before the fixture is destroyed. Windows are
        // closed afterwards, while the base fixture still stands.
        books::SetVoucherOpener(nullptr);
        printers::SetRunner(nullptr);
        CloseTopLevelWindows();
        BooksTest::TearDown();
    }

    // Finds a control by name, or by its position in a named control array when index is given. A
    // missing control fails the test with its name, but nullptr is still returned to the caller.
    template <class T> static T* find(QWidget* w, const char* name, int index = -1)
    {
        T* c = kit::Find<T>(w, QString::fromLatin1(name), index);
        EXPECT_NE(c, nullptr) << name;
        return c;
    }
    ReportDialog* open(const char* name)
    {
        // The dialog is activated and the test waits until it is active, so that later setFocus
        // calls give real focus and fire focus-out handling.
        auto* d = qobject_cast<ReportDialog*>(kit::OpenWindow(QString::fromLatin1(name)));
        EXPECT_NE(d, nullptr);
        if (d) {
            d->activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(d));
        }
        return d;
    }
    // Types the account's name and leaves the box, as the user does.
    void chooseByName(ReportDialog* d, const QString& name)
    {
        d->cmbActName->setFocus();
        d->cmbActName->setEditText(name);
        // The tests read the account's tags only after this focus move, which ends the edit the
        // same way the user leaving the box would.
        d->DTPFrDt->setFocus();
    }
    void setPeriod(ReportDialog* d, int toDay)
    {
        d->DTPFrDt->setDate(F);
        d->DTPToDt->setDate(F.addDays(toDay));
    }
    frmLedger* view(const char* name)
    {
        // All rows are fetched so that rowCount and Text cover the whole run and not just the
        // first batch.
        auto* v = qobject_cast<frmLedger*>(kit::FindOpen(QString::fromLatin1(name)));
        EXPECT_NE(v, nullptr) << name;
        if (v) v->Model()->FetchAll();
        return v;
    }
    static QStringList column(frmLedger* v, int col)
    {
        QStringList out;
        for (int r = 0; r < v->Model()->rowCount(); ++r) out << v->Model()->Text(r, col);
        return out;
    }
    // Counts every row of ActLedg from every run, so zero means that no run left anything behind.
    int workRows() { return GetValueCount(QStringLiteral("SELECT COUNT(*) FROM ActLedg"), 0); }

    QStringList sent, opened;
    bool printFails = false;
};

} // namespace

TEST_F(LedgerWindows, AccountFoundByCodeOrNameAsBoundTexts)
{
    ReportDialog* d = open("rptLedger");
    // The name is typed with stray spaces and in lower case, yet it still matches A's Party and
    // raises no message.
    chooseByName(d, QStringLiteral("  a's party "));
    EXPECT_TRUE(boxes.Shown().empty()) << boxes.Texts().join('|').toStdString();
    EXPECT_EQ(kit::Tag(d->txtActCode), QStringLiteral("41"));
    EXPECT_EQ(d->txtActCode->text(), QStringLiteral("AP"));
    EXPECT_EQ(kit::Tag(d->cmbActName), QStringLiteral("4"));

    d->txtActCode->setFocus();
    // A code typed in lower case is also matched, and it fills the name box.
    d->txtActCode->setText(QStringLiteral("bb"));
    d->DTPFrDt->setFocus();
    EXPECT_EQ(d->cmbActName->currentText(), QStringLiteral("Bank B"));
    EXPECT_EQ(kit::Tag(d->txtActCode), QStringLiteral("42"));

    // An unknown code keeps the focus in its box after the message.
    d->txtActCode->setFocus();
    d->txtActCode->setText(QStringLiteral("NONE"));
    d->DTPFrDt->setFocus();
    EXPECT_EQ(boxes.Texts(), QStringList{QStringLiteral("There is no Account with this code!")});
    EXPECT_TRUE(d->txtActCode->hasFocus());
}

TEST_F(LedgerWindows, ChecksStopOkBeforeAnyRowIsWritten)
{
    ReportDialog* d = open("rptLedger");
    auto* ok = find<QPushButton>(d, "cmdOk");
    chooseByName(d, QStringLiteral("Bank B"));
    // Each case first undoes the previous case's fault and then adds its own, so only one check
    // fails per click. The last case keeps the page box ticked and switches the output to a file.
    struct Case { std::function<void()> set; QString text; };
    const std::vector<Case> cases = {
        {[&] { d->DTPFrDt->setDate(F.addDays(9)); d->DTPToDt->setDate(F.addDays(3)); }, QStringLiteral("ToDate Should be Greater than From Date")},
        {[&] { setPeriod(d, 30); d->chkInt->setChecked(true); }, QStringLiteral("Please enter rate of interest.")},
        {[&] { d->chkInt->setChecked(false); find<QCheckBox>(d, "chkActFilt")->setChecked(true); },
         QStringLiteral("You had selected account filter. Please select account to filter.")},
        {[&] { find<QCheckBox>(d, "chkActFilt")->setChecked(false); find<QRadioButton>(d, "optPrinter")->setChecked(true);
               find<QCheckBox>(d, "chSelPg")->setChecked(true); }, QStringLiteral("Enter Page No.")},
        {[&] { find<QRadioButton>(d, "optFile")->setChecked(true); }, QStringLiteral("Please enter correct file name.")},
    };
    for (const Case& c : cases) {
        boxes.Clear();
        c.set();
        QTest::mouseClick(ok, Qt::LeftButton);
        EXPECT_EQ(boxes.Texts(), QStringList{c.text});
        // A refused Ok must stop before the build, so the table stays empty.
        EXPECT_EQ(workRows(), 0) << c.text.toStdString();
    }
}

TEST_F(LedgerWindows, ScreenViewShowsTheRunAndOpensVouchers)
{
    ReportDialog* d = open("rptLedger");
    chooseByName(d, QStringLiteral("Bank B"));
    setPeriod(d, 30);
    QTest::mouseClick(find<QPushButton>(d, "cmdOk"), Qt::LeftButton);
    EXPECT_TRUE(boxes.Shown().empty()) << boxes.Texts().join('|').toStdString();
    frmLedger* v = view("frmLedger");
    ASSERT_NE(v, nullptr);
    // The heading writes both dates as dd-MM-yyyy.
    EXPECT_EQ(v->Heading()->text(), QStringLiteral("  Ledger of Bank B  From : %1  To : %2  ")
                                        .arg(F.toString("dd-MM-yyyy"), F.addDays(30).toString("dd-MM-yyyy")));
    // Opening, receipt header, its narration line, two details, payment header, two details, totals.
    EXPECT_EQ(column(v, 3), (QStringList{"Opening Balance", "(As per following detail)", "Receipt", "C", "from C", "D",
                                         "(As per following detail)", "Rent", "Power", " ", " "}));
    EXPECT_EQ(column(v, 4), (QStringList{" ", " ", " ", "600.00Dr", " ", "400.00Dr", " ", "300.00Cr", "700.00Cr",
                                         "Period Total", "Grand Total"}));
    // Column 7 holds the running balance after each voucher header.
    EXPECT_EQ(v->Model()->Text(1, 7), QStringLiteral("1000.00Dr"));
    // Once the payment brings the balance back to zero, the cell is blank.
    EXPECT_EQ(v->Model()->Text(6, 7), QStringLiteral(" "));          // back to 0
    // The Period Total row carries the debits without any suffix: 1000.
    EXPECT_EQ(v->Model()->Text(9, 5), QStringLiteral("1000"));
    EXPECT_TRUE(v->Model()->IsBold(10, 5));
    EXPECT_EQ(v->Model()->Text(0, 12), QStringLiteral(" "));         // no interest asked: Days blank
    // A narration (or a cheque's bank and number) is read whole: it runs on
    // over the amount columns it leaves empty, up to the balance.
    auto* list = kit::Find<QTableView>(v, QStringLiteral("lvwLedger"));
    // The narration row spans five columns, from 3 through 7, because it leaves the amount columns
    // empty. A detail row with an amount does not span.
    EXPECT_EQ(list->columnSpan(4, 3), 5);
    EXPECT_EQ(list->columnSpan(3, 3), 1);
    // The span makes the cell wide enough to show "from C" whole.
    EXPECT_GE(list->visualRect(v->Model()->index(4, 3)).width(), list->fontMetrics().horizontalAdvance(QStringLiteral("from C")));
    // A voucher line and its detail open the voucher; the opening and the totals open nothing.
    for (int row : {0, 1, 3, 9, 10}) v->DrillDown(row);
    EXPECT_EQ(opened, (QStringList{"1/67", "1/67"}));
    // Enter in the list opens the voucher of the line chosen.
    v->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(v));
    v->List()->setFocus();
    // Row 7 is the Rent line under the payment header, so Return opens the payment.
    v->List()->setCurrentIndex(v->Model()->index(7, 0));
    QTest::keyClick(v->List(), Qt::Key_Return);
    EXPECT_EQ(opened.last(), QStringLiteral("2/68"));

    // A second build and a second Screen run keep the open view as it is.
    chooseByName(d, QStringLiteral("C"));
    QTest::mouseClick(find<QPushButton>(d, "cmdOk"), Qt::LeftButton);
    EXPECT_EQ(view("frmLedger"), v);
    EXPECT_EQ(v->Model()->Text(1, 3), QStringLiteral("(As per following detail)"));
    // Closing the dialog leaves no rows of its runs.
    d->close();
    EXPECT_EQ(workRows(), 0);
}

TEST_F(LedgerWindows, AFailingBuildIsToldOnceAndNothingIsShown)
{
    // The trigger aborts the insert of the third row, so the build fails after two rows have
    // already been written.
    work->Execute(QStringLiteral("CREATE TRIGGER failThird BEFORE INSERT ON ActLedg WHEN NEW.SrNo = 3 "
                                 "BEGIN SELECT RAISE(ABORT, 'disk is full'); END"));
    ReportDialog* d = open("rptLedger");
    chooseByName(d, QStringLiteral("Bank B"));
    setPeriod(d, 30);
    QTest::mouseClick(find<QPushButton>(d, "cmdOk"), Qt::LeftButton);
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_TRUE(boxes.Texts()[0].startsWith(QStringLiteral("(Processing ledger) ")));
    EXPECT_EQ(kit::FindOpen(QStringLiteral("frmLedger")), nullptr);
    // The two rows written before the failure are removed too.
    EXPECT_EQ(workRows(), 0);
    // Window mode with a start page above 1 prints nothing and says so.
    boxes.Clear();
    // With the trigger dropped the build succeeds again; this time the window-mode print from page
    // 2 is refused.
    work->Execute(QStringLiteral("DROP TRIGGER failThird"));
    find<QRadioButton>(d, "optPrinter")->setChecked(true);
    find<QRadioButton>(d, "optWinMode")->setChecked(true);
    find<QCheckBox>(d, "chSelPg")->setChecked(true);
    find<QLineEdit>(d, "txtPgNo")->setText(QStringLiteral("2"));
    QTest::mouseClick(find<QPushButton>(d, "cmdOk"), Qt::LeftButton);
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_TRUE(boxes.Texts()[0].contains(QStringLiteral("nothing was printed")));
}

TEST_F(LedgerWindows, CreditBalancesRedAndInterestDays)
{
    ReportDialog* d = open("rptLedger");
    chooseByName(d, QStringLiteral("A's Party"));
    setPeriod(d, 40);
    d->chkInt->setChecked(true);
    find<QLineEdit>(d, "txtIntRate")->setText(QStringLiteral("12"));
    QTest::mouseClick(find<QPushButton>(d, "cmdOk"), Qt::LeftButton);
    frmLedger* v = view("frmLedger");
    ASSERT_NE(v, nullptr);
    // A credit balance is shown in red.
    EXPECT_EQ(v->Model()->Text(1, 7), QStringLiteral("4500.00Cr"));
    EXPECT_TRUE(v->Model()->IsRed(1, 7));
    // The last value, 70, is the total of the days above it: 40 + 30 + 0 + 0.
    EXPECT_EQ(column(v, 12), (QStringList{"40", "30", "0", "0", " ", "70"}));
    EXPECT_EQ(v->Model()->Text(1, 11), QStringLiteral("4.93"));
    // Detail rows have an empty interest cell, not a blank space.
    EXPECT_EQ(v->Model()->Text(2, 11), QString());                   // detail lines carry no interest
}

TEST_F(LedgerWindows, TextPrinterFileAndPreview)
{
    ReportDialog* d = open("rptLedger");
    chooseByName(d, QStringLiteral("Bank B"));
    setPeriod(d, 30);
    auto* ok = find<QPushButton>(d, "cmdOk");
    find<QRadioButton>(d, "optPrinter")->setChecked(true);
    QTest::mouseClick(ok, Qt::LeftButton);
    const QString txt = TextPrintPath(QStringLiteral("Ledger.txt"));
    // One print command is sent, and it names the text file written for the ledger layout.
    ASSERT_EQ(sent.size(), 1);
    EXPECT_TRUE(sent[0].endsWith(QStringLiteral("/Ledger.txt"))) << sent[0].toStdString();
    QFile f(txt);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The file uses CRLF line endings, and its heading names the account.
    EXPECT_TRUE(f.readAll().contains("  Ledger of Bank B\r\n"));
    f.close();

    // A start page beyond the last sends nothing and says so; a failed send is reported.
    find<QCheckBox>(d, "chSelPg")->setChecked(true);
    find<QLineEdit>(d, "txtPgNo")->setText(QStringLiteral("5"));
    QTest::mouseClick(ok, Qt::LeftButton);
    // Page 5 is past the end, so no further command is sent and a message says so.
    EXPECT_EQ(sent.size(), 1);
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_TRUE(boxes.Texts()[0].contains(QStringLiteral("nothing to print from page 5")));
    find<QCheckBox>(d, "chSelPg")->setChecked(false);
    printFails = true;
    boxes.Clear();
    // With printFails set, the command is still sent, and the failure produces a single message.
    QTest::mouseClick(ok, Qt::LeftButton);
    EXPECT_EQ(sent.size(), 2);
    EXPECT_EQ(boxes.Shown().size(), 1u);

    // File: in the export folder; a data file's name is refused.
    boxes.Clear();
    find<QRadioButton>(d, "optFile")->setChecked(true);
    // The name of a data file is refused with a validation message, before anything is written.
    find<QLineEdit>(d, "txtFileName")->setText(QStringLiteral("M1.sdb"));
    QTest::mouseClick(ok, Qt::LeftButton);
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].title, QStringLiteral("Validation message"));
    boxes.Clear();
    find<QLineEdit>(d, "txtFileName")->setText(QStringLiteral("bankledger"));
    QTest::mouseClick(ok, Qt::LeftButton);
    // The text layout's file takes the ending ".txt".
    const QString out = d->Cr.EffectiveExportFolder() + QStringLiteral("/bankledger.txt");
    EXPECT_TRUE(QFile::exists(out));
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_TRUE(boxes.Texts()[0].contains(QStringLiteral("bankledger")));

    // Preview of the template over this run.
    boxes.Clear();
    find<QRadioButton>(d, "optPreview")->setChecked(true);
    QTest::mouseClick(ok, Qt::LeftButton);
    EXPECT_TRUE(boxes.Shown().empty()) << boxes.Texts().join('|').toStdString();
    reportui::ReportPreview* pv = nullptr;
    for (QWidget* c : kit::OpenChildren())
        if (auto* p = qobject_cast<reportui::ReportPreview*>(c)) pv = p;
    ASSERT_NE(pv, nullptr);
    // The preview of the template over this run has a single page.
    EXPECT_EQ(pv->PageCount(), 1);
}

TEST_F(LedgerWindows, BankBookListsBankAccountsAndBuildsOnce)
{
    ReportDialog* d = open("rptLedgerBank");
    // The bank book's name list holds only the bank accounts, so the code CASH is not found there.
    EXPECT_EQ(d->cmbActName->count(), 1);
    d->txtActCode->setFocus();
    d->txtActCode->setText(QStringLiteral("CASH"));
    d->DTPFrDt->setFocus();
    EXPECT_EQ(boxes.Texts(), QStringList{QStringLiteral("There is no Account with this code!")});
    boxes.Clear();
    d->txtActCode->clear();
    chooseByName(d, QStringLiteral("Bank B"));
    setPeriod(d, 30);
    auto* ok = find<QPushButton>(d, "cmdOk");
    QTest::mouseClick(ok, Qt::LeftButton);
    // After one successful build, Ok is disabled, so the book can be built only once per opening.
    EXPECT_FALSE(ok->isEnabled());
    EXPECT_EQ(Ctx().intRptDocId, 2);
    frmLedger* v = view("frmLedger");
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->Model()->Text(1, 3), QStringLiteral("(As per following detail)"));
    // The bank book's run leaves DocGroup empty on every row.
    EXPECT_EQ(GetValueCount(QStringLiteral("SELECT COUNT(*) FROM ActLedg WHERE DocGroup IS NOT NULL"), 0), 0);
}

// One book an opening, as the Part says; a book that did not come out (a
// name refused for its text file) may still be asked for.
TEST_F(LedgerWindows, BankBookWhoseFileWasRefusedMayBeAskedForAgain)
{
    ReportDialog* d = open("rptLedgerBank");
    chooseByName(d, QStringLiteral("Bank B"));
    setPeriod(d, 30);
    auto* ok = find<QPushButton>(d, "cmdOk");
    find<QRadioButton>(d, "optFile")->setChecked(true);
    find<QLineEdit>(d, "txtFileName")->setText(QStringLiteral("bank.pdf"));
    // A name ending in .pdf is refused with a message asking for plain text, and because nothing
    // was produced, Ok stays enabled.
    QTest::mouseClick(ok, Qt::LeftButton);
    ASSERT_EQ(boxes.Texts().size(), 1);
    EXPECT_TRUE(boxes.Texts()[0].contains(QStringLiteral("plain text")));
    EXPECT_TRUE(ok->isEnabled());
    boxes.Clear();
    find<QLineEdit>(d, "txtFileName")->setText(QStringLiteral("bank"));
    QTest::mouseClick(ok, Qt::LeftButton);
    EXPECT_TRUE(QFile::exists(d->Cr.EffectiveExportFolder() + QStringLiteral("/bank.txt")));
    // Once the text file has been written, Ok is disabled as it is after any book that came out.
    EXPECT_FALSE(ok->isEnabled());
}

TEST_F(LedgerWindows, CashBookScreenBreaksDailyAndMonthly)
{
    voucher(11, 67, F, 1, "1", 100, {{43, "2", 100}});
    voucher(12, 67, F, 1, "1", 200, {{44, "2", 200}});
    voucher(13, 68, F.addDays(2), 1, "2", 50, {{45, "1", 50}});
    voucher(14, 67, F.addDays(40), 1, "1", 5, {{43, "2", 5}});
    struct Case { int option; QStringList particulars; int closingRow; const char* carried; };
    const QString C = QStringLiteral("Closing Balance C/F"), O = QStringLiteral("Opening Balance B/F"), B = QStringLiteral(" ");
    // Daily breaks come after F and after F+2, while monthly only at F+40. The amount carried is
    // 100 + 200 = 300 by day, or 300 - 50 = 250 when F and F+2 are grouped together.
    const std::vector<Case> cases = {
        {0, {"Opening Balance", "C", "D", C, B, O, "Rent", C, B, O, "C", C}, 3, "300 Cr"},
        {1, {"Opening Balance", "C", "D", "Rent", C, B, O, "C", C}, 4, "250 Cr"},
    };
    for (const Case& c : cases) {
        // Each case opens a fresh dialog and view. Both are closed and events are processed, so
        // they are gone before the next case looks up windows by the same names.
        ReportDialog* d = open("rptLedgerCash");
        chooseByName(d, QStringLiteral("Cash"));
        setPeriod(d, 45);
        d->optBal[c.option]->setChecked(true);
        QTest::mouseClick(find<QPushButton>(d, "cmdOk"), Qt::LeftButton);
        frmLedger* v = view("frmLedgerCash");
        ASSERT_NE(v, nullptr);
        QStringList p = column(v, 3);
        p.removeLast();   // the Period Total line's blank
        EXPECT_EQ(p, c.particulars) << c.option << ' ' << p.join('|').toStdString();
        // A debit balance is carried in the credit column.
        EXPECT_EQ(v->Model()->Text(c.closingRow, 6), QString::fromLatin1(c.carried));
        EXPECT_TRUE(v->Model()->IsRed(c.closingRow, 6));
        // The last row carries the total of receipts, 100 + 200 + 5 = 305.
        EXPECT_EQ(v->Model()->Text(v->Model()->rowCount() - 1, 5), QStringLiteral("305"));
        v->close();
        d->close();
        QApplication::processEvents();
    }
    // Both cases together leave no rows in ActLedg.
    EXPECT_EQ(workRows(), 0);
}

TEST_F(LedgerWindows, ScreenViewCellsAreShownWhole)
{
    // Dates, the bold total captions and the column captions fit their
    // columns in both views.
    for (const char* dialog : {"rptLedger", "rptLedgerCash"}) {
        ReportDialog* d = open(dialog);
        chooseByName(d, QString::fromLatin1(std::string_view(dialog) == "rptLedger" ? "Bank B" : "Cash"));
        setPeriod(d, 30);
        // optBal[0] is checked for null before it is used, because it may be null on a dialog that
        // has no balance options.
        if (d->optBal[0]) d->optBal[0]->setChecked(true);
        QTest::mouseClick(find<QPushButton>(d, "cmdOk"), Qt::LeftButton);
        frmLedger* v = view(std::string_view(dialog) == "rptLedger" ? "frmLedger" : "frmLedgerCash");
        ASSERT_NE(v, nullptr) << dialog;
        QTableView* list = v->List();
        QFont bold = list->font();
        bold.setBold(true);
        const QFontMetrics fm(list->font()), bfm(bold), hfm(list->horizontalHeader()->font());
        // A cell draws its text inside a margin on either side.
        const int margin = 2 * (list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 1);
        for (int c = 0; c < v->Model()->columnCount(); ++c) {
            // Hidden columns are skipped, since their width does not have to fit anything.
            if (list->isColumnHidden(c)) continue;
            const int w = list->columnWidth(c);
            const QString head = v->Model()->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
            EXPECT_LE(hfm.horizontalAdvance(head) + margin, w) << dialog << ' ' << head.toStdString();
            for (int r = 0; r < v->Model()->rowCount(); ++r) {
                const QString t = v->Model()->Text(r, c);
                // Cells drawn in bold are measured with the bold font, because bold text is wider.
                EXPECT_LE((v->Model()->IsBold(r, c) ? bfm : fm).horizontalAdvance(t) + margin, w)
                    << dialog << " row " << r << ' ' << t.toStdString();
            }
        }
        v->close();
        d->close();
        QApplication::processEvents();
    }
}

TEST_F(LedgerWindows, WindowPrintToPdf)
{
    books::ReportRun run(work, QStringLiteral("ActLedg"), QStringLiteral("ActLedgId"));
    books::LedgerRequest rq;
    rq.from = F;
    rq.to = F.addDays(30);
    rq.actId = 42;
    rq.newId = rq.oldId = 1;
    int groups = 0;
    books::LedgerPrintInfo info;
    // The run is built once, and all three window layouts print from it.
    info.runId = books::BuildLedger(run, *trn, *mst, rq, groups);
    info.actName = QStringLiteral("Bank B");
    info.from = rq.from;
    info.to = rq.to;
    for (int kind = 0; kind < 3; ++kind) {
        const QString pdf = file(QStringLiteral("ledger%1.pdf").arg(kind));
        {
            // The printer lives only in this inner block, so its destruction ends the PDF before
            // PdfText reads it.
            printers::WindowPrinter pr(pdf);
            if (kind == 0) books::PrintLedgWin(*work, info, pr);
            else if (kind == 1) books::PrintBankWin(*work, info, pr);
            else books::PrintCashWin(*work, info, pr);
            EXPECT_TRUE(pr.ok()) << pr.error().toStdString();
        }
        const QString text = PdfText(pdf);
        // The bank layout's title reads "Bank Ledger of", while the ledger and cash layouts read
        // "Ledger of".
        EXPECT_TRUE(text.contains(kind == 1 ? QStringLiteral("Bank Ledger of Bank B") : QStringLiteral("Ledger of Bank B")))
            << text.left(300).toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("Grand Total :"))) << text.toStdString();
        // Only the ledger layout writes balances as 600.00Dr; the other two layouts write the
        // amount as "600 ".
        EXPECT_TRUE(text.contains(kind == 0 ? QStringLiteral("600.00Dr") : QStringLiteral("600 ")));
    }
}

namespace {
// Rights on the drill-down route: a clerk granted only "Account Ledger".
class LedgerDrillRights : public BooksTest {
protected:
    void TearDown() override
    {
        // Any work-area children still open are deleted after the top-level windows are closed, so
        // none of them reach the next test.
        CloseTopLevelWindows();
        for (QWidget* w : kit::OpenChildren()) delete w;
        BooksTest::TearDown();
    }
    // Runs the ledger of A's Party to the screen and opens its journal line.
    QWidget* drillToJournal()
    {
        auto* d = qobject_cast<ReportDialog*>(kit::OpenWindow(QStringLiteral("rptLedger")));
        EXPECT_NE(d, nullptr);
        if (!d) return nullptr;
        d->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(d));
        d->cmbActName->setFocus();
        d->cmbActName->setEditText(QStringLiteral("A's Party"));
        d->DTPFrDt->setFocus();
        d->DTPFrDt->setDate(F);
        d->DTPToDt->setDate(F.addDays(30));
        QTest::mouseClick(kit::Find<QPushButton>(d, QStringLiteral("cmdOk")), Qt::LeftButton);
        auto* v = qobject_cast<frmLedger*>(kit::FindOpen(QStringLiteral("frmLedger")));
        EXPECT_NE(v, nullptr);
        if (!v) return nullptr;
        v->Model()->FetchAll();
        // Rows are drilled in order until a journal window opens, which makes the result the first
        // row whose drill-down opens frmJVWP.
        for (int r = 0; r < v->Model()->rowCount() && !kit::FindOpen(QStringLiteral("frmJVWP")); ++r) v->DrillDown(r);
        return kit::FindOpen(QStringLiteral("frmJVWP"));
    }
    static QList<bool> commands(QWidget* w)
    {
        QList<bool> on;
        // The nine cmdVchr buttons are read by their array index, so the positions in the list
        // match the button indexes.
        for (int i = 0; i < 9; ++i) on << kit::Find<QPushButton>(w, QStringLiteral("cmdVchr"), i)->isEnabled();
        return on;
    }
};
} // namespace

// In the work area the voucher a drill-down opens comes to the front, over
// the ledger and its settings dialog, with its Edit and Delete in sight.
TEST_F(LedgerDrillRights, TheVoucherOfADrillDownComesToTheFrontOfTheWorkArea)
{
    MDIQel2 main;
    main.resize(1280, 960);
    main.show();
    QApplication::setActiveWindow(&main);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
    // Five rounds of event processing with short waits let queued activation, raising and focus
    // changes finish before the checks run.
    auto settle = [] {
        for (int i = 0; i < 5; ++i) {
            QApplication::processEvents();
            QTest::qWait(10);
        }
    };
    auto* d = qobject_cast<ReportDialog*>(kit::OpenWindow(QStringLiteral("rptLedger")));
    ASSERT_NE(d, nullptr);
    settle();
    d->cmbActName->setFocus();
    d->cmbActName->setEditText(QStringLiteral("A's Party"));
    d->DTPFrDt->setFocus();
    d->DTPFrDt->setDate(F);
    d->DTPToDt->setDate(F.addDays(30));
    kit::Find<QPushButton>(d, QStringLiteral("cmdOk"))->setFocus();
    // Return on the focused Ok is used to build, instead of a mouse click.
    QTest::keyClick(kit::Find<QPushButton>(d, QStringLiteral("cmdOk")), Qt::Key_Return);
    settle();
    auto* v = qobject_cast<frmLedger*>(kit::FindOpen(QStringLiteral("frmLedger")));
    ASSERT_NE(v, nullptr);
    v->Model()->FetchAll();
    int row = -1;
    for (int r = 0; r < v->Model()->rowCount() && row < 0; ++r)
        if (v->Model()->Text(r, 9) == QLatin1String("69")) row = r;
    ASSERT_GE(row, 0);
    auto* list = kit::Find<QTableView>(v, QStringLiteral("lvwLedger"));
    list->setFocus();
    list->setCurrentIndex(v->Model()->index(row, 3));
    QTest::keyClick(list, Qt::Key_Return);
    settle();
    QWidget* jv = kit::FindOpen(QStringLiteral("frmJVWP"));
    ASSERT_NE(jv, nullptr);
    ASSERT_NE(main.Area()->activeSubWindow(), nullptr);
    EXPECT_EQ(main.Area()->activeSubWindow()->widget(), jv);
    const QList<QMdiSubWindow*> stack = main.Area()->subWindowList(QMdiArea::StackingOrder);
    ASSERT_FALSE(stack.isEmpty());
    // The last subwindow in stacking order is the topmost one, so the voucher lies above the
    // ledger and the dialog.
    EXPECT_EQ(stack.last()->widget(), jv);
    EXPECT_TRUE(jv->isAncestorOf(QApplication::focusWidget()) || QApplication::focusWidget() == jv);
    // No other frame lies over its Edit and Delete.
    for (int i : {1, 2}) {
        auto* b = kit::Find<QPushButton>(jv, QStringLiteral("cmdVchr"), i);
        const QRect r(b->mapTo(main.Area()->viewport(), QPoint(0, 0)), b->size());
        const int at = static_cast<int>(stack.indexOf(qobject_cast<QMdiSubWindow*>(jv->parentWidget())));
        // Only the frames stacked after the voucher's frame could cover it. Hidden frames are
        // ignored.
        for (int k = at + 1; k < stack.size(); ++k) {
            if (stack[k]->isVisible()) {
                EXPECT_FALSE(stack[k]->geometry().intersects(r)) << stack[k]->windowTitle().toStdString();
            }
        }
    }
    // Put away to an icon, the voucher drilled to again comes back whole and in front.
    auto* jvFrame = qobject_cast<QMdiSubWindow*>(jv->parentWidget());
    ASSERT_NE(jvFrame, nullptr);
    // The voucher is minimised and the ledger made active again; Return on the same line must then
    // restore the voucher and bring it to the front.
    jvFrame->showMinimized();
    settle();
    main.Area()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(v->parentWidget()));
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Return);
    settle();
    EXPECT_FALSE(jvFrame->isMinimized());
    EXPECT_EQ(main.Area()->activeSubWindow(), jvFrame);
    EXPECT_EQ(main.Area()->subWindowList(QMdiArea::StackingOrder).last(), jvFrame);
    // Closed, the voucher hands the front back to the ledger it was opened
    // from, not to the settings dialog opened before it.
    kit::Find<QPushButton>(jv, QStringLiteral("cmdVchr"), 8)->click();
    settle();
    ASSERT_EQ(kit::FindOpen(QStringLiteral("frmJVWP")), nullptr);
    ASSERT_NE(main.Area()->activeSubWindow(), nullptr);
    // Once the voucher is closed, the active window and the top of the stack are the ledger, not
    // the dialog.
    EXPECT_EQ(main.Area()->activeSubWindow()->widget(), v);
    EXPECT_EQ(main.Area()->subWindowList(QMdiArea::StackingOrder).last()->widget(), v);
    for (QWidget* w : kit::OpenChildren()) w->close();
    settle();
}

TEST_F(LedgerDrillRights, WithoutTheJournalsRightTheVoucherOpensToViewOnly)
{
    // The clerk holds only the mnuActLedg1 right, so the journal opens in view-only mode.
    LogInClerk({QStringLiteral("mnuActLedg1")});
    QWidget* jv = drillToJournal();
    ASSERT_NE(jv, nullptr);
    EXPECT_TRUE(kit::IsViewOnly(jv));
    // New, Edit, Delete, Save & Print and Save stay off, whatever the window does next.
    for (int i : {0, 1, 2, 5, 6}) EXPECT_FALSE(commands(jv)[i]) << i;
    EXPECT_TRUE(commands(jv)[8]);   // Close
    // Cancel would normally enable New again, so the buttons are checked a second time after it.
    kit::Find<QPushButton>(jv, QStringLiteral("cmdVchr"), 7)->click();   // Cancel enables New again in a full window
    for (int i : {0, 1, 2, 5, 6}) EXPECT_FALSE(commands(jv)[i]) << i;
    // File1 still holds the fixture's three vouchers, so nothing was saved from the view-only
    // window.
    EXPECT_EQ(trn->Query(QStringLiteral("SELECT COUNT(*) FROM File1")).Field(0).toInt(), 3);
    for (QWidget* w : kit::OpenChildren()) delete w;

    // The super user drills to the same voucher with every button of the window.
    Ctx().UserId = -1;
    jv = drillToJournal();
    ASSERT_NE(jv, nullptr);
    EXPECT_FALSE(kit::IsViewOnly(jv));
    EXPECT_TRUE(commands(jv)[0]);   // New
    EXPECT_TRUE(commands(jv)[1]);   // Edit
}

// A voucher window open already shows the voucher a later ledger line asks
// for; one holding an entry keeps it and says so.
TEST_F(LedgerDrillRights, AVoucherWindowOpenAlreadyShowsTheVoucherAskedForNext)
{
    voucher(4, 69, F.addDays(12), 41, "1", 250, {{43, "2", 250}});
    QWidget* jv = drillToJournal();
    ASSERT_NE(jv, nullptr);
    auto* number = kit::Find<QLineEdit>(jv, QStringLiteral("txtDocNo"), 1);
    ASSERT_NE(number, nullptr);
    // The drill-down first opens voucher 3.
    EXPECT_EQ(number->text(), QStringLiteral("3"));
    // Asking for voucher 4 reuses the same window and shows 4 in it, with Edit enabled.
    books::OpenLedgerVoucher(4, 69);
    EXPECT_EQ(kit::FindOpen(QStringLiteral("frmJVWP")), jv);
    EXPECT_EQ(number->text(), QStringLiteral("4"));
    EXPECT_TRUE(commands(jv)[1]);   // Edit of the voucher shown

    // A new voucher being entered stays as it is.
    boxes.Answer(vb::Yes);
    kit::Find<QPushButton>(jv, QStringLiteral("cmdVchr"), 0)->click();
    ASSERT_TRUE(commands(jv)[6]);   // Save: an entry is being made
    const QString newNumber = number->text();
    boxes.Clear();
    // While a new entry is open, a request for voucher 3 is refused with a message, and the
    // entry's number and Save are kept.
    books::OpenLedgerVoucher(3, 69);
    ASSERT_NE(boxes.Last(), nullptr);
    EXPECT_TRUE(boxes.Last()->text.startsWith(QStringLiteral("A voucher is being entered in this window."))) << boxes.Last()->text.toStdString();
    EXPECT_EQ(number->text(), newNumber);
    EXPECT_TRUE(commands(jv)[6]);
}
