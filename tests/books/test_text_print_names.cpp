// Printer codes and other control characters in the names and texts a
// ledger, bank book or cash book text or a reminder letter reads never
// reach it: each prints them as blanks.
#include "BooksFixture.h"
#include "support/TextLines.h"
#include "support/TopLevel.h"
#include "books/LedgerBuild.h"
#include "books/LedgerText.h"
#include "books/RptRmndLtr.h"
#include "platform/report/Engine.h"
#include "platform/report/ReportControl.h"
#include "platform/ui/Kit.h"
#include "platform/ui/Views.h"
#include "platform/ui/WindowRegistry.h"

#include <QDateEdit>
#include <algorithm>

namespace {

using Lines = testsupport::CollectedLines;

// Every name gets one of these two tails, and the test expects the output with kCodes appended to
// match the output with kBlanks appended, character for character.
const QString kCodes = testsupport::PrinterCodes();
const QString kBlanks = testsupport::PrinterCodesAsBlanks();

class LedgerTextNames : public BooksTest {
protected:
    void TearDown() override
    {
        // The reminder test installs a handler that captures a local QString by reference. It is
        // cleared here, before windows close and the base teardown runs, so no later test can
        // write through it after the string is gone.
        report::SetOutputHandler({});
        CloseTopLevelWindows();
        BooksTest::TearDown();
    }
};

} // namespace

TEST_F(LedgerTextNames, PrinterCodesInNamesNeverReachTheLedgerTexts)
{
    // A receipt by cheque drawn on D's bank: the cheque line names it.
    voucher(4, 67, F.addDays(12), 42, "1", 250, {{43, "2", 250}}, QStringLiteral("Cheque"), QStringLiteral("CH77"), 44);
    // The original names are kept so that each printed() run appends its tail to these names, not
    // to the tail the previous run left in ActMst.
    QHash<long long, QString> names;
    {
        db::Recordset rs = mst->Query(QStringLiteral("SELECT ActId, ActName FROM ActMst"));
        while (rs.next()) names.insert(rs.Field(0).toLongLong(), rs.Field(1).toString());
    }
    auto printed = [&](const QString& tail) {
        for (auto it = names.cbegin(); it != names.cend(); ++it)
            mst->Execute(QStringLiteral("UPDATE ActMst SET ActName = ? WHERE ActId = ?"), {it.value() + tail, it.key()});
        // Every File1 row gets the tail in DocPref. ChqNo is rewritten only where it is not empty,
        // to 'CH77' followed by the tail, so rows without a cheque keep an empty number.
        trn->Execute(QStringLiteral("UPDATE File1 SET DocPref = ?, ChqNo = CASE WHEN ChqNo = '' THEN '' ELSE 'CH77' || ? END"),
                     {QStringLiteral(" V") + tail, tail});
        // As with ChqNo, only remarks that are not empty are replaced, so the only text that
        // changes is text the ledger already printed.
        trn->Execute(QStringLiteral("UPDATE File2 SET DocRmk = CASE WHEN DocRmk = '' THEN '' ELSE 'from C' || ? END"), {tail});
        // The company name and city come from the context rather than the tables, so they get the
        // same tail here.
        Ctx().strCompName = QStringLiteral("Orveld Traders") + tail;
        Ctx().strCompCity = QStringLiteral("Pune") + tail;
        // This builds the account ledger of account 42 for 100 days from F. BuildLedger returns
        // the run id the text printers read, and groups is an out argument this test does not
        // check.
        books::ReportRun run(work, QStringLiteral("ActLedg"), QStringLiteral("ActLedgId"));
        books::LedgerRequest rq;
        rq.kind = books::LedgerKind::Account;
        rq.from = F;
        rq.to = F.addDays(100);
        rq.actId = 42;
        rq.newId = 1;
        rq.oldId = 1;
        int groups = 0;
        books::LedgerPrintInfo info;
        info.runId = books::BuildLedger(run, *trn, *mst, rq, groups);
        info.actName = QStringLiteral("Bank B") + tail;
        info.from = rq.from;
        info.to = rq.to;
        info.balMode = 0;
        Lines out;
        // The same info and collector go to all three printers, so out.lines holds the ledger,
        // bank book and cash book texts one after another.
        books::PrintLedgText(*work, info, out);
        books::PrintBankText(*work, info, out);
        books::PrintCashText(*work, info, out);
        return out.lines;
    };
    // The run with kBlanks is the reference. The two contains checks show that the cheque line and
    // the ledger heading really carry the tails.
    const QStringList clean = printed(kBlanks);
    ASSERT_TRUE(clean.join(QLatin1Char('|')).contains(QStringLiteral("D X Y   Z  Ch.No CH77 X Y   Z"))) << clean.join(QLatin1Char('\n')).toStdString();
    ASSERT_TRUE(clean.join(QLatin1Char('|')).contains(QStringLiteral("Ledger of Bank B X Y   Z")));
    const QStringList coded = printed(kCodes);
    // The line counts are compared first, so the loop can index coded with clean's indexes.
    ASSERT_EQ(coded.size(), clean.size());
    for (qsizetype i = 0; i < clean.size(); ++i) EXPECT_EQ(coded[i], clean[i]) << i;
}

