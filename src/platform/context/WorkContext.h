#pragma once
// The program-wide working context: the open company and year, the user,
// file paths, shared connections and the hand-over values windows pass to
// each other. One instance, reached through Ctx().
#include "platform/db/Connection.h"

#include <QDate>
#include <QString>
#include <array>

struct WorkContext {
    // Identity and user
    int NewId = 0;
    int OldId = 0;
    QDate OldFrDt;
    QDate OldToDt;
    QString SttsId = QStringLiteral("1");
    int UserId = 0;              // 0 nobody, -1 the super user
    bool bLoggedIn = false;
    int LocId = 0;
    QString strStdWhere;
    QDate dtLockFrom = QDate(1900, 1, 1);
    QDate dtLockTo = QDate(1900, 1, 1);
    bool bHideMenu = false;

    // Company fields (from NewMst)
    QString strCompName, strCompAdd1, strCompAdd2, strCompCity, strCompPin, strCompState;
    QString strCompPhone, strCompFax, strCompCountry, strCompPhone2, strCompEmail, strCompURL;
    QString strEccNo, strExRegNo, strExRange, strExDiv, strExComm, strCSTNo, strSSTNo;

    // Folder holding every data file, template and text print file.
    QString ProgramFolder;

    // File paths and fixed texts
    QString strSysDb, strDataWorkDb, strSettingsDb, strDatSetDb;
    QString strMstDb, strCompSetDb, strSecureDb, strFrmtDb, strTrnDb;
    QString strDbPwd;            // kept as a setting; the files themselves carry no password
    QString strEngnDat;
    QString strIconPath;
    QString strLocFldr;

    // Shared connections
    db::ConnPtr cnSysDb, cnDatSet, cnMst, cnMst2, cnTrn, cnTrn2, cnCompSet, cnDataWork;

    // Hand-over values
    int intRptDocId = 0;
    long lngPrnTrnId = 0;
    QString strAmtWords;
    long lngSrchId = 0;
    long lngSrchPrdId = 0;
    QString strSelPrdIds;
    long lngOpenTrnId = 0;
    int intTaxRegMode = 0;
    QDate dtLastDocDate;
    int intSrcNewId = 0;
    int intSrcOldId = 0;
    std::array<long, 2> arrTallyIds{0, 0};

    // Path of a file in the program folder.
    QString InFolder(const QString& fileName) const { return ProgramFolder + QLatin1Char('/') + fileName; }
    // Rebuilds strStdWhere from the current ids.
    void RebuildStdWhere();
    // The shared connections, and all of them closed (a restore swaps the
    // files beneath them).
    std::array<db::ConnPtr*, 8> SharedConnections()
    {
        return {&cnSysDb, &cnDatSet, &cnMst, &cnMst2, &cnTrn, &cnTrn2, &cnCompSet, &cnDataWork};
    }
    void CloseConnections()
    {
        for (db::ConnPtr* p : SharedConnections()) p->reset();
    }
};

WorkContext& Ctx();

// Clears the whole context back to a fresh start (tests; a new program run).
void ResetWorkContext();

// The built-in database password, kept as a setting with this default.
inline const char* kDefaultDbPassword = "qd5718vox";

// Per-company file names (company 7 uses M7.sdb and so on).
QString MastersFileName(int newId);
QString CompSetFileName(int newId);
QString SecureFileName(int newId);
QString FrmtFileName(int newId);
// Year file made by the program: T<company>_<year>.sdb (the separator keeps
// company 1 year 12 apart from company 11 year 2).
QString YearFileName(int newId, int oldId);
