// The purchase bill's checks before saving, both layouts: each check in
// its order with its message, title, icon and focus, the strict ones only
// under the document-check switch, the second layout's fitted dates and
// early end, and the party bill number matched across bills (an apostrophe
// in it is only text), checked again by the save when another instance
// booked it meanwhile.
#include "purchase/PurchaseChecks.h"
#include "purchase/PurchaseSave.h"
#include "platform/db/Schema.h"
#include "sales/SaleFixture.h"

using namespace purchase;

namespace {

// Fixture for the checks before saving: good() gives an input that passes every check, strict or
// not, and describe() turns a check's result into one comparable string.
class PurchaseChecks : public SaleTest {
protected:
    // A bill that passes every check, strict or not.
    PurchaseCheckInput good() const
    {
        PurchaseCheckInput in;
        // 170 is the document id that addBill also stores in SP.DocId, so the party-bill lookup
        // sees those rows as the same kind of bill.
        in.docId = 170;
        in.partyTag = QString::number(kMohan);
        in.docNo = QStringLiteral("1");
        // Every header text is one non-blank character, so none of the strict blank checks fires
        // on the good bill.
        in.dcNo = in.orderNo = in.jobName = in.colour = in.lrNo = in.chapter = in.vehNo = in.remark = QStringLiteral("x");
        in.dutyRate = QStringLiteral("10");
        in.exGoodTag = QStringLiteral("1");
        // gridRows is 4 while two lines are given; the "no lines" case drops both to 2 rows and no
        // lines.
        in.gridRows = 4;
        in.lines = {{QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("10"), QStringLiteral("110")},
                    {QStringLiteral("2"), QStringLiteral("1"), QStringLiteral("5"), QStringLiteral("55")}};
        // 165 is the two line amounts summed, 110 + 55, so neither the zero-gross nor the zero-net
        // check fires.
        in.gross = in.net = QStringLiteral("165");
        // All three dates fall on the same day, ten days after OldFrDt, so the due-date and
        // bill-received checks pass with equality.
        in.date = in.dueDate = in.billDate = Ctx().OldFrDt.addDays(10);
        return in;
    }
    // Joins message, title, style, focus and row with '|'. The row is -1 for header checks and the
    // line's index plus one for line checks, so lines[1] reports row 2. No failure gives "passes".
    static QString describe(const std::optional<sales::BillCheckFailure>& f)
    {
        if (!f) return QStringLiteral("passes");
        return f->message + QLatin1Char('|') + f->title + QLatin1Char('|') + QString::number(f->style) + QLatin1Char('|') + f->focus +
               QLatin1Char('|') + QString::number(f->row);
    }
};

} // namespace

