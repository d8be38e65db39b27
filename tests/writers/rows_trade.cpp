// The writers of trade documents and of the masters the trade windows keep:
// the sales invoice (165), the excise invoice (161), the purchase bill in
// both layouts (the full one with its TDS block and journal), the product
// group window, the party-wise rates and products added from a bill, the
// name masters a bill adds to, and the library's bulk writers. The other
// instance works through connections of its own between the window's read
// and its save.
#include "writers/InFixture.h"
#include "writers/WriterTable.h"

#include "billing/FrmGroupAddMaster.h"
#include "billing/ProductGroups.h"
#include "common/LibFun03Extra.h"
#include "common/QAUtil01Extra.h"
#include "common/QAUtil01Prev.h"
#include "platform/db/LockMessage.h"
#include "platform/db/Schema.h"
#include "purchase/PurchaseSave.h"
#include "sales/InvoiceLookup.h"
#include "sales/SaleFixture.h"
#include "sales/TradeTables.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

using namespace sales;

namespace {

using Fix = InFixture<SaleTest>;

// Opens a second set of connections to the masters, year and company-settings databases from the
// context's paths. Every write through them reaches the shared connections only through the
// databases, as another user's work would.
TradeConnections otherInstance()
{
    const WorkContext& c = Ctx();
    return {db::OpenDatabase(c.strMstDb, db::DbKind::Masters), db::OpenDatabase(c.strTrnDb, db::DbKind::Year),
            db::OpenDatabase(c.strCompSetDb, db::DbKind::CompSet)};
}

// A new party (50) and product (Wax, 3) the other instance deletes.
constexpr long kGoneParty = 50, kGoneProduct = 3;
// Inserts party 50 and product 3 through the shared masters connection, so both exist when the
// window reads them and the other instance can delete them later. runBill calls it in all three
// paths, even the changed-bill one that never uses them.
void addDoomed()
{
    InvoiceData::mst().Execute(QStringLiteral("INSERT INTO ActMst (ActId, NewId, OldId, ActName, ActGrpId) VALUES (50, 1, 1, 'New Party', 4)"));
    InvoiceData::mst().Execute(QStringLiteral("INSERT INTO PrdMst (PrdId, NewID, PrdName, PrdCode, PrdUnit1Id) VALUES (3, 1, 'Wax', 'W1', 1)"));
}

// The exact refusal text a bill save must show when the party or a line's product vanished between
// read and save; `which` names the missing row.
QString gone(const QString& which)
{
    return QStringLiteral("Can't save. ") + which +
           QStringLiteral(" is no longer in the masters: another user has deleted it meanwhile. Nothing has been saved.");
}

// ---------------------------------------------------------------- bills

struct BillKind {
    // Row label; TradeRows turns it into the first column of each of the three rows for the kind.
    const char* name;
    // Source files the rows of this kind are filed under; the purchase kinds add PurchaseSave.cpp
    // to the shared trade pair.
    QStringList sources;
    std::function<void(SaleDoc&)> shape;   // what the window puts in beyond the fixture's bill
    // Saves through the given connections with the kind's own rules, so the same runBill drives
    // every kind.
    std::function<SaleSaveOutcome(const TradeConnections&, const SaleDoc&)> save;
    // Deletes bill `spId` only if its stamp still matches `asRead`, the stamp the window took when
    // it showed the bill; returns false when refused.
    std::function<bool(const TradeConnections&, long spId, const QString& asRead)> erase;
    // After a refused save, runBill checks that each of these tables is still empty, so a partial
    // write in any of them fails the row.
    std::vector<const char*> tables;       // every table a save of the kind writes
};

// A TDS block of one entry, with four figures given and four fields left empty. Only the full
// purchase layout is passed it.
purchase::TDSBlock tds()
{
    return {{QStringLiteral("2"), QStringLiteral("20"), QStringLiteral("2"), QStringLiteral("0.40"), {}, {}, {}, {}}};
}

// The table is a function-local static, built once and kept for the whole run. That matters
// because TradeRows captures each entry by reference in lambdas that run later.
const std::vector<BillKind>& billKinds()
{
    static const QStringList trade{QStringLiteral("sales/SaleSave.cpp"), QStringLiteral("sales/TradeTables.cpp")};
    static const std::vector<BillKind> kinds = {
        {"Sales invoice 165", trade, [](SaleDoc&) {},
         [](const TradeConnections& cn, const SaleDoc& d) { return SaveSale(cn, d, SaleData::Rules(), vchr::AcceptProposal); },
         [](const TradeConnections& cn, long sp, const QString& asRead) { return DeleteSale(cn, sp, SaleData::Rules(), asRead); },
         {"SP", "SPDet", "File1", "File2", "SF1", "SF2", "EX1", "AgA1", "MdlsDefM"}},
        {"Excise invoice 161", trade,
         [](SaleDoc& d) {
             // The excise kind reuses the fixture's sales bill with a different document id and
             // two header ids changed. Its table list has no AgA1, unlike the sales invoice.
             d.DocId = 161;
             d.hdr.CatId = 2;
             d.hdr.NatRmvId = 3;
         },
         [](const TradeConnections& cn, const SaleDoc& d) { return SaveSale(cn, d, ExciseInvoiceRules(), vchr::AcceptProposal); },
         [](const TradeConnections& cn, long sp, const QString& asRead) { return DeleteSale(cn, sp, ExciseInvoiceRules(), asRead); },
         {"SP", "SPDet", "File1", "File2", "SF1", "SF2", "EX1", "MdlsDefM"}},
        {"Purchase bill, full layout with TDS", trade + QStringList{QStringLiteral("purchase/PurchaseSave.cpp")},
         [](SaleDoc& d) { d.hdr.BillNo = QStringLiteral("S-1"); },
         [](const TradeConnections& cn, const SaleDoc& d) { return purchase::SavePurchase(cn, d, purchase::Layout::Full, tds()); },
         [](const TradeConnections& cn, long sp, const QString& asRead) {
             return purchase::DeletePurchase(cn, sp, purchase::Layout::Full, asRead);
         },
         {"SP", "SPDet", "SP1", "File1", "File2", "System", "SF1", "SF2", "EX1", "MdlsDefM"}},
        {"Purchase bill, second layout", trade + QStringList{QStringLiteral("purchase/PurchaseSave.cpp")}, [](SaleDoc&) {},
         [](const TradeConnections& cn, const SaleDoc& d) { return purchase::SavePurchase(cn, d, purchase::Layout::Second); },
         [](const TradeConnections& cn, long sp, const QString& asRead) {
             return purchase::DeletePurchase(cn, sp, purchase::Layout::Second, asRead);
         },
         {"SP", "SPDet", "SP1", "File1", "File2", "SF1", "SF2", "EX1", "MdlsDefM"}},
    };
    return kinds;
}

// The three scenarios runBill plays for each bill kind: the party deleted, a line's product
// deleted, or the bill saved by the other instance.
enum class BillAct { PartyGone, ProductGone, Changed };

// What the bill holds: its header's figures and its lines.
QString held(long sp)
{
    // Renders bill `sp` as one string so two states can be compared. The header is joined to its
    // lines ordered by SrNo, and each line is written as party|date|productxqty@rate, with lines
    // joined by commas. A bill with no lines gives an empty string.
    QStringList out;
    db::Recordset rs = InvoiceData::trn().Query(QStringLiteral("SELECT Act1Id, DocDate, PrdId, Qty, Rate FROM SP JOIN SPDet ON "
                                                               "SPDet.SPId = SP.SPId WHERE SP.SPId = ? ORDER BY SrNo"),
                                                {sp});
    while (rs.next()) out << rs[0].toString() + QLatin1Char('|') + rs[1].toString() + QLatin1Char('|') + rs[2].toString() +
                                 QLatin1Char('x') + rs[3].toString() + QLatin1Char('@') + rs[4].toString();
    return out.join(QLatin1Char(','));
}

// In the deleted cases the bill is built on party 50 or product 3, the other instance deletes that
// row, and the save must be refused without writing anything. In the changed case this window
// saves, the other instance saves different lines, and then this window's save and delete, both
// carrying the old stamp, must each be refused with the other version left intact.
void runBill(const BillKind& k, BillAct act)
{
    WithFixture<SaleTest>([&](Fix& t) {
        addDoomed();
        if (act != BillAct::Changed) {
            // The window has read the party and the product from the masters.
            SaleDoc d = SaleData::Bill(act == BillAct::PartyGone ? kGoneParty : VoucherTest::kRavi,
                                       {{act == BillAct::ProductGone ? kGoneProduct : InvoiceData::kSoap, 2, 50, 10}});
            k.shape(d);
            // The deletion goes through separate connections, so the shared ones learn of it only
            // when the save reads the masters again.
            const TradeConnections b = otherInstance();
            b.mst->Execute(act == BillAct::PartyGone ? QStringLiteral("DELETE FROM ActMst WHERE ActId = 50")
                                                     : QStringLiteral("DELETE FROM PrdMst WHERE PrdId = 3"));
            // Clearing the boxes first means the text check sees only the messages from this save.
            t.boxes.Clear();
            EXPECT_EQ(k.save(SharedTradeConnections(), d).status, SaleSaveStatus::Refused);
            EXPECT_EQ(t.boxes.Texts(), QStringList{act == BillAct::PartyGone ? gone(QStringLiteral("The party of this bill (account 50)"))
                                                                             : gone(QStringLiteral("The product of line 1 (product 3)"))});
            // Streaming the table name makes a failure say which table a refused save still wrote
            // to.
            for (const char* table : k.tables) EXPECT_EQ(SaleData::Count(table), 0) << table;
            return;
        }
        SaleDoc d = SaleData::Bill(VoucherTest::kRavi, {{InvoiceData::kSoap, 2, 50, 10}});
        k.shape(d);
        const SaleSaveOutcome first = k.save(SharedTradeConnections(), d);
        // The first save must succeed. On failure the joined box texts are printed to show why.
        ASSERT_EQ(first.status, SaleSaveStatus::Saved) << t.boxes.Texts().join(QLatin1Char('|')).toStdString();
        // Shown in this window; the other instance edits it.
        d.SPId = first.spId;
        d.hdr.DocNo = first.docNo;
        d.asRead = trade::DocStamp(InvoiceData::trn(), first.spId);
        {
            // b lives only inside this block, so the other instance's connections are out of scope
            // before this window saves.
            const TradeConnections b = otherInstance();
            SaleDoc theirs = d;
            // Their lines (soap 5, oil 1 at 200) differ from mine (soap 3), so held() would show
            // it if this window's save overwrote theirs.
            SaleData::SetLines(theirs, {{InvoiceData::kSoap, 5, 50, 10}, {InvoiceData::kOil, 1, 200}});
            ASSERT_EQ(k.save(b, theirs).status, SaleSaveStatus::Saved) << t.boxes.Texts().join(QLatin1Char('|')).toStdString();
        }
        const QString theirs = held(first.spId);
        SaleDoc mine = d;
        SaleData::SetLines(mine, {{InvoiceData::kSoap, 3, 50, 10}});
        t.boxes.Clear();
        // mine still carries the stamp taken before the other instance saved, so the save must
        // detect the change and return Changed rather than Saved.
        EXPECT_EQ(k.save(SharedTradeConnections(), mine).status, SaleSaveStatus::Changed);
        EXPECT_EQ(t.boxes.Texts(), QStringList{db::ChangedMeanwhileText(QStringLiteral("bill")) +
                                               QStringLiteral(" Nothing was saved: please open it again.")});
        EXPECT_EQ(held(first.spId), theirs);
        t.boxes.Clear();
        // The delete is given the same stale stamp and must also be refused, leaving their version
        // in place.
        EXPECT_FALSE(k.erase(SharedTradeConnections(), first.spId, d.asRead));
        EXPECT_EQ(t.boxes.Texts(), QStringList{db::ChangedMeanwhileText(QStringLiteral("bill")) +
                                               QStringLiteral(" It was not deleted: please open it again.")});
        EXPECT_EQ(held(first.spId), theirs);
    });
}

// ---------------------------------------------------------------- product groups

struct GroupView : GroupMasterOpener {
    // Opens the group window in edit mode on group 1, with key GR1K, reading through cnMst2.
    bool blnAdd() const override { return false; }
    db::Connection& CnView() override { return *Ctx().cnMst2; }
    int intId() const override { return 1; }
    QString SelectedKey() const override { return QStringLiteral("GR1K"); }
    // Records what the dialog reports after saving; runProductGroup expects it to stay false.
    void SetAddOk(bool saved) override { addOk = saved; }
    bool addOk = false;
};

// Group 1 is saved here, then opened and renamed in the dialog. Meanwhile the other instance
// deletes it or saves a new remark, and the dialog's save must be refused with the message that
// matches the case.
void runProductGroup(bool deleted)
{
    WithFixture<SaleTest>([&](Fix& t) {
        ASSERT_EQ(prdgroup::SaveGroup(*Ctx().cnMst2, 1, 0, QStringLiteral("Nuts"), QStringLiteral("Hex"), {}), prdgroup::Saved::Ok);
        GroupView view;
        FrmGroupAddMaster dlg(view);
        dlg.TxtNameChange();
        dlg.TxtName->setText(QStringLiteral("Nuts and bolts"));
        const TradeConnections b = otherInstance();
        if (deleted) b.mst->Execute(QStringLiteral("DELETE FROM PrdGrpMst WHERE PrdGrpId = 1"));
        else ASSERT_EQ(prdgroup::SaveGroup(*b.mst, 1, 1, QStringLiteral("Nuts"), QStringLiteral("Hex and lock"), db::Shown::AsStoredNow()), prdgroup::Saved::Ok);
        t.boxes.Clear();
        dlg.CmdSave->click();
        EXPECT_EQ(t.boxes.Texts(), QStringList{deleted ? QStringLiteral("Can't save. Somebody else has deleted this record.")
                                                       : db::ChangedMeanwhileText(QStringLiteral("group")) +
                                                             QStringLiteral(" Nothing was saved: please open it again.")});
        EXPECT_FALSE(view.addOk);
        // The group is read back through the other instance's connection. It must be absent if
        // deleted, or hold that instance's remark, "Hex and lock", with the name still Nuts.
        const std::optional<prdgroup::Group> g = prdgroup::ReadGroup(*b.mst, 1);
        if (deleted) {
            EXPECT_FALSE(g.has_value());
        } else {
            ASSERT_TRUE(g.has_value());
            EXPECT_EQ(g->name + QLatin1Char('|') + g->remark, QStringLiteral("Nuts|Hex and lock"));
        }
    });
}

// ---------------------------------------------------------------- party-wise rates and products added from a bill

QString goneHere(const char* which)
{
    // Unlike gone(), this refusal also blames another window of the same instance, not only
    // another user.
    return QStringLiteral("Can't save. %1 is no longer in the masters: it was deleted meanwhile, in another window or by another "
                          "user. Nothing has been saved.")
        .arg(QLatin1String(which));
}

// Counts every party-wise rate row, so the tests can show a refused save added none.
int rates() { return GetValue(*Ctx().cnMst2, QStringLiteral("SELECT COUNT(*) FROM PrtyWRate")).toInt(); }

// The rate of a product for a party, the newest rate row read when the grid
// was filled; the other instance deletes the product or the party.
void runPartyRate(bool oneColumn, bool productGone)
{
    WithFixture<SaleTest>([&](Fix& t) {
        addDoomed();
        db::Connection& mst = *Ctx().cnMst2;
        const int before = rates();
        // Zero stands for no rate row having been read for this party and product when the grid
        // was filled.
        const long long newest = 0;   // the party has no rate of the product yet
        const TradeConnections b = otherInstance();
        b.mst->Execute(productGone ? QStringLiteral("DELETE FROM PrdMst WHERE PrdId = 3") : QStringLiteral("DELETE FROM ActMst WHERE ActId = 50"));
        t.boxes.Clear();
        const QDate day = Ctx().OldFrDt.addDays(3);
        // The one-column grid and the full grid write through different functions. Both are given
        // product 3, party 50, rate 12 and a day three days after OldFrDt, and both must refuse.
        const bool saved = oneColumn ? SaveRateChange({}, 1, mst, newest, 1, kGoneProduct, kGoneParty, 12, 1, 0, day)
                                     : SavePrtyWRate(mst, newest, 1, kGoneProduct, kGoneParty, 12, 1, day, 1, 0, 1, 0, 0, 0, 0, 0, 0);
        EXPECT_FALSE(saved);
        EXPECT_EQ(t.boxes.Texts(), QStringList{productGone ? goneHere("The product of this rate (product 3)")
                                                           : goneHere("The party of this rate (account 50)")});
        // The unchanged count shows that neither entry point inserted a rate row before refusing.
        EXPECT_EQ(rates(), before);
    });
}

// The callback stands in for the person choosing a group. Before it returns group 1, it has the
// other instance delete that group, so AddProductByParts must refuse and return 0.
void runAddProductByParts()
{
    WithFixture<SaleTest>([&](Fix& t) {
        ASSERT_EQ(prdgroup::SaveGroup(*Ctx().cnMst2, 1, 0, QStringLiteral("Nuts"), QString(), {}), prdgroup::Saved::Ok);
        const TradeConnections b = otherInstance();
        const auto products = [] { return GetValue(*Ctx().cnMst2, QStringLiteral("SELECT COUNT(*) FROM PrdMst")).toInt(); };
        const int before = products();
        t.boxes.Clear();
        // The person chose the group; meanwhile the other instance deleted it.
        const long long added = AddProductByParts(QStringLiteral("Hex nut"), 1, 0, *Ctx().cnMst2, [&] {
            b.mst->Execute(QStringLiteral("DELETE FROM PrdGrpMst WHERE PrdGrpId = 1"));
            return 1LL;
        });
        EXPECT_EQ(added, 0);
        EXPECT_EQ(t.boxes.Texts(), QStringList{goneHere("The group of this product (group 1)")});
        EXPECT_EQ(products(), before);
        // The refusal must leave no row in PrdMst1 either, not only no new row in PrdMst.
        EXPECT_EQ(GetValue(*Ctx().cnMst2, QStringLiteral("SELECT COUNT(*) FROM PrdMst1 WHERE PrdName1 = 'Hex nut'")).toInt(), 0);
    });
}

// A name master a bill adds to (excisable goods, ...): the window found no
// such name, asked the person, and meanwhile the other instance added it.
void runNameMaster()
{
    // The other instance adds "Stock transfer" first. The window's add of " stock TRANSFER" must
    // return the other instance's id instead of adding a second row.
    WithFixture<SaleTest>([&](Fix&) {
        const NameMaster& m = NatRmvMaster();
        const QString name = QStringLiteral("Stock transfer");
        // Precondition: the name is not in the master yet, as when the window asked the person to
        // add it.
        ASSERT_EQ(MasterIdByName(*Ctx().cnMst2, m, name), 0);
        const TradeConnections b = otherInstance();
        const long theirs = AddMasterName(*b.mst, m, name);
        ASSERT_GT(theirs, 0);
        EXPECT_EQ(AddMasterName(*Ctx().cnMst2, m, QStringLiteral(" stock TRANSFER")), theirs);
        // The table and column come from the NameMaster. " stock TRANSFER" trimmed and uppercased
        // becomes "STOCK TRANSFER", the same as "Stock transfer", so exactly one such row must
        // remain.
        EXPECT_EQ(GetValue(*Ctx().cnMst2, QStringLiteral("SELECT COUNT(*) FROM %1 WHERE upper(trim(%2)) = 'STOCK TRANSFER'")
                                              .arg(QLatin1String(m.table), QLatin1String(m.name)))
                      .toInt(),
                  1);
    });
}

// The bulk writers read what they change inside their one transaction: a
// product deleted, or a bill renumbered, by the other instance before they
// run leaves nothing of it written.
void runClearRates()
{
    WithFixture<SaleTest>([&](Fix&) {
        const TradeConnections b = otherInstance();
        // Product 2 is deleted through the other instance before ClearPrtyRates runs on the shared
        // connection.
        b.mst->Execute(QStringLiteral("DELETE FROM PrdMst WHERE PrdId = 2"));
        ASSERT_TRUE(ClearPrtyRates(*Ctx().cnMst2, 1, 2, {}));
        // The products there when it ran had their sale rates cleared; the
        // row of the product gone is not written, and nothing is added.
        const auto salRate = [](long prd) {
            return GetValue(*Ctx().cnMst2, QStringLiteral("SELECT SalRate FROM PrtyWRate WHERE PrdId = ?"), {static_cast<long long>(prd)}).toDouble();
        };
        // The soap rate is cleared to 0 while the oil rate stays 200, and the table still holds 2
        // rows, so nothing was added.
        EXPECT_EQ(salRate(InvoiceData::kSoap), 0);
        EXPECT_EQ(salRate(InvoiceData::kOil), 200);
        EXPECT_EQ(rates(), 2);
    });
}

void runRenumber()
{
    WithFixture<SaleTest>([&](Fix&) {
        db::Connection& trn = InvoiceData::trn();
        // Seeds one bill-wise row numbered A1 for document 165.
        trn.Execute(QStringLiteral("INSERT INTO AgA1 (NewId, OldId, DocId, DocPref, DocNo, ActId, DocAmt) VALUES (1, 1, 165, 'A', 1, 41, 100)"));
        const TradeConnections b = otherInstance();
        // The other instance renumbers the row to A7 before RenumberBillDoc runs.
        b.trn->Execute(QStringLiteral("UPDATE AgA1 SET DocNo = 7 WHERE DocNo = 1"));
        // The call asks to move A1 to B2. With no A1 left, the only row stays A7, which is what
        // the check expects.
        RenumberBillDoc(trn, QStringLiteral("A"), 1, QStringLiteral("B"), 2, 165, 1, 1);
        EXPECT_EQ(GetValue(trn, QStringLiteral("SELECT DocPref || DocNo FROM AgA1")).toString(), QStringLiteral("A7"));
    });
}

// Builds 21 rows: three scenarios for each of the four bill kinds, two for product groups, three
// party-rate rows, and one row each for the added product, the name master, cleared rates and
// renumbering. Each row gives the document, the scenario, its source files and the runner.
std::vector<WriterRow> TradeRows()
{
    std::vector<WriterRow> rows;
    for (const BillKind& k : billKinds()) {
        const QString name = QString::fromLatin1(k.name);
        // k refers into the static vector from billKinds, so capturing it by reference stays valid
        // after this loop ends.
        rows.push_back({name, QStringLiteral("its party deleted"), k.sources, [&k](WriterWorld&) { runBill(k, BillAct::PartyGone); }});
        rows.push_back({name, QStringLiteral("a line's product deleted"), k.sources, [&k](WriterWorld&) { runBill(k, BillAct::ProductGone); }});
        rows.push_back({name, QStringLiteral("the bill changed"), k.sources, [&k](WriterWorld&) { runBill(k, BillAct::Changed); }});
    }
    const QStringList groups{QStringLiteral("billing/ProductGroups.cpp")};
    rows.push_back({QStringLiteral("Product group"), QStringLiteral("the group deleted"), groups, [](WriterWorld&) { runProductGroup(true); }});
    rows.push_back({QStringLiteral("Product group"), QStringLiteral("the group changed"), groups, [](WriterWorld&) { runProductGroup(false); }});
    const QStringList util{QStringLiteral("common/QAUtil01Extra.cpp")};
    rows.push_back({QStringLiteral("Party rate"), QStringLiteral("its product deleted"), util, [](WriterWorld&) { runPartyRate(false, true); }});
    rows.push_back({QStringLiteral("Party rate"), QStringLiteral("its party deleted"), util, [](WriterWorld&) { runPartyRate(false, false); }});
    // The one-column grid is run only with its product deleted; its party-deleted case has no row.
    rows.push_back({QStringLiteral("Party rate, one column"), QStringLiteral("its product deleted"), util,
                    [](WriterWorld&) { runPartyRate(true, true); }});
    rows.push_back({QStringLiteral("Product added by its name's parts"), QStringLiteral("its group deleted"), util,
                    [](WriterWorld&) { runAddProductByParts(); }});
    rows.push_back({QStringLiteral("Name master added from a bill"), QStringLiteral("the same name added"),
                    {QStringLiteral("sales/InvoiceLookup.cpp")}, [](WriterWorld&) { runNameMaster(); }});
    rows.push_back({QStringLiteral("Party rates cleared"), QStringLiteral("a product deleted"), {QStringLiteral("common/LibFun03Extra.cpp")},
                    [](WriterWorld&) { runClearRates(); }});
    rows.push_back({QStringLiteral("Bill-wise rows renumbered"), QStringLiteral("the rows renumbered"), {QStringLiteral("common/QAUtil01Prev.cpp")},
                    [](WriterWorld&) { runRenumber(); }});
    return rows;
}
ORVELD_WRITER_ROWS(TradeRows);

} // namespace
