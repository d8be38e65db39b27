#include "shell/CompanyOpen.h"

#include "common/LibFun01.h"
#include "platform/db/Schema.h"
#include "platform/msg/MsgBox.h"
#include "shell/WorkContext.h"

void OpenSharedStartupConnections()
{
    WorkContext& c = Ctx();
    c.cnSysDb = db::OpenDatabase(c.strSysDb, db::DbKind::System);
    c.cnDatSet = db::OpenDatabase(c.strDatSetDb, db::DbKind::DatSet);
    QString pwd = GetValue(*c.cnSysDb, QStringLiteral("Select SetValue from SysSetting where SetName = 'DbPassword'")).toString();
    if (!pwd.isEmpty()) c.strDbPwd = pwd;
}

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
        const QString dbName = yr["DbName"].toString();
        yr.Close();

        // Open every file before touching the context, so a failure leaves
        // the open company as it was.
        auto mst = db::OpenDatabase(c.InFolder(MastersFileName(newId)), db::DbKind::Masters);
        auto trn2 = db::OpenDatabase(c.InFolder(dbName), db::DbKind::Year);
        auto trn = db::OpenDatabase(c.InFolder(dbName), db::DbKind::Year);
        auto compSet = db::OpenDatabase(c.InFolder(CompSetFileName(newId)), db::DbKind::CompSet);
        auto work = db::OpenDatabase(c.strDataWorkDb, db::DbKind::DataWork);
        db::OpenDatabase(c.InFolder(SecureFileName(newId)), db::DbKind::Secure);
        db::OpenDatabase(c.InFolder(FrmtFileName(newId)), db::DbKind::Frmt);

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