// Each case starts from good(), sets the document-check switch, then applies one edit. Cases that
// break two things show which check runs first: "no party" also clears the number, yet the party
// message wins. "job empty" also clears the remark, yet the jobWork message wins.
TEST_F(PurchaseChecks, EachCheckInItsOrder)
{
    using Edit = std::function<void(PurchaseCheckInput&)>;
    // strict is the document-check switch. With it off, the "loose: empty header" case passes
    // despite blanks, a zero duty rate and zero packing nos. A single space counts as blank for
    // the DC and order numbers, but not for the job name.
    const struct Case {
        const char* name;
        bool strict;
        Edit edit;
        QString want;
    } cases[] = {
        {"all filled", true, [](auto&) {}, "passes"},
        {"no party", false, [](auto& i) { i.partyTag = "0"; i.docNo.clear(); }, "Please select the Account.|Validation message|64|TxtParty|-1"},
        {"no number", false, [](auto& i) { i.docNo.clear(); }, "Please enter the document number.|Validation message|64|TxtDocNo|-1"},
        {"loose: empty header", false,
         [](auto& i) { i.dcNo = i.orderNo = i.jobName = i.vehNo = i.remark = ""; i.dutyRate = "0"; i.lines[0].nos = "0"; }, "passes"},
        {"GRN blank", true, [](auto& i) { i.dcNo = " "; }, "Enter DC No.|Validation Message|64|TxtGRNNo|-1"},
        {"order blank", true, [](auto& i) { i.orderNo = " "; }, "Enter Order No.|Validation Message|64|TxtOrderNo|-1"},
        {"job one blank passes", true, [](auto& i) { i.jobName = " "; }, "passes"},
        {"job empty", true, [](auto& i) { i.jobName.clear(); i.remark.clear(); }, "Enter jobWork Name.|Validation Message|64|TxtJW|-1"},
        {"chapter", true, [](auto& i) { i.chapter = " "; }, "Enter Chapter Head No.|Validation Message|64|cmbChptNo|-1"},
        {"no goods", true, [](auto& i) { i.exGoodTag = "0"; }, "Select Excisable Goods.|Validation Message|64|CboExGood|-1"},
        {"no lines", false, [](auto& i) { i.gridRows = 2; i.lines.clear(); }, "Please select at least one product.|Validation message|64|Fg|-1"},
        {"nos 0 strict", true, [](auto& i) { i.lines[1].nos = "0"; }, "Enter Packing Nos.|Validation Message|64|Fg|2"},
        {"pack 0 strict", true, [](auto& i) { i.lines[0].packId = "0"; }, "Enter Packing Method.|Validation Message|64|Fg|1"},
        {"duty 0 strict", true, [](auto& i) { i.lines[0].duty = ""; }, "Enter Excise Rate.|Validation Message|64|Fg|1"},
        {"amount 0 loose", false, [](auto& i) { i.lines[1].amount = "0"; }, "Total Amount can not be zero.|Validation Message|64|Fg|2"},
        {"gross 0", false, [](auto& i) { i.gross = "0"; }, "The gross value of voucher is zero.|Validation message|64|Fg|-1"},
        {"net 0", false, [](auto& i) { i.net = "-1"; }, "The net value is zero.|Validation message|64|Fg|-1"},
        {"due a day early", false, [](auto& i) { i.dueDate = i.date.addDays(-1); },
         "The due date should be greather than or equal to document date|Validation message|64|DTPDueDate|-1"},
        {"received before the bill", false, [](auto& i) { i.billDate = i.date.addDays(1); },
         "The bill recieved date should not be earlier than bill date.||0|DTPDate|-1"},
    };
    // good() gives every case a fresh copy, so no edit carries over into the next case.
    for (const Case& c : cases) {
        PurchaseCheckInput in = good();
        in.strict = c.strict;
        c.edit(in);
        EXPECT_EQ(describe(ChkValidation(in, trn())), c.want) << c.name;
    }
}

TEST_F(PurchaseChecks, ThePartysBillNumberIsMatchedOnOtherBillsOfTheParty)
{
    // Inserts one party bill under document 170 with the given prefix, number and party bill
    // number. It adds one SPDet line unless withLine is false, and returns the new SP row id.
    auto addBill = [](long party, const char* pref, int no, const QString& billNo, bool withLine = true) {
        trn().Execute(QStringLiteral("INSERT INTO SP (NewId, OldId, DocId, DocPref, DocNo, Act1Id, BillNo) VALUES (1, 1, 170, ?, ?, ?, ?)"),
                      {QString::fromLatin1(pref), no, static_cast<long long>(party), billNo});
        const long long sp = trn().LastInsertRowId();
        if (withLine) trn().Execute(QStringLiteral("INSERT INTO SPDet (SPId, PrdId, Qty) VALUES (?, 1, 1)"), {sp});
        return sp;
    };
    // The stored number "AB12 " has a trailing space and capitals, yet it matches "ab12". The
    // match ignores case and that trailing space.
    const long long b12 = addBill(kMohan, "B", 12, QStringLiteral("AB12 "));
    // The apostrophe is stored and compared as plain text, so "o'7" finds C3.
    addBill(kMohan, "C", 3, QStringLiteral("O'7"));
    addBill(kMohan, "D", 4, QStringLiteral("NL"), false);
    PurchaseCheckInput in = good();
    in.billNo = QStringLiteral("ab12");
    // A duplicate reports style 48, an empty focus and the prefix and number joined ("B12"),
    // unlike the other checks' style 64.
    EXPECT_EQ(describe(ChkValidation(in, trn())), "Bill No. ab12 has already entered in purchase Doc No. B12|Validation message|48||-1");
    in.billNo = QStringLiteral("o'7");
    EXPECT_EQ(describe(ChkValidation(in, trn())), "Bill No. o'7 has already entered in purchase Doc No. C3|Validation message|48||-1");
    in.billNo = QStringLiteral("NL");   // a bill without lines is not compared
    EXPECT_EQ(describe(ChkValidation(in, trn())), "passes");
    in.billNo = QStringLiteral("ab12");
    // With spId set to the matching bill's own id, that bill is left out of the comparison.
    in.spId = static_cast<long>(b12);   // the bill itself
    EXPECT_EQ(describe(ChkValidation(in, trn())), "passes");
    in.spId = 0;
    // The same number under another party, kRavi, is not a duplicate.
    in.partyTag = QString::number(kRavi);
    EXPECT_EQ(describe(ChkValidation(in, trn())), "passes");
}

