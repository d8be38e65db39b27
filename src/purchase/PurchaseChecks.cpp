/*
 * Runs the purchase bill's save checks in a fixed order and returns the first one that fails, as a
 * message, title, icon and focus control, or nothing when every check passes. The second layout
 * first fits its date into the year and then stops before the bill-date and bill-number checks.
 * The last check asks the year file for another bill of the same party that carries the same
 * supplier bill number.
 */
#include "purchase/PurchaseChecks.h"

#include "common/Amounts.h"
#include "common/Dates.h"
#include "platform/context/WorkContext.h"
#include "platform/msg/MsgBox.h"

namespace purchase {

using sales::BillCheckFailure;

namespace {

const QString kLower = QStringLiteral("Validation message");

// Builds a failure with no grid row (-1); the icon is the information one unless a style is given.
BillCheckFailure fail(const QString& message, const QString& title, const QString& focus, int style = vb::Information)
{
    return {message, title, style, focus, -1};
}

} // namespace

std::optional<BillCheckFailure> ChkValidation(PurchaseCheckInput& in, db::Connection& cnTrn)
{
    // The second layout keeps no separate bill date: the document date is fitted into the old year
    // span and both dates take the fitted value, so the due-date check below compares against it.
    if (in.second) {
        in.billDate = FitToFinYr(Ctx().OldFrDt, Ctx().OldToDt, in.date);
        in.date = in.billDate;
    }
    if (Val(in.partyTag) == 0) return fail(QStringLiteral("Please select the Account."), kLower, QStringLiteral("TxtParty"));
    if (in.docNo.isEmpty()) return fail(QStringLiteral("Please enter the document number."), kLower, QStringLiteral("TxtDocNo"));
    // The focus control for the chapter number differs by layout: TxtChptNo in the second layout,
    // cmbChptNo in the full one.
    if (auto f = sales::StrictHeaderFailure(in, QStringLiteral("TxtGRNNo"), in.second ? QStringLiteral("TxtChptNo") : QStringLiteral("cmbChptNo")))
        return f;
    // A grid of two rows or fewer holds no product line, so at least three rows are needed.
    if (in.gridRows <= 2) return fail(QStringLiteral("Please select at least one product."), kLower, QStringLiteral("Fg"));
    if (auto f = sales::LineFailure(in, true)) return f;
    if (Val(in.gross) <= 0) return fail(QStringLiteral("The gross value of voucher is zero."), kLower, QStringLiteral("Fg"));
    if (Val(in.net) <= 0) return fail(QStringLiteral("The net value is zero."), kLower, QStringLiteral("Fg"));
    const QString fmt = QStringLiteral("yyyyMMdd");
    // Both dates compare as yyyyMMdd text, which sorts the same way as the dates, so a due date
    // one day before the document date fails.
    if (in.dueDate.toString(fmt) < in.date.toString(fmt))
        return fail(QStringLiteral("The due date should be greather than or equal to document date"), kLower, QStringLiteral("DTPDueDate"));
    // The second layout ends here because its bill date was set equal to the document date above.
    if (in.second) return std::nullopt;
    if (in.date.toString(fmt) < in.billDate.toString(fmt))
        return fail(QStringLiteral("The bill recieved date should not be earlier than bill date."), QString(), QStringLiteral("DTPDate"), vb::OKOnly);
    // Only the full layout reaches this check, with the party id taken from the tag's number.
    return BillNoTaken(cnTrn, static_cast<long>(Val(in.partyTag)), in.billNo, in.spId);
}

std::optional<BillCheckFailure> BillNoTaken(db::Connection& cnTrn, long partyId, const QString& billNo, long spId)
{
    // A blank bill number is never looked up, so blank numbers may repeat across bills.
    if (billNo.isEmpty()) return std::nullopt;
    // Bound: the box takes any key.
    db::Recordset rs = cnTrn.Query(QStringLiteral("SELECT SP.DocPref, SP.DocNo FROM SP WHERE SP.NewId = ? AND SP.OldId = ? AND SP.Act1Id = ? "
                                                  "AND upper(trim(SP.BillNo)) = ? AND SP.DocId = 170 AND SP.SPId <> ? "
                                                  "AND EXISTS (SELECT 1 FROM SPDet WHERE SPDet.SPId = SP.SPId) ORDER BY SP.SPId LIMIT 1"),
                                   {Ctx().NewId, Ctx().OldId, static_cast<long long>(partyId), billNo.toUpper().trimmed(),
                                    static_cast<long long>(spId)});
    // No other bill with a line carries the number, so it is free.
    if (rs.eof()) return std::nullopt;
    // The message names the lowest SPId match as its prefix followed by its trimmed number; no
    // focus control is given.
    return fail(QStringLiteral("Bill No. ") + billNo + QStringLiteral(" has already entered in purchase Doc No. ") + rs["DocPref"].toString() +
                    rs["DocNo"].toString().trimmed(),
                kLower, QString(), vb::Exclamation);
}

} // namespace purchase
