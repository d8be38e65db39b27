// The writers of the accounts' masters, the opening balances, bill-wise
// settlement and the excise opening position, each with a second instance
// (a second connection on the same file) acting between its read and its
// save.
#include "writers/WriterTable.h"

#include "accounts/AccountEngine.h"
#include "accounts/BillAdjActEngine.h"
#include "accounts/BillWiseReports.h"
#include "accounts/ByDownEngine.h"
#include "accounts/OpenBalEngine.h"
#include "accounts/TermMst.h"
#include "common/Amounts.h"
#include "common/LibFun01.h"
#include "excise/ExciseLedger.h"
#include "excise/FrmExOpBal.h"
#include "platform/context/WorkContext.h"
#include "platform/db/LockMessage.h"
#include "platform/db/Schema.h"
#include "platform/db/Stamp.h"
#include "platform/ui/Kit.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The second instance: its own connection on the open company's file.
db::ConnPtr otherMasters() { return db::OpenDatabase(Ctx().strMstDb, db::DbKind::Masters); }
// The same for the year file. Tests write opening, bill, term-use and excise rows through it, so
// those writes come from a connection other than Ctx().cnTrn or Ctx().cnTrn2.
db::ConnPtr otherYear() { return db::OpenDatabase(Ctx().strTrnDb, db::DbKind::Year); }

// Every row of the tables named, as one text: a refused save leaves it as
// the second instance left it.
QString tables(db::Connection& cn, const QStringList& names)
{
    // Each table adds "Name:" plus the stamp of all its rows and a ";", in the order of names. Two
    // results are equal only when every listed table gives the same stamp. ORDER BY 1 fixes the
    // row order of each query, so equal rows in a different storage order do not make the texts
    // differ.
    QString out;
    for (const QString& t : names)
        out += t + QLatin1Char(':') + db::RowsStamp(cn, QStringLiteral("SELECT * FROM ") + t + QStringLiteral(" ORDER BY 1")) +
               QLatin1Char(';');
    return out;
}
// The masters tables compared around every accounts-side write. A refused save that touched any
// one of them shows up as a difference in tables().
const QStringList kAccountTables = {QStringLiteral("ActGrpMst"), QStringLiteral("ActMst"), QStringLiteral("ActDet"),
                                    QStringLiteral("ActLimit"), QStringLiteral("ActExt"), QStringLiteral("ActDef1")};
// The year file's tables compared around opening-balance and settlement writes: OpBal holds the
// opening amounts, AgA1 the bills and AgA2 the amounts adjusted against them, as the inserts and
// updates below use them.
const QStringList kOpeningTables = {QStringLiteral("OpBal"), QStringLiteral("AgA1"), QStringLiteral("AgA2")};

// A group or account deleted meanwhile, in the windows' own words: a save
// says what a search finding no row says, a deletion what its window says.
const QString kGoneOnSave = QStringLiteral("Some body else might have deleted this record.\r\nPlease search once again");
// The two deletion texts differ from each other and from kGoneOnSave, so each test expects the
// text of the path it drives.
const QString kGroupGoneOnDelete = QStringLiteral("Some body else has deleted this record.\r\nPlease search again.");
const QString kAccountGoneOnDelete = QStringLiteral("Current record is deleted.\r\nPlease search again.");

// Looks only at the boxes shown since the last w.boxes.Clear(). Every test clears just before its
// write, so a box from the setup (such as addGroup's save) cannot satisfy the check. On failure it
// prints the expected text and every shown text joined by " | ".
void expectSaid(WriterWorld& w, const QString& text)
{
    EXPECT_TRUE(w.boxes.Texts().contains(text)) << "expected: " << text.toStdString() << "\nshown: "
                                                << w.boxes.Texts().join(QStringLiteral(" | ")).toStdString();
}

// Builds the changed-meanwhile text with the tail for the act that was refused. For example,
// changedText("group", true) gives ChangedMeanwhileText("group") followed by " It was not deleted:
// please open it again.".
QString changedText(const QString& what, bool deleting)
{
    return db::ChangedMeanwhileText(what) + (deleting ? QStringLiteral(" It was not deleted: please open it again.")
                                                      : QStringLiteral(" Nothing was saved: please open it again."));
}

// Adds a group through the same SaveGroup used for edits, with true as the flag, while groupEdit
// passes false for a stored group. It returns the id the outcome reports. EXPECT rather than
// ASSERT lets a failed save still return, so the caller's own checks report the failure.
long long addGroup(const QString& name, const QString& code, int typeIndex)
{
    acc::GroupInput in;
    in.id = acc::NextGroupId();
    in.name = name;
    in.code = code;
    in.typeIndex = typeIndex;
    const acc::SaveOutcome o = acc::SaveGroup(in, true);
    EXPECT_TRUE(o.saved) << name.toStdString();
    return o.id;
}

// Adds an account in the given group. The city goes into details[3] and crDays defaults to 0, so
// most callers pass only the name and the group.
long long addAccount(const QString& name, long long group, const QString& city = {}, double crDays = 0)
{
    acc::AccountInput in;
    in.id = acc::NextAccountId();
    in.name = name;
    in.groupId = group;
    in.details[3] = city;
    in.crDays = crDays;
    const acc::SaveOutcome o = acc::SaveAccount(in, true);
    EXPECT_TRUE(o.saved) << name.toStdString();
    return o.id;
}

