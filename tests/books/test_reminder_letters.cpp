// Reminder letters: the debtors with a debit as on a date, the RemLet runs
// and the letters, read back from the rendered output.
#include "BooksFixture.h"
#include "support/TextOutput.h"
#include "support/TopLevel.h"
#include "books/RptRmndLtr.h"
#include "platform/reportui/PdfFile.h"
#include "platform/ui/Kit.h"
#include "platform/ui/Views.h"
#include "platform/ui/WindowRegistry.h"

#include <QApplication>
#include <QComboBox>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QTest>

namespace {

// Four more debtors are added, each with one voucher from account 45, and only the first is given
// an address.
class ReminderLetters : public BooksTest {
protected:
    void SetUp() override
    {
        BooksTest::SetUp();
        Ctx().strCompName = QStringLiteral("Ram's Traders");
        addAct(47, QStringLiteral("Ravi's Stores"), 4, QStringLiteral("RS"));
        addAct(48, QStringLiteral("Tiny"), 4, QStringLiteral("TI"));
        addAct(49, QStringLiteral("Later"), 4, QStringLiteral("LA"));
        addAct(50, QStringLiteral("Mohan"), 4, QStringLiteral("MO"));
        mst->Execute(QStringLiteral("INSERT INTO ActDet (ActId, MAdd1, MCity, MPin) VALUES (47, '4 Station Road', 'Nashik', '422001')"));
        // Amounts are 1200 and 75 on or before the as-on day 5, a debit of 0.004 that is below a
        // cent, and 900 on day 6, after the date.
        voucher(20, 69, F.addDays(3), 45, "2", 1200, {{47, "1", 1200}});
        voucher(21, 69, F.addDays(3), 45, "2", 0.004, {{48, "1", 0.004}});
        voucher(22, 69, F.addDays(6), 45, "2", 900, {{49, "1", 900}});
        voucher(23, 69, F.addDays(5), 45, "2", 75, {{50, "1", 75}});
        // Letters go to a PDF file instead of the printer or the screen.
        report::SetOutputHandler([this](report::OutputRequest& req, QString* error) {
            outputs << req.destination;
            reportui::PdfFile out(pdf(), req.windowTitle);
            req.pages = req.run->Render([&](const report::Page& p) { out.Add(p); });
            if (!out.Finish()) { *error = out.error(); return report::kErrOutput; }
            return report::kOk;
        });
    }
    void TearDown() override
    {
        CloseTopLevelWindows();
        BooksTest::TearDown();
    }
    QString pdf() { return file(QStringLiteral("letters.pdf")); }
    RptRmndLtr* open()
    {
        auto* w = kit::Open<RptRmndLtr>(QStringLiteral("RptRmndLtr"));
        EXPECT_NE(w, nullptr);
        // Every test lists debtors as on day 5.
        w->findChild<QDateEdit*>(QStringLiteral("DTPDate"))->setDate(F.addDays(5));
        return w;
    }
    static ListView* list(RptRmndLtr* w) { return kit::Find<ListView>(w, QStringLiteral("LVWAct")); }
    static QStringList rows(ListView* lv)
    {
        QStringList out;
        for (int i = 0; i < lv->topLevelItemCount(); ++i)
            out << lv->topLevelItem(i)->text(0) + QLatin1Char('|') + lv->topLevelItem(i)->text(1) + QLatin1Char('|') +
                       lv->topLevelItem(i)->text(2);
        return out;
    }
    // A negative run counts every RemLet row; otherwise only that run's rows are counted.
    int remLetRows(long long run = -1)
    {
        return run < 0 ? GetValueCount(QStringLiteral("SELECT COUNT(*) FROM RemLet"), 0)
                       : GetValueCount(QStringLiteral("SELECT COUNT(*) FROM RemLet WHERE RemLetId = ?"), run);
    }
    QList<int> outputs;
};

} // namespace

TEST_F(ReminderLetters, DebtorsWithADebitAsOnTheDate)
{
    RptRmndLtr* w = open();
    auto* print = kit::Find<QPushButton>(w, QStringLiteral("CmdPrint"));
    EXPECT_FALSE(print->isEnabled());
    w->CmdShow_Click();
    // Credits, a debit of 0.004 and a voucher after the date are not listed;
    // a voucher on the date counts.
    EXPECT_EQ(rows(list(w)), (QStringList{"Mohan|75.00|50", "Ravi's Stores|1200.00|47"}));
    EXPECT_TRUE(print->isEnabled());
    // Show is disabled after listing and Print enabled, so a list is shown before anything is
    // printed.
    EXPECT_FALSE(kit::Find<QPushButton>(w, QStringLiteral("CmdShow"))->isEnabled());
}

