/*
 * Provides the per-test folders, installations and logins the shell tests build on. FolderTest
 * gives each test a temporary program folder and HOME. CompanyTest adds a default installation,
 * opens company 1, year 1, and logs in with UserId -1. The free functions make further
 * installations, open a child instance's context, clear the edit/delete password or log in a clerk
 * with chosen rights.
 */
#include "support/Fixture.h"

#include "platform/db/Schema.h"
#include "platform/report/OutputFile.h"
#include "shell/CompanyOpen.h"
#include "shell/KVChkRgt.h"
#include "shell/Setup.h"
#include "shell/WorkContext.h"

#include <QFile>

void FolderTest::SetUp()
{
    dir_ = std::make_unique<QTemporaryDir>();
    ASSERT_TRUE(dir_->isValid());
    Ctx().ProgramFolder = dir_->path();
    ResetWorkContext();
    SetDefaultGlobals();
    // Files the program puts in the user's folders (documents) stay in the test's folder.
    savedHome_ = qgetenv("HOME");
    // HOME is saved first so TearDown can put it back before the temporary folder is removed.
    qputenv("HOME", QFile::encodeName(dir_->path() + QStringLiteral("/home")));
    // Text print files go to the program folder (the company names no
    // folder of its own); reports and exports to the documents folder.
    Ctx().strLocFldr = dir_->path();
}

QString FolderTest::outFile(const QString& name) const { return report::OutputFolder() + QLatin1Char('/') + name; }

void FolderTest::TearDown()
{
    qputenv("HOME", savedHome_);
    ResetWorkContext();
    dir_.reset();
}

void MakeDefaultInstallation(const QString& suPassword, const QDate& firstDay)
{
    SetupRequest req;
    req.folder = Ctx().ProgramFolder;
    req.suPassword = suPassword;
    // The tests answer the edit/delete guard with the same text.
    req.edtDelPassword = suPassword;
    req.firstDay = firstDay;
    QString err;
    // A failed ASSERT here ends only this helper; the test that called it goes on.
    ASSERT_TRUE(CreateDefaultInstallation(req, &err)) << err.toStdString();
}

bool MakeOtherInstallation(const QString& folder, const QString& companyName)
{
    SetupRequest req;
    req.folder = folder;
    req.companyName = companyName;
    req.firstDay = Ctx().OldFrDt;
    req.suPassword = QStringLiteral("x");
    QString err;
    // A failure is recorded but also returned, so the caller decides whether to go on.
    const bool made = CreateDefaultInstallation(req, &err);
    EXPECT_TRUE(made) << err.toStdString();
    return made;
}

void CompanyTest::SetUp()
{
    FolderTest::SetUp();
    MakeDefaultInstallation(QString::fromLatin1(kSuPassword));
    OpenSharedStartupConnections();
    ASSERT_TRUE(OpenCompanyYear(1, 1));
    // UserId -1 is the super user, shown as "su" in the change window.
    Ctx().UserId = -1;
    Ctx().bLoggedIn = true;
}

bool OpenChildInstance(const QString& program, int company, int year)
{
    Ctx().ProgramFolder = program;
    ResetWorkContext();
    SetDefaultGlobals();
    Ctx().strLocFldr = program;
    OpenSharedStartupConnections();
    if (!OpenCompanyYear(company, year)) return false;
    Ctx().UserId = -1;
    Ctx().bLoggedIn = true;
    return true;
}

void ClearEditDeletePassword()
{
    // NULL leaves installation 1 with no edit/delete password.
    Ctx().cnSysDb->Execute(QStringLiteral("UPDATE NewMst SET NewRes2 = NULL WHERE NewId = 1"));
}

int LogInClerk(const QStringList& granted)
{
    // The clerk always has id 7. Calling again deletes the clerk's rights and replaces the row, so
    // only the rights in the latest `granted` remain.
    constexpr int id = 7;
    auto sec = db::OpenDatabase(Ctx().strSecureDb, db::DbKind::Secure, Ctx().NewId);
    sec->Execute(QStringLiteral("DELETE FROM UserRights WHERE UserId = ?"), {id});
    sec->Execute(QStringLiteral("INSERT OR REPLACE INTO UserMst (UserId, NewId, UserName) VALUES (?, ?, 'clerk')"), {id, Ctx().NewId});
    for (const QString& m : granted)
        sec->Execute(QStringLiteral("INSERT INTO UserRights (NewID, UserId, SecCd, MdlName, MenuName, Rights) VALUES (?, ?, ?, ?, ?, '1')"),
                     {Ctx().NewId, id, RightsKey(), RightsKey(), m});
    Ctx().UserId = id;
    Ctx().bLoggedIn = true;
    return id;
}
