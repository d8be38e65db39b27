/*
 * Keeps a challan's PLA register row in step with its voucher. ChallanProtocol gives the voucher
 * engine callbacks that run inside its save and delete transactions. Saving writes or rewrites one
 * credit row found by File1Id, and deleting removes the rows of that File1Id.
 */
#include "excise/ChallanEngine.h"

#include "common/Amounts.h"
#include "common/DocTypes.h"
#include "platform/context/WorkContext.h"

namespace excise {

namespace {

// The register's serial number: its largest + 1.
long long nextSrNo(db::Connection& cn)
{
    db::Recordset rs = cn.Query(QStringLiteral("SELECT MAX(PLASrNo) FROM PLA"));
    // An empty register or a null maximum starts the serial numbers at 1.
    return rs.eof() || rs.Field(0).isNull() ? 1 : rs.Field(0).toLongLong() + 1;
}

} // namespace

long long NextChallanNo(db::Connection& trn, const QString& prefix) { return vchr::NextNumber(trn, kChallanDocId, prefix); }

void WritePlaCredit(db::Connection& trn, long file1Id, const QDate& date, double duty, double cess)
{
    long long plaId = 0;
    {
        db::Recordset rs = trn.Query(QStringLiteral("SELECT PLAId FROM PLA WHERE File1Id = ? ORDER BY PLAId"), {file1Id});
        // The lowest PLAId of the voucher is reused, so a later save updates that row instead of
        // adding one.
        if (!rs.eof()) plaId = rs.Field(0).toLongLong();
    }
    if (plaId == 0) {
        plaId = db::NextKey(trn, QStringLiteral("PLA"), QStringLiteral("PLAId"));
        trn.Execute(QStringLiteral("INSERT INTO PLA (PLAId, NewId, OldId, LocId, CostId, PLASrNo, File1Id) VALUES (?, ?, ?, 0, 0, ?, ?)"),
                    {plaId, Ctx().NewId, Ctx().OldId, nextSrNo(trn), file1Id});
    }
    // Amounts are rounded by Round2, and every debit and HE column is set to 0 on each save.
    trn.Execute(QStringLiteral("UPDATE PLA SET PLADate = ?, DocType = ?, CrAmtEX = ?, CrAmtET = ?, DrAmtEX = 0, DrAmtET = 0, "
                               "CrAmtHE = 0, DrAmtHE = 0, File1Id = ? WHERE PLAId = ?"),
                {date.toString(Qt::ISODate), GetDocType(kChallanDocId), Round2(duty), Round2(cess), file1Id, plaId});
}

void DeletePlaCredit(db::Connection& trn, long file1Id)
{
    // A file1Id of 0 or below deletes nothing, which leaves the monthly debit rows alone.
    if (file1Id > 0) trn.Execute(QStringLiteral("DELETE FROM PLA WHERE File1Id = ?"), {file1Id});
}

vchr::Protocol ChallanProtocol(long file1Id)
{
    vchr::Protocol p;
    p.docId = kChallanDocId;
    p.headerBillWise = false;
    p.linesBillWise = false;
    p.noun = QStringLiteral("challan");
    p.goneAsRecord = true;
    p.onSave = [](db::Connection& trn, const vchr::Voucher& v, const vchr::Link&) {
        // A missing line counts as 0. For example, a one-line challan of 500 credits duty 500 and
        // cess 0.
        const double duty = v.lines.size() > 0 ? v.lines[0].amt : 0.0;
        const double cess = v.lines.size() > 1 ? v.lines[1].amt : 0.0;
        WritePlaCredit(trn, v.file1Id, v.date, duty, cess);
        return QString();
    };
    // The delete uses the file1Id captured when the protocol was built, not the one in the Link.
    p.onDelete = [file1Id](db::Connection& trn, const vchr::Link&) { DeletePlaCredit(trn, file1Id); };
    return p;
}

} // namespace excise
