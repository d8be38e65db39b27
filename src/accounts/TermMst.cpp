#include "accounts/TermMst.h"

#include "common/LibFun01.h"

namespace terms {

std::vector<Term> ListTerms(db::Connection& cnMst)
{
    std::vector<Term> out;
    db::Recordset rs = cnMst.Query(QStringLiteral("select TermId, TermName from TermMst order by TermId"));
    while (rs.next()) out.push_back({rs["TermId"].toLongLong(), rs["TermName"].toString()});
    return out;
}

QString TermName(db::Connection& cnMst, long long termId)
{
    return GetValue(cnMst, QStringLiteral("select TermName from TermMst where TermId = ?"), {termId}).toString();
}

bool TermNameExists(db::Connection& cnMst, const QString& name, long long exceptId)
{
    return RecExists(cnMst, QStringLiteral("Select TermName from TermMst where upper(trim(TermName)) = upper(trim(?)) and TermId <> ?"),
                     {name, exceptId});
}

bool TermInUse(db::Connection& cnTrn, long long termId)
{
    return RecExists(cnTrn, QStringLiteral("select TermId from SPTerm where TermId = ?"), {termId});
}

long long SaveTerm(db::Connection& cnMst, long long termId, const QString& name)
{
    db::Transaction tx(cnMst);
    long long id = termId;
    if (id > 0) {
        if (cnMst.Execute(QStringLiteral("update TermMst set TermName = ? where TermId = ?"), {name, id}) != 1)
            throw db::Error(0, QStringLiteral("The term %1 no longer exists.").arg(id));
    } else {
        id = GetNextId(cnMst, QStringLiteral("select max(TermId) from TermMst"));
        if (id <= 0) throw db::Error(0, QStringLiteral("No new term id could be read."));
        cnMst.Execute(QStringLiteral("insert into TermMst (TermId, TermName) values (?, ?)"), {id, name});
    }
    tx.Commit();
    return id;
}

void DeleteTerm(db::Connection& cnMst, long long termId)
{
    db::Transaction tx(cnMst);
    cnMst.Execute(QStringLiteral("Delete from TermMst where TermId = ?"), {termId});
    tx.Commit();
}

} // namespace terms
