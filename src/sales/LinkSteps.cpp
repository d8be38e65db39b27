/*
 * Follows a document's links back through its bases, and works out how much of a product a base
 * document still has pending. walk starts from a document, finds its first LnkTrn1 row, and takes
 * the first base that row consumed. It then repeats from that base, handing each base to a
 * look-up. GetBaseSrNo reads the product's LnkNew2 line number and GetBaseLnkId reads the base's
 * LnkNew1Id; the last nonzero value found is returned. The overloads without a connection read the
 * working context's cnTrn. GetPendQty opens each year file of the company in turn and sums what
 * bases offered and what later documents consumed.
 */
#include "sales/LinkSteps.h"

#include "platform/context/WorkContext.h"
#include "platform/context/YearFiles.h"
#include "platform/db/Schema.h"
#include "platform/msg/MsgBox.h"

namespace sales {

namespace {

// A base as one LnkTrn2 row names it; its trnId and docType become the key and family of the
// walk's next step.
struct Base {
    long agQDefId = 0;
    QString docType;
    long trnId = 0;
};

// The first LnkTrn1 row of the document (key, family); 0 when it was not made from links.
long consumingRow(db::Connection& trn, long trnId, const QString& docType)
{
    // The family is compared trimmed on both sides, so padded DocType values still match; the
    // lowest LnkTrn1Id is taken when a document has several rows.
    db::Recordset rs = trn.Query(QStringLiteral("SELECT LnkTrn1Id FROM LnkTrn1 WHERE TrnId = ? AND trim(DocType) = trim(?) ORDER BY LnkTrn1Id"),
                                 {trnId, docType});
    return rs.eof() ? 0 : static_cast<long>(rs.Field(0).toLongLong());
}

// The first base a LnkTrn1 row consumed (of the product when prdId > 0);
// false when none.
bool consumedBase(db::Connection& trn, long lnkTrn1Id, long prdId, Base& b)
{
    // With a product, the join to LnkTrn3 keeps only bases from which a line of that product was
    // taken. Without one, any base of the row qualifies. Either way, the first row in key order is
    // used.
    db::Recordset rs = prdId > 0
                           ? trn.Query(QStringLiteral("SELECT LnkTrn2.AgQDefId, LnkTrn2.DocType, LnkTrn2.TrnId FROM LnkTrn2, LnkTrn3 "
                                                      "WHERE LnkTrn3.LnkTrn2Id = LnkTrn2.LnkTrn2Id AND LnkTrn2.LnkTrn1Id = ? "
                                                      "AND LnkTrn3.PrdId = ? ORDER BY LnkTrn2.LnkTrn2Id, LnkTrn3.LnkTrn3Id"),
                                       {lnkTrn1Id, prdId})
                           : trn.Query(QStringLiteral("SELECT AgQDefId, DocType, TrnId FROM LnkTrn2 WHERE LnkTrn1Id = ? ORDER BY LnkTrn2Id"),
                                       {lnkTrn1Id});
    // b is left untouched when nothing is found; the caller's default-constructed Base stays zero.
    if (rs.eof()) return false;
    b.agQDefId = static_cast<long>(rs.Field(0).toLongLong());
    b.docType = rs.Field(1).toString();
    b.trnId = static_cast<long>(rs.Field(2).toLongLong());
    return true;
}

// The walk shared by both look-ups: at each step the base consumed by the
// current document becomes the next; found reads what the step yields.
template <class Found>
long walk(db::Connection& trn, int steps, long prdId, long trnId, const QString& docType, Found found)
{
    long result = 0;
    long key = trnId;
    QString family = docType;
    // Starting at 2 gives steps - 1 passes. For steps = 3 the walk reaches the base of the start
    // document and then that base's own base; for steps below 2 the loop never runs and 0 is
    // returned.
    for (int step = 2; step <= steps; ++step) {
        const long t1 = consumingRow(trn, key, family);
        if (t1 == 0) continue;   // not made from links: nothing further is found
        Base b;
        // A step that finds a LnkTrn1 row but no consumed base returns 0, even when an earlier
        // step already found a value.
        if (!consumedBase(trn, t1, prdId, b)) return 0;   // no next base
        // Only a nonzero look-up replaces the result, so a later base without a match keeps the
        // value of an earlier one.
        if (const long v = found(b)) result = v;
        key = b.trnId;
        family = b.docType;
    }
    return result;
}

} // namespace

int GetBaseSrNo(db::Connection& trn, int steps, long prdId, long trnId, const QString& docType)
{
    // The line number from LnkNew2.SrNo is narrowed to int on return.
    return static_cast<int>(walk(trn, steps, prdId, trnId, docType, [&](const Base& b) -> long {
        // Reads the first LnkNew2 line of the product in the first LnkNew1 row offered by the base
        // (same link definition, trimmed family, key).
        db::Recordset rs = trn.Query(QStringLiteral("SELECT LnkNew2.SrNo FROM LnkNew1, LnkNew2 WHERE LnkNew2.LnkNew1Id = LnkNew1.LnkNew1Id "
                                                    "AND LnkNew1.AgQDefId = ? AND trim(LnkNew1.DocType) = trim(?) AND LnkNew1.TrnId = ? "
                                                    "AND LnkNew2.PrdId = ? ORDER BY LnkNew1.LnkNew1Id, LnkNew2.LnkNew2Id"),
                                     {b.agQDefId, b.docType, b.trnId, prdId});
        return rs.eof() ? 0 : static_cast<long>(rs.Field(0).toLongLong());
    }));
}

long GetBaseLnkId(db::Connection& trn, int steps, long trnId, const QString& docType)
{
    // prdId 0 makes consumedBase take any base of the row rather than one holding a given product.
    return walk(trn, steps, 0, trnId, docType, [&](const Base& b) -> long {
        db::Recordset rs = trn.Query(QStringLiteral("SELECT LnkNew1Id FROM LnkNew1 WHERE AgQDefId = ? AND trim(DocType) = trim(?) "
                                                    "AND TrnId = ? ORDER BY LnkNew1Id"),
                                     {b.agQDefId, b.docType, b.trnId});
        return rs.eof() ? 0 : static_cast<long>(rs.Field(0).toLongLong());
    });
}

int GetBaseSrNo(int steps, long prdId, long trnId, const QString& docType)
{
    // Ctx().cnTrn is dereferenced, so the working context must have a transaction connection open.
    return GetBaseSrNo(*Ctx().cnTrn, steps, prdId, trnId, docType);
}

long GetBaseLnkId(int steps, long trnId, const QString& docType) { return GetBaseLnkId(*Ctx().cnTrn, steps, trnId, docType); }

double GetPendQty(int agQDefId, int newId, int oldId, const QString& /*family*/, int docId, const QString& prefix, long long docNo,
                  const QDate& date, long partyId, long prdId)
{
    // Both totals span every year file read. ordered comes only from the base's own year, and
    // consumed adds up across all years.
    double ordered = 0, consumed = 0;
    std::vector<ctx::YearFile> years;
    try {
        // When the list of years cannot be read, the message is shown and 0 is returned without
        // opening any file.
        years = ctx::CompanyYears(newId);
    } catch (const db::Error& e) {
        MsgBox(QStringLiteral("The financial years of the company could not be read.\r\n") + e.message(), vb::Exclamation,
               QStringLiteral("Pending quantity"));
        return 0;
    }
    for (const ctx::YearFile& y : years) {
        try {
            // A missing year file is raised as db::Error so that the catch below reports it like a
            // read failure and moves on to the next year.
            if (!y.present()) throw db::Error(0, QStringLiteral("The file is not in the program folder."));
            db::ConnPtr cn = db::OpenDatabase(y.path, db::DbKind::Year);
            struct Row { long id; long agQDefId; long trnId; QString docType; QString docDate; };
            std::vector<Row> bases;
            {
                // The bases are read in full, and the block ends this recordset, before the
                // per-base sums query the same connection.
                db::Recordset rs = cn->Query(
                    QStringLiteral("SELECT LnkNew1Id, AgQDefId, TrnId, DocType, DocDate FROM LnkNew1 WHERE NewId = ? AND OldId = ? "
                                   "AND AgQDefId = ? AND ActId = ? AND DocId = ? AND DocDate <= ? "
                                   "AND upper(trim(COALESCE(DocPref, ''))) = upper(trim(?)) AND DocNo = ? ORDER BY LnkNew1Id"),
                    {newId, oldId, agQDefId, partyId, docId, db::Value(date), prefix, static_cast<double>(docNo)});
                while (rs.next())
                    bases.push_back({static_cast<long>(rs["LnkNew1Id"].toLongLong()), static_cast<long>(rs["AgQDefId"].toLongLong()),
                                     static_cast<long>(rs["TrnId"].toLongLong()), rs["DocType"].toString(), rs["DocDate"].toString()});
            }
            for (const Row& b : bases) {
                // The offered quantity is read only in the year file whose oldId is the base's own
                // year; other years only add consumption.
                if (y.oldId == oldId) {
                    db::Recordset rs = cn->Query(QStringLiteral("SELECT SUM(Qty) FROM LnkNew2 WHERE LnkNew1Id = ? AND PrdId = ?"),
                                                 {b.id, prdId});
                    ordered = rs.Field(0).toDouble();
                }
                // Counts what link documents dated on or after the base's date took of the product
                // from this base. For example, ordered 100 with 30 consumed in one year and 20 in
                // the next leaves 50 pending.
                db::Recordset rs = cn->Query(
                    QStringLiteral("SELECT SUM(LnkTrn3.Qty) FROM LnkTrn1, LnkTrn2, LnkTrn3 WHERE LnkTrn2.LnkTrn1Id = LnkTrn1.LnkTrn1Id "
                                   "AND LnkTrn3.LnkTrn2Id = LnkTrn2.LnkTrn2Id AND LnkTrn2.AgQDefId = ? AND LnkTrn2.TrnId = ? "
                                   "AND upper(trim(LnkTrn2.DocType)) = upper(trim(?)) AND LnkTrn1.DocDate >= ? AND LnkTrn3.PrdId = ?"),
                    {b.agQDefId, b.trnId, b.docType, b.docDate, prdId});
                consumed += rs.Field(0).toDouble();
            }
        } catch (const db::Error& e) {
            MsgBox(QStringLiteral("The year file ") + y.dbName + QStringLiteral(" (") + y.period() +
                       QStringLiteral(") could not be read; its documents are left out of the pending quantity.\r\n") + e.message(),
                   vb::Exclamation, QStringLiteral("Pending quantity"));
        }
    }
    return ordered - consumed;
}

} // namespace sales
