// An engine's check of what a window showed is not the caller's to skip: an
// edit or a deletion handed no stamp, over another connection's change, is
// refused and writes nothing; the same call saying in its own words that it
// takes the rows as stored now (db::Shown::AsStoredNow()) lands.
#include "support/Fixture.h"

#include "accounts/AccountEngine.h"
#include "billing/ProductGroups.h"
#include "common/LibFun01.h"
#include "platform/context/WorkContext.h"
#include "platform/db/LockMessage.h"
#include "platform/db/Schema.h"
#include "platform/db/Stamp.h"
#include "shell/CompanyOpen.h"
#include "shell/CompanySettings.h"
#include "shell/ShownRows.h"
#include "shell/UserAdmin.h"

#include <QMap>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Every row of the tables named, as another instance reads them.
QString contents(const QString& path, const QStringList& tables)
{
    // Each snapshot opens its own connection, and ordering by rowid keeps the rows of an unchanged
    // table in the same order between two calls, so snapshots taken before and after a call can be
    // compared as strings.
    db::Connection cn(path);
    QString out;
    for (const QString& t : tables) out += t + QLatin1Char('=') + db::RowsStamp(cn, QStringLiteral("select * from %1 order by rowid").arg(t)) + QLatin1Char(';');
    return out;
}

// Joins snapshots of every table that the cases below make, change or write, across the master,
// system, secure and company-settings databases; comparing two results tells whether a call wrote
// anything.
QString everything()
{
    return contents(Ctx().strMstDb, {QStringLiteral("ActGrpMst"), QStringLiteral("ActMst"), QStringLiteral("ActDet"), QStringLiteral("ActLimit"),
                                     QStringLiteral("ActExt"), QStringLiteral("PrdGrpMst"), QStringLiteral("PrdFld")}) +
           contents(Ctx().strSysDb, {QStringLiteral("NewMst")}) + contents(Ctx().strSecureDb, {QStringLiteral("UserMst"), QStringLiteral("UserRights")}) +
           contents(Ctx().strCompSetDb, {QStringLiteral("PrdNoCap"), QStringLiteral("PrintSet"), QStringLiteral("RptHead")});
}

// The connection is a temporary that is destroyed at the end of the statement, so each change is
// made outside the engines' own connections, the way another user's change would be.
void other(const QString& path, const QString& sql, const db::Params& params = {}) { db::Connection(path).Execute(sql, params); }

class UnshownTest : public CompanyTest {};

} // namespace

