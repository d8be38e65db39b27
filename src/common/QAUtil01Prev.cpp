/*
 * Looks up a company's previous financial year in OldMst on the system connection, opens a
 * connection to that year's file, renumbers bill-wise rows and sums the sales of a period. The two
 * year routines run the same query, keyed on the day before the given date, and report failures
 * through ShowLibraryInfo instead of throwing. RenumberBillDoc and GetSalesValue let db errors
 * reach their caller.
 */
#include "common/QAUtil01Prev.h"

#include "common/LibFun01.h"
#include "platform/context/WorkContext.h"
#include "platform/context/YearFiles.h"


namespace {

// Rows are ordered by OldId, so when several old years end on the same day, OpenPrevYearConn takes
// the file name of the lowest OldId.
const QString kOldMstSql = QStringLiteral("SELECT DbName FROM OldMst WHERE NewId = ? AND OldToDt = ? ORDER BY OldId");

} // namespace

bool PrevYearExists(const QDate& date, int newId, int, db::Connection& cnSys)
{
    try {
        // A previous year is one whose OldToDt is exactly the day before date, not any earlier
        // year.
        db::Recordset rs = cnSys.Query(kOldMstSql, {newId, date.addDays(-1)});
        return !rs.eof();
    } catch (const db::Error& e) {
        ShowLibraryInfo(QStringLiteral("(Util-01/20 Check Last Year) "), e);
        return false;
    }
}

db::ConnPtr OpenPrevYearConn(const QDate& date, int newId, int, db::Connection& cnSys)
{
    const QString tag = QStringLiteral("(Util-01/19 Last connection) ");
    try {
        QString name;
        {
            db::Recordset rs = cnSys.Query(kOldMstSql, {newId, date.addDays(-1)});
            // No previous year gives null with no message, unlike a failure, which also shows the
            // tag.
            if (rs.eof()) return nullptr;
            name = rs.Field(0).toString().trimmed();
        }
        const QString path = Ctx().InFolder(name);
        // The check uses the bare name, and the full path is only for the error text; the error is
        // caught just below, shown with the tag, and null is returned.
        if (!ctx::IsFolderFile(name))
            throw db::Error(14, QStringLiteral("Could not find file '%1'.").arg(path));
        return std::make_shared<db::Connection>(path);
    } catch (const db::Error& e) {
        ShowLibraryInfo(tag, e);
        return nullptr;
    }
}

void RenumberBillDoc(db::Connection& cn, const QString& oldPref, long oldNo, const QString& newPref, long newNo,
                     int docId, int newId, int oldId)
{
    // One parameter list serves both updates: the new prefix and number fill SET, and the company
    // keys, document and old prefix and number select the rows, in placeholder order.
    const db::Params p{newPref, static_cast<long long>(newNo), newId, oldId, docId, oldPref, static_cast<long long>(oldNo)};
    db::Transaction tx(cn);
    for (const char* table : {"AgA1", "AgA2"})
        cn.Execute(QStringLiteral("UPDATE %1 SET DocPref = ?, DocNo = ? WHERE NewId = ? AND OldId = ? AND DocId = ? "
                                  "AND DocPref = ? AND DocNo = ?").arg(QLatin1String(table)),
                   p);
    // Commit is reached only after both updates succeed; an exception from either Execute skips
    // it.
    tx.Commit();
}

double GetSalesValue(long partyId, const QDate& fromDate, const QDate& toDate, db::Connection& cn, int newId, int oldId)
{
    db::Params p{newId, oldId, fromDate, toDate};
    QString sql = QStringLiteral("SELECT SUM(SPDet.Qty * SPDet.Rate) FROM SP JOIN SPDet ON SPDet.SPId = SP.SPId "
                                 "WHERE SP.NewId = ? AND SP.OldId = ? AND SP.DocId = 165 AND SP.DocDate >= ? AND SP.DocDate <= ?");
    // A partyId of 0 or below leaves the party filter off, so every party's invoices are summed.
    if (partyId > 0) {
        sql += QStringLiteral(" AND SP.Act1Id = ?");
        // The party id is appended last, matching the placeholder appended at the end of the SQL.
        p.emplace_back(static_cast<long long>(partyId));
    }
    return GetValue(cn, sql, p).toDouble();
}
