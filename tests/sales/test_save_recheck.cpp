// What a trade window checked is checked again by the save inside its
// transaction: two instances on one year file, the second one's rows
// written through connections of its own between the first one's check
// and its save.
#include "maintenance/DeleteData.h"
#include "purchase/PurchaseSave.h"
#include "sales/LinkSteps.h"
#include "sales/SaleFixture.h"
#include "sales/SaleRead.h"
#include "sales/TradeTables.h"

using namespace sales;

namespace {

class SaveRecheck : public SaleTest {
protected:
    // The other instance: its own connections to the same files.
    TradeConnections other() const
    {
        // Each call opens new connections to the masters, year and company-settings files, so the
        // rows it writes are committed apart from the fixture's shared connections, as a second
        // running instance's would be.
        return {db::OpenDatabase(Ctx().strMstDb, db::DbKind::Masters), db::OpenDatabase(Ctx().strTrnDb, db::DbKind::Year),
                db::OpenDatabase(Ctx().strCompSetDb, db::DbKind::CompSet)};
    }
    // Saves on whichever connections are passed, with the fixture's Rules() and
    // vchr::AcceptProposal, so a test can choose which instance writes.
    static SaleSaveOutcome saveOn(const TradeConnections& c, const SaleDoc& d) { return SaveSale(c, d, Rules(), vchr::AcceptProposal); }

    // A challan of Ravi's offering 10 soap (LnkNew1 1 under definition 5).
    void challan()
    {
        // The challan is dated OldFrDt, so pending(), which reads up to OldToDt, finds it; its
        // DocId 164, prefix DC and number 1 are the keys pending() passes.
        trn().Execute(QStringLiteral("INSERT INTO LnkNew1 (LnkNew1Id, NewId, OldId, AgQDefId, DocType, TrnId, DocId, DocPref, DocNo, DocDate, "
                                     "ActId, DocAmt) VALUES (1, 1, 1, 5, '1', 101, 164, 'DC', 1, ?, 41, 500)"),
                      {Ctx().OldFrDt});
        // Its single line offers product 1, quantity 10: the 10 that pending() starts from.
        trn().Execute(QStringLiteral("INSERT INTO LnkNew2 (LnkNew1Id, SrNo, PrdId, Qty) VALUES (1, 1, 1, 10)"));
    }
    // Each bill points its one line at LnkNew1 row 1 under definition 5, so every bill in a case
    // draws on the same 10; the number keeps the bills apart.
    static SaleDoc fromChallan(double qty, long long no)
    {
        SaleDoc d = Bill(kRavi, {{kSoap, qty, 50}}, QStringLiteral("A"), no);
        d.hdr.SttsId = QStringLiteral("2");
        d.AgQDefId = 5;
        d.lines[0].LnkNew1Id = 1;
        return d;
    }
    static double pending()
    {
        // Pending quantity of the challan row for Ravi's soap as on OldToDt: 10 after challan(),
        // less whatever bills linked to it have taken.
        return GetPendQty(5, 1, 1, QStringLiteral("1"), 164, QStringLiteral("DC"), 1, Ctx().OldToDt, kRavi, kSoap);
    }
    // Opening stock of product 1 less the quantity in SF2; COALESCE makes "no SF2 rows" count as
    // 0, so 10 before any sale and 0 after one bill of 10.
    static double soapStock() { return Num(QStringLiteral("SELECT (SELECT SUM(Qty) FROM OpStk WHERE PrdId = 1) - "
                                                          "COALESCE((SELECT SUM(Qty) FROM SF2 WHERE PrdId = 1), 0)")); }
    // The base row a saved bill offers under definition agq.
    static long baseRow(long spId, long agq)
    {
        // Finds the LnkNew1 row a saved bill offers under definition agq by its TrnId, which is
        // the bill's SPId; the consuming document's line points at that row.
        return static_cast<long>(Num(QStringLiteral("SELECT LnkNew1Id FROM LnkNew1 WHERE TrnId = ? AND AgQDefId = ?"), {spId, agq}));
    }
};

TEST_F(SaveRecheck, TwoInstancesBillingTheSamePendingQuantityLeaveItAtZeroNotBelow)
{
    challan();
    ASSERT_EQ(pending(), 10);
    struct Case {
        double otherTakes, thisTakes;
        bool saved;
        const char* refusal;
    };
    // Worked cases, each from 10 pending: the other takes 10, leaving 0 < 10, so refused; the
    // other takes 7, leaving 3 < 4, so refused; the other takes 7, leaving 3, and exactly 3 passes
    // and leaves 0.
    const Case cases[] = {
        {10, 10, false, "Can't save. Only 0 of Soap is pending now on DC1 and this bill takes 10: another user has billed it meanwhile. "
                        "Nothing has been saved."},
        {7, 4, false, "Can't save. Only 3 of Soap is pending now on DC1 and this bill takes 4: another user has billed it meanwhile. "
                      "Nothing has been saved."},
        {7, 3, true, ""},
    };
    // Incremented twice per case, so every bill in every case gets its own number.
    long long no = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.thisTakes);
        // Clearing LnkTrn3 undoes what earlier cases billed, so each case starts again at 10
        // pending.
        trn().Execute(QStringLiteral("DELETE FROM LnkTrn3"));
        // Both windows showed 10 pending; the other instance saves first.
        const SaleDoc mine = fromChallan(c.thisTakes, ++no);
        // mine was built before this, as a window that read 10 pending; the other instance's save
        // then commits first.
        ASSERT_EQ(saveOn(other(), fromChallan(c.otherTakes, ++no)).status, SaleSaveStatus::Saved);
        // Bill count before this window's save, so a refusal can be shown to add no SP row.
        const int bills = Count("SP");
        boxes.Clear();
        const SaleSaveOutcome o = Save(mine);
        if (c.saved) {
            EXPECT_EQ(o.status, SaleSaveStatus::Saved);
            EXPECT_EQ(pending(), 0);
            continue;
        }
        EXPECT_EQ(o.status, SaleSaveStatus::Refused);
        ASSERT_EQ(boxes.Shown().size(), 1u);
        EXPECT_EQ(boxes.Last()->text, QString::fromLatin1(c.refusal));
        EXPECT_EQ(Count("SP"), bills);
        // A refused save leaves pending as the other instance left it: 10 - 10 = 0 or 10 - 7 = 3.
        EXPECT_EQ(pending(), 10 - c.otherTakes);
    }
}

