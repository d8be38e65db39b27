// The bill-wise reports: rows of a run in TmpBW, and the dialogs printing them.
#include "OpenBalFixture.h"
#include "support/TextOutput.h"

#include "accounts/BillWiseReports.h"
#include "accounts/BillWiseRuns.h"
#include "accounts/rptBWAgin.h"
#include "accounts/rptBWOST.h"
#include "accounts/rptBWOSTGrp.h"
#include "platform/reportui/ReportPreview.h"
#include "platform/ui/Kit.h"
#include "platform/ui/Views.h"
#include "platform/ui/WindowRegistry.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QLineEdit>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace {

// Asha (41): a sales bill S/1 of 1000 due on day 10, a sales bill S/2 of 500,
// a receipt R/1 of 400 on day 20 settling S/1, a receipt R/2 of 500 on day 60
// settling S/2 and a receipt R/3 of 250 on day 70 left on account.
// Deepak (44, creditors): a purchase bill P/7 of 1000 due on day 10 with a
// payment of 400 against it. Bala (42): a sales bill S/9 of 300.
class BillWiseReports : public OpenBalTest {
protected:
    // Builds the fixture data in order: the four bills go straight into AgA1 first, because each
    // receipt finds the bill it settles among the engine's rows by that AgA1Id; the receipts and
    // the payment to Deepak are then saved through BillWiseEngine.
    void SetUp() override
    {
        OpenBalTest::SetUp();
        work = Ctx().cnDataWork;
        // Arguments are AgA1Id, account, DocId, prefix, number, day of the bill, day it falls due
        // (both counted from d0), ActEffect and amount; sales bills carry effect "1" and the
        // purchase bill "2".
        bill(1, 41, 165, "S/", 1, 0, 10, "1", 1000);
        bill(2, 41, 165, "S/", 2, 1, 40, "1", 500);
        bill(3, 44, 170, "P/", 7, 0, 10, "2", 1000);
        bill(4, 42, 165, "S/", 9, 2, 50, "1", 300);
        // R/3 passes bill 0, so no row is set adjusted and its 250 is saved on account.
        receiptAgainst(1, 400, d0.addDays(20), 1);
        receiptAgainst(2, 500, d0.addDays(60), 2);
        receiptAgainst(3, 250, d0.addDays(70), 0);
        // The payment to Deepak settles 400 of the purchase bill.
        trn->BeginTrans();
        billwise::BillWiseEngine e;
        // No row is set by hand here: the rows as PopGrid fills them are saved, and the pending
        // test later finds P/7 with 600 of its 1000 still open.
        e.PopGrid(mst, trn, 1, 1, 44, "1", 0, 68, "P/", 3, d0.addDays(20), d0.addDays(20), "2", 700, 400, billwise::HandOver::New);
        ASSERT_EQ(e.SaveAdjustments(), billwise::SaveResult::Saved);
        trn->CommitTrans();
    }
    // A receipt from Asha settling one bill in full (or nothing: bill 0).
    void receiptAgainst(long no, double amt, const QDate& date, long billId)
    {
        trn->BeginTrans();
        billwise::BillWiseEngine e;
        e.PopGrid(mst, trn, 1, 1, 41, "2", 0, 67, "R/", no, date, date, "1", 900 + no, amt, billwise::HandOver::New);
        e.SetAcceptOnAccount(true);
        e.SetAcceptOnAccount(false);
        // Only the row whose aga1Id equals billId is given the whole receipt amount; every other
        // row stays unset.
        for (int i = 0; i < static_cast<int>(e.Rows().size()); ++i)
            if (e.Rows()[i].aga1Id == billId) {
                EXPECT_TRUE(e.SetAdjusted(i, amt));
            }
        ASSERT_EQ(e.SaveAdjustments(), billwise::SaveResult::Saved);
        trn->CommitTrans();
    }
    void bill(long id, long act, int docId, const char* pref, long no, int day, int dueDay, const char* eff, double amt)
    {
        // GrpId is 5 for Deepak (44) and 4 for everyone else, and File1Id is 100 plus the bill's
        // id. For example, bill(2, …) writes S/2 dated day 1 and due on day 40.
        trn->Execute("INSERT INTO AgA1 (AgA1Id, NewID, OldId, LocId, DocId, DocPref, DocNo, DocDate, DueDate, File1Id, GrpId, "
                     "ActId, ActEffect, DocAmt, AgA1Ext) VALUES (?, 1, 1, 0, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, '        ')",
                     {id, docId, pref, no, d0.addDays(day), d0.addDays(dueDay), 100 + id, act == 44 ? 5 : 4, act, eff, amt});
    }
    // newId and oldId are 1 to match the NewID and OldId that bill() writes into every AgA1 row.
    bwrpt::Conns conns()
    {
        bwrpt::Conns c;
        c.trn = trn.get();
        c.mst = mst.get();
        c.datSet = datSet.get();
        c.work = work.get();
        c.newId = 1;
        c.oldId = 1;
        return c;
    }
    // The run's rows, ordered, as "col|col|..." of the asked columns.
    QStringList rows(long run, const QString& cols, const QString& order = QStringLiteral("DocDate, DocNo"))
    {
        return BillWiseRunRows(*work, run, cols, order);
    }
    // Reads the first column of the first row and gives 0.0 when there is none, so a missing row
    // and a zero COUNT read the same.
    double workNum(const QString& sql, const db::Params& p = {})
    {
        db::Recordset rs = work->Query(sql, p);
        return rs.eof() ? 0.0 : rs.Field(0).toDouble();
    }
    db::ConnPtr work;
};