// The input of an edit of a stored account, as the window holds it after showing it.
acc::AccountInput shown(long long id)
{
    // A missing account fails the EXPECT and returns an input with only default fields, so the
    // caller's save then fails on its own checks.
    const std::optional<acc::Account> a = acc::LoadAccount(id);
    EXPECT_TRUE(a.has_value());
    acc::AccountInput in;
    if (!a) return in;
    in.id = a->id;
    in.name = a->name;
    in.code = a->code;
    in.groupId = a->groupId;
    in.groupName = a->groupName;
    in.crAmt = a->crAmt;
    in.crDays = a->crDays;
    // A stored status of 3 or 4 is kept as it is. Any other value is sent as 1.
    in.mstts = a->mstts == 3 || a->mstts == 4 ? a->mstts : 1;
    in.details = a->details;
    in.mType = a->mType;
    // The stamp of the rows as loaded. The save is expected to refuse when the stored rows no
    // longer give this stamp, which is what each test below provokes.
    in.shownStamp = a->stamp;
    return in;
}

// The source file listed on each accounts-master row of accountRows.
const QStringList kAccountSources = {QStringLiteral("accounts/AccountEngine.cpp")};

// ---------------------------------------------------------------- groups

void groupEdit(WriterWorld& w, bool deleteIt)
{
    // The flow is the same as the window's: add, load what the window shows, let the other
    // connection delete or rename the group, then save an edit made from the stale load.
    const long long id = addGroup(QStringLiteral("Agents"), QStringLiteral("AGT"), 1);
    const std::optional<acc::Group> g = acc::LoadGroup(id);
    ASSERT_TRUE(g.has_value());
    auto other = otherMasters();
    // Deleting the group and renaming it both leave g->stamp out of date. The first path expects
    // kGoneOnSave, the second the changed-meanwhile text.
    if (deleteIt) other->Execute(QStringLiteral("DELETE FROM ActGrpMst WHERE ActGrpId = ?"), {id});
    else other->Execute(QStringLiteral("UPDATE ActGrpMst SET ActGrpName = 'Brokers' WHERE ActGrpId = ?"), {id});
    // The snapshot is taken after the other instance's write and through its own connection.
    // Equality at the end therefore proves the refused save wrote nothing over it.
    const QString before = tables(*other, kAccountTables);
    w.boxes.Clear();
    acc::GroupInput in;
    in.id = id;
    in.name = QStringLiteral("Agents and Brokers");
    // Code and type are copied from the stale load and only the name is new, so any refusal comes
    // from the stamp and the stored row, not from invalid input.
    in.code = g->code;
    in.typeIndex = acc::GroupTypeIndex(g->type);
    in.shownStamp = g->stamp;
    // false marks this as the edit of a stored group. The outcome must not report it as saved.
    EXPECT_FALSE(acc::SaveGroup(in, false).saved);
    expectSaid(w, deleteIt ? kGoneOnSave : changedText(QStringLiteral("group"), false));
    EXPECT_EQ(tables(*other, kAccountTables), before);
}

// Like groupEdit, but the stale stamp goes to DeleteGroup. Here the other instance changes the
// group's type rather than its name.
void groupDelete(WriterWorld& w, bool deleteIt)
{
    const long long id = addGroup(QStringLiteral("Agents"), QStringLiteral("AGT"), 1);
    const std::optional<acc::Group> g = acc::LoadGroup(id);
    ASSERT_TRUE(g.has_value());
    auto other = otherMasters();
    if (deleteIt) other->Execute(QStringLiteral("DELETE FROM ActGrpMst WHERE ActGrpId = ?"), {id});
    else other->Execute(QStringLiteral("UPDATE ActGrpMst SET ActGrpType = 'ASST' WHERE ActGrpId = ?"), {id});
    const QString before = tables(*other, kAccountTables);
    w.boxes.Clear();
    // Queues Yes for the question box the deletion shows, so the run goes on past it to the check
    // against the stale stamp.
    w.boxes.Answer(vb::Yes);
    // DeleteGroup gives back no outcome here. The result is judged only by the box text and by the
    // tables being unchanged.
    acc::DeleteGroup(id, g->stamp);
    expectSaid(w, deleteIt ? kGroupGoneOnDelete : changedText(QStringLiteral("group"), true));
    EXPECT_EQ(tables(*other, kAccountTables), before);
}

// ---------------------------------------------------------------- accounts

// A new account saved into group "Agents" that another window deleted.
void accountNewGroupGone(WriterWorld& w)
{
    // The group exists when the account's input is built and is deleted before the save. Only the
    // save's own check can find it gone.
    const long long agents = addGroup(QStringLiteral("Agents"), QStringLiteral("AGT"), 1);
    acc::AccountInput in;
    in.id = acc::NextAccountId();
    in.name = QStringLiteral("Kiran Agencies");
    in.groupId = agents;
    // groupName is the name the message quotes: "The group Agents of this account".
    in.groupName = QStringLiteral("Agents");
    auto other = otherMasters();
    other->Execute(QStringLiteral("DELETE FROM ActGrpMst WHERE ActGrpId = ?"), {agents});
    const QString before = tables(*other, kAccountTables);
    w.boxes.Clear();
    EXPECT_FALSE(acc::SaveAccount(in, true).saved);
    expectSaid(w, QStringLiteral("Can't save. The group Agents of this account is no longer in the masters: it was deleted "
                                 "meanwhile, in another window or by another user. Nothing has been saved."));
    EXPECT_EQ(tables(*other, kAccountTables), before);
}

