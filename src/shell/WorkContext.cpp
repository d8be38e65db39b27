#include "shell/WorkContext.h"

#include "common/LibFun01.h"
#include "platform/msg/MsgBox.h"

namespace {
WorkContext* g_ctx = nullptr;
}

WorkContext& Ctx()
{
    if (!g_ctx) g_ctx = new WorkContext;
    return *g_ctx;
}

void ResetWorkContext()
{
    QString folder = Ctx().ProgramFolder;
    *g_ctx = WorkContext{};
    g_ctx->ProgramFolder = folder;
}

void WorkContext::RebuildStdWhere()
{
    strStdWhere = QStringLiteral("NewId = %1 And OldId = %2 And SttsId = '%3'").arg(NewId).arg(OldId).arg(SttsId);
}

void SetDefaultGlobals()
{
    WorkContext& c = Ctx();
    c.strSysDb = c.InFolder(QStringLiteral("KVSYSDB.MDB"));
    c.strDataWorkDb = c.InFolder(QStringLiteral("DataWork.mdb"));
    c.strSettingsDb = c.InFolder(QStringLiteral("Settings.mdb"));
    c.strDatSetDb = c.InFolder(QStringLiteral("KVDATSet1.mdb"));
    c.strEngnDat = QStringLiteral("FY042003.MDB");
    c.SttsId = QStringLiteral("1");
    c.strDbPwd = QString::fromLatin1(kDefaultDbPassword);
    c.RebuildStdWhere();
    c.dtLockFrom = QDate(1900, 1, 1);
    c.dtLockTo = QDate(1900, 1, 1);
}

void LoadCompany(int newId, db::Connection& cn)
{
    WorkContext& c = Ctx();
    try {
        db::Recordset rs = cn.Query(QStringLiteral("Select * from NewMst where NewId = ?"), {newId});
        if (rs.eof()) {
            MsgBox(QStringLiteral("Not found any company defined till now, Please create the firm and then proceed."),
                   vb::Critical, QStringLiteral("First message"));
            return;
        }
        auto f = [&](const char* col) { return rs[col].toString(); };
        c.strCompName = f("NewName");
        c.strCompAdd1 = f("NewAdd1");
        c.strCompAdd2 = f("NewAdd2");
        c.strCompCity = f("NewCity");
        c.strCompPin = f("NewZip");
        c.strCompState = f("NewState");
        c.strCompPhone = f("NewPhone");
        c.strCompFax = f("NewFax");
        c.strCompEmail = f("NewEmail");
        c.strCompURL = f("NewURL");
        c.strEccNo = f("EccNo");
        c.strExRegNo = f("ExRegNo");
        c.strExRange = f("ExRange");
        c.strExDiv = f("ExDiv");
        c.strExComm = f("ExComm");
        c.strCSTNo = f("CSTNo");
        c.strSSTNo = f("SSTNo");
        c.strCompCountry.clear();
        c.strCompPhone2.clear();
    } catch (const db::Error& e) {
        ShowLibraryError(LibErrorKind::GetValue, e);
    }
}

QString MastersFileName(int newId) { return QStringLiteral("M%1.sdb").arg(newId); }
QString CompSetFileName(int newId) { return QStringLiteral("X%1.sdb").arg(newId); }
QString SecureFileName(int newId) { return QStringLiteral("S%1.sdb").arg(newId); }
QString FrmtFileName(int newId) { return QStringLiteral("F%1.sdb").arg(newId); }
QString YearFileName(int newId, int oldId) { return QStringLiteral("T%1_%2.sdb").arg(newId).arg(oldId); }
