#pragma once
// Test fixtures: a fresh program folder per test holding the embedded
// default company ("My Company", year 1 April - 31 March holding today),
// opened and logged in as the super user, with scripted message boxes.
#include "platform/msg/MsgBox.h"
#include "platform/context/WorkContext.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

// A fresh empty program folder set as ProgramFolder, defaults applied.
class FolderTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    QString folder() const { return dir_->path(); }
    QString file(const QString& name) const { return dir_->path() + QLatin1Char('/') + name; }
    // A file in the folder reports and exports are written to (the
    // documents folder of the test's home while no company folder is set).
    QString outFile(const QString& name) const;
    msgbox::Script boxes;
private:
    std::unique_ptr<QTemporaryDir> dir_;
    QByteArray savedHome_;
};

// The default company made and opened (company 1, year 1), super user logged in.
class CompanyTest : public FolderTest {
protected:
    void SetUp() override;
    static constexpr const char* kSuPassword = "su-secret";
};

// Logs in a user of the open company ("clerk", id 7) who has exactly the
// rights-controlled menu items named granted; returns his id.
int LogInClerk(const QStringList& granted);

// Clears the open company's edit/delete password, so the guard passes with OK.
void ClearEditDeletePassword();

// Makes the default installation in the current ProgramFolder.
void MakeDefaultInstallation(const QString& suPassword, const QDate& firstDay = QDate());
// Makes another company's installation in folder (a merge's source), its
// year starting on the open company's first day; false (with a test
// failure) when it cannot.
bool MakeOtherInstallation(const QString& folder, const QString& companyName);
// A second instance in a child process starts as the program does on the
// installation in program: its shared files, then the company and year
// opened and a user logged in; false when the company cannot be opened.
bool OpenChildInstance(const QString& program, int company, int year);