// An account moved into "Agents" while another window deleted the group:
// neither the account nor its rows of the year file take the deleted group.
void accountMovedGroupGone(WriterWorld& w)
{
    const long long agents = addGroup(QStringLiteral("Agents"), QStringLiteral("AGT"), 1);
    const long long ravi = addAccount(QStringLiteral("Ravi Traders"), acc::kDebtorsGroupId, QStringLiteral("Pune"));
    // Gives the year file an opening row that carries the account's current group. The test then
    // checks that the refused move did not rewrite that row to the deleted group.
    Ctx().cnTrn->Execute(QStringLiteral("INSERT INTO OpBal (OpBalId, NewId, OldId, SttsId, ActId, ActGrpId, OpAmt) "
                                        "VALUES (1, 1, 1, '1', ?, ?, 500)"),
                         {ravi, acc::kDebtorsGroupId});
    acc::AccountInput in = shown(ravi);
    in.groupId = agents;
    in.groupName = QStringLiteral("Agents");
    auto other = otherMasters();
    auto otherTrn = otherYear();
    other->Execute(QStringLiteral("DELETE FROM ActGrpMst WHERE ActGrpId = ?"), {agents});
    // Both files are snapshotted, since a move of group could write to the masters and to the year
    // file's opening rows.
    const QString before = tables(*other, kAccountTables), yearBefore = tables(*otherTrn, kOpeningTables);
    w.boxes.Clear();
    EXPECT_FALSE(acc::SaveAccount(in, false).saved);
    expectSaid(w, QStringLiteral("Can't save. The group Agents of this account is no longer in the masters: it was deleted "
                                 "meanwhile, in another window or by another user. Nothing has been saved."));
    EXPECT_EQ(tables(*other, kAccountTables), before);
    EXPECT_EQ(tables(*otherTrn, kOpeningTables), yearBefore);
    // Besides the whole-table comparison, this states the point directly: the opening row still
    // carries kDebtorsGroupId.
    EXPECT_EQ(GetValue(*otherTrn, QStringLiteral("SELECT ActGrpId FROM OpBal WHERE ActId = ?"), {ravi}).toLongLong(),
              acc::kDebtorsGroupId);
}

// The window shows Ravi Traders (Sundry Debtors, Pune); another user moves
// it to Sundry Creditors and Mumbai (or deletes it); a credit period saved
// from the window must not put the group and city back.
void accountEdit(WriterWorld& w, bool deleteIt)
{
    const long long ravi = addAccount(QStringLiteral("Ravi Traders"), acc::kDebtorsGroupId, QStringLiteral("Pune"));
    acc::AccountInput in = shown(ravi);
    // Only the credit period is changed. A save that wrote back the whole shown input would
    // restore the group and city that the other instance changed.
    in.crDays = 45;
    auto other = otherMasters();
    if (deleteIt) {
        other->Execute(QStringLiteral("DELETE FROM ActMst WHERE ActId = ?"), {ravi});
    } else {
        // The other instance changes the account's master row and its detail row. The stamp must
        // cover both tables for the save to be refused.
        other->Execute(QStringLiteral("UPDATE ActMst SET ActGrpId = 5 WHERE ActId = ?"), {ravi});
        other->Execute(QStringLiteral("UPDATE ActDet SET MCity = 'Mumbai' WHERE ActId = ?"), {ravi});
    }
    const QString before = tables(*other, kAccountTables);
    w.boxes.Clear();
    EXPECT_FALSE(acc::SaveAccount(in, false).saved);
    expectSaid(w, deleteIt ? kGoneOnSave : changedText(QStringLiteral("account"), false));
    EXPECT_EQ(tables(*other, kAccountTables), before);
}

void accountDelete(WriterWorld& w, bool deleteIt)
{
    acc::SetEditDeleteGuard({});
    const long long ravi = addAccount(QStringLiteral("Ravi Traders"), acc::kDebtorsGroupId, QStringLiteral("Pune"));
    // The stamp right after adding, which is what an open deletion window would hold. The optional
    // is dereferenced unchecked, so the account must exist at this point.
    const QString stamp = acc::LoadAccount(ravi)->stamp;
    auto other = otherMasters();
    if (deleteIt) other->Execute(QStringLiteral("DELETE FROM ActMst WHERE ActId = ?"), {ravi});
    else other->Execute(QStringLiteral("UPDATE ActDet SET MCity = 'Mumbai' WHERE ActId = ?"), {ravi});
    const QString before = tables(*other, kAccountTables);
    w.boxes.Clear();
    w.boxes.Answer(vb::Yes);
    // The deletion uses the stamp taken before the other instance's write.
    acc::DeleteAccount(ravi, stamp);
    expectSaid(w, deleteIt ? kAccountGoneOnDelete : changedText(QStringLiteral("account"), true));
    EXPECT_EQ(tables(*other, kAccountTables), before);
}

// A partner saved while another user changed the shares the share window showed.
void partnerShares(WriterWorld& w)
{
    // The first partner is saved with a share callback that sets each proposed share to 100, so a
    // stored share exists for the second save to compare against.
    long long anil = 0;
    {
        acc::AccountInput first;
        first.id = acc::NextAccountId();
        first.name = QStringLiteral("Anil Capital");
        first.groupId = acc::kCapitalGroupId;
        const acc::SaveOutcome o = acc::SaveAccount(first, true, [](const std::vector<acc::Share>& proposed) {
            std::vector<acc::Share> all = proposed;
            for (acc::Share& s : all) s.share = 100;
            return std::optional<std::vector<acc::Share>>(all);
        });
        ASSERT_TRUE(o.saved);
        anil = o.id;
    }
    acc::AccountInput in;
    in.id = acc::NextAccountId();
    in.name = QStringLiteral("Sunil Capital");
    in.groupId = acc::kCapitalGroupId;
    in.groupName = QStringLiteral("Capital Account");
    auto other = otherMasters();
    QString before;
    w.boxes.Clear();
    // The callback plays the share window. While it is open, the other connection changes Anil's
    // CapShare to 60, the snapshot is taken after that write, and the window's answer of 50 for
    // each share is returned. The save must then find the shares changed since they were proposed.
    const acc::SaveOutcome o = acc::SaveAccount(in, true, [&](const std::vector<acc::Share>& proposed) {
        // While the window is open another user gives Anil all of it.
        other->Execute(QStringLiteral("UPDATE ActExt SET CapShare = 60 WHERE ActId = ?"), {anil});
        // before is captured by reference and filled only inside the callback, so it is read only
        // after SaveAccount has returned.
        before = tables(*other, kAccountTables);
        std::vector<acc::Share> typed = proposed;
        for (acc::Share& s : typed) s.share = 50;
        return std::optional<std::vector<acc::Share>>(typed);
    });
    EXPECT_FALSE(o.saved);
    expectSaid(w, changedText(QStringLiteral("list of profit shares"), false));
    EXPECT_EQ(tables(*other, kAccountTables), before);
}

