// The checks before an invoice is saved, for both invoice windows: every
// message with its title, icon and focus, in the order they run.
#include "StockFixture.h"
#include "sales/BillChecks.h"

#include <functional>

using sales::BillCheckInput;

namespace {

// good() is static and builds its input without touching either database.
class BillChecks : public StockTest {
protected:
    // A bill every check passes (165, strict checks off).
    static BillCheckInput good(int docId = 165)
    {
        BillCheckInput in;
        in.docId = docId;
        in.gross = QStringLiteral("100.00");
        in.net = QStringLiteral("110.00");
        in.partyTag = QStringLiteral("41");
        // The party tag differs from the others, so a check that reads the wrong field shows up.
        in.cngeeTag = in.custTag = in.exGoodTag = QStringLiteral("42");
        in.docNo = QStringLiteral("5");
        in.dcNo = in.orderNo = in.jobName = in.colour = in.lrNo = in.chapter = in.vehNo = in.remark = QStringLiteral("x");
        in.dutyRate = QStringLiteral("10");
        // In every case gridRows stays at the line count plus two: 1 line gives 3, no lines give
        // 2, and 2 lines give 4.
        in.gridRows = 3;
        in.lines = {{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("10.00"), QStringLiteral("100.00")}};
        in.date = in.dueDate = in.issDate = in.remDate = QDate(2024, 6, 1);
        // At 10:00:59 the invoice time passes against a removal time of 10:00, but 10:01 fails.
        // The comparison therefore ignores seconds.
        in.issTime = QTime(10, 0, 59);
        in.remTime = QTime(10, 0);
        return in;
    }
};

} // namespace

