/*
 * Reads and saves product groups in PrdGrpMst and guards a change against edits made since the
 * group was shown. ReadGroup hands out a group with its GroupStamp, and SaveGroup compares that
 * stamp with the stored one inside its transaction before writing.
 */
#include "billing/ProductGroups.h"

#include "common/LibFun01.h"

namespace prdgroup {

std::optional<Group> ReadGroup(db::Connection& cn, long long id)
{
    db::Recordset rs = cn.Query(QStringLiteral("SELECT PrdGrpId, PrdGrpName, PrdGrpRmk FROM PrdGrpMst WHERE PrdGrpId = ?"), {id});
    if (rs.eof()) return std::nullopt;
    Group g{rs[0].toLongLong(), rs[1].toString(), rs[2].toString(), QString()};
    // Closed before GroupStamp queries the same connection.
    rs.Close();
    g.stamp = GroupStamp(cn, id);
    return g;
}

QString GroupStamp(db::Connection& cn, long long id)
{
    return db::RowsStamp(cn, QStringLiteral("SELECT * FROM PrdGrpMst WHERE PrdGrpId = ?"), {id});
}

long long GroupIdOfKey(const QString& key)
{
    // Drops the first two characters and the last one: a key "ab12x" passes "12" to db::Val.
    return static_cast<long long>(db::Val(key.mid(2, key.size() - 3)));
}

Saved SaveGroup(db::Connection& cn, int newId, long long id, const QString& name, const QString& remark, const db::Shown& shown,
                long long* savedId)
{
    // Checked before the transaction opens, so an empty or blank name reaches no query.
    if (name.trimmed().isEmpty()) return Saved::EmptyName;
    db::Transaction tx(cn);
    if (id != 0) {
        const QString now = GroupStamp(cn, id);
        if (now.isEmpty()) return Saved::Gone;
        if (!shown.Matches(now)) return Saved::Changed;
    }
    // PrdGrpId <> id leaves the group being changed out of the test; for a new group id is 0, so
    // every group is compared.
    db::Recordset dup = cn.Query(QStringLiteral("SELECT PrdGrpId FROM PrdGrpMst WHERE upper(trim(PrdGrpName)) = upper(trim(?)) AND PrdGrpId <> ? LIMIT 1"),
                                 {name, id});
    const bool taken = !dup.eof();
    dup.Close();
    if (taken) return Saved::Duplicate;
    if (id == 0) {
        id = GetNextId(cn, QStringLiteral("SELECT MAX(PrdGrpId) FROM PrdGrpMst"), QStringLiteral("Group Master"));
        cn.Execute(QStringLiteral("INSERT INTO PrdGrpMst (PrdGrpId, NewId, PrdGrpName, PrdGrpRmk) VALUES (?, ?, ?, ?)"), {id, newId, name, remark});
    } else if (cn.Execute(QStringLiteral("UPDATE PrdGrpMst SET PrdGrpName = ?, PrdGrpRmk = ? WHERE PrdGrpId = ?"), {name, remark, id}) == 0) {
        return Saved::Gone;
    }
    tx.Commit();
    // savedId is written only on Ok.
    if (savedId) *savedId = id;
    return Saved::Ok;
}

} // namespace prdgroup
