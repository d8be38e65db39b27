#pragma once
// Delete Data of the masters meeting another instance that is inside a
// save in the next year (T1_2.sdb, listed here): the deletion waits for the
// save, sees it and deletes nothing. Gives the other instance's connection
// on that year for the checks that follow.
#include "maintenance/DeleteData.h"
#include "platform/db/Schema.h"
#include "platform/msg/MsgBox.h"
#include "platform/context/WorkContext.h"

#include <QThread>
#include <gtest/gtest.h>
#include <thread>

inline db::ConnPtr ExpectTheMastersDeletionSeesASaveInTheNextYear(const QString& nextYearFile, msgbox::Script& boxes, db::Connection& mst)
{
    Ctx().cnSysDb->Execute(QStringLiteral("INSERT INTO OldMst (OldId, NewId, OldFrDt, OldToDt, DbName) VALUES (2, 1, ?, ?, 'T1_2.sdb')"),
                           {Ctx().OldToDt.addDays(1), Ctx().OldToDt.addYears(1)});
    // The other instance, working in the next year, is inside its save.
    db::ConnPtr other = db::OpenDatabase(nextYearFile, db::DbKind::Year);
    other->BeginTrans();
    other->Execute(QStringLiteral("INSERT INTO OpBal (NewId, OldId, ActId, OpAmt) VALUES (1, 2, 41, 100)"));
    std::thread commit([&] {
        QThread::msleep(300);
        other->CommitTrans();
    });
    const bool deleted = deldat::DeleteData(deldat::Scope::AccountsAndTrn, {});
    commit.join();
    EXPECT_FALSE(deleted);
    EXPECT_TRUE(boxes.Last() && boxes.Last()->text.contains(QStringLiteral("holds transactions (OpBal)")));
    EXPECT_EQ(mst.Query(QStringLiteral("SELECT COUNT(*) FROM ActMst WHERE ActId = 41")).Field(0).toInt(), 1);
    return other;
}