TEST_F(UnshownTest, AnEditOrDeletionHandedNoStampIsRefusedAndTheOneAsStoredNowLands)
{
    acc::SetEditDeleteGuard({});
    const QString mstPath = Ctx().strMstDb;
    long long id = 0;
    // An ASSERT inside a lambda returns only from the lambda, so a failed save ends this step, not
    // the test, and id keeps its previous value.
    auto account = [&] {
        acc::AccountInput in;
        in.id = acc::NextAccountId();
        in.name = QStringLiteral("Ravi Traders %1").arg(in.id);
        in.groupId = acc::kDebtorsGroupId;
        in.details[3] = QStringLiteral("Pune");
        const acc::SaveOutcome o = acc::SaveAccount(in, true);
        ASSERT_TRUE(o.saved);
        id = o.id;
    };
    // The id-based name and code keep each new group distinct from any group made in an earlier
    // case.
    auto group = [&] {
        acc::GroupInput in{acc::NextGroupId(), QString(), QString(), 1, false, {}};
        in.name = QStringLiteral("Agents %1").arg(in.id);
        in.code = QStringLiteral("AG%1").arg(in.id);
        const acc::SaveOutcome o = acc::SaveGroup(in, true);
        ASSERT_TRUE(o.saved);
        id = o.id;
    };
    // An engine that throws its refusal: false when refused.
    auto refusable = [](const std::function<void()>& call) {
        try {
            call();
            return true;
        } catch (const shown::Refused&) {
            return false;
        }
    };
    auto options = [] {
        settings::AllSettings a;
        a.printer = QStringLiteral("LPT1");
        a.caps = {QStringLiteral("Serial"), QStringLiteral("Box")};
        return a;
    };
    // Each case makes a row that records its id in the shared id, changes that row through another
    // connection, then calls the engine with a given shown value and reports whether the call
    // landed.
    struct Case {
        const char* engine;
        std::function<void()> make;                       // the row the window shows
        std::function<void()> change;                     // another connection's change
        std::function<bool(const db::Shown&)> call;       // the edit or deletion, handed shown
    };
    const Case cases[] = {
        {"acc::SaveAccount", account,
         [&] {
             // Both the account's table and its details table are changed, so the edit is made
             // over changes to more than one table.
             other(mstPath, QStringLiteral("UPDATE ActMst SET ActGrpId = 5 WHERE ActId = ?"), {id});
             other(mstPath, QStringLiteral("UPDATE ActDet SET MCity = 'Mumbai' WHERE ActId = ?"), {id});
         },
         [&](const db::Shown& shown) {
             acc::AccountInput in;
             in.id = id;
             in.name = QStringLiteral("Ravi Traders %1").arg(id);
             in.groupId = acc::kDebtorsGroupId;
             in.details[3] = QStringLiteral("Pune");
             // crDays is set so that the landing save writes a value beyond restoring the name,
             // group and city.
             in.crDays = 45;
             in.shownStamp = shown;
             return acc::SaveAccount(in, false).saved;
         }},
        {"acc::SaveGroup", group, [&] { other(mstPath, QStringLiteral("UPDATE ActGrpMst SET ActGrpName = 'Brokers' WHERE ActGrpId = ?"), {id}); },
         [&](const db::Shown& shown) {
             // The last field is the shown stamp; the group lambda leaves it empty.
             acc::GroupInput in{id, QStringLiteral("Agents and Brokers"), QStringLiteral("AG%1").arg(id), 1, false, shown};
             return acc::SaveGroup(in, false).saved;
         }},
        {"acc::DeleteAccount", account, [&] { other(mstPath, QStringLiteral("UPDATE ActDet SET MCity = 'Mumbai' WHERE ActId = ?"), {id}); },
         [&](const db::Shown& shown) { return acc::DeleteAccount(id, shown); }},
        {"acc::DeleteGroup", group, [&] { other(mstPath, QStringLiteral("UPDATE ActGrpMst SET ActGrpType = 'ASST' WHERE ActGrpId = ?"), {id}); },
         [&](const db::Shown& shown) { return acc::DeleteGroup(id, shown); }},
        {"prdgroup::SaveGroup",
         [&] {
             // Passing id 0 creates a group, and the new id is written back through &id for the
             // change and the call.
             ASSERT_EQ(prdgroup::SaveGroup(*Ctx().cnMst, 1, 0, QStringLiteral("Nuts"), QStringLiteral("Hex"), {}, &id), prdgroup::Saved::Ok);
         },
         [&] { other(mstPath, QStringLiteral("UPDATE PrdGrpMst SET PrdGrpRmk = 'Hex and lock' WHERE PrdGrpId = ?"), {id}); },
         [&](const db::Shown& shown) {
             return prdgroup::SaveGroup(*Ctx().cnMst, 1, id, QStringLiteral("Nuts and bolts"), QStringLiteral("Hex"), shown) == prdgroup::Saved::Ok;
         }},
        {"shown::Check (users::DeleteUser)",
         [&] {
             users::UserEntry e;
             e.UserName = QStringLiteral("ravi");
             e.Password = QStringLiteral("pw");
             // SaveUser and DeleteUser each get a freshly opened secure database rather than a
             // shared connection.
             id = users::SaveUser(*db::OpenDatabase(Ctx().strSecureDb, db::DbKind::Secure), 1, e).UserId;
             ASSERT_GT(id, 0);
         },
         [&] { other(Ctx().strSecureDb, QStringLiteral("UPDATE UserMst SET UserCode = 'R9' WHERE UserId = ?"), {id}); },
         [&](const db::Shown& shown) {
             return refusable([&] { users::DeleteUser(*db::OpenDatabase(Ctx().strSecureDb, db::DbKind::Secure), 1, id, shown); });
         }},
        {"settings::SaveAll", [] {},
         [] { other(Ctx().strSysDb, QStringLiteral("UPDATE NewMst SET NewRes1 = '1' || substr(NewRes1, 2) WHERE NewId = 1")); },
         [&](const db::Shown& shown) {
             // The same shown value fills every stamp slot, so no part of the settings save
             // carries a real stamp.
             const settings::ShownSettings s{shown, shown, shown, shown, 0, shown};
             return refusable([&] {
                 auto sys = db::OpenDatabase(Ctx().strSysDb, db::DbKind::System);
                 settings::SaveAll(*sys, *Ctx().cnCompSet, *Ctx().cnMst, 1, options(), s, nullptr);
             });
         }},
    };
    // The snapshot is taken after the other connection's change, so a difference between snapshots
    // can come only from the engine call.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.engine);
        c.make();
        c.change();
        const QString before = everything();
        // Message boxes are reset and answered Yes, so a confirmation prompt cannot be what stops
        // the call; any refusal must come from the shown check.
        boxes.Clear();
        boxes.Answer(vb::Yes);
        EXPECT_FALSE(c.call(db::Shown())) << "landed without what was shown";
        EXPECT_EQ(everything(), before) << "the refused call wrote";
        boxes.Clear();
        boxes.Answer(vb::Yes);
        // On failure, the texts of the boxes the call raised explain why the call did not land.
        EXPECT_TRUE(c.call(db::Shown::AsStoredNow())) << boxes.Texts().join(QStringLiteral(" | ")).toStdString();
        EXPECT_NE(everything(), before);
    }

    // The company's details: a save with no stamp is refused.
    other(Ctx().strSysDb, QStringLiteral("UPDATE NewMst SET NewPhone = '020-555' WHERE NewId = 1"));
    const QString before = everything();
    boxes.Clear();
    EXPECT_FALSE(SaveCompanyRow(1, {{QStringLiteral("NewCity"), QStringLiteral("Nashik")}}, nullptr));
    EXPECT_EQ(everything(), before);
    ASSERT_FALSE(boxes.Shown().empty());
    // The refusal text is the shared changed-meanwhile text for "company" followed by the
    // nothing-saved sentence.
    EXPECT_EQ(boxes.Last()->text, db::ChangedMeanwhileText(QStringLiteral("company")) + QStringLiteral(" Nothing was saved: please open it again."));
}
