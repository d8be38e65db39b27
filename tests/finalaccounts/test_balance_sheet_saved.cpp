// The balance sheet on books the program's own saves wrote: the partners
// and parties saved through the account save (the partners' profit shares
// through its share window), every entry a journal voucher saved through
// the voucher save. Two partners whose capital nets to nil, a sleeping
// partner without capital or share, and in each party group one account
// on the group's wrong side, so that the detailed balance sheet shows
// account lines of both signs on both sides.
#include "vouchers/VoucherFixture.h"

#include "accounts/AccountEngine.h"
#include "finalaccounts/FinalBuild.h"
#include "finalaccounts/FinalText.h"
#include "finalaccounts/FrmPNL.h"
#include "finalaccounts/RptBS.h"
#include "platform/ui/Kit.h"
#include "platform/ui/Views.h"
#include "platform/ui/WindowRegistry.h"
#include "support/TextLines.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <map>
#include <string>

using namespace finalacc;

namespace {

// One half of a statement line in use: caption, amount, group, account.
struct Half {
    QString part;
    double val = 0;
    long grp = 0, act = 0;
    bool operator==(const Half& o) const { return part == o.part && val == o.val && grp == o.grp && act == o.act; }
};
std::ostream& operator<<(std::ostream& os, const Half& h)
{
    return os << '{' << h.part.toStdString() << ", " << h.val << ", " << h.grp << ", " << h.act << '}';
}

// The halves of one side from the top, empty halves left out.
std::vector<Half> side(const std::vector<PLLine>& lines, bool left)
{
    std::vector<Half> out;
    for (const PLLine& l : lines) {
        const Half h = left ? Half{l.part1, l.val1, l.grpId1, l.actId1} : Half{l.part2, l.val2, l.grpId2, l.actId2};
        if (h.part.trimmed().isEmpty() && h.val == 0 && h.grp == 0 && h.act == 0) continue;
        out.push_back(h);
    }
    return out;
}

} // namespace

struct SavedBalanceSheet : VoucherTest {
    // Ravi Traders (41, debtors), Mohan & Co (42, creditors) and State Bank
    // (43) come with VoucherTest.
    long ram = 0, shyam = 0, sleeping = 0, gopal = 0, hari = 0;
    static constexpr long kSales = 2, kPurchase = 3, kCapital = 1, kCreditors = 5, kDebtors = 4, kBanks = 3;

    void SetUp() override
    {
        VoucherTest::SetUp();
        ram = partner("Ram", {{"Ram", 100}});
        shyam = partner("Shyam", {{"Ram", 60}, {"Shyam", 40}});
        sleeping = partner("Sleeping", {{"Ram", 60}, {"Shyam", 40}, {"Sleeping", 0}});
        gopal = account("Gopal Stores", kDebtors);
        hari = account("Hari & Sons", kCreditors);
        // The partners bring 10,000 and 5,000; a sale of 8,000 to Ravi, a
        // purchase of 3,000 from Mohan; Gopal pays 1,000 in advance, Hari is
        // paid 500 in advance. Profit 5,000: Ram's 60 % 3,000, Shyam's 2,000.
        post(kBank, "1", {{ram, 10000}, {shyam, 5000}});
        post(kRavi, "1", {{kSales, 8000}});
        post(kMohan, "2", {{kPurchase, 3000}});
        post(kBank, "1", {{gopal, 1000}});
        post(kBank, "2", {{hari, 500}});
    }

    long account(const char* name, long group)
    {
        acc::AccountInput in;
        in.id = acc::NextAccountId();
        in.name = QString::fromLatin1(name);
        in.groupId = group;
        const acc::SaveOutcome o = acc::SaveAccount(in, true);
        EXPECT_TRUE(o.saved) << name;
        return static_cast<long>(o.id);
    }
    // A partner saved with the shares the share window is given.
    long partner(const char* name, const std::map<std::string, double>& shares)
    {
        acc::AccountInput in;
        in.id = acc::NextAccountId();
        in.name = QString::fromLatin1(name);
        in.groupId = acc::kCapitalGroupId;
        const acc::SaveOutcome o = acc::SaveAccount(in, true, [&](std::vector<acc::Share> s) {
            for (acc::Share& x : s) x.share = shares.at(x.name.toStdString());
            return std::optional(s);
        });
        EXPECT_TRUE(o.saved) << name;
        return static_cast<long>(o.id);
    }
    void TearDown() override
    {
        for (QWidget* w : kit::OpenChildren()) w->close();
        VoucherTest::TearDown();
    }