// ---------------------------------------------------------------- terms

void term(WriterWorld&, bool deleting, bool deleteIt)
{
    // Terms report through a thrown db::Error rather than boxes, so the WriterWorld goes unused.
    // The writes use the test's own masters connection directly.
    db::Connection& mst = *Ctx().cnMst;
    // With id 0 the call adds a term, and the id it returns must be positive.
    const long long id = terms::SaveTerm(mst, 0, QStringLiteral("30 days net"));
    ASSERT_GT(id, 0);
    // The name as shown, passed to both the save and the deletion as the value the stored row is
    // compared against.
    const QString shownName = terms::TermName(mst, id);
    auto other = otherMasters();
    if (deleteIt) other->Execute(QStringLiteral("DELETE FROM TermMst WHERE TermId = ?"), {id});
    else other->Execute(QStringLiteral("UPDATE TermMst SET TermName = '45 days net' WHERE TermId = ?"), {id});
    const QString before = tables(*other, {QStringLiteral("TermMst")});
    QString said;
    try {
        if (deleting) terms::DeleteTerm(mst, id, shownName);
        else terms::SaveTerm(mst, id, QStringLiteral("60 days net"), shownName);
    } catch (const db::Error& e) {
        said = e.message();
    }
    // If nothing is thrown, said stays empty and the check fails. The deleted text takes the
    // deleting flag, so a save and a deletion get different wording.
    EXPECT_EQ(said, deleteIt ? db::DeletedMeanwhileText(deleting) : changedText(QStringLiteral("term"), deleting));
    EXPECT_EQ(tables(*other, {QStringLiteral("TermMst")}), before);
}

// The deletion after the list found the term unused, while another
// instance (a merge bringing a quotation) writes a document that uses it:
// the use is found again under the year file's lock and nothing is deleted.
void termUsedMeanwhile(WriterWorld&)
{
    db::Connection& mst = *Ctx().cnMst;
    const long long id = terms::SaveTerm(mst, 0, QStringLiteral("30 days net"));
    ASSERT_GT(id, 0);
    // The term must be unused when the window's list is built. Only then does the later deletion
    // rely on a use found again at delete time.
    ASSERT_EQ(terms::TermUsage(Ctx().NewId, id), terms::Use::Unused);
    // The other instance writes a document row that refers to the term, through a connection
    // opened just for this statement.
    otherYear()->Execute(QStringLiteral("INSERT INTO SPTerm (SPTermId, SPId, TermId) VALUES (1, 1, ?)"), {id});
    QString said;
    try {
        terms::DeleteTerm(mst, id, terms::TermName(mst, id));
    } catch (const db::Error& e) {
        said = e.message();
    }
    // The exact text the deletion throws is compared character for character.
    EXPECT_EQ(said, QStringLiteral("Can't Delete. Some Tranactions are using this entry."));
    // The term survives under its original name, so the refused deletion removed nothing.
    EXPECT_EQ(terms::TermName(mst, id), QStringLiteral("30 days net"));
}

// ---------------------------------------------------------------- bye-down definitions

enum class ByDnAct { SupplierGone, ByDnGone, Changed };

void byDownSupplier(WriterWorld& w, ByDnAct act)
{
    const long long sup = addAccount(QStringLiteral("Mehta Suppliers"), 5);
    const long long inc = addAccount(QStringLiteral("Bye Down Received"), 22);
    const long long inc2 = addAccount(QStringLiteral("Rate Difference"), 22);
    // The definition id the window shows for this supplier. None exists yet.
    const long long shownByDn = acc::bydown::SupplierDefinition(sup);   // none yet
    auto other = otherMasters();
    switch (act) {
    case ByDnAct::SupplierGone: other->Execute(QStringLiteral("DELETE FROM ActMst WHERE ActId = ?"), {sup}); break;
    case ByDnAct::ByDnGone: other->Execute(QStringLiteral("DELETE FROM ActMst WHERE ActId = ?"), {inc}); break;
    case ByDnAct::Changed:
        // The other instance writes a definition for this supplier pointing at the other account.
        // A definition now exists where the window showed none.
        other->Execute(QStringLiteral("INSERT INTO ActDef1 (ActDef1Id, NewId, ByDnType, SupActId, ByDnActId) VALUES (1, 1, '2', ?, ?)"),
                       {sup, inc2});
        break;
    }
    const QString before = tables(*other, kAccountTables);
    w.boxes.Clear();
    // SaveSupplier returns false in all three cases. The cases differ only in the box: a missing
    // supplier, a missing bye-down account, or a changed definition.
    EXPECT_FALSE(acc::bydown::SaveSupplier(sup, inc, shownByDn));
    switch (act) {
    case ByDnAct::SupplierGone:
        // The message names the missing account by its id through %1.
        expectSaid(w, QStringLiteral("Can't save. The supplier (account %1) is no longer in the masters: it was deleted meanwhile, "
                                     "in another window or by another user. Nothing has been saved.")
                          .arg(sup));
        break;
    case ByDnAct::ByDnGone:
        expectSaid(w, QStringLiteral("Can't save. The bye down account (account %1) is no longer in the masters: it was deleted "
                                     "meanwhile, in another window or by another user. Nothing has been saved.")
                          .arg(inc));
        break;
    case ByDnAct::Changed: expectSaid(w, changedText(QStringLiteral("definition"), false)); break;
    }
    EXPECT_EQ(tables(*other, kAccountTables), before);
}

