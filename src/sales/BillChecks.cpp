/*
 * Runs a sales invoice's pre-save checks in a fixed order and returns the first one that fails,
 * carrying the message, title, icon, control name and grid row the window shows. An empty result
 * means the bill may be saved. For document 165 the amount checks and the "Tax on %" question come
 * first, and consignee and customer are checked only when its switches call for it. Any other
 * document always checks consignee and customer, and also checks line amounts and bill totals
 * after the lines. ValidateBill moves the date into the financial year and writes it back into the
 * input before the date checks run.
 */
#include "sales/BillChecks.h"

#include "common/Amounts.h"
#include "common/Dates.h"
#include "platform/context/WorkContext.h"
#include "platform/msg/MsgBox.h"

namespace sales {

namespace {

// The two titles differ only in case: the general checks show kLower, while the strict header,
// line and same-day checks show kUpper.
const QString kLower = QStringLiteral("Validation message");
const QString kUpper = QStringLiteral("Validation Message");

// Defaults give an information icon and row -1, meaning no grid row is tied to the failure.
BillCheckFailure fail(const QString& message, const QString& title, const QString& focus, int style = vb::Information, int row = -1)
{
    return {message, title, style, focus, row};
}

// Up to 15 significant digits with no trailing zeros, so 12.50 shows as 12.5 in the question.
QString plain(double v) { return QString::number(v, 'g', 15); }

// Drops seconds and milliseconds, so 10:05:59 and 10:05:00 compare as equal.
QTime minutes(const QTime& t) { return QTime(t.hour(), t.minute()); }

} // namespace

std::optional<BillCheckFailure> StrictHeaderFailure(const BillCheckInput& in, const QString& dcFocus, const QString& chapterFocus)
{
    // Without the document-check switch, none of the header checks run.
    if (!in.strict) return std::nullopt;
    // Trimmed, so a number made only of spaces fails like an empty one.
    if (in.dcNo.trimmed().isEmpty()) return fail(QStringLiteral("Enter DC No."), kUpper, dcFocus);
    if (in.orderNo.trimmed().isEmpty()) return fail(QStringLiteral("Enter Order No."), kUpper, QStringLiteral("TxtOrderNo"));
    if (in.jobName.isEmpty()) return fail(QStringLiteral("Enter jobWork Name."), kUpper, QStringLiteral("TxtJW"));
    if (in.colour.isEmpty()) return fail(QStringLiteral("Enter Color Name."), kUpper, QStringLiteral("TxtColor"));
    if (in.lrNo.trimmed().isEmpty()) return fail(QStringLiteral("Enter LR No."), kUpper, QStringLiteral("txtLRNo"));
    if (in.chapter.trimmed().isEmpty()) return fail(QStringLiteral("Enter Chapter Head No."), kUpper, chapterFocus);
    if (in.vehNo.trimmed().isEmpty()) return fail(QStringLiteral("Enter Vehicle No."), kUpper, QStringLiteral("txtVehNo"));
    if (Val(in.dutyRate) == 0) return fail(QStringLiteral("Enter Excise Duty Rate."), kUpper, QStringLiteral("txtDutyRate"));
    if (Val(in.exGoodTag) == 0) return fail(QStringLiteral("Select Excisable Goods."), kUpper, QStringLiteral("CboExGood"));
    if (in.remark.trimmed().isEmpty()) return fail(QStringLiteral("Enter document remark."), kUpper, QStringLiteral("txtRmk"));
    return std::nullopt;
}

std::optional<BillCheckFailure> LineFailure(const BillCheckInput& in, bool amountChecked)
{
    // Lines are checked in order and the first failing line is returned; its grid row is the index
    // plus one because row 0 is the heading.
    for (size_t i = 0; i < in.lines.size(); ++i) {
        const BillCheckLine& l = in.lines[i];
        const int row = static_cast<int>(i) + 1;
        QString message;
        // Within a line the strict checks come first (nos, packing, duty), then the amount; an
        // amount of zero or less fails only when amountChecked is set.
        if (in.strict && Val(l.nos) == 0) message = QStringLiteral("Enter Packing Nos.");
        else if (in.strict && Val(l.packId) == 0) message = QStringLiteral("Enter Packing Method.");
        else if (in.strict && Val(l.duty) == 0) message = QStringLiteral("Enter Excise Rate.");
        else if (amountChecked && Val(l.amount) <= 0) message = QStringLiteral("Total Amount can not be zero.");
        if (!message.isEmpty()) return fail(message, kUpper, QStringLiteral("Fg"), vb::Information, row);
    }
    return std::nullopt;
}

std::optional<BillCheckFailure> ValidateBill(BillCheckInput& in)
{
    // Only document 165 takes the full path; every other document id takes the second.
    const bool full = in.docId == 165;
    if (full) {
        if (Val(in.gross) <= 0) return fail(QStringLiteral("Gross amount of bill can not be zero!"), kLower, {}, vb::Exclamation);
        if (Val(in.net) <= 0) return fail(QStringLiteral("Net amount of bill can not be zero!"), kLower, {}, vb::Exclamation);
        if (in.taxOnAsk == 1) {
            const QString q = QStringLiteral("You had given tax on ") + plain(Val(in.taxOn)) + QStringLiteral(" % amount,") +
                              QLatin1Char('\r') + QStringLiteral("And tax is ") + plain(Val(in.sTaxRate)) + QLatin1Char('\r') +
                              QStringLiteral("Do you want to continue?");
            // Any answer but Yes stops the checks with a failure that has no message.
            if (MsgBox(q, vb::YesNo | vb::Question, QStringLiteral("Confirmation message")) != vb::Yes) return BillCheckFailure{};
        }
    }
    // The date is fitted before the due-date and same-day checks, so both compare against the
    // fitted date.
    in.date = FitToFinYr(Ctx().OldFrDt, Ctx().OldToDt, in.date);
    if (Val(in.partyTag) == 0) return fail(QStringLiteral("Please select the Account."), kLower, QStringLiteral("TxtParty"));
    // The second path always requires consignee and customer; 165 requires them only when
    // showCngee is 1 and noExcise is not 1.
    if (!full || (in.showCngee == 1 && in.noExcise != 1)) {
        if (Val(in.cngeeTag) == 0) return fail(QStringLiteral("Please select the Consignee."), kLower, QStringLiteral("TxtCnge"));
        if (Val(in.custTag) == 0) return fail(QStringLiteral("Please select the Customer."), kLower, QStringLiteral("TxtCustCode"));
    }
    if (in.docNo.isEmpty()) return fail(QStringLiteral("Please enter the document number."), kLower, QStringLiteral("txtDocNo"));
    if (auto f = StrictHeaderFailure(in, QStringLiteral("TxtDcNo"), full ? QStringLiteral("cmbChptNo") : QStringLiteral("TxtChptNo"))) return f;
    // Two rows are just the heading row and the entry row, so no product has been entered.
    if (in.gridRows <= 2) return fail(QStringLiteral("Please select at least one product."), kLower, QStringLiteral("Fg"));
    // Line amounts are checked only on the second path.
    if (auto f = LineFailure(in, !full)) return f;
    if (!full) {
        if (Val(in.gross) <= 0) return fail(QStringLiteral("The gross value of voucher is zero."), kLower, QStringLiteral("Fg"));
        if (Val(in.net) <= 0) return fail(QStringLiteral("The net value is zero."), kLower, QStringLiteral("Fg"));
    }
    const QString fmt = QStringLiteral("yyyyMMdd");
    // Comparing yyyyMMdd strings follows date order, so a due date equal to the document date
    // passes.
    if (in.dueDate.toString(fmt) < in.date.toString(fmt))
        return fail(QStringLiteral("The due date should be greather than or equal to document date"), kLower, QStringLiteral("DTPDueDate"));
    const QString sameDay = QStringLiteral("Document Date, Invoice Preparation Date, Date of Removal should be same.");
    if (in.issDate != in.date) return fail(sameDay, kUpper, QStringLiteral("DTPIssDate"));
    if (in.remDate != in.date) return fail(sameDay, kUpper, QStringLiteral("DTPRemDate"));
    // An invoice time of 10:05 with a removal time of 10:04 fails; equal minutes pass.
    if (minutes(in.issTime) > minutes(in.remTime))
        return fail(QStringLiteral("Time of invoice can not be greater than time of Removal."), kUpper, QStringLiteral("DTPRemTime"));
    return std::nullopt;
}

} // namespace sales
