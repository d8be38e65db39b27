/*
 * Keeps the documents that payment and receipt vouchers are tied to in step with those vouchers,
 * and checks a bank's cheque number against earlier vouchers. The link readers start from the
 * voucher's MdlsDefM row (engine 1, keyed by the voucher's File1Id). A payment then looks up the
 * commission entry's date, and a receipt looks up the sales bill's prefix and number. The save and
 * delete hooks act only when that row named a source (billId above 0), so a voucher without a link
 * leaves CommEnt and SP untouched.
 */
#include "vouchers/VoucherLinks.h"

#include "common/Amounts.h"
#include "platform/context/WorkContext.h"

namespace vchr {

QString ChequeIssuedMessage(db::Connection& trn, long actId, const QString& chqNo, long exceptFile1Id,
                            const QString& bankName)
{
    // Cash (account 1) and a blank or all-space cheque number return "" before any query is run.
    if (actId == 1 || chqNo.trimmed().isEmpty()) return {};
    // A bank's cheque goes out once: by a payment or by a cash withdrawal.
    db::Recordset rs = trn.Query(QStringLiteral("SELECT DocId, DocPref, DocNo, DocDate FROM File1 WHERE NewId = ? AND OldId = ? AND "
                                                "DocId IN ('68', '63') AND ActId = ? AND ChqNo = ? AND File1Id <> ? ORDER BY File1Id"),
                                 {Ctx().NewId, Ctx().OldId, actId, chqNo, exceptFile1Id});
    // Only the first clash by File1Id is reported. DocId is compared trimmed, so a padded "63"
    // still reads as a withdrawal. DocNo is read as a double and cut to a whole number for the
    // text.
    if (rs.eof()) return {};
    const bool withdrawal = rs["DocId"].toString().trimmed() == QLatin1String("63");
    return QStringLiteral("The cheque number ") + chqNo + QStringLiteral(" of bank ") + bankName +
           (withdrawal ? QStringLiteral(" has already been issued in cash withdrawal voucher ")
                       : QStringLiteral(" has already been issued in payment voucher ")) +
           rs["DocPref"].toString() + QString::number(static_cast<long long>(rs["DocNo"].toDouble())) + QStringLiteral(" dated ") +
           rs["DocDate"].toDate().toString(QStringLiteral("dd-MMM-yyyy"));
}

namespace {
Link readRow(db::Connection& trn, long file1Id)
{
    Link l;
    db::Recordset rs = trn.Query(QStringLiteral("SELECT MdlDefMId, MdlFrTrnId, MdlId FROM MdlsDefM WHERE EngnId = 1 AND "
                                                "EngnFrTrnId = ? ORDER BY MdlDefMId"),
                                 {file1Id});
    // With no MdlsDefM row, the link stays all zero. With several rows, only the one with the
    // lowest MdlDefMId is used.
    if (rs.eof()) return l;
    l.mdlDefMId = static_cast<long>(rs["MdlDefMId"].toLongLong());
    l.billId = static_cast<long>(rs["MdlFrTrnId"].toLongLong());
    l.mdlId = rs["MdlId"].toInt();
    return l;
}
} // namespace

Link ReadPaymentLink(db::Connection& trn, long file1Id)
{
    Link l = readRow(trn, file1Id);
    // Only a commission-module link gets a date. Any other linked module keeps its billId and
    // mdlId but leaves srcDate empty.
    if (l.billId > 0 && l.mdlId == kCommissionModule) {
        db::Recordset rs = trn.Query(QStringLiteral("SELECT CommDate FROM CommEnt WHERE CommEntId = ?"), {l.billId});
        if (!rs.eof()) l.srcDate = rs["CommDate"].toDate().toString(QStringLiteral("dd/MM/yyyy"));
    }
    return l;
}

void PaymentLinkOnSave(db::Connection& trn, const Voucher& v, const Link& link)
{
    // The entry's Commission is overwritten with the voucher total passed through Round2, on every
    // save of a linked payment.
    if (link.billId > 0 && link.mdlId == kCommissionModule)
        trn.Execute(QStringLiteral("UPDATE CommEnt SET Commission = ? WHERE CommEntId = ?"), {Round2(v.amount), link.billId});
}

void PaymentLinkOnDelete(db::Connection& trn, const Link& link)
{
    if (link.billId > 0 && link.mdlId == kCommissionModule)
        trn.Execute(QStringLiteral("DELETE FROM CommEnt WHERE CommEntId = ?"), {link.billId});
}

Link ReadReceiptLink(db::Connection& trn, long file1Id)
{
    Link l = readRow(trn, file1Id);
    // The bill number joins DocPref and DocNo with one space. A bill no longer in SP leaves billNo
    // empty but keeps billId, so the save hook still writes to that id.
    if (l.billId > 0) {
        db::Recordset rs = trn.Query(QStringLiteral("SELECT DocPref, DocNo FROM SP WHERE SPId = ?"), {l.billId});
        if (!rs.eof()) l.billNo = rs["DocPref"].toString() + QLatin1Char(' ') + rs["DocNo"].toString();
    }
    return l;
}

void ReceiptLinkOnSave(db::Connection& trn, const Voucher& v, const Link& link)
{
    if (link.billId > 0)
        trn.Execute(QStringLiteral("UPDATE SP SET AmtRecd = ? WHERE SPId = ?"), {Round2(v.amount), link.billId});
}

void ReceiptLinkOnDelete(db::Connection& trn, const Link& link)
{
    // Only AmtRecd is reset; the bill row itself stays.
    if (link.billId > 0) trn.Execute(QStringLiteral("UPDATE SP SET AmtRecd = 0 WHERE SPId = ?"), {link.billId});
}

int ReadPrintMode(db::Connection& compSet, int newId)
{
    db::Recordset rs = compSet.Query(QStringLiteral("SELECT Set1 FROM DocSet WHERE NewId = ? AND DocId = 67 ORDER BY DocSetId"),
                                     {newId});
    if (rs.eof()) return 0;
    const QString set = rs["Set1"].toString();
    // Character 42 is index 41. A Set1 shorter than 42 characters, or a non-digit there, gives 0,
    // so the mode is always 0 to 9. Only the DocSet row with the lowest DocSetId is read.
    if (set.size() < 42 || !set.at(41).isDigit()) return 0;
    return set.at(41).digitValue();
}

} // namespace vchr