void byDownOwn(WriterWorld& w, bool deleteIt)
{
    const long long own = addAccount(QStringLiteral("Bye Down Allowed"), 21);
    const long long own2 = addAccount(QStringLiteral("Rebate Allowed"), 21);
    // The own definition as the window shows it, read before the other instance acts.
    const long long shownOwn = acc::bydown::OwnDefinition();
    auto other = otherMasters();
    if (deleteIt)
        other->Execute(QStringLiteral("DELETE FROM ActMst WHERE ActId = ?"), {own});
    else
        other->Execute(QStringLiteral("INSERT INTO ActDef1 (ActDef1Id, NewId, ByDnType, SupActId, ByDnActId) VALUES (1, 1, '1', 0, ?)"),
                       {own2});
    const QString before = tables(*other, kAccountTables);
    w.boxes.Clear();
    EXPECT_FALSE(acc::bydown::SaveOwn(own, shownOwn));
    expectSaid(w, deleteIt ? QStringLiteral("Can't save. The bye down account (account %1) is no longer in the masters: it was "
                                            "deleted meanwhile, in another window or by another user. Nothing has been saved.")
                                 .arg(own)
                           : changedText(QStringLiteral("definition"), false));
    EXPECT_EQ(tables(*other, kAccountTables), before);
}

// ---------------------------------------------------------------- opening balances

openbal::OpenBalEngine openings()
{
    // Each call builds a fresh engine on the context's connections and ids. Its Load and Save
    // state belongs to that engine only, which is why openingChanged uses two of them.
    const WorkContext& c = Ctx();
    return openbal::OpenBalEngine(c.cnMst, c.cnTrn2, c.cnCompSet, c.NewId, c.OldId, c.OldFrDt, QStringLiteral("1"));
}
// Builds a typed opening line. drCr is copied from Latin-1 text such as "Dr" or "Cr".
openbal::OpRow opRow(long act, const QString& name, double amt, const char* drCr)
{
    openbal::OpRow r;
    r.actId = act;
    r.name = name;
    r.amount = amt;
    r.drCr = QString::fromLatin1(drCr);
    return r;
}

// Esha (5,000.00 Dr) and Farid (2,500.00 Cr) typed while another window
// deleted both accounts: nothing is saved on no account.
void openingAccountsGone(WriterWorld&)
{
    const long esha = static_cast<long>(addAccount(QStringLiteral("Esha"), acc::kDebtorsGroupId));
    const long farid = static_cast<long>(addAccount(QStringLiteral("Farid"), 5));
    openbal::OpenBalEngine e = openings();
    // Load comes first, as in the window, so the engine holds what it showed before the typed
    // lines are added.
    std::vector<openbal::OpRow> rows = e.Load();
    rows.push_back(opRow(esha, QStringLiteral("Esha"), 5000, "Dr"));
    rows.push_back(opRow(farid, QStringLiteral("Farid"), 2500, "Cr"));
    auto other = otherMasters();
    auto otherTrn = otherYear();
    acc::SetEditDeleteGuard({});
    other->Execute(QStringLiteral("DELETE FROM ActMst WHERE ActId IN (?, ?)"), {esha, farid});
    const QString before = tables(*otherTrn, kOpeningTables);
    QString err;
    // On refusal Save returns false and puts its message in err instead of showing a box.
    EXPECT_FALSE(e.Save(rows, 0, {}, &err));
    EXPECT_EQ(err, QStringLiteral("Can't save. The account of line 1, Esha (account %1), is no longer in the masters: it was "
                                  "deleted meanwhile, in another window or by another user. Nothing has been saved.")
                       .arg(esha));
    EXPECT_EQ(tables(*otherTrn, kOpeningTables), before);
}

// The opening row, or an opening bill, changed by another instance since Load().
void openingChanged(WriterWorld&, bool bill)
{
    const long esha = static_cast<long>(addAccount(QStringLiteral("Esha"), acc::kDebtorsGroupId));
    {
        // This block stores a 5,000.00 Dr opening for Esha, with one bill when bill is true. The
        // second engine then has a stored row to load and a stamp to compare.
        openbal::OpenBalEngine first = openings();
        std::vector<openbal::OpRow> rows = first.Load();
        openbal::OpRow r = opRow(esha, QStringLiteral("Esha"), 5000, "Dr");
        r.hasBills = bill;
        if (bill) {
            openbal::OpeningBill b;
            b.docId = 165;
            b.docPref = QStringLiteral("S/");
            b.docNo = 7;
            b.amount = 5000;
            b.actEffect = 1;
            // The bill is dated 10 days before the old from-date and falls due 20 days after it.
            b.docDate = Ctx().OldFrDt.addDays(-10);
            b.dueDate = Ctx().OldFrDt.addDays(20);
            // Bills are attached to the account before Save, so the same save writes the opening
            // and its bill.
            first.SetBills(esha, {b}, {});
        }
        rows.push_back(r);
        QString err;
        ASSERT_TRUE(first.Save(rows, 0, {}, &err)) << err.toStdString();
    }
    openbal::OpenBalEngine e = openings();
    std::vector<openbal::OpRow> rows = e.Load();
    // The second engine loads exactly Esha's stored opening.
    ASSERT_EQ(rows.size(), 1u);
    // Only the remark is edited. A save that went ahead would write the stale amount or bill over
    // the other instance's change.
    rows[0].remark = QStringLiteral("as agreed");
    auto otherTrn = otherYear();
    // The other instance moves the bill's due date to 40 days after the old from-date, or raises
    // the amount to 6,000.00.
    if (bill) otherTrn->Execute(QStringLiteral("UPDATE AgA1 SET DueDate = ? WHERE ActId = ?"), {Ctx().OldFrDt.addDays(40), esha});
    else otherTrn->Execute(QStringLiteral("UPDATE OpBal SET OpAmt = 6000 WHERE ActId = ?"), {esha});
    const QString before = tables(*otherTrn, kOpeningTables);
    QString err;
    EXPECT_FALSE(e.Save(rows, 0, {}, &err));
    // Both cases give the same text: a changed bill is reported as a change to Esha's opening
    // balance.
    EXPECT_EQ(err, QStringLiteral("The opening balance of Esha was ") + db::ChangedSinceShown() +
                       QStringLiteral(". Nothing was saved: please open the opening balances again."));
    EXPECT_EQ(tables(*otherTrn, kOpeningTables), before);
}

