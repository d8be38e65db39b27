// Terms: the delete's usage check over every year file, and the name check
// inside the save.
#include "accounts/TermMst.h"
#include "common/LibFun01.h"
#include "platform/db/Schema.h"
#include "support/Fixture.h"

#include <QFile>

namespace {
struct TermUsageTest : CompanyTest {
    db::ConnPtr mst, year2;
    void SetUp() override
    {
        CompanyTest::SetUp();
        mst = db::OpenDatabase(Ctx().strMstDb, db::DbKind::Masters);
        const QDate from = Ctx().OldFrDt.addYears(-1), to = Ctx().OldFrDt.addDays(-1);
        Ctx().cnSysDb->Execute("INSERT INTO OldMst (OldId, NewId, OldFrDt, OldToDt, DbName) VALUES (2, 1, ?, ?, 'T1_2.sdb')", {from, to});
        year2 = db::OpenDatabase(Ctx().InFolder("T1_2.sdb"), db::DbKind::Year);
    }
    void TearDown() override
    {
        mst.reset();
        year2.reset();
        CompanyTest::TearDown();
    }
};
} // namespace

TEST_F(TermUsageTest, DeleteCheckLooksAtEveryYearAndRefusesWhatItCannotRead)
{
    const long long id = terms::SaveTerm(*mst, 0, "Door delivery");
    EXPECT_EQ(terms::TermUsage(1, id), terms::Use::Unused);

    // Used only in an older year, not the open one.
    year2->Execute("insert into SPTerm (SPTermId, SPId, TermId, TermVal) values (1, 7, ?, 'x')", {id});
    EXPECT_EQ(terms::TermUsage(1, id), terms::Use::Used);
    year2->Execute("delete from SPTerm");

    // A year whose table cannot be read proves nothing.
    year2->Execute("alter table SPTerm rename to SPTermAway");
    boxes.Clear();
    EXPECT_EQ(terms::TermUsage(1, id), terms::Use::Unknown);
    EXPECT_FALSE(boxes.Shown().empty());
    year2->Execute("alter table SPTermAway rename to SPTerm");

    // A year whose file is gone.
    year2.reset();
    QFile::remove(Ctx().InFolder("T1_2.sdb"));
    boxes.Clear();
    EXPECT_EQ(terms::TermUsage(1, id), terms::Use::Unknown);
    EXPECT_EQ(boxes.Texts(), QStringList{"File T1_2.sdb not found"});
}

TEST_F(TermUsageTest, NameTakenMeanwhileIsRefusedInsideTheSave)
{
    const long long first = terms::SaveTerm(*mst, 0, "Ex works");
    // The window checked the name before another user saved it; the save checks again.
    EXPECT_EQ(terms::SaveTerm(*mst, 0, "  EX WORKS "), 0);
    const long long second = terms::SaveTerm(*mst, 0, "Freight paid");
    EXPECT_EQ(terms::SaveTerm(*mst, second, "ex works"), 0);
    EXPECT_EQ(terms::SaveTerm(*mst, first, "Ex Works"), first);   // its own name, other case
    EXPECT_EQ(GetValue(*mst, "select count(*) from TermMst").toInt(), 2);
    EXPECT_EQ(GetValue(*mst, "select TermName from TermMst where TermId = ?", {second}).toString(), "Freight paid");
    EXPECT_FALSE(mst->InTrans());
}
