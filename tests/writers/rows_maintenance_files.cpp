// Rows of the writers' table for the writers of whole sets of files: the
// merge (into the open company and year, from another folder) and the
// restore (every data file of the program folder).
#include "writers/WriterTable.h"

#include "maintenance/DataBackup.h"
#include "maintenance/merge/MergeEngine.h"
#include "platform/context/WorkContext.h"
#include "platform/db/DataFiles.h"
#include "platform/db/Schema.h"
#include "shell/CompanyOpen.h"
#include "support/Fixture.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace {

QStringList mergeSources()
{
    return {QStringLiteral("maintenance/merge/MergeAccounting.cpp"), QStringLiteral("maintenance/merge/MergeMasters.cpp"),
            QStringLiteral("maintenance/merge/MergeRows.cpp"), QStringLiteral("maintenance/merge/MergeRun.cpp"),
            QStringLiteral("maintenance/merge/MergeTrade.cpp")};
}

constexpr long long kEsha = 41;   // "Esha Traders", in both folders under this id

// Another folder holding the company with "Esha Traders" and a journal J/1
// of 250.00 on her; the open company holds her too. The merge of journals
// alone (no masters) takes J/1 onto this company's Esha Traders.
struct MergeWorld {
    QTemporaryDir source;

    bool make()
    {
        if (!MakeOtherInstallation(source.path(), QStringLiteral("Esha's Books"))) return false;
        const QString esha = QStringLiteral("INSERT INTO ActMst (ActId, NewId, OldId, ActName, ActGrpId, Mstts) VALUES (41, 1, 1, 'Esha Traders', 4, 1)");
        db::OpenDatabase(source.filePath(QStringLiteral("M1.sdb")), db::DbKind::Masters)->Execute(esha);
        db::ConnPtr year = db::OpenDatabase(source.filePath(YearFileName(1, 1)), db::DbKind::Year);
        year->Execute(QStringLiteral("INSERT INTO File1 (File1Id, DocId, DocPref, DocNo, NewId, OldId, SttsId, DocDate, ActId, ActEffect, DocAmt) "
                                     "VALUES (201, '69', 'J/', 1, 1, 1, '1', ?, 41, '1', 250)"),
                      {Ctx().OldFrDt.addDays(3)});
        year->Execute(QStringLiteral("INSERT INTO File2 (File2Id, File1Id, GrpId, ActId, ActEffect, Amt) VALUES (301, 201, 3, 1, '2', 250)"));
        Ctx().cnMst->Execute(esha);
        return true;
    }
    merge::RunResult run(merge::Feedback fb = {})
    {
        merge::Source s(source.path(), 1, 1);
        merge::Merger m(s, std::move(fb));
        merge::RunRequest r;
        r.kinds[static_cast<int>(merge::Kind::Journal)] = true;
        return m.Run(r);
    }
};

int count(db::Connection& cn, const QString& sql, const db::Params& p = {}) { return cn.Query(sql, p).Field(0).toInt(); }

int mergedJournals() { return count(*Ctx().cnTrn, QStringLiteral("SELECT COUNT(*) FROM File1 WHERE DocId = '69' AND DocNo = 1")); }

// Another instance: a connection of its own that waits little for locks.
std::unique_ptr<db::Connection> otherInstance(const QString& path)
{
    auto cn = std::make_unique<db::Connection>(path);
    cn->SetBusyTimeout(200);
    return cn;
}

// Runs write on the other instance's connection in one save; the error's
// busy flag when it was refused, else false.
bool refusedByLock(db::Connection& cn, const QString& sql, const db::Params& p = {})
{
    try {
        db::Transaction tx(cn);
        cn.Execute(sql, p);
        tx.Commit();
        return false;
    } catch (const db::Error& e) {
        EXPECT_TRUE(e.isBusy()) << e.message().toStdString();
        return e.isBusy();
    }
}

