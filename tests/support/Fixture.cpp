#include "support/Fixture.h"

#include "shell/CompanyOpen.h"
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
    qputenv("HOME", QFile::encodeName(dir_->path() + QStringLiteral("/home")));
    // Report files go to the program folder unless a test says otherwise.
    Ctx().strLocFldr = dir_->path();
}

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