// ---------------------------------------------------------------- bill-wise settlement

// Esha with a sale of 1,000.00 and a receipt of 400.00 open, shown in the window.
struct Settlement {
    long esha = 0;
    // The AgA1Id values of the two bills inserted by settlement().
    long sale = 1, receipt = 2;
    // What the settlement window showed, including the stamp its save compares.
    billadj::Shown shown;
};
Settlement settlement()
{
    Settlement s;
    s.esha = static_cast<long>(addAccount(QStringLiteral("Esha"), acc::kDebtorsGroupId));
    const QString day = Ctx().OldFrDt.addDays(5).toString(Qt::ISODate);
    // Inserts a sale of 1,000.00 (ActEffect '1') and a receipt of 400.00 (ActEffect '2'), both for
    // Esha and dated 5 days after the old from-date.
    Ctx().cnTrn2->Execute(QStringLiteral("INSERT INTO AgA1 (AgA1Id, NewID, OldId, LocId, DocId, DocPref, DocNo, DocDate, DueDate, "
                                         "File1Id, GrpId, ActId, ActEffect, DocAmt, DocRmk, AgA1Ext) VALUES "
                                         "(1, 1, 1, 0, 165, 'S/', 1, ?, ?, 0, 4, ?, '1', 1000, '', ''), "
                                         "(2, 1, 1, 0, 67, 'R/', 1, ?, ?, 0, 4, ?, '2', 400, '', '')"),
                          {day, day, s.esha, day, day, s.esha});
    const billadj::PartyLists p = billadj::LoadPartyLists(*Ctx().cnTrn2, Ctx().NewId, Ctx().OldId, s.esha);
    // The sale must be the one open debit shown before any settlement is written.
    EXPECT_EQ(p.unAdDr.size(), 1u);
    s.shown = {Ctx().cnMst.get(), Ctx().NewId, Ctx().OldId, s.esha, p.stamp};
    return s;
}

void settle(WriterWorld&, bool deleteAccount)
{
    Settlement s = settlement();
    auto other = otherMasters();
    auto otherTrn = otherYear();
    // Either the account is deleted, or the receipt is cut to 300.00, which is less than the
    // 400.00 the window is about to settle.
    if (deleteAccount) other->Execute(QStringLiteral("DELETE FROM ActMst WHERE ActId = ?"), {s.esha});
    else otherTrn->Execute(QStringLiteral("UPDATE AgA1 SET DocAmt = 300 WHERE AgA1Id = ?"), {s.receipt});
    const QString before = tables(*otherTrn, kOpeningTables);
    QString err;
    // The receipt settles 400.00 of the sale.
    EXPECT_FALSE(billadj::WriteCreditAdjustments(*Ctx().cnTrn2, Ctx().NewId, s.sale, {{s.receipt, 400}}, &err, &s.shown));
    EXPECT_EQ(err, deleteAccount ? QStringLiteral("Can't save. The account of this adjustment (account %1) is no longer in the "
                                                  "masters: it was deleted meanwhile, in another window or by another user. "
                                                  "Nothing has been saved.")
                                       .arg(s.esha)
                                 : db::ChangedMeanwhileText(QStringLiteral("list of bills")) +
                                       QStringLiteral(" Nothing was saved; the lists are loaded again."));
    EXPECT_EQ(tables(*otherTrn, kOpeningTables), before);
}

// A settlement removed while another user settled more against the bill.
void unsettle(WriterWorld&)
{
    Settlement s = settlement();
    QString err;
    // A first settlement of 300.00 is written for real, so there is an AgA2 adjustment to remove
    // later.
    ASSERT_TRUE(billadj::WriteCreditAdjustments(*Ctx().cnTrn2, Ctx().NewId, s.sale, {{s.receipt, 300}}, &err, &s.shown))
        << err.toStdString();
    // Reloads the stamp as the window would after its own save. The later refusal can then come
    // only from the other instance's changes.
    s.shown.stamp = billadj::LoadPartyLists(*Ctx().cnTrn2, Ctx().NewId, Ctx().OldId, s.esha).stamp;
    auto otherTrn = otherYear();
    // The other instance raises the sale's adjustment to 350.00 and cuts the receipt to 50.00.
    otherTrn->Execute(QStringLiteral("UPDATE AgA2 SET AdjAmt = 350 WHERE AgA1Id = ?"), {s.sale});
    otherTrn->Execute(QStringLiteral("UPDATE AgA1 SET DocAmt = 50 WHERE AgA1Id = ?"), {s.receipt});
    const QString before = tables(*otherTrn, kOpeningTables);
    // Removing the sale's settlement must be refused, with the same text as a refused settlement.
    EXPECT_FALSE(billadj::RemoveBills(*Ctx().cnTrn2, {s.sale}, &err, &s.shown));
    EXPECT_EQ(err, db::ChangedMeanwhileText(QStringLiteral("list of bills")) +
                       QStringLiteral(" Nothing was saved; the lists are loaded again."));
    EXPECT_EQ(tables(*otherTrn, kOpeningTables), before);
}