TEST_F(BillChecks, EachCheckFailsWithItsMessageTitleIconAndFocus)
{
    using In = BillCheckInput;
    // One failing case: change is applied to good(docId), and the remaining fields are the
    // expected failure. row is -1 when no grid row is focused.
    struct C {
        const char* why;
        int docId;
        std::function<void(In&)> change;
        const char* message;
        const char* title;
        int icon;
        const char* focus;
        int row;
    };
    const char* lower = "Validation message";
    const char* upper = "Validation Message";
    // Wraps a change so the strict checks run. Without strict, the same blanks pass, as the next
    // test shows.
    auto strict = [](std::function<void(In&)> f) { return [f](In& in) { in.strict = true; f(in); }; };
    // The first case breaks the gross, the net, the party and the lines at once and still expects
    // only the gross message. This shows the gross check runs before all of those.
    const std::vector<C> cases = {
        {"an empty grid, first of all", 165, [](In& in) { in.gross = in.net = QString(); in.partyTag.clear(); in.gridRows = 2; in.lines.clear(); },
         "Gross amount of bill can not be zero!", lower, vb::Exclamation, "", -1},
        {"no net", 165, [](In& in) { in.net = QStringLiteral("0.00"); }, "Net amount of bill can not be zero!", lower, vb::Exclamation, "", -1},
        {"no party", 165, [](In& in) { in.partyTag.clear(); }, "Please select the Account.", lower, vb::Information, "TxtParty", -1},
        {"consignee required", 165, [](In& in) { in.showCngee = 1; in.cngeeTag.clear(); }, "Please select the Consignee.", lower, vb::Information, "TxtCnge", -1},
        {"customer required", 165, [](In& in) { in.showCngee = 1; in.custTag = QStringLiteral("0"); }, "Please select the Customer.", lower, vb::Information, "TxtCustCode", -1},
        {"no number", 165, [](In& in) { in.docNo.clear(); }, "Please enter the document number.", lower, vb::Information, "txtDocNo", -1},
        {"DC number", 165, strict([](In& in) { in.dcNo = QStringLiteral("  "); }), "Enter DC No.", upper, vb::Information, "TxtDcNo", -1},
        {"order number", 165, strict([](In& in) { in.orderNo.clear(); }), "Enter Order No.", upper, vb::Information, "TxtOrderNo", -1},
        {"job name", 165, strict([](In& in) { in.jobName.clear(); }), "Enter jobWork Name.", upper, vb::Information, "TxtJW", -1},
        {"colour", 165, strict([](In& in) { in.colour.clear(); }), "Enter Color Name.", upper, vb::Information, "TxtColor", -1},
        {"LR number", 165, strict([](In& in) { in.lrNo = QStringLiteral(" "); }), "Enter LR No.", upper, vb::Information, "txtLRNo", -1},
        {"chapter head", 165, strict([](In& in) { in.chapter.clear(); }), "Enter Chapter Head No.", upper, vb::Information, "cmbChptNo", -1},
        {"chapter head (161)", 161, strict([](In& in) { in.chapter.clear(); }), "Enter Chapter Head No.", upper, vb::Information, "TxtChptNo", -1},
        {"vehicle", 165, strict([](In& in) { in.vehNo.clear(); }), "Enter Vehicle No.", upper, vb::Information, "txtVehNo", -1},
        {"duty rate", 165, strict([](In& in) { in.dutyRate = QStringLiteral("0.00"); }), "Enter Excise Duty Rate.", upper, vb::Information, "txtDutyRate", -1},
        {"excisable goods", 165, strict([](In& in) { in.exGoodTag.clear(); }), "Select Excisable Goods.", upper, vb::Information, "CboExGood", -1},
        {"remark", 165, strict([](In& in) { in.remark = QStringLiteral(" "); }), "Enter document remark.", upper, vb::Information, "txtRmk", -1},
        {"no line", 165, [](In& in) { in.gridRows = 2; in.lines.clear(); }, "Please select at least one product.", lower, vb::Information, "Fg", -1},
        {"Nos. of line 2", 165, strict([](In& in) { in.gridRows = 4; in.lines.push_back({QString(), QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1")}); }),
         "Enter Packing Nos.", upper, vb::Information, "Fg", 2},
        {"packing method", 165, strict([](In& in) { in.lines[0].packId = QStringLiteral("0"); }), "Enter Packing Method.", upper, vb::Information, "Fg", 1},
        {"line duty", 165, strict([](In& in) { in.lines[0].duty = QStringLiteral("0.00"); }), "Enter Excise Rate.", upper, vb::Information, "Fg", 1},
        {"161 line amount, switch off", 161, [](In& in) { in.lines[0].amount = QStringLiteral("0.00"); }, "Total Amount can not be zero.", upper, vb::Information, "Fg", 1},
        {"161 gross", 161, [](In& in) { in.gross = QStringLiteral("0"); }, "The gross value of voucher is zero.", lower, vb::Information, "Fg", -1},
        {"161 net", 161, [](In& in) { in.net = QStringLiteral("-1"); }, "The net value is zero.", lower, vb::Information, "Fg", -1},
        {"161 always wants the consignee", 161, [](In& in) { in.cngeeTag.clear(); }, "Please select the Consignee.", lower, vb::Information, "TxtCnge", -1},
        {"due date", 165, [](In& in) { in.dueDate = in.date.addDays(-1); }, "The due date should be greather than or equal to document date", lower, vb::Information, "DTPDueDate", -1},
        {"invoice date", 165, [](In& in) { in.issDate = in.date.addDays(1); }, "Document Date, Invoice Preparation Date, Date of Removal should be same.", upper, vb::Information, "DTPIssDate", -1},
        {"removal date", 165, [](In& in) { in.remDate = in.date.addDays(1); }, "Document Date, Invoice Preparation Date, Date of Removal should be same.", upper, vb::Information, "DTPRemDate", -1},
        {"invoice a minute after removal", 165, [](In& in) { in.issTime = QTime(10, 1); }, "Time of invoice can not be greater than time of Removal.", upper, vb::Information, "DTPRemTime", -1},
        {"a date outside the year is moved, then the other dates differ", 165, [](In& in) { in.date = QDate(2025, 4, 10); in.dueDate = in.date; },
         "Document Date, Invoice Preparation Date, Date of Removal should be same.", upper, vb::Information, "DTPIssDate", -1},
    };
    // Each case starts from a fresh good(), so its own change is the only thing that fails.
    for (const C& c : cases) {
        SCOPED_TRACE(c.why);
        // Because the boxes are cleared before each case, the single box counted after the loop
        // can only come from the last case.
        boxes.Clear();
        In in = good(c.docId);
        c.change(in);
        // An empty optional means every check passed. Otherwise the result holds the first failure
        // found.
        const auto f = sales::ValidateBill(in);
        ASSERT_TRUE(f.has_value());
        EXPECT_EQ(f->message, QString::fromLatin1(c.message));
        EXPECT_EQ(f->title, QString::fromLatin1(c.title));
        EXPECT_EQ(f->style, c.icon);
        EXPECT_EQ(f->focus, QString::fromLatin1(c.focus));
        EXPECT_EQ(f->row, c.row);
    }
    EXPECT_EQ(boxes.Shown().size(), 1u);   // FitToFinYr's own message of the last case
}

TEST_F(BillChecks, WhatPassesAndTheTaxOnQuestion)
{
    // Strict switch off: empty texts, no duty, no goods pass; so does a number 0,
    // blanks in job name and colour, equal times and a due date on the bill date.
    BillCheckInput in = good();
    in.dcNo = in.orderNo = in.lrNo = in.chapter = in.vehNo = in.remark = in.exGoodTag = QString();
    in.dutyRate = QStringLiteral("0");
    in.lines[0] = {QString(), QString(), QString(), QStringLiteral("100")};
    in.docNo = QStringLiteral("0");
    // Without strict, a document number of "0" passes, while an empty one fails in the cases
    // above.
    EXPECT_FALSE(sales::ValidateBill(in).has_value());
    in = good();
    in.strict = true;
    // Blanks in job name and colour pass under strict, whereas "  " in the DC number and " " in
    // the LR number fail. So only the latter two are trimmed before their check.
    in.jobName = in.colour = QStringLiteral("  ");
    in.issTime = in.remTime = QTime(9, 30);
    EXPECT_FALSE(sales::ValidateBill(in).has_value());
    // Consignee and customer are not asked for without excise.
    in = good();
    in.showCngee = 1;
    // This is the "consignee required" case plus noExcise. The consignee is then no longer
    // required.
    in.noExcise = 1;
    in.cngeeTag.clear();
    EXPECT_FALSE(sales::ValidateBill(in).has_value());
    EXPECT_TRUE(boxes.Shown().empty());

    in = good();
    // With taxOnAsk set, the check asks for confirmation. The box shows 50.00 as "50" and 12.50 as
    // "12.5".
    in.taxOnAsk = 1;
    in.taxOn = QStringLiteral("50.00");
    in.sTaxRate = QStringLiteral("12.50");
    // The answer is scripted before the call. No returns a failure with an empty message, so no
    // further message follows. Yes lets the bill pass.
    boxes.Answer(vb::No);
    const auto no = sales::ValidateBill(in);
    ASSERT_TRUE(no.has_value());
    EXPECT_TRUE(no->message.isEmpty());
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Last()->text, QStringLiteral("You had given tax on 50 % amount,\rAnd tax is 12.5\rDo you want to continue?"));
    EXPECT_EQ(boxes.Last()->title, QStringLiteral("Confirmation message"));
    EXPECT_EQ(boxes.Last()->buttons(), vb::YesNo);
    boxes.Answer(vb::Yes);
    EXPECT_FALSE(sales::ValidateBill(in).has_value());
}
