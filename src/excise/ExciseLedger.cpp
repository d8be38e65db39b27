/*
 * Keeps a company-year's excise opening balance in ExOpBal and the month's EX1 register as ledger
 * rows, with the user's pay-from-credit choice per clearance. Both read paths are paired with a
 * stamp of the stored rows. A window reads the rows and takes the stamp, and later passes that
 * stamp to the matching save. The save recomputes the stamp inside its own transaction and refuses
 * with kExShownChanged when the two differ, before anything is written. Ledger party names come
 * from the masters connection, while everything else comes from the year connection.
 */
#include "excise/ExciseLedger.h"

#include "common/Amounts.h"
#include "platform/db/Keys.h"
#include "platform/db/LockMessage.h"
#include "platform/db/Stamp.h"

#include <map>

namespace excise {

ExOpBalRow ReadExOpBal(db::Connection& trn, int newId, int oldId, const QDate& yearStart)
{
    // With no stored row the result keeps found false, zero amounts and the year's first day as
    // its date.
    ExOpBalRow r;
    r.opDate = yearStart;
    // Duplicate rows for one company-year are possible; only the lowest key is read, matching the
    // row SaveExOpBal rewrites.
    db::Recordset rs = trn.Query(QStringLiteral("SELECT OpDate, ExAmt, ETAmt FROM ExOpBal WHERE NewId = ? AND OldId = ? ORDER BY ExOpBalId"),
                                 {newId, oldId});
    if (rs.eof()) return r;
    r.found = true;
    r.opDate = rs["OpDate"].toDate();
    r.exAmt = rs["ExAmt"].toDouble();
    r.etAmt = rs["ETAmt"].toDouble();
    return r;
}

QString ExOpBalStamp(db::Connection& trn, int newId, int oldId)
{
    return db::RowsStamp(trn, QStringLiteral("SELECT * FROM ExOpBal WHERE NewId = ? AND OldId = ? ORDER BY ExOpBalId"), {newId, oldId});
}

void SaveExOpBal(db::Connection& trn, int newId, int oldId, const QDate& opDate, double exAmt, double etAmt,
                 const std::optional<QString>& shownStamp)
{
    // The stamp check runs inside the transaction, so the comparison and the write see one state
    // of the file. A throw before Commit leaves nothing committed.
    db::Transaction tx(trn);
    if (shownStamp) {
        const QString now = ExOpBalStamp(trn, newId, oldId);
        // An empty current stamp means no row is stored any more, so the refusal reports a
        // deletion rather than a change.
        if (now != *shownStamp)
            throw db::Error(kExShownChanged, now.isEmpty() ? db::DeletedMeanwhileText()
                                                           : db::ChangedMeanwhileText(QStringLiteral("opening balance")) +
                                                                 QStringLiteral(" Nothing was saved: please open it again."));
    }
    long long id = 0;
    {
        db::Recordset rs = trn.Query(QStringLiteral("SELECT ExOpBalId FROM ExOpBal WHERE NewId = ? AND OldId = ? ORDER BY ExOpBalId"),
                                     {newId, oldId});
        // The lowest key is reused, the same row ReadExOpBal shows; any other duplicates are left
        // untouched.
        if (!rs.eof()) id = rs.Field(0).toLongLong();
    }
    if (id == 0) {
        id = db::NextKey(trn, QStringLiteral("ExOpBal"), QStringLiteral("ExOpBalId"));
        // The new row carries only its keys; the UPDATE below fills it, so a new row and an
        // existing one are written the same way.
        trn.Execute(QStringLiteral("INSERT INTO ExOpBal (ExOpBalId, NewId, OldId) VALUES (?, ?, ?)"), {id, newId, oldId});
    }
    // Each save resets LocId and CostId to 0 and stores both amounts rounded to two places.
    trn.Execute(QStringLiteral("UPDATE ExOpBal SET LocId = 0, CostId = 0, OpDate = ?, ExAmt = ?, ETAmt = ? WHERE ExOpBalId = ?"),
                {opDate.toString(Qt::ISODate), Round2(exAmt), Round2(etAmt), id});
    tx.Commit();
}

std::vector<LedgerRow> ReadExLedger(db::Connection& trn, db::Connection& mst, const QDate& month, const QString& kind)
{
    // Any day selects its whole month as ISO text bounds, e.g. 2024-03-17 gives >= "2024-03-01"
    // and < "2024-04-01".
    const QDate first(month.year(), month.month(), 1);
    // " et " and "ET" both pick the cess column; any other kind gives duty.
    const QString col = kind.trimmed().toUpper() == QLatin1String("ET") ? QStringLiteral("ETAmt") : QStringLiteral("ExAmt");
    std::vector<LedgerRow> out;
    {
        db::ReadSnapshot snap(trn);
        // Rows without a document key group under TrnId 0 by number and date. IsPay is trimmed, so
        // "1" and "1 " fall in one row, while "1" and "2" on one document make two.
        db::Recordset rs = trn.Query(
            QStringLiteral("SELECT COALESCE(ExTrnId, 0) AS TrnId, ExDocId, DocType, ExDocPref, ExDocNo, ExDocDate, EXActId, "
                           "trim(COALESCE(IsPay, '')) AS Pay, SUM(%1) AS Amt FROM EX1 WHERE ExDocDate >= ? AND ExDocDate < ? "
                           "GROUP BY COALESCE(ExTrnId, 0), ExDocId, DocType, ExDocPref, ExDocNo, ExDocDate, EXActId, "
                           "trim(COALESCE(IsPay, '')) ORDER BY ExDocNo, ExDocDate, TrnId, ExDocId, Pay")
                .arg(col),
            {first.toString(Qt::ISODate), first.addMonths(1).toString(Qt::ISODate)});
        while (rs.next()) {
            LedgerRow r;
            r.trnId = static_cast<long>(rs["TrnId"].toLongLong());
            r.docId = rs["ExDocId"].toInt();
            r.docType = rs["DocType"].toString();
            r.docPref = rs["ExDocPref"].toString();
            // The number is read as a real and truncated toward zero.
            r.docNo = static_cast<long long>(rs["ExDocNo"].toDouble());
            r.date = rs["ExDocDate"].toDate();
            r.actId = static_cast<long>(rs["EXActId"].toLongLong());
            r.isPay = rs["Pay"].toString();
            r.amount = Round2(rs["Amt"].toDouble());
            out.push_back(r);
        }
    }
    // Each account is looked up once per call; an account missing from ActMst gives an empty
    // party.
    std::map<long, QString> names;
    for (LedgerRow& r : out) {
        auto it = names.find(r.actId);
        if (it == names.end()) {
            db::Recordset a = mst.Query(QStringLiteral("SELECT ActName FROM ActMst WHERE ActId = ?"), {r.actId});
            it = names.emplace(r.actId, a.eof() ? QString() : a.Field(0).toString()).first;
        }
        r.party = it->second;
    }
    return out;
}

QString ExLedgerStamp(db::Connection& trn, const QDate& month)
{
    const QDate first(month.year(), month.month(), 1);
    // The stamp uses the same month bounds as ReadExLedger, covering the EX1 rows of every
    // document type in that range.
    return db::RowsStamp(trn,
                         QStringLiteral("SELECT * FROM EX1 WHERE ExDocDate >= ? AND ExDocDate < ? ORDER BY EX1Id"),
                         {first.toString(Qt::ISODate), first.addMonths(1).toString(Qt::ISODate)});
}

void SaveExLedger(db::Connection& trn, int newId, int oldId, const std::vector<LedgerChoice>& choices,
                  const std::optional<ShownMonth>& shown)
{
    db::Transaction tx(trn);
    if (shown && ExLedgerStamp(trn, shown->month) != shown->stamp)
        throw db::Error(kExShownChanged, db::ChangedMeanwhileText(QStringLiteral("ledger")) +
                                             QStringLiteral(" Nothing was saved: please show it again."));
    for (const LedgerChoice& c : choices) {
        // Any choice other than consider is stored as "2".
        const QString pay = c.consider ? QStringLiteral("1") : QStringLiteral("2");
        if (c.trnId > 0) {
            // The document by its key and its number: a key that names
            // another document now (a file from before keys were kept) is
            // not written.
            trn.Execute(QStringLiteral("UPDATE EX1 SET IsPay = ? WHERE ExDocId = 165 AND NewId = ? AND OldId = ? AND ExTrnId = ? AND "
                                       "COALESCE(ExDocPref, '') = ? AND ExDocNo = ?"),
                        {pay, newId, oldId, c.trnId, c.docPref, static_cast<double>(c.docNo)});
        } else {
            // A row without its document's key is found by its number and date.
            trn.Execute(QStringLiteral("UPDATE EX1 SET IsPay = ? WHERE ExDocId = 165 AND NewId = ? AND OldId = ? AND "
                                       "COALESCE(ExTrnId, 0) = 0 AND COALESCE(ExDocPref, '') = ? AND ExDocNo = ? AND ExDocDate = ?"),
                        {pay, newId, oldId, c.docPref, static_cast<double>(c.docNo), c.date.toString(Qt::ISODate)});
        }
    }
    // If any Execute throws, this Commit is skipped and none of the choices are committed.
    tx.Commit();
}

} // namespace excise
