#pragma once
// A company with two financial years: year 1 (the open one, from the
// default installation) and an older year 2 with its own file.
#include "accounts/AccountEngine.h"
#include "common/LibFun01.h"
#include "platform/db/Schema.h"
#include "support/Fixture.h"

#include <QFile>

struct AccountsTest : CompanyTest {
    db::ConnPtr year1, year2;

    void SetUp() override
    {
        CompanyTest::SetUp();
        year1 = Ctx().cnTrn2;
        const QDate from = Ctx().OldFrDt.addYears(-1), to = Ctx().OldFrDt.addDays(-1);
        Ctx().cnSysDb->Execute("INSERT INTO OldMst (OldId, NewId, OldFrDt, OldToDt, DbName) VALUES (2, 1, ?, ?, 'T1_2.sdb')",
                               {from, to});
        year2 = db::OpenDatabase(Ctx().InFolder("T1_2.sdb"), db::DbKind::Year);
        acc::SetEditDeleteGuard({});
    }
    void TearDown() override
    {
        year1.reset();
        year2.reset();
        acc::SetEditDeleteGuard({});
        CompanyTest::TearDown();
    }

    db::Connection& mst() { return *Ctx().cnMst; }
    QString str(db::Connection& cn, const QString& sql, const db::Params& p = {}) { return GetValue(cn, sql, p).toString(); }
    long long num(db::Connection& cn, const QString& sql, const db::Params& p = {}) { return GetValue(cn, sql, p).toLongLong(); }

    // Saves a new account through the engine; returns its id (0 when refused).
    long long addAccount(const QString& name, long long group, const QString& code = {}, const QString& city = {})
    {
        acc::AccountInput in;
        in.id = acc::NextAccountId();
        in.name = name;
        in.code = code;
        in.groupId = group;
        in.details[3] = city;
        acc::SaveOutcome o = acc::SaveAccount(in, true);
        return o.saved ? o.id : 0;
    }
    long long addGroup(const QString& name, const QString& code, int typeIndex)
    {
        acc::GroupInput in{acc::NextGroupId(), name, code, typeIndex, false, {}};
        acc::SaveOutcome o = acc::SaveGroup(in, true);
        return o.saved ? o.id : 0;
    }
    // What the windows show of a stored group or account: the stamp an
    // edit or deletion hands its engine ("" when there is none).
    QString groupShown(long long id) { return acc::GroupStamp(mst(), id); }
    QString accountShown(long long id) { return acc::AccountStamp(mst(), id); }
    // Corrupts the file of year 2 so that it cannot be opened.
    void breakYear2()
    {
        year2.reset();
        QFile::remove(Ctx().InFolder("T1_2.sdb-wal"));
        QFile::remove(Ctx().InFolder("T1_2.sdb-shm"));
        QFile f(Ctx().InFolder("T1_2.sdb"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(QByteArray(4096, 'x'));
    }
};