TEST_F(SaveRecheck, TwoInstancesSellingTheLastStockLeaveItAtZeroWhenNegativeStockIsRefused)
{
    // Position 8 of the company's options: 1 refuses negative stock, 2 asks, 0 allows.
    options({{8, '1'}});
    // Option 8 is '1' here, so the saves below refuse negative stock.
    ASSERT_EQ(soapStock(), 10);
    const SaleDoc mine = Bill(kRavi, {{kSoap, 10, 50}}, QStringLiteral("A"), 1);
    // Mohan's bill through the other connections takes all 10; mine, made earlier, still asks for
    // 10 against the 0 now left.
    const SaleSaveOutcome theirs = saveOn(other(), Bill(kMohan, {{kSoap, 10, 50}}, QStringLiteral("A"), 2));
    ASSERT_EQ(theirs.status, SaleSaveStatus::Saved);
    boxes.Clear();
    EXPECT_EQ(Save(mine).status, SaleSaveStatus::Refused);
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Last()->text, QStringLiteral("Can't save. The balance qty of Soap is now 0 and you are issuing 10: another user has "
                                                 "issued it meanwhile. Nothing has been saved."));
    EXPECT_EQ(boxes.Last()->title, QStringLiteral("Stock Control Message"));
    // The refused save wrote nothing: stock stays 0 and only Mohan's SP row exists.
    EXPECT_EQ(soapStock(), 0);
    EXPECT_EQ(Count("SP"), 1);

    // Their bill saved again with what it issued passes; issuing more does not.
    SaleDoc again = Bill(kMohan, {{kSoap, 10, 50}, {kOil, 1, 200}}, QStringLiteral("A"), 2);
    // With SPId set the save edits Mohan's bill, whose own 10 count back into the balance, so
    // issuing 10 again passes.
    again.SPId = theirs.spId;
    EXPECT_EQ(Save(again).status, SaleSaveStatus::Saved);
    SetLines(again, {{kSoap, 11, 50}});
    boxes.Clear();
    EXPECT_EQ(Save(again).status, SaleSaveStatus::Refused);
    // Balance 10 is the 0 in stock plus the 10 this bill already issued; 11 is more than that.
    EXPECT_TRUE(boxes.Last()->text.startsWith(QStringLiteral("Can't save. The balance qty of Soap is now 10 and you are issuing 11")));
    EXPECT_EQ(soapStock(), 0);

    // Allowed or asked (the window asked its question): the save goes through.
    for (char option : {'0', '2'}) {
        // With '0' and '2' the save is not refused and shows no box; the bills are numbered 1 and
        // 3 under prefix N.
        options({{8, option}});
        boxes.Clear();
        EXPECT_EQ(Save(Bill(kRavi, {{kSoap, 1, 50}}, QStringLiteral("N"), option - '0' + 1)).status, SaleSaveStatus::Saved);
        EXPECT_TRUE(boxes.Shown().empty());
    }
    // The two saves under '0' and '2' each issued 1 from 0, leaving -2.
    EXPECT_EQ(soapStock(), -2);
}