TEST_F(BillWiseReports, PendingBillsWithInterestAndSigns)
{
    // On day 40, S/1 (due on day 10) is 30 days overdue, while S/2 falls due that same day.
    const QDate asOn = d0.addDays(40);   // S/1 is 30 days overdue
    const long run = bwrpt::NewRunId(*work);
    EXPECT_EQ(bwrpt::FillPending(conns(), run, 41, bwrpt::Bills::All, asOn, 18), 2);
    // S/2 is settled by R/2 although R/2 comes after the as-on date; the receipts
    // dated after it are not read.
    EXPECT_EQ(rows(run, "DocType, DocPref || DocNo, DocAmt, BalAmt, CurDate"),
              (QStringList{"SALE|S/1|1000.00|600.00|" + asOn.toString(Qt::ISODate)}));
    // Interest is rate × open balance / 100 / 365 × days past due: 18 × 600 / 100 / 365 × 30 ≈
    // 8.88.
    EXPECT_NEAR(workNum("SELECT Interest FROM TmpBW WHERE TmpBWId = ?", {run}), 18.0 * 600 / 100 / 365 * 30, 1e-9);

    // The purchase bill: negative amounts, the interest the other way round.
    const long run2 = bwrpt::NewRunId(*work);
    // Run ids come out one after another, so each run's rows stay apart in the shared TmpBW table.
    EXPECT_EQ(run2, run + 1);
    bwrpt::FillPending(conns(), run2, 44, bwrpt::Bills::All, asOn, 18);
    // The purchase bill has effect "2", so its amounts are listed negative, while its interest (≈
    // 8.88) keeps the same positive figure as a sales bill's.
    EXPECT_EQ(rows(run2, "DocPref || DocNo, DocAmt, BalAmt"), (QStringList{"P/7|-1000.00|-600.00"}));
    EXPECT_NEAR(workNum("SELECT Interest FROM TmpBW WHERE TmpBWId = ?", {run2}), 18.0 * 600 / 100 / 365 * 30, 1e-9);

    // After the last receipt: its 250 on account shows negative, without interest.
    const long run3 = bwrpt::NewRunId(*work);
    // On day 80, S/1 is 70 days past its due day: 12 × 600 / 100 / 365 × 70 ≈ 13.81. R/3 is listed
    // as a negative balance with zero interest.
    bwrpt::FillPending(conns(), run3, 41, bwrpt::Bills::All, d0.addDays(80), 12);
    EXPECT_EQ(rows(run3, "DocType, DocPref || DocNo, BalAmt, Interest"),
              (QStringList{"SALE|S/1|600.00|" + QString::number(12.0 * 600 / 100 / 365 * 70, 'f', 2), "Rcpt|R/3|-250.00|0.00"}));
    // Sales bills only.
    const long run4 = bwrpt::NewRunId(*work);
    // Bills::Sales keeps S/1 and drops R/3, the receipt left on account.
    bwrpt::FillPending(conns(), run4, 41, bwrpt::Bills::Sales, d0.addDays(80), 0);
    EXPECT_EQ(rows(run4, "DocPref || DocNo"), QStringList{"S/1"});
    // No account: nothing read.
    EXPECT_EQ(bwrpt::FillPending(conns(), bwrpt::NewRunId(*work), 0, bwrpt::Bills::All, asOn, 0), 0);
}

