/*
 * Re-runs a sales window's pre-save checks inside the save's write transaction, against the files
 * as they are then. Each check reads only and returns either an empty string (passed) or the
 * refusal text the save shows. A failed query throws db::Error out of the check. ReadStored
 * supplies the stored party and date that BaseEditRefused compares with the edited header.
 * StockShort relies on IssuedBy having captured the old stock lines before they were rewritten.
 * PendingExceeded and StockShort report only the first base row or product that fails.
 */
#include "sales/SaveRechecks.h"

#include "common/LibFun01.h"
#include "platform/context/WorkContext.h"
#include "sales/LinkSteps.h"
#include "sales/StockEngine.h"
#include "sales/TradeTables.h"

#include <algorithm>
#include <memory>

namespace sales::recheck {

namespace {

// The slack allowed when comparing quantities. It is half a unit of the third decimal that
// figure() prints, so a difference that would show as zero never refuses a save.
constexpr double kTolerance = 0.0005;

db::Value id(long v) { return db::Value(static_cast<long long>(v)); }

// A quantity as typed: up to three decimals, no trailing zeros.
QString figure(double v)
{
    // Trailing zeros and then a bare point are chopped. So 2.500 becomes "2.5" and 3.000 becomes
    // "3", while a tiny negative such as -0.0001 gives "-0.000", then "-0", which is mapped to
    // "0".
    QString t = QString::number(v, 'f', 3);
    while (t.endsWith(QLatin1Char('0'))) t.chop(1);
    if (t.endsWith(QLatin1Char('.'))) t.chop(1);
    return t == QLatin1String("-0") ? QStringLiteral("0") : t;
}

// True when ActMst still has a row with this id.
bool accountThere(db::Connection& mst, long actId)
{
    return !mst.Query(QStringLiteral("SELECT ActId FROM ActMst WHERE ActId = ?"), {id(actId)}).eof();
}

QString productName(db::Connection& mst, long prdId)
{
    // A product with no row, or with a blank name, is named by its id so the message still says
    // which one it is.
    db::Recordset rs = mst.Query(QStringLiteral("SELECT PrdName FROM PrdMst WHERE PrdId = ?"), {id(prdId)});
    const QString name = rs.eof() ? QString() : rs.Field(0).toString().trimmed();
    return name.isEmpty() ? QStringLiteral("product %1").arg(prdId) : name;
}

// LnkTrn2: a later document consumed this one.
bool consumed(db::Connection& trn, long spId)
{
    // Only a LnkTrn2 row of DocType '1' whose TrnId is this document counts; one such row is
    // enough.
    return !trn.Query(QStringLiteral("SELECT LnkTrn2Id FROM LnkTrn2 WHERE trim(DocType) = '1' AND TrnId = ? LIMIT 1"), {id(spId)}).eof();
}

bool linkForbids(db::Connection& mst, int newId, int docId, bool deleting)
{
    // BaseEdit '1' forbids deleting and '2' forbids editing. '4' matches in both calls, so it
    // forbids both. The definition is looked up by the company (NewId) and the base document's
    // DocId.
    return !mst.Query(QStringLiteral("SELECT AgQDefId FROM AgQDef WHERE NewId = ? AND trim(DocType1) = '1' AND DocId1 = ? "
                                     "AND trim(BaseEdit) IN (?, '4') LIMIT 1"),
                      {newId, docId, deleting ? QStringLiteral("1") : QStringLiteral("2")})
                .eof();
}

const QString kMeanwhile = QStringLiteral("Another user has made a document from this bill meanwhile. ");

} // namespace

QString MastersGone(db::Connection& mst, const SaleDoc& d, long contraAccount, const std::vector<long>& morePrdIds)
{
    const QString gone = QStringLiteral(" is no longer in the masters: another user has deleted it meanwhile. Nothing has been saved.");
    // The first failure wins. The order is the party, then the contra account, consignee and
    // customer (each only when set above 0), then the lines' products, then the extra products.
    if (!accountThere(mst, d.hdr.Act1Id)) return QStringLiteral("Can't save. The party of this bill (account %1)").arg(d.hdr.Act1Id) + gone;
    if (contraAccount > 0 && !accountThere(mst, contraAccount))
        return QStringLiteral("Can't save. The bill's ledger account (account %1)").arg(contraAccount) + gone;
    if (d.hdr.CNTId > 0 && !accountThere(mst, d.hdr.CNTId))
        return QStringLiteral("Can't save. The consignee of this bill (account %1)").arg(d.hdr.CNTId) + gone;
    if (d.hdr.CustId > 0 && !accountThere(mst, d.hdr.CustId))
        return QStringLiteral("Can't save. The customer of this bill (account %1)").arg(d.hdr.CustId) + gone;
    int row = 0;
    // row counts every line, including skipped summary lines, so the number in the message is the
    // line's position in the bill.
    for (const SaleLine& l : d.lines) {
        ++row;
        // Product -1 stands for a challan's summary line ("As per DC detail").
        if (l.PrdId <= 0) continue;
        if (mst.Query(QStringLiteral("SELECT PrdId FROM PrdMst WHERE PrdId = ?"), {id(l.PrdId)}).eof())
            return QStringLiteral("Can't save. The product of line %1 (product %2)").arg(row).arg(l.PrdId) + gone;
    }
    // Ids of 0 or below in morePrdIds are skipped like the summary lines.
    for (long prd : morePrdIds)
        if (prd > 0 && mst.Query(QStringLiteral("SELECT PrdId FROM PrdMst WHERE PrdId = ?"), {id(prd)}).eof())
            return QStringLiteral("Can't save. A product of the bill of materials (product %1)").arg(prd) + gone;
    return {};
}

Stored ReadStored(db::Connection& trn, long spId)
{
    Stored s;
    db::Recordset rs = trn.Query(QStringLiteral("SELECT Act1Id, DocDate FROM SP WHERE SPId = ?"), {id(spId)});
    // No SP row leaves found false, which makes BaseEditRefused pass the edit.
    if (rs.eof()) return s;
    s.found = true;
    s.party = static_cast<long>(rs["Act1Id"].toLongLong());
    s.date = rs["DocDate"].toDate();
    return s;
}

QString BaseEditRefused(db::Connection& trn, db::Connection& mst, int newId, int docId, long spId, const Stored& stored,
                        const SaleHeader& now, bool keepsDate)
{
    // Nothing is refused unless the stored document exists and a later document was made from it.
    // The link-definition ban is tested before the party and date.
    if (!stored.found || !consumed(trn, spId)) return {};
    if (linkForbids(mst, newId, docId, false))
        return kMeanwhile + QStringLiteral("In Link defination it is defined that it can not be Edited.");
    if (stored.party != now.Act1Id) return kMeanwhile + QStringLiteral("Its party can not be changed now. Nothing has been saved.");
    // An invalid stored date skips the date test, as does keepsDate being false.
    if (keepsDate && stored.date.isValid() && stored.date != now.DocDate)
        return kMeanwhile + QStringLiteral("Its date can not be changed now. Nothing has been saved.");
    return {};
}

QString BaseDeleteRefused(db::Connection& trn, db::Connection& mst, int newId, int docId, long spId)
{
    if (!consumed(trn, spId) || !linkForbids(mst, newId, docId, true)) return {};
    return QStringLiteral("In Link defination it is defined that it can not be Deleted.");
}

QString PendingExceeded(db::Connection& trn, db::Connection& mst, const SaleDoc& d)
{
    // Only a document whose SttsId is "2" is checked against pending quantities.
    if (d.hdr.SttsId != QLatin1String("2")) return {};
    // What the bill consumes of each base row and product, in the order first met.
    std::vector<std::pair<long, long>> order;
    std::map<std::pair<long, long>, double> wanted;
    for (const SaleLine& l : d.lines) {
        if (l.LnkNew1Id <= 0) continue;
        const std::pair<long, long> key{l.LnkNew1Id, l.PrdId};
        // Lines that share the same base row and product are summed. For example, two lines of 3
        // and 4 want 7 in all. order keeps the first-met sequence, so refusals follow the bill's
        // line order.
        auto [it, added] = wanted.try_emplace(key, 0.0);
        if (added) order.push_back(key);
        it->second += l.Qty;
    }
    if (order.empty()) return {};
    std::unique_ptr<PendingYears> years;
    for (const auto& key : order) {
        db::Recordset rs = trn.Query(QStringLiteral("SELECT AgQDefId, NewId, OldId, DocId, DocPref, DocNo, DocDate, ActId FROM LnkNew1 "
                                                    "WHERE LnkNew1Id = ?"),
                                     {id(key.first)});
        // A base row that is gone stops the save where its lines are written.
        if (rs.eof()) continue;
        // Every field is copied out before the recordset is closed and GetPendQty runs its own
        // queries. The displayed number is the trimmed prefix followed by the document number.
        const QString no = rs["DocPref"].toString().trimmed() + QString::number(rs["DocNo"].toLongLong());
        const int agq = rs["AgQDefId"].toInt(), newId = rs["NewId"].toInt(), oldId = rs["OldId"].toInt(), docId = rs["DocId"].toInt();
        const QString pref = rs["DocPref"].toString();
        const long long docNo = rs["DocNo"].toLongLong();
        const QDate date = rs["DocDate"].toDate();
        const long party = static_cast<long>(rs["ActId"].toLongLong());
        rs.Close();
        // One PendingYears is built lazily from the first base row found and is reused for every
        // later key.
        if (!years) years = std::make_unique<PendingYears>(newId);
        const double pending = GetPendQty(*years, agq, newId, oldId, docId, pref, docNo, date, party, key.second);
        const double qty = wanted[key];
        // For example, with 6.5 pending and 7 wanted, 7 > 6.5005 refuses with "Only 6.5 ... takes
        // 7". A negative pending quantity is shown as 0.
        if (qty > pending + kTolerance)
            return QStringLiteral("Can't save. Only ") + figure(std::max(0.0, pending)) + QStringLiteral(" of ") +
                   productName(mst, key.second) + QStringLiteral(" is pending now on ") + no + QStringLiteral(" and this bill takes ") +
                   figure(qty) + QStringLiteral(": another user has billed it meanwhile. Nothing has been saved.");
    }
    return {};
}

std::map<long, double> IssuedBy(db::Connection& trn, long sf1Id)
{
    std::map<long, double> out;
    // A document without a stock entry (id 0 or below) has issued nothing.
    if (sf1Id <= 0) return out;
    db::Recordset rs = trn.Query(QStringLiteral("SELECT PrdId, SUM(Qty) FROM SF2 WHERE SF1Id = ? GROUP BY PrdId"), {id(sf1Id)});
    while (rs.next()) out[static_cast<long>(rs.Field(0).toLongLong())] = rs.Field(1).toDouble();
    return out;
}

QString StockShort(db::Connection& trn, db::Connection& mst, const SaleDoc& d, const std::map<long, double>& issuedBefore)
{
    // UpStk "2" means the document does not move stock, so there is nothing to test.
    if (d.hdr.UpStk == QLatin1String("2")) return {};
    std::map<long, double> issued;
    for (const SaleLine& l : d.lines)
        if (l.PrdId > 0) issued[l.PrdId] += l.Qty;
    // The balance is opening stock plus inward minus outward movements, from the year's start date
    // through the document's date inclusive. It uses the context's company and year. The text is
    // built once, on first use.
    static const QString sql = QStringLiteral(
        "SELECT COALESCE((SELECT SUM(Qty) FROM OpStk WHERE PrdId = ? AND NewId = ? AND OldId = ?), 0) + "
        "COALESCE((SELECT SUM(CASE WHEN SF1.DocId IN (%1) THEN SF2.Qty ELSE -SF2.Qty END) FROM SF2 JOIN SF1 ON SF1.SF1Id = SF2.SF1Id "
        "WHERE SF2.PrdId = ? AND SF1.DocDate >= ? AND SF1.DocDate <= ? AND SF1.DocId IN (%1,%2) AND SF1.NewId = ? "
        "AND SF1.OldId = ?), 0)")
        .arg(DocIdListText(StockInDocIds()), DocIdListText(StockOutDocIds()));
    for (const auto& [prd, qty] : issued) {
        const auto before = issuedBefore.find(prd);
        // Only a product the document now issues more of than it did before the edit is tested. An
        // unchanged or reduced quantity passes even when stock is negative.
        if (qty <= (before == issuedBefore.end() ? 0.0 : before->second) + kTolerance) continue;
        db::Recordset rs = trn.Query(sql, {id(prd), Ctx().NewId, Ctx().OldId, id(prd), db::Value(Ctx().OldFrDt), db::Value(d.hdr.DocDate),
                                          Ctx().NewId, Ctx().OldId});
        // The balance already includes this document's own issue. after + qty is therefore what
        // was there before it. For example, after -2 with qty 5 reports a balance of 3 while
        // issuing 5.
        const double after = rs.Field(0).toDouble();
        if (after >= -kTolerance) continue;
        return QStringLiteral("Can't save. The balance qty of ") + productName(mst, prd) + QStringLiteral(" is now ") +
               figure(after + qty) + QStringLiteral(" and you are issuing ") + figure(qty) +
               QStringLiteral(": another user has issued it meanwhile. Nothing has been saved.");
    }
    return {};
}

int NegativeStockOption()
{
    const db::ConnPtr& sys = Ctx().cnSysDb;
    if (!sys) return 0;
    db::Recordset rs = sys->Query(QStringLiteral("SELECT NewRes1 FROM NewMst WHERE NewId = ?"), {Ctx().NewId});
    if (rs.eof()) return 0;
    // The option is the numeric value of the eighth character of NewRes1 for the current company.
    // It is 0 when the system connection is absent or the company has no row.
    return static_cast<int>(db::Val(rs.Field(0).toString().mid(7, 1)));
}

} // namespace sales::recheck