// ---------------------------------------------------------------- bill-wise reports' run ids

// Two instances fill the same report at the same moment: each run has its
// own id, so neither prints nor removes the other's rows.
void reportRuns(WriterWorld&)
{
    // A second connection on the data-work file, where the report's work rows are written.
    auto otherWork = db::OpenDatabase(Ctx().strDataWorkDb, db::DbKind::DataWork);
    const long mine = bwrpt::NewRunId(*Ctx().cnDataWork);
    const long theirs = bwrpt::NewRunId(*otherWork);
    // Ids taken at once through two connections must differ, so each run reads and removes only
    // its own rows.
    EXPECT_NE(mine, theirs);
    bwrpt::RemoveRun(*Ctx().cnDataWork, mine);
    // After mine is removed, the next id from the other connection must still not equal it.
    EXPECT_NE(bwrpt::NewRunId(*otherWork), mine);   // a removed run's id is not given again
}

// ---------------------------------------------------------------- excise opening position

// The excise opening balance window shows the year's row; another user
// saves (or removes) it before this window's save.
void exciseOpening(WriterWorld& w, bool removeIt)
{
    const WorkContext& c = Ctx();
    // Stores the opening of 1,000.00 that the window will show.
    excise::SaveExOpBal(*c.cnTrn, c.NewId, c.OldId, c.OldFrDt, 1000, 20);
    // QPointer turns null if the window is destroyed, so the close at the end runs only on a
    // window that still exists.
    QPointer<FrmExOpBal> win = new FrmExOpBal;
    kit::ShowChild(win);
    EXPECT_EQ(win->TxtExAmt->text(), FormatAmt(1000));
    auto otherTrn = otherYear();
    // The other instance removes every ExOpBal row, or saves a new position of 1,500.00 through
    // its own connection.
    if (removeIt) otherTrn->Execute(QStringLiteral("DELETE FROM ExOpBal"));
    else excise::SaveExOpBal(*otherTrn, c.NewId, c.OldId, c.OldFrDt, 1500, 30);
    const QString before = tables(*otherTrn, {QStringLiteral("ExOpBal")});
    win->TxtExAmt->setText(QStringLiteral("1200"));
    w.boxes.Clear();
    // Clicks the window's own Save button, so the check runs through the window's handler and not
    // a direct call.
    QTest::mouseClick(win->cmdSave, Qt::LeftButton);
    // A removed row gives the deleted text, a saved one the changed text.
    expectSaid(w, removeIt ? db::DeletedMeanwhileText() : changedText(QStringLiteral("opening balance"), false));
    EXPECT_EQ(tables(*otherTrn, {QStringLiteral("ExOpBal")}), before);
    if (win) win->close();
    // Lets the close and any pending events finish before the next row starts.
    QApplication::processEvents();
}

// The ledger's Consider marks saved over another user's change of the month's rows.
void exciseLedgerMarks(WriterWorld&)
{
    const WorkContext& c = Ctx();
    const QDate day = c.OldFrDt.addDays(10);
    // One sale row of 100.00, transaction 5, document S/3, dated 10 days after the old from-date.
    c.cnTrn->Execute(QStringLiteral("INSERT INTO EX1 (EX1Id, NewId, OldId, ExTrnId, ExDocId, ExDocDate, ExAmt, IsPay, DocType, "
                                    "ExDocPref, ExDocNo, EXActId) VALUES (1, 1, 1, 5, 165, ?, 100, '2', 'SALE', 'S/', 3, 1)"),
                     {day.toString(Qt::ISODate)});
    // The shown month: the day and the ledger stamp read before the other instance's change.
    const excise::ShownMonth shown{day, excise::ExLedgerStamp(*c.cnTrn, day)};
    auto otherTrn = otherYear();
    // The other instance changes the row's amount, so the stamp no longer matches.
    otherTrn->Execute(QStringLiteral("UPDATE EX1 SET ExAmt = 120 WHERE EX1Id = 1"));
    const QString before = tables(*otherTrn, {QStringLiteral("EX1")});
    QString said;
    try {
        // One mark with the inserted row's transaction, prefix, number and date, set to true. The
        // save must throw and write no mark.
        excise::SaveExLedger(*c.cnTrn, c.NewId, c.OldId, {{5, QStringLiteral("S/"), 3, day, true}}, shown);
    } catch (const db::Error& e) {
        said = e.message();
    }
    EXPECT_EQ(said, db::ChangedMeanwhileText(QStringLiteral("ledger")) + QStringLiteral(" Nothing was saved: please show it again."));
    EXPECT_EQ(tables(*otherTrn, {QStringLiteral("EX1")}), before);
}