std::vector<WriterRow> maintenanceFileRows()
{
    std::vector<WriterRow> rows;
    // The merge reads the masters it names (by name) and writes under both
    // write locks, taken before its first read: a deletion before the run
    // is seen by it, one during the run waits and is refused.
    rows.push_back({QStringLiteral("Merge"), QStringLiteral("the account its journal names deleted after the source was shown"), mergeSources(),
                    [](WriterWorld&) {
                        MergeWorld w;
                        if (!w.make()) return;
                        merge::Source shown(w.source.path(), 1, 1);   // the window shows the source
                        auto other = otherInstance(Ctx().strMstDb);
                        ASSERT_FALSE(refusedByLock(*other, QStringLiteral("DELETE FROM ActMst WHERE ActId = ?"), {kEsha}));
                        const merge::RunResult r = w.run();
                        ASSERT_EQ(r.outcome, merge::RunResult::Merged) << r.error.toStdString();
                        EXPECT_EQ(r.missing, 1);
                        EXPECT_EQ(mergedJournals(), 0);   // never written on no account
                        EXPECT_EQ(count(*Ctx().cnTrn, QStringLiteral("SELECT COUNT(*) FROM File2 WHERE ActId = ?"), {kEsha}), 0);
                        EXPECT_TRUE(merge::ResultText(r).contains(QStringLiteral("naming a master this company does not have")));
                    }});
    rows.push_back({QStringLiteral("Merge"), QStringLiteral("the account its journal names deleted by another instance while it runs"),
                    mergeSources(), [](WriterWorld&) {
                        MergeWorld w;
                        if (!w.make()) return;
                        auto other = otherInstance(Ctx().strMstDb);
                        bool refused = false;
                        merge::Feedback fb;
                        fb.caption = [&](const QString&) {
                            refused = refusedByLock(*other, QStringLiteral("DELETE FROM ActMst WHERE ActId = ?"), {kEsha});
                        };
                        const merge::RunResult r = w.run(fb);
                        ASSERT_EQ(r.outcome, merge::RunResult::Merged) << r.error.toStdString();
                        EXPECT_TRUE(refused);
                        EXPECT_EQ(mergedJournals(), 1);
                        EXPECT_EQ(count(*Ctx().cnMst, QStringLiteral("SELECT COUNT(*) FROM ActMst WHERE ActId = ?"), {kEsha}), 1);
                        EXPECT_EQ(count(*Ctx().cnTrn, QStringLiteral("SELECT COUNT(*) FROM File1 WHERE DocNo = 1 AND ActId = ?"), {kEsha}), 1);
                    }});
    rows.push_back({QStringLiteral("Merge"), QStringLiteral("the year written by another instance while it runs"), mergeSources(),
                    [](WriterWorld&) {
                        MergeWorld w;
                        if (!w.make()) return;
                        auto other = otherInstance(Ctx().strTrnDb);
                        const QString save = QStringLiteral("INSERT INTO OpBal (NewId, OldId, ActId, OpAmt) VALUES (1, 1, ?, 75)");
                        bool refused = false;
                        merge::Feedback fb;
                        fb.caption = [&](const QString&) { refused = refusedByLock(*other, save, {kEsha}); };
                        const merge::RunResult r = w.run(fb);
                        ASSERT_EQ(r.outcome, merge::RunResult::Merged) << r.error.toStdString();
                        EXPECT_TRUE(refused);
                        EXPECT_EQ(mergedJournals(), 1);
                        EXPECT_EQ(count(*Ctx().cnTrn, QStringLiteral("SELECT COUNT(*) FROM OpBal WHERE OpAmt = 75")), 0);
                        // Saved again once the merge is done, it lands beside the merged journal.
                        EXPECT_FALSE(refusedByLock(*other, save, {kEsha}));
                        EXPECT_EQ(count(*Ctx().cnTrn, QStringLiteral("SELECT COUNT(*) FROM OpBal WHERE OpAmt = 75")), 1);
                    }});
    // The restore holds the present files from its automatic backup to its
    // last check: another instance's save meanwhile is refused by the lock,
    // and an instance that holds a file open then stops the restore.
    rows.push_back({QStringLiteral("Restore"), QStringLiteral("another instance saves while it copies the chosen files"),
                    {QStringLiteral("maintenance/DataBackup.cpp")}, [](WriterWorld& world) {
                        QTemporaryDir store;
                        ASSERT_TRUE(backup::BackupData(store.path()).done());
                        const QString year = Ctx().strTrnDb;
                        const qsizetype present = db::DataFileNames(world.folder).size();
                        std::unique_ptr<db::Connection> other;
                        bool refused = false;
                        int copied = 0;
                        const QString save = QStringLiteral("INSERT INTO OpBal (NewId, OldId, ActId, OpAmt) VALUES (1, 1, 1, 75)");
                        backup::SetCopyStepHook([&](const QString&) {
                            if (++copied != present + 1) return;   // the first of the chosen folder's files
                            other = otherInstance(year);
                            refused = refusedByLock(*other, save);
                        });
                        const backup::Report r = backup::RestoreData(store.path());
                        backup::SetCopyStepHook({});
                        EXPECT_TRUE(refused);
                        EXPECT_EQ(r.status, backup::Restored::Refused) << r.text.toStdString();
                        EXPECT_TRUE(r.text.startsWith(QStringLiteral("These files have been opened by another instance of the program meanwhile: ") +
                                                      QFileInfo(year).fileName()))
                            << r.text.toStdString();
                        // The data as it was, and the other instance saves into it now.
                        EXPECT_FALSE(refusedByLock(*other, save));
                        other.reset();
                        ASSERT_TRUE(Ctx().cnTrn);
                        EXPECT_EQ(count(*Ctx().cnTrn, QStringLiteral("SELECT COUNT(*) FROM OpBal WHERE OpAmt = 75")), 1);
                    }});
    rows.push_back({QStringLiteral("Restore"), QStringLiteral("another instance saves while it copies and then closes"),
                    {QStringLiteral("maintenance/DataBackup.cpp")}, [](WriterWorld& world) {
                        QTemporaryDir store;
                        ASSERT_TRUE(backup::BackupData(store.path()).done());
                        const QString year = Ctx().strTrnDb;
                        const qsizetype present = db::DataFileNames(world.folder).size();
                        bool refused = false;
                        int copied = 0;
                        backup::SetCopyStepHook([&](const QString&) {
                            if (++copied != present + 1) return;
                            auto other = otherInstance(year);
                            refused = refusedByLock(*other, QStringLiteral("INSERT INTO OpBal (NewId, OldId, ActId, OpAmt) VALUES (1, 1, 1, 75)"));
                        });
                        const backup::Report r = backup::RestoreData(store.path());
                        backup::SetCopyStepHook({});
                        EXPECT_TRUE(refused);
                        ASSERT_TRUE(r.done()) << r.text.toStdString();
                        // One whole state: the backup's, with nothing of the refused save.
                        db::Connection restored(year, db::OpenMode::ReadOnly);
                        EXPECT_EQ(count(restored, QStringLiteral("SELECT COUNT(*) FROM OpBal WHERE OpAmt = 75")), 0);
                    }});
    return rows;
}

ORVELD_WRITER_ROWS(maintenanceFileRows);

} // namespace
