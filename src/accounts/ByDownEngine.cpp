/*
 * Reads and saves the bye-down definitions held in ActDef1 on the masters connection of the
 * current work context. Type "1" is the firm's own account and type "2" is one per supplier. The
 * lookup functions fetch groups and accounts whose group type is in a given list. They show a
 * db::Error through ShowLibraryInfo and return empty results. SaveSupplier and SaveOwn share
 * saveRow. It runs in one transaction and checks that the accounts still exist. It also checks
 * that the stored definition still matches the one the window showed. Then it inserts or updates.
 */
#include "accounts/ByDownEngine.h"

#include "common/LibFun01.h"
#include "platform/db/LockMessage.h"
#include "platform/msg/MsgBox.h"
#include "platform/context/WorkContext.h"

namespace acc::bydown {

namespace {

db::Connection& mst() { return *Ctx().cnMst; }

// "?, ?, ?" for a list of n values.
QString marks(int n)
{
    QStringList m;
    for (int i = 0; i < n; ++i) m << QStringLiteral("?");
    return m.join(QStringLiteral(", "));
}

// The types are appended after the values already in head. Callers then push the remaining values,
// so the order matches the placeholders: the IN list first, then what follows it.
db::Params withTypes(db::Params head, const QStringList& types)
{
    for (const QString& t : types) head.push_back(t);
    return head;
}

QString accountGoneText(const QString& which, long long actId)
{
    return QStringLiteral("Can't save. ") + which +
           QStringLiteral(" (account %1) is no longer in the masters: it was deleted meanwhile, in another window or by "
                          "another user. Nothing has been saved.")
               .arg(actId);
}

bool saveRow(const QString& type, long long supActId, long long byDnActId, std::optional<long long> shown)
{
    db::Connection& cn = mst();
    try {
        db::Transaction tx(cn);
        // Rolls the transaction back before showing the message, so nothing written so far in this
        // save is committed; the caller gets false.
        auto refuse = [&](const QString& text) {
            tx.Rollback();
            MsgBox(text, vb::Exclamation, QStringLiteral("Informative message"));
            return false;
        };
        // The accounts named, under the masters' write lock.
        auto there = [&](long long actId) {
            return !cn.Query(QStringLiteral("Select ActId from ActMst where ActId = ?"), {actId}).eof();
        };
        // Own definitions pass supplier 0, which skips this check.
        if (supActId > 0 && !there(supActId)) return refuse(accountGoneText(QStringLiteral("The supplier"), supActId));
        if (!there(byDnActId)) return refuse(accountGoneText(QStringLiteral("The bye down account"), byDnActId));
        // The existing definition of this type for this supplier in the current NewId, if any; an
        // empty value means a new row is needed.
        db::Value id = GetValue(cn, QStringLiteral("Select ActDef1Id from ActDef1 where ByDnType = ? And SupActId = ? And NewId = ?"),
                                {type, supActId, Ctx().NewId});
        // The definition as stored must be the one the window showed.
        if (shown) {
            // With no stored row the stored account is taken as 0. For example, a window that
            // showed 0 while another user meanwhile saved account 42 is refused here.
            const long long stored =
                id.toString().isEmpty()
                    ? 0
                    : GetValue(cn, QStringLiteral("Select ByDnActId from ActDef1 where ActDef1Id = ?"), {id.toLongLong()}).toLongLong();
            if (stored != *shown)
                return refuse(db::ChangedMeanwhileText(QStringLiteral("definition")) +
                              QStringLiteral(" Nothing was saved: please open it again."));
        }
        if (id.toString().isEmpty()) {
            // The new key comes from GetNextId over the current maximum ActDef1Id, read inside the
            // same transaction.
            long long next = GetNextId(cn, QStringLiteral("Select max(ActDef1Id) from ActDef1"));
            cn.Execute(QStringLiteral("INSERT INTO ActDef1 (ActDef1Id, NewId, ByDnType, SupActId, ByDnActId) VALUES (?, ?, ?, ?, ?)"),
                       {next, Ctx().NewId, type, supActId, byDnActId});
        } else {
            cn.Execute(QStringLiteral("UPDATE ActDef1 SET NewId = ?, ByDnType = ?, SupActId = ?, ByDnActId = ? WHERE ActDef1Id = ?"),
                       {Ctx().NewId, type, supActId, byDnActId, id.toLongLong()});
        }
        tx.Commit();
        return true;
    } catch (const db::Error& e) {
        // When ReportLockConflict returns true no further message is shown here; any other
        // db::Error gets the generic one with its text.
        if (db::ReportLockConflict(e)) return false;
        MsgBox(QStringLiteral("The definition could not be saved.") + QStringLiteral("\r\n") + e.message(), vb::Critical,
               QStringLiteral("Information message"));
        return false;
    }
}

} // namespace

// Group types offered as supplier groups; SupplierGroupNames and groupBy filter on this list.
const QStringList& SupplierGroupTypes()
{
    static const QStringList t = {QStringLiteral("ASST"), QStringLiteral("LIAB"), QStringLiteral("EMPY"), QStringLiteral("PERS")};
    return t;
}
const QStringList& ByDnTypes()
{
    static const QStringList t = {QStringLiteral("INCO"), QStringLiteral("ASST"), QStringLiteral("EXPN"), QStringLiteral("LIAB")};
    return t;
}
const QStringList& OwnTypes()
{
    static const QStringList t = {QStringLiteral("EXPN")};
    return t;
}

// Group names of the supplier group types in the current NewId, sorted ignoring case.
QStringList SupplierGroupNames()
{
    QStringList names;
    try {
        db::Params p = withTypes({}, SupplierGroupTypes());
        p.push_back(Ctx().NewId);
        db::Recordset rs = mst().Query(QStringLiteral("Select ActGrpName from ActGrpMst where upper(trim(ActGrpType)) IN (") +
                                           marks(SupplierGroupTypes().size()) + QStringLiteral(") And NewId = ? Order by upper(ActGrpName)"),
                                       p);
        while (rs.next()) names << rs["ActGrpName"].toString();
    } catch (const db::Error& e) {
        ShowLibraryInfo(QString(), e);
    }
    return names;
}

QStringList AccountNamesOfTypes(const QStringList& types)
{
    QStringList names;
    try {
        db::Params p = withTypes({}, types);
        p.push_back(Ctx().NewId);
        db::Recordset rs = mst().Query(QStringLiteral("Select ActMst.ActName from ActGrpMst, ActMst where ActGrpMst.ActGrpId = ActMst.ActGrpId "
                                                      "And upper(trim(ActGrpType)) IN (") +
                                           marks(types.size()) + QStringLiteral(") And ActMst.NewId = ? order by upper(ActName)"),
                                       p);
        while (rs.next()) names << rs["ActName"].toString();
    } catch (const db::Error& e) {
        ShowLibraryInfo(QString(), e);
    }
    return names;
}

// The column name is spliced into the SQL and is only ever one of the two constants passed by
// GroupByCode and GroupByName. The match ignores case and surrounding spaces, and no match returns
// a default Pick.
static Pick groupBy(const QString& column, const QString& text)
{
    Pick g;
    db::Params p = withTypes({}, SupplierGroupTypes());
    p.push_back(text);
    p.push_back(Ctx().NewId);
    try {
        db::Recordset rs = mst().Query(QStringLiteral("Select ActGrpId, ActGrpCode, ActGrpName from ActGrpMst where upper(trim(ActGrpType)) IN (") +
                                           marks(SupplierGroupTypes().size()) + QStringLiteral(") And upper(trim(") + column +
                                           QStringLiteral(")) = upper(trim(?)) And NewId = ?"),
                                       p);
        if (!rs.eof()) g = {rs["ActGrpId"].toLongLong(), rs["ActGrpCode"].toString(), rs["ActGrpName"].toString()};
    } catch (const db::Error& e) {
        ShowLibraryInfo(QString(), e);
    }
    return g;
}

Pick GroupByCode(const QString& code) { return groupBy(QStringLiteral("ActGrpCode"), code); }
Pick GroupByName(const QString& name) { return groupBy(QStringLiteral("ActGrpName"), name); }

// The ListRow fields are filled as name, user code, id, sorted by name ignoring case.
std::vector<ListRow> AccountsOfGroup(long long groupId)
{
    std::vector<ListRow> rows;
    try {
        db::Recordset rs = mst().Query(QStringLiteral("Select ActId, ActName, ActUsrCode1 from ActMst where ActGrpId = ? And NewId = ? Order by upper(ActName)"),
                                       {groupId, Ctx().NewId});
        while (rs.next()) rows.push_back({rs["ActName"].toString(), rs["ActUsrCode1"].toString(), rs["ActId"].toLongLong()});
    } catch (const db::Error& e) {
        ShowLibraryInfo(QString(), e);
    }
    return rows;
}

// Two steps: find an account whose name or user code matches text (ignoring case and spaces), then
// check its group type is in types. out is filled only on Found::Yes and may be null.
Found FindAccount(const QString& text, bool byCode, const QStringList& types, Pick* out)
{
    const QString column = byCode ? QStringLiteral("ActUsrCode1") : QStringLiteral("ActName");
    db::Value id = GetValue(mst(), QStringLiteral("Select ActId from ActMst where upper(trim(") + column +
                                       QStringLiteral(")) = upper(trim(?)) And NewId = ?"),
                            {text, Ctx().NewId});
    if (id.toString().isEmpty()) return Found::NotFound;
    db::Params p{id};
    for (const QString& t : types) p.push_back(t);
    p.push_back(Ctx().NewId);
    if (!RecExists(mst(), QStringLiteral("Select ActGrpMst.ActGrpId from ActMst, ActGrpMst where ActMst.ActGrpId = ActGrpMst.ActGrpId "
                                         "and ActId = ? and upper(trim(ActGrpType)) in (") +
                              marks(types.size()) + QStringLiteral(") And ActMst.NewId = ?"),
                   p))
        return Found::WrongType;
    if (out) *out = AccountById(id.toLongLong());
    return Found::Yes;
}

// Ids of 0 or below return a default Pick without a query.
Pick AccountById(long long id)
{
    Pick a;
    if (id <= 0) return a;
    try {
        db::Recordset rs = mst().Query(QStringLiteral("Select ActId, ActUsrCode1, ActName from ActMst where ActId = ?"), {id});
        if (!rs.eof()) a = {rs["ActId"].toLongLong(), rs["ActUsrCode1"].toString(), rs["ActName"].toString()};
    } catch (const db::Error& e) {
        ShowLibraryInfo(QString(), e);
    }
    return a;
}

long long OwnDefinition()
{
    return GetValue(mst(), QStringLiteral("Select ByDnActId from ActDef1 where ByDnType = '1' And NewId = ?"), {Ctx().NewId}).toLongLong();
}

long long SupplierDefinition(long long supActId)
{
    return GetValue(mst(), QStringLiteral("Select ByDnActId from ActDef1 where ByDnType = '2' And SupActId = ? And NewId = ?"),
                    {supActId, Ctx().NewId})
        .toLongLong();
}

// The supplier of the type "2" definition with the highest ActDef1Id, which is the last one
// inserted since new rows are numbered from the maximum.
long long LastSupplier()
{
    return GetValue(mst(), QStringLiteral("Select SupActId from ActDef1 where ByDnType = '2' And NewId = ? Order by ActDef1Id desc"),
                    {Ctx().NewId})
        .toLongLong();
}

long long GroupOfAccount(long long actId)
{
    return GetValue(mst(), QStringLiteral("Select ActGrpId from ActMst where ActId = ?"), {actId}).toLongLong();
}

// shownByDnActId is the account the window showed; an empty optional skips the check that the
// stored definition is unchanged.
bool SaveSupplier(long long supActId, long long byDnActId, std::optional<long long> shownByDnActId)
{
    return saveRow(QStringLiteral("2"), supActId, byDnActId, shownByDnActId);
}
bool SaveOwn(long long byDnActId, std::optional<long long> shownByDnActId)
{
    // The own definition is stored with SupActId 0, so it is looked up and updated by type "1" and
    // supplier 0.
    return saveRow(QStringLiteral("1"), 0, byDnActId, shownByDnActId);
}

} // namespace acc::bydown