// Each row gives the writer, what the other instance did, the source files it covers, and the body
// to run. Lambdas bind each body's flags so every row takes only a WriterWorld&.
std::vector<WriterRow> accountRows()
{
    const QStringList openingSources = {QStringLiteral("accounts/OpenBalEngine.cpp"), QStringLiteral("accounts/BillWiseEngine.cpp")};
    const QStringList settleSources = {QStringLiteral("accounts/BillAdjActEngine.cpp"), QStringLiteral("accounts/BillWiseEngine.cpp")};
    const QStringList exciseSources = {QStringLiteral("excise/ExciseLedger.cpp")};
    return {
        {QStringLiteral("Account group"), QStringLiteral("the group changed"), kAccountSources, [](WriterWorld& w) { groupEdit(w, false); }},
        {QStringLiteral("Account group"), QStringLiteral("the group deleted"), kAccountSources, [](WriterWorld& w) { groupEdit(w, true); }},
        {QStringLiteral("Account group deletion"), QStringLiteral("the group changed"), kAccountSources,
         [](WriterWorld& w) { groupDelete(w, false); }},
        {QStringLiteral("Account group deletion"), QStringLiteral("the group deleted"), kAccountSources,
         [](WriterWorld& w) { groupDelete(w, true); }},
        {QStringLiteral("New account"), QStringLiteral("its group deleted"), kAccountSources, accountNewGroupGone},
        {QStringLiteral("Account moved to another group"), QStringLiteral("its new group deleted"), kAccountSources,
         accountMovedGroupGone},
        {QStringLiteral("Account"), QStringLiteral("the account changed"), kAccountSources, [](WriterWorld& w) { accountEdit(w, false); }},
        {QStringLiteral("Account"), QStringLiteral("the account deleted"), kAccountSources, [](WriterWorld& w) { accountEdit(w, true); }},
        {QStringLiteral("Account deletion"), QStringLiteral("the account changed"), kAccountSources,
         [](WriterWorld& w) { accountDelete(w, false); }},
        {QStringLiteral("Account deletion"), QStringLiteral("the account deleted"), kAccountSources,
         [](WriterWorld& w) { accountDelete(w, true); }},
        {QStringLiteral("Partner's account and profit shares"), QStringLiteral("the shares changed"), kAccountSources, partnerShares},
        {QStringLiteral("Term"), QStringLiteral("the term changed"), {QStringLiteral("accounts/TermMst.cpp")},
         [](WriterWorld& w) { term(w, false, false); }},
        {QStringLiteral("Term"), QStringLiteral("the term deleted"), {QStringLiteral("accounts/TermMst.cpp")},
         [](WriterWorld& w) { term(w, false, true); }},
        {QStringLiteral("Term deletion"), QStringLiteral("the term changed"), {QStringLiteral("accounts/TermMst.cpp")},
         [](WriterWorld& w) { term(w, true, false); }},
        {QStringLiteral("Term deletion"), QStringLiteral("the term deleted"), {QStringLiteral("accounts/TermMst.cpp")},
         [](WriterWorld& w) { term(w, true, true); }},
        {QStringLiteral("Term deletion"), QStringLiteral("a document using it written"), {QStringLiteral("accounts/TermMst.cpp")},
         termUsedMeanwhile},
        {QStringLiteral("Supplier's bye-down definition"), QStringLiteral("the supplier deleted"),
         {QStringLiteral("accounts/ByDownEngine.cpp")}, [](WriterWorld& w) { byDownSupplier(w, ByDnAct::SupplierGone); }},
        {QStringLiteral("Supplier's bye-down definition"), QStringLiteral("the bye-down account deleted"),
         {QStringLiteral("accounts/ByDownEngine.cpp")}, [](WriterWorld& w) { byDownSupplier(w, ByDnAct::ByDnGone); }},
        {QStringLiteral("Supplier's bye-down definition"), QStringLiteral("the definition changed"),
         {QStringLiteral("accounts/ByDownEngine.cpp")}, [](WriterWorld& w) { byDownSupplier(w, ByDnAct::Changed); }},
        {QStringLiteral("Own bye-down definition"), QStringLiteral("the account deleted"), {QStringLiteral("accounts/ByDownEngine.cpp")},
         [](WriterWorld& w) { byDownOwn(w, true); }},
        {QStringLiteral("Own bye-down definition"), QStringLiteral("the definition changed"),
         {QStringLiteral("accounts/ByDownEngine.cpp")}, [](WriterWorld& w) { byDownOwn(w, false); }},
        {QStringLiteral("Opening balances"), QStringLiteral("their accounts deleted"), openingSources, openingAccountsGone},
        {QStringLiteral("Opening balances"), QStringLiteral("the opening changed"), openingSources,
         [](WriterWorld& w) { openingChanged(w, false); }},
        {QStringLiteral("Opening balances' bills"), QStringLiteral("an opening bill changed"), openingSources,
         [](WriterWorld& w) { openingChanged(w, true); }},
        {QStringLiteral("Bill-wise settlement"), QStringLiteral("the account deleted"), settleSources,
         [](WriterWorld& w) { settle(w, true); }},
        {QStringLiteral("Bill-wise settlement"), QStringLiteral("the bills changed"), settleSources,
         [](WriterWorld& w) { settle(w, false); }},
        {QStringLiteral("Bill-wise settlement removal"), QStringLiteral("the adjustments changed"), settleSources, unsettle},
        {QStringLiteral("Bill-wise reports' work rows"), QStringLiteral("another instance runs a report at once"),
         {QStringLiteral("accounts/BillWiseReports.cpp")}, reportRuns},
        {QStringLiteral("Excise opening balance"), QStringLiteral("the row changed"), exciseSources,
         [](WriterWorld& w) { exciseOpening(w, false); }},
        {QStringLiteral("Excise opening balance"), QStringLiteral("the row removed"), exciseSources,
         [](WriterWorld& w) { exciseOpening(w, true); }},
        {QStringLiteral("Excise ledger's Consider marks"), QStringLiteral("the month's rows changed"), exciseSources, exciseLedgerMarks},
    };
}
ORVELD_WRITER_ROWS(accountRows);

} // namespace
