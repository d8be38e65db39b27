// The writers of vouchers: each voucher kind, the cash vouchers and the TR-6
// challan, through their engines as the windows hand them what was typed.
// The other instance works through connections of its own between the
// window's read (the voucher filled from the masters, or shown) and its save.
#include "writers/InFixture.h"
#include "writers/WriterTable.h"

#include "excise/ChallanEngine.h"
#include "excise/ExciseRegisters.h"
#include "platform/db/LockMessage.h"
#include "vouchers/CashVoucherEngine.h"
#include "vouchers/VoucherFixture.h"
#include "vouchers/VoucherLinks.h"

#include <QThread>
#include <thread>

using namespace vchr;

namespace {

// Accounts the other instance deletes: a party (50), a staff control
// account (51) and a bank (52).
constexpr long kGoneParty = 50, kGoneControl = 51, kGoneBank = 52;

QString goneText(const char* which, long actId)
{
    return QStringLiteral("Can't save. %1 (account %2) is no longer in the masters: it was deleted meanwhile, in another window "
                          "or by another user. Nothing has been saved.")
        .arg(QLatin1String(which))
        .arg(actId);
}

void addDoomed(VoucherTest& t)
{
    // The doomed accounts are written through this window's own master connection before the
    // voucher is built, so the window reads them as present; only the later deleteDoomed takes
    // them away.
    t.cn.mst->Execute(QStringLiteral("INSERT INTO ActMst (ActId, NewId, OldId, ActName, ActGrpId) VALUES "
                                     "(50, 1, 1, 'Ravi Two', 4), (51, 1, 1, 'Staff Control', 21), (52, 1, 1, 'Gone Bank', 3)"));
}

void deleteDoomed()
{
    // The deletion goes through a fresh set of connections, standing for the other instance, and
    // these close when `b` leaves scope at the end of the function.
    Connections b = OpenVoucherConnections();
    b.mst->Execute(QStringLiteral("DELETE FROM ActMst WHERE ActId IN (50, 51, 52)"));
}

// The table name is joined into the SQL text, so callers pass only the fixed table names of these
// tests.
int rowsOf(VoucherTest& t, const char* table) { return static_cast<int>(t.num(QStringLiteral("SELECT COUNT(*) FROM ") + QLatin1String(table))); }

// ---------------------------------------------------------------- the grid vouchers

struct Kind {
    const char* name;
    int docId;
    long header;          // the account of the voucher as the window fills it
    // The header's effect as passed to t.journal: "1" for journal, receipt and debit note, "2" for
    // payment and credit note.
    const char* eff;
    // Copied into Protocol::headerBillWise by protocolOf; true only for the kinds whose header is
    // the party kRavi.
    bool headerBillWise;
    // Empty for the debit and credit notes, which then save with a Protocol that has only docId
    // and headerBillWise set.
    std::function<void(Protocol&)> links;   // the window's own updates
};

const Kind kKinds[] = {
    {"Journal voucher", kJournal, VoucherTest::kRavi, "1", true,
     [](Protocol& p) {
         p.onSave = JournalLinkOnSave;
         p.onDelete = JournalLinkOnDelete;
     }},
    {"Receipt voucher", kReceipt, VoucherTest::kBank, "1", false,
     [](Protocol& p) {
         // The receipt's link writer returns nothing, so the hook returns an empty QString after
         // it.
         p.onSave = [](db::Connection& trn, const Voucher& v, const Link& l) {
             ReceiptLinkOnSave(trn, v, l);
             return QString();
         };
     }},
    {"Payment voucher", kPayment, VoucherTest::kBank, "2", false,
     [](Protocol& p) {
         // The payment's hook returns ChequeIssuedMessage's text as soon as it is non-empty,
         // before PaymentLinkOnSave runs, so the link is written only when that check gives an
         // empty string.
         p.onSave = [](db::Connection& trn, const Voucher& v, const Link& l) {
             const QString issued = ChequeIssuedMessage(trn, v.actId, v.chqNo, v.file1Id, QStringLiteral("State Bank"));
             if (!issued.isEmpty()) return issued;
             PaymentLinkOnSave(trn, v, l);
             return QString();
         };
     }},
    {"Debit note", kDebitNote, VoucherTest::kRavi, "1", true, {}},
    {"Credit note", kCreditNote, VoucherTest::kRavi, "2", true, {}},
};

// HeaderGone, LineGone and UnderGone delete an account between read and save and expect a refusal;
// Changed has the other instance save an edit of the shown voucher and expects this window's save
// and delete to be refused.
enum class Act { HeaderGone, LineGone, UnderGone, Changed };

// A fresh Protocol for each call, so the other instance's copy (bp) carries its own shownStamp
// apart from this window's.
Protocol protocolOf(const Kind& k)
{
    Protocol p;
    p.docId = k.docId;
    p.headerBillWise = k.headerBillWise;
    if (k.links) k.links(p);
    return p;
}

void runVoucher(const Kind& k, Act act)
{
    WithFixture<VoucherTest>([&](InFixture<VoucherTest>& t) {
        addDoomed(t);
        const bool cashBank = k.docId == kReceipt || k.docId == kPayment;
        // Receipt and payment have the bank as header, so their gone header is the bank (52); the
        // others lose the party (50). For example a payment with HeaderGone saves with header 52,
        // a journal with 50.
        const long header = act == Act::HeaderGone ? (cashBank ? kGoneBank : kGoneParty) : k.header;
        const long line = act == Act::LineGone ? kGoneParty : VoucherTest::kRent;
        // The window has filled the voucher from the masters as they were.
        Voucher v = t.journal(header, k.eff, {{VoucherTest::kMohan, 40}, {line, 60}}, QStringLiteral("X/"), 1);
        // docId is set after t.journal so that one builder serves every kind in kKinds.
        v.docId = k.docId;
        if (act == Act::UnderGone) {
            v.lines[1].actId = VoucherTest::kRavi;
            v.lines[1].underId = kGoneControl;
        }
        Protocol p = protocolOf(k);
        if (act != Act::Changed) {
            // The deletion falls after the voucher was filled from the masters and before the
            // save, which is the gap under test.
            deleteDoomed();
            t.boxes.Clear();
            // A new voucher, so the save has no AsRead ({}) to compare against.
            EXPECT_EQ(SaveVoucher(t.cn, p, v, {}, {}, AcceptProposal).status, SaveStatus::Refused);
            const char* which = act == Act::HeaderGone ? "The account of this voucher"
                              : act == Act::LineGone   ? "The account of line 2"
                                                       : "The under account of line 2";
            // The number in the message follows the act: the header (50 or 52), the line's account
            // (50) or the control account (51).
            EXPECT_EQ(t.boxes.Texts(), QStringList{goneText(which, act == Act::HeaderGone ? header : act == Act::LineGone ? line : kGoneControl)});
            // No table the voucher writes got a row, so a refusal leaves nothing half-saved.
            for (const char* table : {"File1", "File2", "File3", "AgA1", "AgA2"}) EXPECT_EQ(rowsOf(t, table), 0) << table;
            return;
        }
        // Saved, then shown in this window; the other instance edits it.
        const SaveOutcome first = SaveVoucher(t.cn, p, v, {}, {}, AcceptProposal);
        ASSERT_EQ(first.status, SaveStatus::Saved);
        v.file1Id = first.file1Id;
        // What this window showed: header account, effect and amount, as the later saves pass it
        // for comparison.
        const AsRead shown{v.actId, v.actEffect, v.amount};
        // The stamp is read right after this window's save, so it stands for the voucher as this
        // window last showed it.
        p.shownStamp = VoucherStamp(*t.cn.trn, v.file1Id);
        {
            // The other instance's connections live only in this block, so they are closed before
            // this window saves again.
            Connections b = OpenVoucherConnections();
            Voucher theirs = v;
            // 45 + 55 is the same 100 as 40 + 60, so the header's amount still matches `shown`;
            // only the stamp tells this window that the voucher moved on.
            theirs.lines[0].amt = 45;
            theirs.lines[1].amt = 55;
            Protocol bp = protocolOf(k);
            bp.shownStamp = VoucherStamp(*b.trn, v.file1Id);
            ASSERT_EQ(SaveVoucher(b, bp, theirs, shown, {}, AcceptProposal).status, SaveStatus::Saved);
        }
        // Their stamp is kept to prove below that neither the refused save nor the refused delete
        // touched the voucher.
        const QString theirs = VoucherStamp(*t.cn.trn, v.file1Id);
        Voucher mine = v;
        mine.lines[1].actId = VoucherTest::kSalary;
        t.boxes.Clear();
        EXPECT_EQ(SaveVoucher(t.cn, p, mine, shown, {}, AcceptProposal).status, SaveStatus::Changed);
        EXPECT_EQ(t.boxes.Texts(), QStringList{VoucherChangedText(p, false)});
        EXPECT_EQ(VoucherStamp(*t.cn.trn, v.file1Id), theirs);
        // And a deletion of what is no longer shown is refused too.
        t.boxes.Clear();
        // The delete passes the same stale shownStamp (in p) and must leave their version in
        // place.
        EXPECT_FALSE(DeleteVoucher(t.cn, p, v.file1Id, shown, {}));
        EXPECT_EQ(t.boxes.Texts(), QStringList{VoucherChangedText(p, true)});
        EXPECT_EQ(VoucherStamp(*t.cn.trn, v.file1Id), theirs);
    });
}

// ---------------------------------------------------------------- cash deposit and withdrawal

void runCash(int docId, bool bankGone)
{
    WithFixture<VoucherTest>([&](InFixture<VoucherTest>& t) {
        addDoomed(t);
        CashVoucher v;
        v.docId = docId;
        v.docPref = QStringLiteral("C/");
        v.docNo = 1;
        v.date = t.day(5);
        // Group 3 goes with the bank accounts here, as the gone bank is inserted under it in
        // addDoomed.
        v.actId = bankGone ? kGoneBank : VoucherTest::kBank;
        v.grpId = 3;
        v.amount = 500;
        // A deposit carries a note count that totals the amount (500); a withdrawal carries a
        // cheque number instead.
        if (docId == kCashDep) v.notes = {{kCoinsNote, 500}};
        else v.chqNo = QStringLiteral("111");
        if (bankGone) {
            deleteDoomed();
            t.boxes.Clear();
            EXPECT_EQ(SaveCashVoucher(t.cn, v).status, SaveStatus::Refused);
            EXPECT_EQ(t.boxes.Texts(), QStringList{goneText("The account of this voucher", kGoneBank)});
            // File1, File2 and File4 are the tables a cash voucher's save writes to in these
            // checks; each must still be empty after the refusal.
            for (const char* table : {"File1", "File2", "File4"}) EXPECT_EQ(rowsOf(t, table), 0) << table;
            return;
        }
        const SaveOutcome first = SaveCashVoucher(t.cn, v);
        ASSERT_EQ(first.status, SaveStatus::Saved);
        v.file1Id = first.file1Id;
        // A cash voucher carries its shown stamp in itself, so SaveCashVoucher takes no separate
        // AsRead or Protocol.
        v.shownStamp = CashVoucherStamp(*t.cn.trn, v.file1Id);
        {
            Connections b = OpenVoucherConnections();
            CashVoucher theirs = v;
            theirs.amount = 700;
            // For a deposit the notes are raised with the amount (700) so the other instance's
            // save is consistent.
            if (docId == kCashDep) theirs.notes = {{kCoinsNote, 700}};
            ASSERT_EQ(SaveCashVoucher(b, theirs).status, SaveStatus::Saved);
        }
        const QString theirs = CashVoucherStamp(*t.cn.trn, v.file1Id);
        CashVoucher mine = v;
        mine.rmk = QStringLiteral("mine");
        // A default Protocol, used only to build the expected changed-voucher text.
        Protocol words;
        t.boxes.Clear();
        EXPECT_EQ(SaveCashVoucher(t.cn, mine).status, SaveStatus::Changed);
        EXPECT_EQ(t.boxes.Texts(), QStringList{VoucherChangedText(words, false)});
        EXPECT_EQ(CashVoucherStamp(*t.cn.trn, v.file1Id), theirs);
        t.boxes.Clear();
        // The delete is given the stamp this window showed, which the other instance's save has
        // replaced.
        EXPECT_FALSE(DeleteCashVoucher(t.cn, v.file1Id, v.shownStamp));
        EXPECT_EQ(CashVoucherStamp(*t.cn.trn, v.file1Id), theirs);
    });
}

// ---------------------------------------------------------------- TR-6 challan

void runChallan(Act act)
{
    WithFixture<VoucherTest>([&](InFixture<VoucherTest>& t) {
        addDoomed(t);
        Voucher v;
        v.docId = excise::kChallanDocId;
        v.docPref = QStringLiteral("TR/");
        v.docNo = 1;
        v.date = t.day(7);
        v.actId = act == Act::HeaderGone ? kGoneBank : VoucherTest::kCash;
        // The gone bank sits in group 3; the cash account used otherwise is given group 2.
        v.grpId = act == Act::HeaderGone ? 3 : 2;
        v.actEffect = QStringLiteral("2");
        // Duty 100 and cess 2 make the amount 102; on LineGone the second line's account is the
        // party deleted below.
        v.lines = {{excise::kPlaDutyAct, 0, 100}, {act == Act::LineGone ? kGoneParty : excise::kPlaCessAct, 0, 2}};
        v.amount = 102;
        // A new challan goes through ChallanProtocol(0); after the first save it is rebuilt with
        // the challan's file1Id.
        Protocol p = excise::ChallanProtocol(0);
        if (act != Act::Changed) {
            deleteDoomed();
            t.boxes.Clear();
            EXPECT_EQ(SaveVoucher(t.cn, p, v, {}, {}, AcceptProposal).status, SaveStatus::Refused);
            EXPECT_EQ(t.boxes.Texts(), QStringList{act == Act::HeaderGone ? goneText("The account of this challan", kGoneBank)
                                                                         : goneText("The account of line 2", kGoneParty)});
            for (const char* table : {"File1", "File2", "PLA"}) EXPECT_EQ(rowsOf(t, table), 0) << table;
            return;
        }
        const SaveOutcome first = SaveVoucher(t.cn, p, v, {}, {}, AcceptProposal);
        ASSERT_EQ(first.status, SaveStatus::Saved);
        v.file1Id = first.file1Id;
        const AsRead shown{v.actId, v.actEffect, v.amount};
        p = excise::ChallanProtocol(v.file1Id);
        p.shownStamp = VoucherStamp(*t.cn.trn, v.file1Id);
        {
            Connections b = OpenVoucherConnections();
            Voucher theirs = v;
            // 90 + 12 is again 102, so the header amount in `shown` still matches and only the
            // stamp differs.
            theirs.lines[0].amt = 90;
            theirs.lines[1].amt = 12;
            Protocol bp = excise::ChallanProtocol(v.file1Id);
            ASSERT_EQ(SaveVoucher(b, bp, theirs, shown, {}, AcceptProposal).status, SaveStatus::Saved);
        }
        Voucher mine = v;
        // Mine is 100 + 7 = 107, so if it got through, DocAmt and PLA would change.
        mine.lines[1].amt = 7;
        mine.amount = 107;
        t.boxes.Clear();
        EXPECT_EQ(SaveVoucher(t.cn, p, mine, shown, {}, AcceptProposal).status, SaveStatus::Changed);
        EXPECT_EQ(t.boxes.Texts(), QStringList{QStringLiteral("This challan has been changed since it was shown (in another window or "
                                                              "by another user). Nothing was saved: please open it again.")});
        // PLA still holds the other instance's 90 and 12, and the header total below is still 102,
        // so the refused save wrote nothing.
        EXPECT_EQ(t.text(QStringLiteral("SELECT CrAmtEX || '|' || CrAmtET FROM PLA WHERE File1Id = ?"), {v.file1Id}),
                  QStringLiteral("90.0|12.0"));
        EXPECT_EQ(t.num(QStringLiteral("SELECT DocAmt FROM File1")), 102);
    });
}

// The month's PLA debit reads the sales' excise rows and writes its rows in
// one transaction: a bill the other instance is saving when it starts (its
// excise row written, not yet committed) is waited for and counted.
void runPlaDebit()
{
    WithFixture<VoucherTest>([&](InFixture<VoucherTest>& t) {
        const QDate first = Ctx().OldFrDt;
        // A second connection to the year file stands for the other instance saving a bill.
        auto other = db::OpenDatabase(Ctx().strTrnDb, db::DbKind::Year);
        other->BeginTrans();
        // The excise row falls four days into the period and stays uncommitted until the thread
        // below commits it.
        other->Execute(QStringLiteral("INSERT INTO EX1 (ExDocId, IsPay, ExDocDate, ExAmt, ETAmt) VALUES (165, '2', ?, 100, 2)"),
                       {first.addDays(4)});
        std::thread commit([&] {
            // The pause lets PostPLADebit start while the bill's write is still open.
            QThread::msleep(300);
            other->CommitTrans();
        });
        // The period runs from `first` to the day before the same date a month on, e.g. 1 April to
        // 30 April.
        const excise::PlaDebit posted = excise::PostPLADebit(*t.cn.trn, first, first.addMonths(1).addDays(-1), false, 1, 1);
        // Joined before the checks so the commit has happened and `other`, captured by reference,
        // is still alive.
        commit.join();
        EXPECT_EQ(posted.duty, 100);
        // The debit row holds the bill's 100 and 2, so the post waited for the bill's commit
        // instead of reading past it.
        EXPECT_EQ(t.text(QStringLiteral("SELECT DrAmtEX || '|' || DrAmtET FROM PLA WHERE File1Id = 0")), QStringLiteral("100.0|2.0"));
    });
}

std::vector<WriterRow> VoucherRows()
{
    // These sources are what the rows name; the scan check counts a writing file as covered only
    // when some row lists it.
    const QStringList engine{QStringLiteral("vouchers/VoucherEngine.cpp"), QStringLiteral("vouchers/VoucherLinks.cpp")};
    std::vector<WriterRow> rows;
    for (const Kind& k : kKinds) {
        const QString name = QString::fromLatin1(k.name);
        // `k` refers to an element of the namespace-scope kKinds, which outlives the rows and
        // their lambdas.
        rows.push_back({name, QStringLiteral("its account deleted"), engine, [&k](WriterWorld&) { runVoucher(k, Act::HeaderGone); }});
        rows.push_back({name, QStringLiteral("a line's account deleted"), engine, [&k](WriterWorld&) { runVoucher(k, Act::LineGone); }});
        rows.push_back({name, QStringLiteral("the voucher changed"), engine, [&k](WriterWorld&) { runVoucher(k, Act::Changed); }});
    }
    rows.push_back({QStringLiteral("Payment voucher"), QStringLiteral("a line's under account deleted"), engine,
                    [](WriterWorld&) { runVoucher(kKinds[2], Act::UnderGone); }});
    const QStringList cash{QStringLiteral("vouchers/CashVoucherEngine.cpp")};
    for (const auto& [name, docId] : {std::pair{"Cash deposit", kCashDep}, std::pair{"Cash withdrawal", kCashWi}}) {
        // The lambdas capture this plain copy `id` of the structured binding.
        const int id = docId;
        rows.push_back({QString::fromLatin1(name), QStringLiteral("its bank deleted"), cash, [id](WriterWorld&) { runCash(id, true); }});
        rows.push_back({QString::fromLatin1(name), QStringLiteral("the voucher changed"), cash, [id](WriterWorld&) { runCash(id, false); }});
    }
    const QStringList challan{QStringLiteral("excise/ChallanEngine.cpp"), QStringLiteral("vouchers/VoucherEngine.cpp")};
    rows.push_back({QStringLiteral("TR-6 challan"), QStringLiteral("its account deleted"), challan, [](WriterWorld&) { runChallan(Act::HeaderGone); }});
    rows.push_back({QStringLiteral("TR-6 challan"), QStringLiteral("a line's account deleted"), challan, [](WriterWorld&) { runChallan(Act::LineGone); }});
    rows.push_back({QStringLiteral("TR-6 challan"), QStringLiteral("the challan changed"), challan, [](WriterWorld&) { runChallan(Act::Changed); }});
    rows.push_back({QStringLiteral("PLA monthly debit"), QStringLiteral("a bill's excise rows committed while it posts"),
                     {QStringLiteral("excise/ExciseRegisters.cpp")}, [](WriterWorld&) { runPlaDebit(); }});
    return rows;
}
ORVELD_WRITER_ROWS(VoucherRows);

} // namespace