TEST_F(SaveRecheck, ABaseConsumedAfterTheWindowsGuardKeepsItsPartyAndDateAndIsNotDeletedWhereTheDefinitionForbids)
{
    struct Case {
        const char* baseEdit;
        int docId;   // the base: a sales invoice or a purchase bill (second layout)
        const char* change;
        bool saved;
        const char* refusal;
    };
    const QString meanwhile = QStringLiteral("Another user has made a document from this bill meanwhile. ");
    // The expected outcomes show how each definition setting is applied: under "0" party and date
    // are held but lines may change; "2" refuses an edit but allows a delete; "1" and "4" refuse a
    // delete.
    const Case cases[] = {
        {"0", 165, "party", false, "Its party can not be changed now. Nothing has been saved."},
        {"0", 165, "date", false, "Its date can not be changed now. Nothing has been saved."},
        {"0", 165, "lines", true, ""},
        {"2", 165, "lines", false, "In Link defination it is defined that it can not be Edited."},
        {"1", 165, "delete", false, "In Link defination it is defined that it can not be Deleted."},
        {"4", 165, "delete", false, "In Link defination it is defined that it can not be Deleted."},
        {"2", 165, "delete", true, ""},
        {"0", 170, "party", false, "Its party can not be changed now. Nothing has been saved."},
        {"0", 170, "date", false, "Its date can not be changed now. Nothing has been saved."},
        {"1", 170, "delete", false, "In Link defination it is defined that it can not be Deleted."},
    };
    long long no = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.baseEdit) + " " + std::to_string(c.docId) + " " + c.change);
        // Clears AgQDef through cnMst2 so only this case's definition 2 exists.
        Ctx().cnMst2->Execute(QStringLiteral("DELETE FROM AgQDef"));
        const bool purchaseBase = c.docId == trade::kPurchaseInvoice;
        // The consumer is always the other kind: a purchase base is consumed by a sales invoice, a
        // sales base by a purchase invoice.
        const int consumerId = purchaseBase ? trade::kSalesInvoice : trade::kPurchaseInvoice;
        LinkDef(2, c.docId, consumerId, c.baseEdit);
        const SaleDoc base = Bill(kRavi, {{kSoap, 2, 50}}, QStringLiteral("L"), ++no);
        // The base is saved on the shared connections by its own kind's save, purchases in the
        // second layout.
        const long sp = purchaseBase ? purchase::SavePurchase(SharedTradeConnections(), base, purchase::Layout::Second).spId
                                     : Save(base).spId;
        ASSERT_GT(sp, 0);
        // This window's guard passes: nothing was made from the bill yet.
        ASSERT_FALSE(DocConsumed(trn(), sp));
        // The other instance makes a document from it.
        SaleDoc made = Bill(kRavi, {{kSoap, 1, 50}}, QStringLiteral("M"), ++no);
        made.hdr.SttsId = QStringLiteral("2");
        made.AgQDefId = 2;
        made.lines[0].LnkNew1Id = baseRow(sp, 2);
        // The consumer goes through other(), so this window's shared connections only see it at
        // the save's recheck.
        const SaleSaveOutcome m = purchaseBase ? saveOn(other(), made)
                                               : purchase::SavePurchase(other(), made, purchase::Layout::Second);
        ASSERT_EQ(m.status, SaleSaveStatus::Saved);
        ASSERT_TRUE(DocConsumed(trn(), sp));

        boxes.Clear();
        bool done = false;
        if (QLatin1String(c.change) == QLatin1String("delete")) {
            done = purchaseBase ? purchase::DeletePurchase(SharedTradeConnections(), sp, purchase::Layout::Second)
                                : DeleteSale(SharedTradeConnections(), sp, Rules());
        } else {
            SaleDoc edit = base;
            edit.SPId = sp;
            // The edit takes the DocNo stored in SP, so it carries the base's stored number.
            edit.hdr.DocNo = static_cast<long long>(Num(QStringLiteral("SELECT DocNo FROM SP WHERE SPId = ?"), {sp}));
            if (QLatin1String(c.change) == QLatin1String("party")) edit.hdr.Act1Id = kMohan;
            if (QLatin1String(c.change) == QLatin1String("date")) edit.hdr.DocDate = edit.hdr.DocDate.addDays(1);
            if (QLatin1String(c.change) == QLatin1String("lines")) SetLines(edit, {{kSoap, 3, 60}});
            const SaleSaveOutcome o = purchaseBase ? purchase::SavePurchase(SharedTradeConnections(), edit, purchase::Layout::Second)
                                                   : Save(edit);
            done = o.status == SaleSaveStatus::Saved;
            if (!done) {
                // An edit that was not saved must have been refused, not failed some other way.
                EXPECT_EQ(o.status, SaleSaveStatus::Refused);
            }
        }
        EXPECT_EQ(done, c.saved);
        // Saved cases stop here; refused ones must show one box and leave the base untouched.
        if (c.saved) continue;
        ASSERT_EQ(boxes.Shown().size(), 1u);
        EXPECT_EQ(boxes.Last()->text, meanwhile + QString::fromLatin1(c.refusal));
        // The base is as the other instance consumed it.
        EXPECT_EQ(Count("SP", QStringLiteral("SPId = ? AND Act1Id = ? AND DocDate = ?"), {sp, kRavi, base.hdr.DocDate}), 1);
        // Quantity 2 is still stored, so a refused "lines" edit to 3 wrote no SPDet rows.
        EXPECT_EQ(Num(QStringLiteral("SELECT SUM(Qty) FROM SPDet WHERE SPId = ?"), {sp}), 2);
    }
    // The full purchase layout leaves a consumed bill's date free.
    Ctx().cnMst2->Execute(QStringLiteral("DELETE FROM AgQDef"));
    // Same link as the purchase cases above, but the base is saved in the full layout.
    LinkDef(2, trade::kPurchaseInvoice, trade::kSalesInvoice, "0");
    const SaleDoc base = Bill(kRavi, {{kSoap, 2, 50}}, QStringLiteral("L"), ++no);
    const long sp = purchase::SavePurchase(SharedTradeConnections(), base, purchase::Layout::Full).spId;
    SaleDoc made = Bill(kRavi, {{kSoap, 1, 50}}, QStringLiteral("M"), ++no);
    made.hdr.SttsId = QStringLiteral("2");
    made.AgQDefId = 2;
    made.lines[0].LnkNew1Id = baseRow(sp, 2);
    ASSERT_EQ(saveOn(other(), made).status, SaleSaveStatus::Saved);
    SaleDoc edit = base;
    edit.SPId = sp;
    edit.hdr.DocDate = edit.hdr.DocDate.addDays(1);
    // Unlike the second layout's date case, this date change saves.
    EXPECT_EQ(purchase::SavePurchase(SharedTradeConnections(), edit, purchase::Layout::Full).status, SaleSaveStatus::Saved);
}

