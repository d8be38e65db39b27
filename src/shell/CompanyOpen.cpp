/*
 * Opens the startup files and a chosen company year, keeps the fixed accounts of the masters file
 * in step with the open company, and lists, reads and saves company rows of the system file.
 * OpenSharedStartupConnections puts the system and document-settings connections into the shared
 * context. OpenCompanyYear reads the company and year rows, opens every file of that year and only
 * then writes ids, dates, paths and connections into the context. EnsureExciseAccounts and
 * addAccount read the company and year from that context, so a company must be open first.
 * ReadCompanyRow hands back a stamp of the company's detail row, and SaveCompanyRow checks that
 * stamp before it writes.
 */
#include "shell/CompanyOpen.h"
#include "shell/ShownRows.h"

#include "common/LibFun01.h"
#include "platform/db/LockMessage.h"
#include "platform/db/Schema.h"
#include "platform/msg/MsgBox.h"
#include "shell/WorkContext.h"
#include "platform/files/SafeFiles.h"

#include <QFileInfo>

// The RecExists test first means a file whose rows are all marked is never written. COALESCE fills
// only a mark that is NULL, so a row holding one of the two marks keeps it and gets just the
// other. All four ids are updated in one statement inside one transaction.
void MarkMergedDocuments(db::Connection& datSet)
{
    // A file made before these ids were marked: the marks its rows lack
    // (a mark already there stays as it is).
    const QString ids = QStringLiteral("161, 164, 165, 170");
    if (!RecExists(datSet, QStringLiteral("SELECT DocId FROM DocIdDef WHERE DocId IN (%1) AND (MdlId IS NULL OR ERPDocType IS NULL)").arg(ids)))
        return;
    try {
        db::Transaction tx(datSet);
        datSet.Execute(QStringLiteral("UPDATE DocIdDef SET MdlId = COALESCE(MdlId, 19), ERPDocType = COALESCE(ERPDocType, '1') "
                                      "WHERE DocId IN (%1)").arg(ids));
        tx.Commit();
    } catch (const db::Error&) {
        // Another instance holds the file: the next start marks them.
    }
}

// Errors from the opens are not caught here and reach the caller. MarkMergedDocuments runs on
// every start. A DbPassword that is missing or empty leaves strDbPwd as it was.
void OpenSharedStartupConnections()
{
    WorkContext& c = Ctx();
    c.cnSysDb = db::OpenDatabase(c.strSysDb, db::DbKind::System);
    c.cnDatSet = db::OpenDatabase(c.strDatSetDb, db::DbKind::DatSet);
    MarkMergedDocuments(*c.cnDatSet);
    QString pwd = GetValue(*c.cnSysDb, QStringLiteral("Select SetValue from SysSetting where SetName = 'DbPassword'")).toString();
    if (!pwd.isEmpty()) c.strDbPwd = pwd;
}

// Testing before the transaction means a file whose rows 1 to 30 already carry newId is not
// written. For example, opening company 5 re-stamps rows whose NewId is NULL or 1 with NewId 5 and
// the year being opened. Rows already carrying 5 keep their OldId. Errors are not caught here;
// inside OpenCompanyYear they reach its catch and its message.
void StampFixedMasterRows(db::Connection& mst, int newId, int oldId)
{
    // The shipped groups and accounts 1 to 30 come with every new masters
    // file marked for the default company; a file of another company takes
    // them over as its own, stamped with the year it was first opened in.
    if (!RecExists(mst, QStringLiteral("Select ActId from ActMst where ActId <= 30 and COALESCE(NewId, 0) <> ? "
                                       "union all Select ActGrpId from ActGrpMst where ActGrpId <= 30 and COALESCE(NewId, 0) <> ?"),
                   {newId, newId}))
        return;
    db::Transaction tx(mst);
    mst.Execute(QStringLiteral("Update ActGrpMst set NewId = ?, OldId = ? where ActGrpId <= 30 and COALESCE(NewId, 0) <> ?"),
                {newId, oldId, newId});
    mst.Execute(QStringLiteral("Update ActMst set NewId = ?, OldId = ? where ActId <= 30 and COALESCE(NewId, 0) <> ?"),
                {newId, oldId, newId});
    tx.Commit();
}