    void post(long header, const char* effect, std::vector<std::pair<long, double>> lines)
    {
        EXPECT_EQ(save(journal(header, effect, std::move(lines))).status, vchr::SaveStatus::Saved);
    }

    finalacc::Books books() const { return {*Ctx().cnMst, *Ctx().cnTrn, 1, 1, Ctx().OldFrDt, Ctx().OldToDt}; }
    BalanceSheet build(double* profit) const { return BuildBalanceSheet(books(), Ctx().OldToDt, 0, 0, true, profit); }
};

// The capital group nets to nil: its line is the profit alone, and each
// partner with a share has his three lines (his capital after the share,
// his balance, his share), the sleeping partner none. The other groups'
// account lines carry each account's own side: a debit among the
// liabilities and a credit among the assets are negative amounts.
TEST_F(SavedBalanceSheet, PartnersWhoseCapitalNetsToNilAndAccountLinesOfBothSigns)
{
    struct Case {
        const char* what;
        std::vector<std::pair<long, double>> drawings;   // debited to the partners, paid from the bank
        double ramBal, shyamBal;
    } const cases[] = {
        {"each partner drew his capital", {{1, 10000}, {2, 5000}}, 0, 0},
        {"Shyam drew Ram's capital too", {{2, 15000}}, -10000, 10000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::pair<long, double>> drawn;
        for (auto [who, amt] : c.drawings) drawn.push_back({who == 1 ? ram : shyam, amt});
        const long file1 = save(journal(kBank, "2", drawn)).file1Id;
        ASSERT_GT(file1, 0);

        double profit = 0;
        const BalanceSheet bs = build(&profit);
        EXPECT_EQ(profit, 5000);
        EXPECT_FALSE(bs.noCapital);
        const auto capital = [&](long act, double bal, const char* shareText) {
            const QString name = act == ram ? QStringLiteral("Ram") : QStringLiteral("Shyam");
            const double share = act == ram ? 3000 : 2000;
            return std::vector<Half>{{name + QStringLiteral(" 's Capital"), share - bal, kCapital, act},
                                     {QStringLiteral("Balance = ") + FormatBal(bal), 0, kCapital, act},
                                     {QString::fromLatin1(shareText), 0, kCapital, act}};
        };
        std::vector<Half> left{{QStringLiteral("Capital Account"), 5000, kCapital, 0}};
        for (const Half& h : capital(ram, c.ramBal, "Add profit 60% = 3000")) left.push_back(h);
        for (const Half& h : capital(shyam, c.shyamBal, "Add profit 40% = 2000")) left.push_back(h);
        for (const Half& h : std::vector<Half>{{QStringLiteral("Sundry Creditors"), 2500, kCreditors, 0},
                                               {QStringLiteral("Hari & Sons"), -500, kCreditors, hari},
                                               {QStringLiteral("Mohan & Co"), 3000, kCreditors, kMohan}})
            left.push_back(h);
        EXPECT_EQ(side(bs.lines, true), left);
        const std::vector<Half> right{{QStringLiteral("Bank Accounts"), 500, kBanks, 0},
                                      {QStringLiteral("State Bank"), 500, kBanks, kBank},
                                      {QStringLiteral("Sundry Debtors"), 7000, kDebtors, 0},
                                      {QStringLiteral("Gopal Stores"), -1000, kDebtors, gopal},
                                      {QStringLiteral("Ravi Traders"), 8000, kDebtors, kRavi},
                                      {QStringLiteral("Closing stock value."), 0, 0, 0}};
        EXPECT_EQ(side(bs.lines, false), right);

        // Each partner's capital after his share is kept with the run; the
        // sleeping partner has none.
        StatementRun run(Ctx().cnDataWork);
        WriteBalanceSheet(run, *Ctx().cnCompSet, books(), bs, 0, 0, profit);
        db::Connection& comp = *Ctx().cnCompSet;
        EXPECT_EQ(GetValue(comp, QStringLiteral("SELECT Amt FROM StkSet1 WHERE ActId = ?"), {ram}).toDouble(), 3000 - c.ramBal);
        EXPECT_EQ(GetValue(comp, QStringLiteral("SELECT Amt FROM StkSet1 WHERE ActId = ?"), {shyam}).toDouble(), 2000 - c.shyamBal);
        EXPECT_EQ(GetValue(comp, QStringLiteral("SELECT COUNT(*) FROM StkSet1 WHERE ActId = ?"), {sleeping}).toInt(), 0);

        ASSERT_TRUE(vchr::DeleteVoucher(cn, journalProtocol(), file1, {kBank, QStringLiteral("2"), 15000}, {}));
        comp.Execute(QStringLiteral("DELETE FROM StkSet1"));
    }
}

// The balance sheet's text layout: a liability reads " Cr" and an asset
// " Dr", and an account on its group's wrong side the other way round.
TEST_F(SavedBalanceSheet, TextLayoutShowsEachAccountLinesOwnSide)
{
    ASSERT_EQ(save(journal(kBank, "2", {{shyam, 15000}})).status, vchr::SaveStatus::Saved);
    double profit = 0;
    const BalanceSheet bs = build(&profit);
    StatementRun run(Ctx().cnDataWork);
    WriteBalanceSheet(run, *Ctx().cnCompSet, books(), bs, 0, 0, profit);
    testsupport::CollectedLines out;
    ASSERT_EQ(WriteStatementText(*Ctx().cnDataWork, {run.Id(), true, Ctx().OldFrDt, Ctx().OldToDt, PageLength(false), 1}, out), 1);
    auto amountOf = [&](const QString& caption, bool left) -> QString {
        for (const QString& l : out.lines) {
            // Chr(15), "  ", 50 + 15, "  ", 50 + 15.
            if (l.size() < 134 + 1) continue;
            const QString cap = (left ? l.mid(3, 50) : l.mid(3 + 65 + 2, 50)).trimmed();
            if (cap == caption) return (left ? l.mid(3 + 50, 15) : l.mid(3 + 65 + 2 + 50, 15)).trimmed();
        }
        return QStringLiteral("(no line)");
    };
    struct Want { const char* caption; bool left; const char* amount; } const wants[] = {
        {"Capital Account", true, "5000.00 Cr"},   {"Ram 's Capital", true, "13000.00 Cr"},
        {"Shyam 's Capital", true, "8000.00 Dr"},  {"Balance = 10000.00 Cr", true, "0.00 Dr"},
        {"Sundry Creditors", true, "2500.00 Cr"},  {"Mohan & Co", true, "3000.00 Cr"},
        {"Hari & Sons", true, "500.00 Dr"},        {"Sundry Debtors", false, "7000.00 Dr"},
        {"Ravi Traders", false, "8000.00 Dr"},     {"Gopal Stores", false, "1000.00 Cr"},
        {"State Bank", false, "500.00 Dr"},
    };
    for (const Want& w : wants)
        EXPECT_EQ(amountOf(QString::fromLatin1(w.caption), w.left), QString::fromLatin1(w.amount)) << w.caption;
}

// The dialog with "With detal" ticked, to the screen: the account lines
// under their groups, each with its own side.
TEST_F(SavedBalanceSheet, DetailedScreenShowsEachAccountLinesOwnSide)
{
    ASSERT_EQ(save(journal(kBank, "2", {{shyam, 15000}})).status, vchr::SaveStatus::Saved);
    auto* dlg = qobject_cast<RptBS*>(kit::OpenWindow(QStringLiteral("RptBS")));
    ASSERT_TRUE(dlg);
    dlg->DTPFrDt->setDate(Ctx().OldToDt);
    dlg->chkDet->setChecked(true);
    QTest::mouseClick(dlg->cmdOk, Qt::LeftButton);
    EXPECT_EQ(dlg->txtHidPNL->text(), QStringLiteral("5000.00"));
    auto* scr = qobject_cast<FrmPNL*>(kit::FindOpen(QStringLiteral("FrmBS")));
    ASSERT_TRUE(scr);
    ListView* lvw = scr->LvwPNL;
    auto amountOf = [&](const QString& caption, bool left) -> QString {
        for (int i = 0; i < lvw->topLevelItemCount(); ++i)
            if (lvw->topLevelItem(i)->text(left ? 0 : 2).trimmed() == caption) return lvw->topLevelItem(i)->text(left ? 1 : 3);
        return QStringLiteral("(no row)");
    };
    struct Want { const char* caption; bool left; const char* amount; } const wants[] = {
        {"Shyam 's Capital", true, "8000.00 Dr"}, {"Ram 's Capital", true, "13000.00 Cr"},
        {"Hari & Sons", true, "500.00 Dr"},       {"Mohan & Co", true, "3000.00 Cr"},
        {"Gopal Stores", false, "1000.00 Cr"},    {"Ravi Traders", false, "8000.00 Dr"},
    };
    for (const Want& w : wants)
        EXPECT_EQ(amountOf(QString::fromLatin1(w.caption), w.left), QString::fromLatin1(w.amount)) << w.caption;
    QTreeWidgetItem* last = lvw->topLevelItem(lvw->topLevelItemCount() - 1);
    EXPECT_EQ(last->text(1), QStringLiteral("7500.00"));
    EXPECT_EQ(last->text(3), QStringLiteral("7500.00"));
}
