// A year's file name read from the system database becomes a path only when
// it is a plain data file name of the program folder.
#include "maintenance/YearEndFixture.h"

#include "platform/context/YearFiles.h"
#include "platform/files/SafeFiles.h"
#include "shell/CompanyOpen.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

using namespace yearend;

namespace {

class YearFileNames : public YearEndTest {
protected:
    // A folder beside the program folder that a crafted name points into.
    QString outside() const { return folder() + QStringLiteral("/../") + QFileInfo(folder()).fileName() + QStringLiteral("-outside"); }
    void SetUp() override
    {
        YearEndTest::SetUp();
        QDir().mkpath(outside());
    }
    void TearDown() override
    {
        QDir(outside()).removeRecursively();
        YearEndTest::TearDown();
    }
    QString relOutside(const QString& name) const
    {
        return QStringLiteral("../") + QFileInfo(folder()).fileName() + QStringLiteral("-outside/") + name;
    }
};

TEST_F(YearFileNames, OpeningAYearWhoseFileNameIsNoPlainNameOpensAndMakesNothing)
{
    const struct {
        QString dbName;
        QString shown;
    } cases[] = {
        {relOutside(QStringLiteral("year1.sdb")), relOutside(QStringLiteral("year1.sdb"))},
        {QStringLiteral("T1_1\n.sdb"), QStringLiteral("T1_1\\x0a.sdb")},
        {QStringLiteral("notes.txt"), QStringLiteral("notes.txt")},
        // The users' file: opened as a year it would take the year's tables.
        {QStringLiteral("S1.sdb"), QStringLiteral("S1.sdb")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown.toStdString());
        sys->Execute(QStringLiteral("UPDATE OldMst SET DbName = ? WHERE OldId = 1"), {c.dbName});
        boxes.Clear();
        EXPECT_FALSE(OpenCompanyYear(1, 1));
        ASSERT_EQ(boxes.Texts().size(), 1);
        EXPECT_TRUE(boxes.Last()->text.contains(QStringLiteral("The file name \"") + c.shown + QStringLiteral("\" of the year is refused")))
            << boxes.Last()->text.toStdString();
        EXPECT_FALSE(boxes.Last()->text.contains(QLatin1Char('\n')));
        // Years walked by other windows get no path either.
        const auto years = ctx::CompanyYears(1);
        EXPECT_TRUE(years.front().path.isEmpty());
        EXPECT_FALSE(years.front().present());
        EXPECT_THROW(ctx::OpenYearConn(1, 1), db::Error);
    }
    EXPECT_TRUE(QDir(outside()).isEmpty());
    EXPECT_FALSE(QFileInfo::exists(file(QStringLiteral("notes.txt"))));
    // The company that was open stays open.
    EXPECT_EQ(Ctx().OldId, 1);
    EXPECT_TRUE(Ctx().cnTrn);
}

TEST_F(YearFileNames, GeneratingOverAYearWhoseFileNameLeadsOutsideWritesNothing)
{
    ASSERT_EQ(generateNext(false, false), Generated::Done);
    QFile notes(outside() + QStringLiteral("/notes.txt"));
    ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
    notes.write("my notes");
    notes.close();
    sys->Execute(QStringLiteral("UPDATE OldMst SET DbName = ? WHERE OldId = 2"), {relOutside(QStringLiteral("notes.txt"))});
    boxes.Clear();
    EXPECT_EQ(generateNext(false, false, RateOption::LastPurchase, true), Generated::Refused);
    EXPECT_EQ(boxes.Last()->text, QStringLiteral("The file name \"") + relOutside(QStringLiteral("notes.txt")) +
                                      QStringLiteral("\" of the year is refused: a file name may not name a folder.\rNo year has been generated."));
    EXPECT_FALSE(boxes.Texts().contains(QStringLiteral("Completed Process.")));
    ASSERT_TRUE(notes.open(QIODevice::ReadOnly));
    EXPECT_EQ(notes.readAll(), QByteArray("my notes"));
    notes.close();
    EXPECT_EQ(QDir(outside()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("notes.txt")});
    // The next-year look-up says why and opens nothing.
    const NextYear n = FindNextYear(*sys, 1, yearEnd());
    EXPECT_EQ(n.result, NextYear::NameRefused);
    EXPECT_TRUE(n.path.isEmpty());
    boxes.Clear();
    EXPECT_FALSE(UpdateNextYear(yearBooks(), true, true));
    EXPECT_TRUE(boxes.Last()->text.startsWith(QStringLiteral("The file name \"../"))) << boxes.Last()->text.toStdString();
}

// A restored system database may list a year under the name of one of the
// program's own files: generating that year again with "overwrite" would
// put an empty year in place of the file of the company's users.
TEST_F(YearFileNames, AYearNeverTakesTheNameOfOneOfTheProgramsOwnFiles)
{
    ASSERT_EQ(generateNext(false, false), Generated::Done);
    auto bytes = [&](const QString& name) {
        QFile f(file(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    const QStringList own = {QStringLiteral("S1.sdb"), QStringLiteral("s1.SDB"), QStringLiteral("M1.sdb"), QStringLiteral("X1.sdb"),
                             QStringLiteral("F1.sdb"), QStringLiteral("KVSYSDB.MDB"), QStringLiteral("KVDATSet1.mdb"),
                             QStringLiteral("Settings.mdb"), QStringLiteral("DataWork.mdb"), QStringLiteral("KVDATF.MDB")};
    for (const QString& name : own) {
        SCOPED_TRACE(name.toStdString());
        const QString onDisk = files::ExistingIn(folder(), name);
        ASSERT_FALSE(onDisk.isEmpty());
        const QByteArray before = bytes(QFileInfo(onDisk).fileName());
        sys->Execute(QStringLiteral("UPDATE OldMst SET DbName = ? WHERE OldId = 2"), {name});
        boxes.Clear();
        EXPECT_EQ(generateNext(false, false, RateOption::LastPurchase, true), Generated::Refused);
        EXPECT_EQ(boxes.Last()->text, QStringLiteral("The file name \"") + name +
                                          QStringLiteral("\" of the year is refused: it is the name of one of the program's own files, not of "
                                                         "a year's file.\rNo year has been generated."));
        EXPECT_FALSE(boxes.Texts().contains(QStringLiteral("Completed Process.")));
        EXPECT_EQ(bytes(QFileInfo(onDisk).fileName()), before);
        // Nor is it looked up, walked or opened as a year.
        EXPECT_EQ(FindNextYear(*sys, 1, yearEnd()).result, NextYear::NameRefused);
        EXPECT_TRUE(ctx::CompanyYears(1).back().path.isEmpty());
        EXPECT_THROW(ctx::OpenYearConn(1, 2), db::Error);
    }
    // The year files the program names stay valid, whatever their form.
    for (const QString& name : {YearFileName(1, 2), QStringLiteral("Old2023.sdb"), QStringLiteral("T12.sdb")}) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_TRUE(files::IsYearName(name));
        sys->Execute(QStringLiteral("UPDATE OldMst SET DbName = ? WHERE OldId = 2"), {name});
        EXPECT_EQ(generateNext(false, false, RateOption::LastPurchase, true), Generated::Done);
        EXPECT_TRUE(ctx::OpenYearConn(1, 2));
    }
}

// The generation lock is made in the program folder, never where a link
// of its name leads.
TEST_F(YearFileNames, TheGenerationLockIsNeverFollowedThroughALink)
{
    const QString target = outside() + QStringLiteral("/made-here");
    ASSERT_TRUE(QFile::link(target, file(GenerationLockName())));
    EXPECT_EQ(generateNext(false, false), Generated::Done);
    EXPECT_FALSE(files::Exists(target));
    EXPECT_FALSE(files::IsLink(file(GenerationLockName())));
    EXPECT_TRUE(QFileInfo(file(GenerationLockName())).isFile());
}

} // namespace
