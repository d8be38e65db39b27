// One year generation at a time: a second one started while the first runs
// (here from inside the first one's progress, as another window or instance
// would) is refused and touches nothing of the first, whose year is listed
// with its carry in it.
#include "maintenance/YearEndFixture.h"
#include "platform/db/DataFiles.h"

#include <QDir>
#include <QFile>
#include <optional>

namespace {

class GenerationLock : public YearEndTest {};

TEST_F(GenerationLock, ASecondGenerationWhileOneRunsIsRefusedAndTheFirstListsItsYearWithItsCarry)
{
    // A work file a killed run left behind.
    const QString stale = yearFile(2) + QStringLiteral(".new-99999-0badf00d");
    {
        QFile f(stale);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("left by a killed run");
    }
    yearend::GenerateRequest r;
    r.period = yearend::NextPeriod(yearEnd());
    r.carryBalances = r.carryStock = true;
    std::optional<yearend::Generated> second;
    QStringList workFiles;
    yearend::GenerateUi ui;
    ui.print = [&](const QString& line) {
        if (line != QLatin1String("Updating Account Balances ...") || second) return;
        for (const QString& f : QDir(folder()).entryList({YearFileName(1, 2) + QStringLiteral(".new-*")}, QDir::Files))
            if (!f.endsWith(QLatin1String("-wal")) && !f.endsWith(QLatin1String("-shm"))) workFiles << f;
        second = yearend::GenerateYear(yearBooks(), r);
    };
    ASSERT_EQ(yearend::GenerateYear(yearBooks(), r, ui), yearend::Generated::Done);
    ASSERT_TRUE(second.has_value());
    EXPECT_EQ(*second, yearend::Generated::Refused);
    const auto shown = boxes.Shown();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown.front().text, QStringLiteral("Another financial year is being generated (in this or another instance of the program). "
                                                 "Wait until it has ended, then generate again. No year has been generated."));
    EXPECT_EQ(shown.back().text, QStringLiteral("Completed Process."));
    // The run worked on a file of its own; the stale one was cleared first.
    ASSERT_EQ(workFiles.size(), 1);
    EXPECT_FALSE(QFileInfo::exists(stale));
    EXPECT_TRUE(QDir(folder()).entryList({YearFileName(1, 2) + QStringLiteral(".new*")}, QDir::Files).isEmpty());
    // One year listed, with the carry in it.
    EXPECT_EQ(sys->Query(QStringLiteral("SELECT COUNT(*) FROM OldMst WHERE OldId = 2")).Field(0).toInt(), 1);
    const auto carried = openings(*next());
    EXPECT_FALSE(carried.empty());
    EXPECT_EQ(sumOf(carried), 0);
    EXPECT_EQ(carried.count(14) ? carried.at(14) : 0.0, 12000);
    // Once it has ended, the lock is free again.
    boxes.Clear();
    EXPECT_EQ(yearend::GenerateYear(yearBooks(), r), yearend::Generated::Refused);
    EXPECT_FALSE(boxes.Last()->text.startsWith(QStringLiteral("Another financial year is being generated")));
}

} // namespace
