#include "support/Fixture.h"

#include "shell/CompanyOpen.h"
#include "shell/Setup.h"

void FolderTest::SetUp()
{
    dir_ = std::make_unique<QTemporaryDir>();
    ASSERT_TRUE(dir_->isValid());
    Ctx().ProgramFolder = dir_->path();
    ResetWorkContext();
    SetDefaultGlobals();
}

void FolderTest::TearDown()
{
    ResetWorkContext();
    dir_.reset();
}

void MakeDefaultInstallation(const QString& suPassword, const QDate& firstDay)
{
    SetupRequest req;
    req.folder = Ctx().ProgramFolder;
    req.suPassword = suPassword;
    req.firstDay = firstDay;
    QString err;
    ASSERT_TRUE(CreateDefaultInstallation(req, &err)) << err.toStdString();
}

void CompanyTest::SetUp()
{
    FolderTest::SetUp();
    MakeDefaultInstallation(QString::fromLatin1(kSuPassword));
    OpenSharedStartupConnections();
    ASSERT_TRUE(OpenCompanyYear(1, 1));
    Ctx().UserId = -1;
    Ctx().bLoggedIn = true;
}