TEST_F(BillWiseReports, AdjustedBillsListEachSettlement)
{
    const long run = bwrpt::NewRunId(*work);
    // Only bills that a receipt settled are listed, one row per settlement. S/1 shows 600 left
    // after R/1's 400, and S/2 shows 0 after R/2's 500. R/3 settled nothing, so it gives no row.
    EXPECT_EQ(bwrpt::FillAdjusted(conns(), run, 41, d0.addDays(80)), 2);
    EXPECT_EQ(rows(run, "AgId, DocPref || DocNo, DocAmt, BalAmt, DocTypeA, DocPrefA || DocNoA, AdjAmt", "AgId"),
              (QStringList{"1|S/1|1000.00|600.00|RVWP|R/1|400.00", "2|S/2|500.00|0.00|RVWP|R/2|500.00"}));
}

struct GroupCase {
    bwrpt::Side side;
    bool salesPurchase;
    const char* expected;   // the bills listed, by due date
};

// The fixture's data combined with one GroupCase per instance.
class GroupReport : public BillWiseReports, public ::testing::WithParamInterface<GroupCase> {};

TEST_P(GroupReport, OptionsChooseTheSide)
{
    // The debtors group holds Asha and Bala; Deepak is a creditor.
    mst->Execute("UPDATE ActMst SET ActGrpId = 4 WHERE ActId = 44");
    trn->Execute("UPDATE AgA1 SET GrpId = 4");
    // A debit note (not a bill) of Bala.
    trn->Execute("INSERT INTO AgA1 (AgA1Id, NewID, OldId, LocId, DocId, DocPref, DocNo, DocDate, DueDate, GrpId, ActId, "
                 "ActEffect, DocAmt, AgA1Ext) VALUES (90, 1, 1, 0, 70, 'D/', 4, ?, ?, 4, 42, '1', 80, '        ')",
                 {d0.addDays(3), d0.addDays(3)});
    const GroupCase c = GetParam();
    const long run = bwrpt::NewRunId(*work);
    // Group 4 as on day 80, with the side and the sales/purchase flag taken from the case.
    bwrpt::FillGroup(conns(), run, 4, c.side, c.salesPurchase, d0.addDays(80));
    // Ordered by rowid, which is the order the fill wrote its rows.
    EXPECT_EQ(rows(run, "Account, DocPref || DocNo, BalAmt", "rowid").join(';'), QString::fromUtf8(c.expected));
}