// Returns false after a critical message when the company row or the year row is missing, when the
// year's file name is refused, or on any db::Error. It returns true only after the context holds
// the new company and year.
bool OpenCompanyYear(int newId, int oldId)
{
    WorkContext& c = Ctx();
    try {
        auto sys = db::OpenDatabase(c.strSysDb, db::DbKind::System);
        {
            db::Recordset rs = sys->Query(QStringLiteral("Select NewRes1 from NewMst where NewId = ?"), {newId});
            if (rs.eof()) {
                MsgBox(QStringLiteral("Some critical error occured while opening the company."), vb::Critical,
                       QStringLiteral("Critical message"));
                return false;
            }
            QString res1 = rs["NewRes1"].toString();
            rs.Close();
            // A NewRes1 shorter than three characters is padded on the right with zeros and
            // written back: "7" becomes "700" and "12" becomes "120".
            if (res1.size() < 3) {
                db::Transaction tx(*sys);
                sys->Execute(QStringLiteral("Update NewMst set NewRes1 = ? where NewId = ?"),
                             {res1.leftJustified(3, QLatin1Char('0')), newId});
                tx.Commit();
            }
        }
        db::Recordset yr = sys->Query(QStringLiteral("Select OldFrDt, OldToDt, DbName from OldMst where OldId = ? and NewId = ?"),
                                      {oldId, newId});
        if (yr.eof()) {
            MsgBox(QStringLiteral("Some critical error occured while opening the company."), vb::Critical,
                   QStringLiteral("Critical message"));
            return false;
        }
        const QDate from = yr["OldFrDt"].toDate();
        const QDate to = yr["OldToDt"].toDate();
        const QString listed = yr["DbName"].toString();
        yr.Close();
        // The year's file name is read from a file: a plain data file name
        // only, never that of one of the program's own files.
        const QString dbName = listed.trimmed();
        // The refusal message shows the name as listed, untrimmed, so the person sees exactly what
        // the year row holds.
        if (const QString why = files::YearNameRefusal(dbName); !why.isEmpty()) {
            MsgBox(QStringLiteral("Some critical error occured while opening the company.") + QChar(13) +
                       files::RefusedText(listed, QStringLiteral("of the year"), why),
                   vb::Critical, QStringLiteral("Critical message"));
            return false;
        }

        // Open every file before touching the context, so a failure leaves
        // the open company as it was.
        auto mst = db::OpenDatabase(c.InFolder(MastersFileName(newId)), db::DbKind::Masters, newId);
        StampFixedMasterRows(*mst, newId, oldId);
        auto trn2 = db::OpenDatabase(c.InFolder(dbName), db::DbKind::Year);
        auto trn = db::OpenDatabase(c.InFolder(dbName), db::DbKind::Year);
        auto compSet = db::OpenDatabase(c.InFolder(CompSetFileName(newId)), db::DbKind::CompSet, newId);
        auto work = db::OpenDatabase(c.strDataWorkDb, db::DbKind::DataWork);
        db::OpenDatabase(c.InFolder(SecureFileName(newId)), db::DbKind::Secure, newId);
        db::OpenDatabase(c.InFolder(FrmtFileName(newId)), db::DbKind::Frmt, newId);

        c.NewId = newId;
        c.OldId = oldId;
        c.OldFrDt = from;
        c.OldToDt = to;
        c.strMstDb = c.InFolder(MastersFileName(newId));
        c.strTrnDb = c.InFolder(dbName);
        c.strFrmtDb = c.InFolder(FrmtFileName(newId));
        c.strCompSetDb = c.InFolder(CompSetFileName(newId));
        c.strSecureDb = c.InFolder(SecureFileName(newId));
        LoadCompany(newId, *sys);
        c.RebuildStdWhere();
        // cnMst2 is the same connection as cnMst, so EnsureExciseAccounts writes to the masters
        // file just opened. The two year connections are separate opens of one file.
        c.cnMst = mst;
        c.cnTrn2 = trn2;
        c.cnMst2 = c.cnMst;
        c.cnTrn = trn;
        c.cnCompSet = compSet;
        c.cnDataWork = work;
        return true;
    } catch (const db::Error& e) {
        MsgBox(QStringLiteral("Some critical error occured while opening the company.") + QChar(13) + e.message(),
               vb::Critical, QStringLiteral("Critical message"));
        return false;
    }
}

// A missing system file, a NewMst without rows, and any db::Error (after its message) all count as
// no company.
bool NoCompanyDefined()
{
    WorkContext& c = Ctx();
    if (!QFileInfo::exists(c.strSysDb)) return true;
    try {
        auto sys = db::OpenDatabase(c.strSysDb, db::DbKind::System);
        return sys->Query(QStringLiteral("Select NewId from NewMst")).eof();
    } catch (const db::Error& e) {
        ShowLibraryInfo(QStringLiteral("(No company defined)"), e);
        return true;
    }
}

