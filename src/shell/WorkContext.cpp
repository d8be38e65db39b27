/*
 * Fills the shared working context. SetDefaultGlobals sets fixed start-up values, and LoadCompany
 * then copies one company's NewMst record over the company fields. Both write through Ctx(), so
 * every later reader sees what they set.
 */
#include "shell/WorkContext.h"

#include "common/LibFun01.h"
#include "platform/msg/MsgBox.h"

void SetDefaultGlobals()
{
    WorkContext& c = Ctx();
    // Paths are built inside the context's folder; the engine data name is kept as a bare file
    // name.
    c.strSysDb = c.InFolder(QStringLiteral("KVSYSDB.MDB"));
    c.strDataWorkDb = c.InFolder(QStringLiteral("DataWork.mdb"));
    c.strSettingsDb = c.InFolder(QStringLiteral("Settings.mdb"));
    c.strDatSetDb = c.InFolder(QStringLiteral("KVDATSet1.mdb"));
    c.strEngnDat = QStringLiteral("FY042003.MDB");
    c.SttsId = QStringLiteral("1");
    c.strDbPwd = QString::fromLatin1(kDefaultDbPassword);
    c.RebuildStdWhere();
    // The from and to dates are set to the same day.
    c.dtLockFrom = QDate(1900, 1, 1);
    c.dtLockTo = QDate(1900, 1, 1);
}

void LoadCompany(int newId, db::Connection& cn)
{
    WorkContext& c = Ctx();
    try {
        db::Recordset rs = cn.Query(QStringLiteral("Select * from NewMst where NewId = ?"), {newId});
        // A missing company only warns; the context keeps whatever company fields it had before.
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
        // These two fields are not read from NewMst; clearing them keeps no earlier company's
        // values.
        c.strCompCountry.clear();
        c.strCompPhone2.clear();
    } catch (const db::Error& e) {
        // Errors are shown, not rethrown; fields copied before the failure keep their new values.
        ShowLibraryError(LibErrorKind::GetValue, e);
    }
}