// With salesPurchase set, the Receivable side lists only the sales bills and the Payable side only
// P/7. Clearing it adds D/4 or the on-account R/3. With Side::All, both settings of the flag give
// the same five rows.
INSTANTIATE_TEST_SUITE_P(
    Options, GroupReport,
    ::testing::Values(
        GroupCase{bwrpt::Side::Receivable, true, "Asha Traders|S/1|600.00;Bala Stores|S/9|300.00"},
        GroupCase{bwrpt::Side::Receivable, false, "Bala Stores|D/4|80.00;Asha Traders|S/1|600.00;Bala Stores|S/9|300.00"},
        GroupCase{bwrpt::Side::Payable, true, "Deepak Mills|P/7|-600.00"},
        GroupCase{bwrpt::Side::Payable, false, "Deepak Mills|P/7|-600.00;Asha Traders|R/3|-250.00"},
        GroupCase{bwrpt::Side::All, true,
                  "Bala Stores|D/4|80.00;Asha Traders|S/1|600.00;Deepak Mills|P/7|-600.00;Bala Stores|S/9|300.00;"
                  "Asha Traders|R/3|-250.00"},
        GroupCase{bwrpt::Side::All, false,
                  "Bala Stores|D/4|80.00;Asha Traders|S/1|600.00;Deepak Mills|P/7|-600.00;Bala Stores|S/9|300.00;"
                  "Asha Traders|R/3|-250.00"}));

TEST_F(BillWiseReports, AgeingLimitsAreChecked)
{
    struct Case {
        const char *a, *b, *c, *msg;
    };
    // Each case gives the message expected for three limit strings. Equal limits of 30 and 30
    // fail, yet 0, 0, 0 passes, a blank first limit passes, and a negative one fails.
    for (const Case& k : {Case{"30", "60", "90", ""}, Case{"", "", "", "Please enter the ageing days."},
                          Case{"30", "30", "90", "Second ageing days sould be more than first."},
                          Case{"30", "60", "45", "Third ageing days sould be more than second."},
                          Case{"0", "0", "0", ""}, Case{"", "60", "90", ""},
                          Case{"-5", "60", "90", "Ageing days should not be less than zero"}})
        EXPECT_EQ(bwrpt::CheckAgeingLimits(k.a, k.b, k.c).message, QString::fromLatin1(k.msg)) << k.a << "," << k.b << "," << k.c;
    // A negative first limit with the other two blank gives no title, while all three blank gives
    // the "Validation message" title.
    EXPECT_EQ(bwrpt::CheckAgeingLimits("-1", "", "").title, QString());
    EXPECT_EQ(bwrpt::CheckAgeingLimits("", "", "").title, QStringLiteral("Validation message"));
}

TEST_F(BillWiseReports, AgeingBucketsSumToTheOutstanding)
{
    // More bills of Bala, due 5, 45, 75 and 120 days before day 150.
    bill(11, 42, 165, "S/", 11, 20, 145, "1", 100);
    bill(12, 42, 165, "S/", 12, 20, 105, "1", 200);
    bill(13, 42, 165, "S/", 13, 20, 75, "1", 400);
    bill(14, 42, 165, "S/", 14, 20, 30, "1", 800);
    const long run = bwrpt::NewRunId(*work);
    const QDate asOn = d0.addDays(150);
    EXPECT_EQ(bwrpt::FillAgeing(conns(), run, 42, false, asOn, 30, 60, 90), 5);
    // With limits 30/60/90, the ages 5, 45, 75, 100 and 120 fall in columns 1, 2, 3, 4 and 4.
    EXPECT_EQ(rows(run, "DocPref || DocNo, AgeDays, AgeAmt1, AgeAmt2, AgeAmt3, AgeAmt4", "AgeDays"),
              (QStringList{"S/11|5|100.00|0.00|0.00|0.00", "S/12|45|0.00|200.00|0.00|0.00", "S/13|75|0.00|0.00|400.00|0.00",
                           "S/9|100|0.00|0.00|0.00|300.00", "S/14|120|0.00|0.00|0.00|800.00"}));
    // Each balance lands in exactly one column, so the column totals minus the balances come to
    // zero.
    EXPECT_EQ(workNum("SELECT SUM(AgeAmt1 + AgeAmt2 + AgeAmt3 + AgeAmt4) - SUM(BalAmt) FROM TmpBW WHERE TmpBWId = ?", {run}), 0.0);
    // A limit is the last day of its own column.
    const long run2 = bwrpt::NewRunId(*work);
    // With limits 45/75/100, an age of 45 stays in column 1, 75 in column 2 and 100 in column 3;
    // only 120 reaches column 4.
    bwrpt::FillAgeing(conns(), run2, 42, false, asOn, 45, 75, 100);
    EXPECT_EQ(rows(run2, "AgeAmt1, AgeAmt2, AgeAmt3, AgeAmt4", "AgeDays"),
              (QStringList{"100.00|0.00|0.00|0.00", "200.00|0.00|0.00|0.00", "0.00|400.00|0.00|0.00", "0.00|0.00|300.00|0.00",
                           "0.00|0.00|0.00|800.00"}));
    // Payable: the credit documents only, positive; a bill after the as-on date is left out.
    const long run3 = bwrpt::NewRunId(*work);
    // R/3 is dated day 70, so an as-on date of day 65 lists nothing. Day 75 lists it at +250.
    bwrpt::FillAgeing(conns(), run3, 41, true, d0.addDays(65), 30, 60, 90);
    EXPECT_EQ(rows(run3, "DocPref || DocNo, BalAmt"), QStringList{});
    bwrpt::FillAgeing(conns(), run3, 41, true, d0.addDays(75), 30, 60, 90);
    EXPECT_EQ(rows(run3, "DocPref || DocNo, BalAmt"), QStringList{"R/3|250.00"});
}

