// Terms: the delete's usage check over every year file, and the name check
// inside the save.
#include "accounts/TermMst.h"
#include "common/LibFun01.h"
#include "platform/db/Schema.h"
#include "platform/ui/Kit.h"
#include "platform/ui/Views.h"
#include "platform/ui/WindowRegistry.h"
#include "support/Fixture.h"
#include "support/Modal.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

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

// The term windows over another user's change: an edit saved over a rename
// made since the entry showed the term, and a delete of a term renamed since
// the list showed it, are refused and write nothing.
TEST_F(TermUsageTest, EditOrDeleteOverAnotherUsersChangeIsRefused)
{
    const long long id = terms::SaveTerm(*mst, 0, QStringLiteral("Net 30 days"));
    QWidget* w = kit::OpenWindow(QStringLiteral("frmTermMaster"));
    ASSERT_NE(w, nullptr);
    auto* lv = kit::Find<ListView>(w, QStringLiteral("lvwTermMst"));
    ASSERT_EQ(lv->topLevelItemCount(), 1);
    lv->setCurrentItem(lv->topLevelItem(0));
    auto other = db::OpenDatabase(Ctx().strMstDb, db::DbKind::Masters);
    {
        ModalHandler h([&](QWidget* d) {
            other->Execute("UPDATE TermMst SET TermName = 'Net 45 days' WHERE TermId = ?", {id});
            kit::Find<QLineEdit>(d, QStringLiteral("txtTerm"))->setText(QStringLiteral("Net 60 days"));
            boxes.Clear();
            kit::Find<QPushButton>(d, QStringLiteral("Command1"), 0)->click();
            EXPECT_EQ(boxes.Texts(), QStringList{QStringLiteral("This term has been changed since it was shown (in another window "
                                                                "or by another user). Nothing was saved: please open it again.")});
            d->close();
        }, QStringLiteral("frmTermEntry"));
        kit::Find<QPushButton>(w, QStringLiteral("Command1"), 1)->click();
        EXPECT_TRUE(h.ran());
    }
    EXPECT_EQ(terms::TermName(*mst, id), QStringLiteral("Net 45 days"));

    lv->setCurrentItem(lv->topLevelItem(0));
    ASSERT_EQ(lv->currentItem()->text(1), QStringLiteral("Net 45 days"));
    other->Execute("UPDATE TermMst SET TermName = 'Net 90 days' WHERE TermId = ?", {id});
    boxes.Clear();
    boxes.Answer(vb::Yes);
    QTest::keyClick(lv, Qt::Key_Delete);
    EXPECT_TRUE(boxes.Texts().contains(QStringLiteral("This term has been changed since it was shown (in another window or by "
                                                      "another user). It was not deleted: please open it again.")))
        << boxes.Texts().join(" | ").toStdString();
    EXPECT_EQ(terms::TermName(*mst, id), QStringLiteral("Net 90 days"));
    w->close();
}