// Reminder letters go through the report templates; their plain-text
// output shows a name's codes as blanks too.
TEST_F(LedgerTextNames, PrinterCodesInNamesNeverReachAReminderLetterAsText)
{
    Ctx().strCompName = QStringLiteral("Ram's Traders") + kCodes;
    // Account 47 is added with codes in its name, and the next statement puts codes in its
    // address, so the letter's name, address and company lines all carry them.
    addAct(47, QStringLiteral("Ravi") + kCodes, 4, QStringLiteral("RV"));
    mst->Execute(QStringLiteral("INSERT INTO ActDet (ActId, MAdd1, MCity, MPin) VALUES (47, ?, 'Nashik', '422001')"),
                 {QStringLiteral("4 Station Road") + kCodes});
    voucher(20, 69, F.addDays(3), 45, "2", 1200, {{47, "1", 1200}});
    QString text;
    // This handler replaces the real output. It renders every page of the run to plain text and
    // appends it to text.
    report::SetOutputHandler([&](report::OutputRequest& req, QString*) {
        report::TextPageWriter w;
        req.pages = req.run->Render([&](const report::Page& p) { w.Add(p); });
        text += w.Text();
        return report::kOk;
    });
    auto* w = kit::Open<RptRmndLtr>(QStringLiteral("RptRmndLtr"));
    ASSERT_NE(w, nullptr);
    // The letter date is two days after the voucher of 1200 to account 47.
    w->findChild<QDateEdit*>(QStringLiteral("DTPDate"))->setDate(F.addDays(5));
    w->CmdShow_Click();
    auto* lv = kit::Find<ListView>(w, QStringLiteral("LVWAct"));
    // Every listed account is checked, so the print covers them all, including account 47.
    for (int i = 0; i < lv->topLevelItemCount(); ++i) lv->topLevelItem(i)->setCheckState(0, Qt::Checked);
    w->CmdPrint_Click();
    EXPECT_TRUE(boxes.Shown().empty()) << boxes.Texts().join('|').toStdString();
    ASSERT_TRUE(text.contains(QStringLiteral("Ravi X Y   Z"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("4 Station Road X Y   Z"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Ram's Traders X Y   Z"))) << text.toStdString();
    // Any character below 32 other than CR and LF counts, so tabs and form feeds fail the test
    // too, not only the codes in kCodes.
    const auto controls = std::count_if(text.cbegin(), text.cend(),
                                        [](QChar c) { return c.unicode() < 32 && c != QLatin1Char('\r') && c != QLatin1Char('\n'); });
    EXPECT_EQ(controls, 0);
}