TEST_F(BillWiseReports, FailedFillLeavesNoRows)
{
    // Renaming a table the fill reads makes it fail partway through.
    datSet->Execute("ALTER TABLE DocIdDef RENAME TO DocIdDefGone");
    const long run = bwrpt::NewRunId(*work);
    EXPECT_THROW(bwrpt::FillPending(conns(), run, 41, bwrpt::Bills::All, d0.addDays(80), 0), db::Error);
    // After the throw, no TmpBW rows are left and the work connection is no longer in a
    // transaction.
    EXPECT_EQ(workNum("SELECT COUNT(*) FROM TmpBW"), 0.0);
    EXPECT_FALSE(work->InTrans());
}

// ------------------------------------------------------------------ dialogs

class BillWiseDialogs : public BillWiseReports {
protected:
    // Records a failure instead of returning early when the window does not open, so the callers'
    // ASSERT_NE stops the test.
    template <class W> W* open(const char* name)
    {
        auto* w = kit::Open<W>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr);
        if (w) {
            EXPECT_TRUE(QTest::qWaitForWindowActive(w));
        }
        return w;
    }
    // Types the code and tabs out; leaving the box is what looks up the account and fills the name
    // combo.
    void chooseAccount(QWidget* w, const char* code)
    {
        auto* box = kit::Find<QLineEdit>(w, "txtActCode");
        box->setFocus();
        QTest::keyClicks(box, code);
        QTest::keyClick(box, Qt::Key_Tab);
    }
    // Chooses the File destination; returns the full path the report goes to.
    QString toFile(BillWiseReport* w, const QString& name)
    {
        kit::Find<QRadioButton>(w, "optFile")->click();
        kit::Find<QLineEdit>(w, "txtFileName")->setText(name);
        // Any earlier copy is removed, so a later existence check proves that this run wrote the
        // file.
        const QString path = w->Cr.EffectiveExportFolder() + QLatin1Char('/') + name;
        QFile::remove(path);
        return path;
    }
};