// The company recordset is read to its end and closed before any year query runs. Companies come
// ordered by name, then id; each company's years come by start date, then id. A company without
// years is still listed, with an empty year list.
QList<CompanyEntry> ListCompaniesAndYears(db::Connection& sys)
{
    QList<CompanyEntry> out;
    db::Recordset rs = sys.Query(QStringLiteral("Select NewId, NewName from NewMst order by NewName, NewId"));
    while (rs.next()) {
        CompanyEntry ce;
        ce.newId = rs["NewId"].toInt();
        ce.name = rs["NewName"].toString();
        out << ce;
    }
    rs.Close();
    for (CompanyEntry& ce : out) {
        db::Recordset yr = sys.Query(QStringLiteral("Select OldId, OldFrDt, OldToDt from OldMst where NewId = ? order by OldFrDt, OldId"),
                                     {ce.newId});
        while (yr.next()) ce.years << YearEntry{yr["OldId"].toInt(), yr["OldFrDt"].toDate(), yr["OldToDt"].toDate()};
    }
    return out;
}

// A missing system file gives an empty list without a message. A db::Error shows its message and
// also gives an empty list.
QList<CompanyEntry> ListCompaniesAndYears(const QString& sysDbPath)
{
    if (!QFileInfo::exists(sysDbPath)) return {};
    try {
        auto sys = db::OpenDatabase(sysDbPath, db::DbKind::System);
        return ListCompaniesAndYears(*sys);
    } catch (const db::Error& e) {
        ShowLibraryInfo(QStringLiteral("(Company list)"), e);
    }
    return {};
}

namespace {
struct FixedAccount {
    int id;
    const char* name;
    const char* type;
    const char* code;
};
const FixedAccount kPlaBasic{11, "PLA - Basic Excise Duty", "LIAB", "PLAEX"};
const FixedAccount kPlaCess{12, "PLA - Education Cess", "LIAB", "PLAED"};
const FixedAccount kIntExcise{24, "Interest on Excise", "EXPN", "INT"};

// Each added account goes into group 8 with ActUsrCode2 and Mstts set to 0. It is stamped with the
// context's current company and year.
void addAccount(db::Connection& cn, const FixedAccount& a)
{
    const WorkContext& c = Ctx();
    cn.Execute(QStringLiteral("INSERT INTO ActMst (ActId, NewId, OldId, ActName, ActType, ActGrpId, ActUsrCode1, ActUsrCode2, Mstts) "
                              "VALUES (?, ?, ?, ?, ?, 8, ?, 0, 0)"),
               {a.id, c.NewId, c.OldId, QString::fromLatin1(a.name), QString::fromLatin1(a.type), QString::fromLatin1(a.code)});
}

// Re-stamps the company and year of a fixed account, or adds it.
void stampOrAdd(db::Connection& cn, const FixedAccount& a)
{
    // A NULL NewId or OldId counts as different. Each column is updated on its own, so only the
    // stamp that differs is rewritten.
    const WorkContext& c = Ctx();
    db::Recordset rs = cn.Query(QStringLiteral("Select NewId, OldId from ActMst where ActId = ?"), {a.id});
    if (rs.eof()) {
        rs.Close();
        addAccount(cn, a);
        return;
    }
    const bool newDiffers = rs["NewId"].isNull() || rs["NewId"].toInt() != c.NewId;
    const bool oldDiffers = rs["OldId"].isNull() || rs["OldId"].toInt() != c.OldId;
    rs.Close();
    if (newDiffers) cn.Execute(QStringLiteral("Update ActMst set NewId = ? where ActId = ?"), {c.NewId, a.id});
    if (oldDiffers) cn.Execute(QStringLiteral("Update ActMst set OldId = ? where ActId = ?"), {c.OldId, a.id});
}
} // namespace

namespace {
// Account 24 of the company is only ever added, never re-stamped. A row 24
// that carries another company (the shipped rows of a new masters file)
// holds the key of this company's own account: it is taken over.
void ensureInterestAccount(db::Connection& cn)
{
    const WorkContext& c = Ctx();
    // There are three cases: a row 24 of this company leaves everything as is; no row 24 at all
    // adds the account; a row 24 of another company is taken over with the current company and
    // year.
    if (!cn.Query(QStringLiteral("Select ActId from ActMst where ActId = 24 and NewId = ?"), {c.NewId}).eof()) return;
    if (cn.Query(QStringLiteral("Select ActId from ActMst where ActId = 24")).eof())
        addAccount(cn, kIntExcise);
    else
        cn.Execute(QStringLiteral("Update ActMst set NewId = ?, OldId = ? where ActId = 24"), {c.NewId, c.OldId});
}
} // namespace

// Wraps the check in a transaction of its own for callers outside EnsureExciseAccounts. Errors are
// not caught and reach the caller.
void EnsureInterestOnExciseAccount(db::Connection& cn)
{
    db::Transaction tx(cn);
    ensureInterestAccount(cn);
    tx.Commit();
}