// ChkValidation takes the input by reference and may move its dates.
TEST_F(PurchaseChecks, TheSecondLayoutFitsItsDatesAndEndsAfterTheDueDate)
{
    PurchaseCheckInput in = good();
    in.second = true;
    in.strict = true;
    in.chapter.clear();
    // In the second layout the strict chapter check focuses TxtChptNo, not cmbChptNo.
    EXPECT_EQ(describe(ChkValidation(in, trn())), "Enter Chapter Head No.|Validation Message|64|TxtChptNo|-1");
    in = good();
    in.second = true;
    in.billNo = QStringLiteral("anything");
    in.billDate = in.date.addDays(5);   // no bill-date check here
    // The date is 20 days past OldToDt and the due date 30 days after that. The check still passes
    // and the bill number is not compared.
    in.date = Ctx().OldToDt.addDays(20);
    in.dueDate = in.date.addDays(30);
    EXPECT_EQ(describe(ChkValidation(in, trn())), "passes");
    // Both the document date and the bill date come back fitted to OldToDt, with exactly one
    // message shown.
    EXPECT_EQ(in.date, Ctx().OldToDt);
    EXPECT_EQ(in.billDate, Ctx().OldToDt);
    EXPECT_EQ(boxes.Shown().size(), 1u);   // FitToFinYr's message
}

// Two instances enter Mohan's bill B-77: both windows' checks pass, the
// other instance saves first, and this save, making the check again under
// the write lock, books nothing (no second bill, voucher or duty credit).
TEST_F(PurchaseChecks, ASuppliersBillBookedByAnotherInstanceMeanwhileIsRefusedAtTheSave)
{
    // Builds one purchase of kMohan for ten kSoap under prefix "P" with the given number. The bill
    // date equals the document date and BillType is "1".
    auto mohans = [](long long no, const QString& billNo) {
        sales::SaleDoc d = Bill(kMohan, {{kSoap, 10, 100, 10}}, QStringLiteral("P"), no);
        d.hdr.BillNo = billNo;
        d.hdr.BillDate = d.hdr.DocDate;
        d.hdr.BillType = QStringLiteral("1");
        return d;
    };
    PurchaseCheckInput in = good();
    in.billNo = QStringLiteral("B-77");
    ASSERT_EQ(describe(ChkValidation(in, trn())), "passes");
    // A second set of connections to the same three databases acts as the other instance.
    const sales::TradeConnections other{db::OpenDatabase(Ctx().strMstDb, db::DbKind::Masters),
                                        db::OpenDatabase(Ctx().strTrnDb, db::DbKind::Year),
                                        db::OpenDatabase(Ctx().strCompSetDb, db::DbKind::CompSet)};
    const sales::SaleSaveOutcome first = SavePurchase(other, mohans(1, QStringLiteral("B-77")), Layout::Full);
    ASSERT_EQ(first.status, sales::SaleSaveStatus::Saved);
    // Cleared so that only the refusal's message is counted below.
    boxes.Clear();
    // " b-77", with a leading space and in lower case, still matches "B-77". The message quotes it
    // as typed, hence the two spaces.
    const sales::SaleSaveOutcome mine = SavePurchase(sales::SharedTradeConnections(), mohans(2, QStringLiteral(" b-77")), Layout::Full);
    EXPECT_EQ(mine.status, sales::SaleSaveStatus::Refused);
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Last()->text, QStringLiteral("Bill No.  b-77 has already entered in purchase Doc No. P1"));
    EXPECT_EQ(boxes.Last()->title, QStringLiteral("Validation message"));
    EXPECT_EQ(boxes.Last()->style, vb::Exclamation);
    // Each table holds one row, the first save's, so the refused save wrote nothing.
    for (const char* t : {"SP", "File1", "EX1", "SF1"}) EXPECT_EQ(Count(t), 1) << t;
    // The booked bill is saved again under its own number.
    sales::SaleDoc again = mohans(1, QStringLiteral("B-77"));
    // Giving the booked bill's own SPId leaves that bill out of the match, so it saves again.
    again.SPId = first.spId;
    EXPECT_EQ(SavePurchase(sales::SharedTradeConnections(), again, Layout::Full).status, sales::SaleSaveStatus::Saved);
}