TEST_F(BillWiseDialogs, PendingBillsToAPdfFileAndRunsRemovedOnClose)
{
    // The company name is expected back in the report heading.
    Ctx().strCompName = "Ram's Traders";
    auto* w = open<rptBWOST>("rptBWOST");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Bill Wise Adjustment Report"));
    chooseAccount(w, "asha");
    EXPECT_EQ(kit::Find<QComboBox>(w, "cmbActName")->currentText(), QStringLiteral("Asha Traders"));
    kit::Find<DateBox>(w, "DTPToDt")->setDate(d0.addDays(80));
    // Interest asked without a rate.
    kit::Find<QCheckBox>(w, "chkInt")->setChecked(true);
    kit::Find<QPushButton>(w, "cmdOk")->click();
    // The missing rate stops the report before any fill, as the next line's count of zero shows.
    EXPECT_EQ(boxes.Texts().last(), QStringLiteral("You have asked to calculate interest but you have not given rate interest."));
    EXPECT_EQ(workNum("SELECT COUNT(*) FROM TmpBW"), 0.0);
    kit::Find<QLineEdit>(w, "txtIntRate")->setText("12");
    const QString pending = toFile(w, "pending.pdf");
    boxes.Clear();
    kit::Find<QPushButton>(w, "cmdOk")->click();
    ASSERT_TRUE(QFile::exists(pending)) << boxes.Texts().join(" / ").toStdString();
    const QString text = PdfText(pending);
    // The total is S/1's 600 less R/3's 250, which is 350 over the 2 rows.
    for (const char* s : {"Ram's Traders", "Bill Wise Outstanding", "Account: Asha Traders", "Int @ 12%", "S/1", "600.00",
                          "R/3", "-250.00", "Total outstanding (2 bills) 350.00"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(s))) << s << "\n" << text.toStdString();
    // The dialog keeps its run id, and this run holds exactly the two pending rows.
    const long run = w->RunId();
    EXPECT_EQ(workNum("SELECT COUNT(*) FROM TmpBW WHERE TmpBWId = ?", {run}), 2.0);

    // The adjusted bills replace the run; the letter prints the party's address.
    kit::Find<QRadioButton>(w, "optAdj")->click();
    const QString adjusted = toFile(w, "adjusted.pdf");
    kit::Find<QPushButton>(w, "cmdOk")->click();
    // Only the adjusted run's rows are left.
    EXPECT_EQ(workNum("SELECT COUNT(*) FROM TmpBW"), 2.0);
    // Every row left belongs to the adjusted run and has an AgId, so none of the pending run's
    // rows survive.
    EXPECT_EQ(workNum("SELECT COUNT(*) FROM TmpBW WHERE AgId IS NULL OR TmpBWId <> ?", {w->RunId()}), 0.0);
    const QString adj = PdfText(adjusted);
    for (const char* s : {"Bill Wise Adjusted Bills", "S/1", "R/1", "400.00", "R/2", "Total adjusted 900.00"})
        EXPECT_TRUE(adj.contains(QString::fromUtf8(s))) << s << "\n" << adj.toStdString();
    kit::Find<QRadioButton>(w, "optPendLet")->click();
    const QString letter = toFile(w, "letter.pdf");
    kit::Find<QPushButton>(w, "cmdOk")->click();
    const QString let = PdfText(letter);
    for (const char* s : {"To, Asha Traders 12 Market Road Near Temple Ward 4 Pune", "Dear Sir,", "Total outstanding 350.00"})
        EXPECT_TRUE(let.contains(QString::fromUtf8(s))) << s << "\n" << let.toStdString();

    // Closing the window in any way removes the last run's rows.
    w->close();
    // Lets queued events run before the table is counted.
    QApplication::processEvents();
    EXPECT_EQ(workNum("SELECT COUNT(*) FROM TmpBW"), 0.0);
}