TEST_F(ReminderLetters, PrintedTwiceOnlyTheSecondRunStaysAndNoneAfterClose)
{
    RptRmndLtr* w = open();
    w->CmdShow_Click();
    ListView* lv = list(w);
    for (int i = 0; i < lv->topLevelItemCount(); ++i) lv->topLevelItem(i)->setCheckState(0, Qt::Checked);
    w->CmdPrint_Click();
    EXPECT_TRUE(boxes.Shown().empty()) << boxes.Texts().join('|').toStdString();
    const long long first = w->RunId();
    // Both checked debtors give two RemLet rows under this run.
    EXPECT_EQ(remLetRows(first), 2);
    // One letter a debtor, with his address, the company and the as-on date.
    EXPECT_EQ(w->CR.LastPageCount(), 2);
    const QString text = PdfText(pdf());
    EXPECT_TRUE(text.contains(QStringLiteral("Ravi's Stores"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("4 Station Road")));
    EXPECT_TRUE(text.contains(QStringLiteral("Rs. 1200.00")));
    EXPECT_TRUE(text.contains(QStringLiteral("For Ram's Traders")));
    EXPECT_TRUE(text.contains(QStringLiteral("Date: ") + F.addDays(5).toString(QStringLiteral("dd-MM-yyyy"))));

    // Preview reads the same files; its run replaces the first.
    lv->topLevelItem(0)->setCheckState(0, Qt::Unchecked);
    w->CmdPreVw_Click();
    // Print and preview use the same data; only the recorded destination differs.
    EXPECT_EQ(outputs, (QList<int>{report::ToPrinter, report::ToWindow}));
    EXPECT_EQ(w->CR.LastPageCount(), 1);
    // After unchecking the first row, the preview's single row for account 47 is the only one
    // left: the first run's rows are gone.
    EXPECT_EQ(remLetRows(), 1);
    EXPECT_EQ(remLetRows(w->RunId()), 1);
    EXPECT_EQ(GetValueCount(QStringLiteral("SELECT ActId FROM RemLet"), 0), 47);
    EXPECT_EQ(w->CR.DataFiles(0), Ctx().strDataWorkDb);
    EXPECT_EQ(w->CR.DataFiles(1), Ctx().strMstDb);
    w->close();
    EXPECT_EQ(remLetRows(), 0);
}

TEST_F(ReminderLetters, AFailedWriteKeepsNothingAndPrintsNothing)
{
    RptRmndLtr* w = open();
    w->CmdShow_Click();
    list(w)->topLevelItem(0)->setCheckState(0, Qt::Checked);
    // A trigger aborts every insert into RemLet, which makes the write fail.
    work->Execute(QStringLiteral("CREATE TRIGGER failLetters BEFORE INSERT ON RemLet BEGIN SELECT RAISE(ABORT, 'disk is full'); END"));
    w->CmdPrint_Click();
    EXPECT_TRUE(outputs.isEmpty());
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_TRUE(boxes.Texts()[0].startsWith(QStringLiteral("(Printing) ")));
    EXPECT_EQ(remLetRows(), 0);
    // After the failure nothing is output, one box starting "(Printing) " is shown, and neither
    // RemLet nor RunHold keeps a row.
    EXPECT_EQ(GetValueCount(QStringLiteral("SELECT COUNT(*) FROM RunHold"), 0), 0);
}

TEST_F(ReminderLetters, EveryPaperPrintsOneLetterADebtor)
{
    RptRmndLtr* w = open();
    w->CmdShow_Click();
    ListView* lv = list(w);
    for (int i = 0; i < lv->topLevelItemCount(); ++i) lv->topLevelItem(i)->setCheckState(0, Qt::Checked);
    auto* paper = kit::Find<QComboBox>(w, QStringLiteral("CboPpr"));
    // Each of the three paper choices must still give two pages, one for each checked debtor.
    for (int p = 0; p < 3; ++p) {
        paper->setCurrentIndex(p);
        w->CmdPreVw_Click();
        EXPECT_TRUE(boxes.Shown().empty()) << p << boxes.Texts().join('|').toStdString();
        EXPECT_EQ(w->CR.LastPageCount(), 2) << p;
        EXPECT_TRUE(PdfText(pdf()).contains(QStringLiteral("Mohan"))) << p;
    }
}