// Nothing happens when no masters connection is open. Account 11 is committed in a transaction of
// its own, so a failure in the second transaction still leaves it stamped or added. A lock
// conflict gets ReportLockConflict's message, and any other error the library message.
void EnsureExciseAccounts()
{
    WorkContext& c = Ctx();
    if (!c.cnMst2) return;
    db::Connection& cn = *c.cnMst2;
    try {
        {
            db::Transaction tx(cn);
            stampOrAdd(cn, kPlaBasic);
            tx.Commit();
        }
        db::Transaction tx(cn);
        stampOrAdd(cn, kPlaCess);
        ensureInterestAccount(cn);
        tx.Commit();
    } catch (const db::Error& e) {
        if (!db::ReportLockConflict(e, QStringLiteral("(Excise accounts) "))) ShowLibraryInfo(QStringLiteral("(Excise accounts)"), e);
    }
}

namespace {
// This one list builds the stamped detail row and limits which keys SaveCompanyRow may write. A
// column not listed here is neither stamped nor saved.
const char* const kCompanyColumns[] = {"NewName", "NewSName", "NewAdd1", "NewAdd2", "NewCity", "NewZip", "NewState",
                                       "NewPhone", "NewFax", "NewEmail", "NewURL", "NewROAdd1", "NewROAdd2", "NewROCity",
                                       "NewROZip", "CSTNo", "SSTNo", "ExRange", "ExDiv", "ExComm", "ExRegNo", "EccNo"};
// The comparison ignores case, so a key such as "newname" is accepted and written under that
// spelling.
bool isCompanyColumn(const QString& col)
{
    for (const char* c : kCompanyColumns)
        if (col.compare(QLatin1String(c), Qt::CaseInsensitive) == 0) return true;
    return false;
}
} // namespace

namespace {
// Read and save build the same query text, so the stamp taken by ReadCompanyRow is compared with
// one taken the same way.
shown::Rows companyDetailRow(int newId)
{
    QStringList cols;
    for (const char* c : kCompanyColumns) cols << QString::fromLatin1(c);
    return {QStringLiteral("select %1 from NewMst where NewId = ?").arg(cols.join(QStringLiteral(", "))), {newId}};
}
} // namespace

// The stamp starts as "?", so a failed read still gives the caller a value. The stamp and the
// values are read under one ReadSnapshot. A missing company gives an empty map, with the stamp
// already taken.
QMap<QString, QString> ReadCompanyRow(int newId, QString* stamp)
{
    QMap<QString, QString> out;
    if (stamp) *stamp = QStringLiteral("?");
    try {
        auto sys = db::OpenDatabase(Ctx().strSysDb, db::DbKind::System);
        db::ReadSnapshot one(*sys);
        if (stamp) *stamp = shown::Stamp(*sys, companyDetailRow(newId));
        db::Recordset rs = sys->Query(QStringLiteral("select * from NewMst where NewId = ?"), {newId});
        if (rs.eof()) return out;
        for (const char* col : kCompanyColumns) out[QString::fromLatin1(col)] = rs[col].toString();
    } catch (const db::Error& e) {
        ShowLibraryInfo(QStringLiteral("(Company details)"), e);
    }
    return out;
}

// All the steps run in one transaction: the company must still exist, the shown stamp is checked,
// and then each listed key is updated. The new stamp is computed before the commit but handed back
// only after it, so a failed save leaves the caller's stamp untouched. Keys not in the list are
// skipped without a message.
bool SaveCompanyRow(int newId, const QMap<QString, QString>& values, QString* stamp)
{
    try {
        auto sys = db::OpenDatabase(Ctx().strSysDb, db::DbKind::System);
        db::Transaction tx(*sys);
        shown::CompanyThere(*sys, newId);
        shown::Check(*sys, companyDetailRow(newId), stamp ? db::Shown(*stamp) : db::Shown(), QStringLiteral("company"));
        for (auto it = values.begin(); it != values.end(); ++it) {
            // Column names come from the fixed list, never from outside.
            if (!isCompanyColumn(it.key())) continue;
            sys->Execute(QStringLiteral("Update NewMst set %1 = ? where NewId = ?").arg(it.key()), {it.value(), newId});
        }
        const QString saved = shown::Stamp(*sys, companyDetailRow(newId));
        tx.Commit();
        if (stamp) *stamp = saved;
        return true;
    } catch (const shown::Refused& refused) {
        shown::Show(refused);
        return false;
    } catch (const db::Error& e) {
        if (!db::ReportLockConflict(e)) ShowLibraryInfo(QStringLiteral("(Company details)"), e);
        return false;
    }
}