TEST_F(BillWiseDialogs, FillFailureShowsTheErrorAndPrintsNothing)
{
    auto* w = open<rptBWOST>("rptBWOST");
    ASSERT_NE(w, nullptr);
    chooseAccount(w, "ASHA");
    kit::Find<DateBox>(w, "DTPToDt")->setDate(d0.addDays(80));
    const QString never = toFile(w, "never.pdf");
    datSet->Execute("ALTER TABLE DocIdDef RENAME TO DocIdDefGone");
    boxes.Clear();
    kit::Find<QPushButton>(w, "cmdOk")->click();
    // Exactly one message is shown, prefixed "(Processing) " and naming the missing table; no file
    // is written and no rows are left.
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_TRUE(boxes.Last()->text.startsWith("(Processing) ")) << boxes.Last()->text.toStdString();
    EXPECT_TRUE(boxes.Last()->text.contains("DocIdDef")) << boxes.Last()->text.toStdString();
    EXPECT_FALSE(QFile::exists(never));
    EXPECT_EQ(workNum("SELECT COUNT(*) FROM TmpBW"), 0.0);
    w->close();
}

TEST_F(BillWiseDialogs, NameBoxFindsTheCodeOfAnAccountOrAGroup)
{
    struct Case {
        const char* window;
        const char* name;
        const char* code;
        const char* codeTag;
        const char* nameTag;   // an account's group; a group itself
    };
    // Each case gives the window, a name typed in any case, the code it should find, and the tags
    // the code and name boxes should end with.
    for (const Case& c : {Case{"rptBWOST", "bala stores", "BALA", "42", "4"}, Case{"rptBWOSTGrp", "sundry debtors", "SDR", "4", "4"}}) {
        SCOPED_TRACE(c.window);
        QWidget* w = kit::OpenWindow(QString::fromLatin1(c.window));
        ASSERT_NE(w, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
        auto* name = kit::Find<QComboBox>(w, "cmbActName");
        auto* code = kit::Find<QLineEdit>(w, "txtActCode");
        // Moving focus from the name box to the code box is what runs the lookup.
        name->setFocus();
        name->setEditText(QStringLiteral("Nobody"));
        code->setFocus();
        EXPECT_EQ(boxes.Texts().last(), QStringLiteral("There is no Account with this name!"));
        name->setEditText(QString::fromLatin1(c.name));
        code->setFocus();
        EXPECT_EQ(code->text(), QString::fromLatin1(c.code));
        // In the account window, the code box is tagged with the account id and the name box with
        // its group. In the group window, both carry the group.
        EXPECT_EQ(kit::Tag(code), QString::fromLatin1(c.codeTag));
        EXPECT_EQ(kit::Tag(name), QString::fromLatin1(c.nameTag));
        w->close();
    }
}

TEST_F(BillWiseDialogs, GroupAndAgeingReportsToFile)
{
    auto* g = open<rptBWOSTGrp>("rptBWOSTGrp");
    ASSERT_NE(g, nullptr);
    chooseAccount(g, "SDR");
    EXPECT_EQ(kit::Find<QComboBox>(g, "cmbActName")->currentText(), QStringLiteral("Sundry Debtors"));
    kit::Find<DateBox>(g, "DTPToDt")->setDate(d0.addDays(80));
    kit::Find<QRadioButton>(g, "optRec")->click();
    const QString group = toFile(g, "group.pdf");
    kit::Find<QPushButton>(g, "cmdOk")->click();
    const QString gt = PdfText(group);
    // Receivable bills of Sundry Debtors: Asha's S/1 (600) and Bala's S/9 (300) add up to a grand
    // total of 900 over 2 bills.
    for (const char* s : {"Bills receivable of Sundry Debtors", "Asha Traders", "Total of Asha Traders 600.00", "Bala Stores",
                          "Grand total (2 bills) 900.00"})
        EXPECT_TRUE(gt.contains(QString::fromUtf8(s))) << s << "\n" << gt.toStdString();
    // The screen: a preview window of the same run.
    kit::Find<QRadioButton>(g, "optScreen")->click();
    kit::Find<QPushButton>(g, "cmdOk")->click();
    reportui::ReportPreview* pv = nullptr;
    // The preview is found among the open child windows rather than returned by the dialog.
    for (QWidget* c : kit::OpenChildren())
        if (auto* p = qobject_cast<reportui::ReportPreview*>(c)) pv = p;
    ASSERT_NE(pv, nullptr);
    EXPECT_EQ(pv->PageCount(), 1);
    pv->close();
    g->close();

    auto* a = open<rptBWAgin>("rptBWAgin");
    ASSERT_NE(a, nullptr);
    chooseAccount(a, "BALA");
    // Only the second limit is typed. The headings "below 30" and "above 90" show that the first
    // and third limits are 30 and 90 without being entered.
    kit::Find<QLineEdit>(a, "txtAge2")->setText("30");
    kit::Find<QPushButton>(a, "cmdOk")->click();
    EXPECT_EQ(boxes.Texts().last(), QStringLiteral("Second ageing days sould be more than first."));
    kit::Find<QLineEdit>(a, "txtAge2")->setText("60");
    kit::Find<DateBox>(a, "DTPToDt")->setDate(d0.addDays(150));
    const QString ageing = toFile(a, "ageing.pdf");
    kit::Find<QPushButton>(a, "cmdOk")->click();
    const QString at = PdfText(ageing);
    // S/9 is 100 days past due on day 150, so its 300 is expected in the last column.
    for (const char* s : {"Bill Wise Aging Analysis", "Account: Bala Stores", "below 30", "30 to 60", "60 to 90", "above 90",
                          "S/9", "100 300.00 0.00 0.00 0.00 300.00"})
        EXPECT_TRUE(at.contains(QString::fromUtf8(s))) << s << "\n" << at.toStdString();
    a->close();
}

// The outstanding and ageing reports written as text files: every bill's
// dates whole, apart from each other and from the next column.
TEST_F(BillWiseDialogs, OutstandingAndAgeingTextFilesKeepDatesWhole)
{
    // S/1 is dated d0, so this date must appear whole and followed by a space.
    const QString bill = d0.toString(QStringLiteral("dd/MM/yyyy"));
    // Two full dd/MM/yyyy dates, each followed by spaces, as the bill date and due date columns
    // print side by side.
    const QRegularExpression twoDates(QStringLiteral("\\d\\d/\\d\\d/\\d{4} +\\d\\d/\\d\\d/\\d{4} +"));
    auto* w = open<rptBWOST>("rptBWOST");
    ASSERT_NE(w, nullptr);
    chooseAccount(w, "asha");
    kit::Find<DateBox>(w, "DTPToDt")->setDate(d0.addDays(80));
    struct Form { const char* option; const char* file; };
    for (const Form& f : {Form{"optPend", "pending.txt"}, Form{"optPendLet", "letter.txt"}, Form{"optAdj", "adjusted.txt"}}) {
        kit::Find<QRadioButton>(w, f.option)->click();
        const QString path = toFile(w, QString::fromLatin1(f.file));
        kit::Find<QPushButton>(w, "cmdOk")->click();
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << f.file << boxes.Texts().join(" / ").toStdString();
        // The file is read as local 8-bit text.
        const QString text = QString::fromLocal8Bit(file.readAll());
        EXPECT_TRUE(text.contains(bill + QLatin1Char(' '))) << f.file << "\n" << text.toStdString();
        // The adjusted form is checked only for the whole bill date, not for two dates in a row.
        if (QLatin1String(f.option) != QLatin1String("optAdj")) {
            EXPECT_TRUE(twoDates.match(text).hasMatch()) << f.file << "\n" << text.toStdString();
        }
    }
    w->close();

    auto* a = open<rptBWAgin>("rptBWAgin");
    ASSERT_NE(a, nullptr);
    chooseAccount(a, "BALA");
    kit::Find<DateBox>(a, "DTPToDt")->setDate(d0.addDays(150));
    const QString path = toFile(a, "ageing.txt");
    kit::Find<QPushButton>(a, "cmdOk")->click();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << boxes.Texts().join(" / ").toStdString();
    const QString text = QString::fromLocal8Bit(file.readAll());
    EXPECT_TRUE(twoDates.match(text).hasMatch()) << text.toStdString();
    a->close();
}

} // namespace