TEST_F(SaveRecheck, ABillForAnAccountOrProductDeleteDataRemovedIsRefusedAndWritesNothing)
{
    // Account 50 and product 3 are written so that, when each bill is built, its masters exist.
    mst().Execute(QStringLiteral("INSERT INTO ActMst (ActId, NewId, OldId, ActName, ActGrpId) VALUES (50, 1, 1, 'New Party', 4)"));
    mst().Execute(QStringLiteral("INSERT INTO PrdMst (PrdId, NewID, PrdName, PrdCode, PrdUnit1Id) VALUES (3, 1, 'Wax', 'W1', 1)"));
    struct Case {
        deldat::Scope scope;
        SaleDoc doc;
        const char* refusal;
    };
    const Case cases[] = {
        {deldat::Scope::AccountsAndTrn, Bill(50, {{kSoap, 1, 50}}),
         "Can't save. The party of this bill (account 50) is no longer in the masters: another user has deleted it meanwhile. "
         "Nothing has been saved."},
        {deldat::Scope::ProductsAndTrn, Bill(kCash, {{3, 1, 10}}),
         "Can't save. The product of line 1 (product 3) is no longer in the masters: another user has deleted it meanwhile. "
         "Nothing has been saved."},
    };
    for (const Case& c : cases) {
        // The window has read its masters; Delete Data runs in the other instance's place.
        ASSERT_TRUE(deldat::DeleteData(c.scope, {}));
        boxes.Clear();
        EXPECT_EQ(Save(c.doc).status, SaleSaveStatus::Refused);
        ASSERT_EQ(boxes.Shown().size(), 1u);
        EXPECT_EQ(boxes.Last()->text, QString::fromLatin1(c.refusal));
        // After the refusal each listed table holds no rows.
        for (const char* t : {"SP", "SPDet", "File1", "SF1", "EX1"}) EXPECT_EQ(Count(t), 0) << t;
    }
}

} // namespace
