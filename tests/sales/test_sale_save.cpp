// The sales invoice save and delete engines: the rows of a new invoice, an
// invoice saved again, the bill-wise settlement, the companion documents,
// links, failures that roll back, and deletion.
#include "sales/SaleFixture.h"
#include "sales/LinkSteps.h"
#include "sales/SaleRead.h"

using namespace sales;

namespace {

// Wax's product id, the PrdMst row SetUp adds; Soap and Oil come from the fixture, with ids 1 and
// 2 as the expectations below show.
constexpr long kWax = 3;

// Fixture over SaleTest that adds a third product, Wax, to the masters before each test, with
// helpers to save, edit and read back invoices.
class SaleSave : public SaleTest {
protected:
    // The base setup runs first so its connections and masters exist; Wax then joins PrdMst with
    // unit 1 so bills of materials can name it.
    void SetUp() override
    {
        SaleTest::SetUp();
        mst().Execute(QStringLiteral("INSERT INTO PrdMst (PrdId, NewID, PrdName, PrdCode, PrdUnit1Id) VALUES (3, 1, 'Wax', 'W1', 1)"));
    }
    // Saves and expects it saved.
    long saved(const SaleDoc& d, const QString& companions = QString())
    {
        // On any other status the failure message carries every shown box's text joined by '|', so
        // the cause shows in the test output; the key is returned either way.
        const SaleSaveOutcome o = Save(d, companions);
        EXPECT_EQ(o.status, SaleSaveStatus::Saved) << boxes.Texts().join(QLatin1Char('|')).toStdString();
        return o.spId;
    }
    // The bill with its education cess at 2 % of its duty, as the window charges it.
    static SaleDoc withCess(SaleDoc d)
    {
        // ETVal is 2 % of the header's duty rounded to the paisa: duty 125.5 gives Round2(2.51) =
        // 2.51, duty 53 gives 1.06.
        d.hdr.ETRate = 2;
        d.hdr.ETVal = Round2(d.hdr.ExcVal * 2 / 100);
        return d;
    }
    // Giving the document an existing SPId makes Save treat it as an edit of that invoice rather
    // than a new one.
    SaleDoc edited(long spId, SaleDoc d)
    {
        d.SPId = spId;
        return d;
    }
    // First column of the first row on the transactions connection, or an empty string when the
    // query yields no row.
    QString str(const QString& sql, const db::Params& p = {})
    {
        db::Recordset rs = Ctx().cnTrn->Query(sql, p);
        return rs.eof() ? QString() : rs.Field(0).toString();
    }
    // Every row the document's keys name: SP, SF1, File1, File2, MdlsDefM and LnkNew1.
    std::vector<double> keys(long spId)
    {
        // The keys are gathered as doubles so one vector comparison checks them all after a
        // re-save; File2 and LnkNew1 are looked up through their parent keys.
        const SaleRows r = ReadSaleRows(trn(), spId, 165);
        return {static_cast<double>(spId), static_cast<double>(r.sf1Id), static_cast<double>(r.file1Id), static_cast<double>(r.mdlVoucher),
                static_cast<double>(r.mdlStock), Num(QStringLiteral("SELECT File2Id FROM File2 WHERE File1Id = ?"), {r.file1Id}),
                Num(QStringLiteral("SELECT LnkNew1Id FROM LnkNew1 WHERE TrnId = ?"), {spId})};
    }
};

} // namespace

// The first save of a plain invoice, checked table by table.
TEST_F(SaleSave, ANewInvoiceWritesItsHeaderLinesStockExciseBaseVoucherAndSettlement)
{
    // Link definition 1 from document 165 to 170, so the save offers the invoice as a base in
    // LnkNew1.
    LinkDef(1, 165, 170);
    // One line of 10 soap at 125.5 with 10 % duty: assessable 10 × 125.5 = 1255, duty 125.5, and
    // withCess adds 2 % of it, 2.51.
    const SaleDoc d = withCess(Bill(kRavi, {{kSoap, 10, 125.5, 10}}));
    ASSERT_EQ(d.lines[0].Duty, 125.5);
    const SaleSaveOutcome o = Save(d);
    ASSERT_EQ(o.status, SaleSaveStatus::Saved);
    // A clean save shows no box.
    EXPECT_TRUE(boxes.Shown().empty());
    const long sp = o.spId;
    // The first invoice of its prefix is number 1.
    EXPECT_EQ(o.docNo, 1);

    // The header carries the party, the sales account 2 with its group 6, the party's group 4,
    // stock update on ('1'), status '1' and today's bill date.
    db::Recordset h = trn().Query(QStringLiteral("SELECT * FROM SP WHERE SPId = ?"), {sp});
    ASSERT_FALSE(h.eof());
    EXPECT_EQ(h["DocId"].toInt(), 165);
    EXPECT_EQ(h["Act1Id"].toInt(), kRavi);
    EXPECT_EQ(h["Grp1Id"].toInt(), 4);
    EXPECT_EQ(h["Grp2Id"].toInt(), 6);
    EXPECT_EQ(h["Act2Id"].toInt(), 2);
    EXPECT_EQ(h["UpStk"].toString(), QStringLiteral("1"));
    EXPECT_EQ(h["SttsId"].toString(), QStringLiteral("1"));
    EXPECT_EQ(h["BillDate"].toDate(), QDate::currentDate());
    // Ext1 is stored as a single space, not empty.
    EXPECT_EQ(h["Ext1"].toString(), QStringLiteral(" "));
    h.Close();
    // One detail row, with quantity, rate, duty rate and unit 1 as entered.
    EXPECT_EQ(Count("SPDet", QStringLiteral("SPId = ? AND Qty = 10 AND Rate = 125.5 AND ExRate = 10 AND UnitId = 1"), {sp}), 1);

    const SaleRows r = o.rows;
    // The stock head is document 165, prefix 'A', number 1, for party 41, the same account the
    // voucher debits.
    EXPECT_EQ(Count("SF1", QStringLiteral("SF1Id = ? AND DocId = 165 AND DocPrefix = 'A' AND DocNo = 1 AND PartyId = 41"), {r.sf1Id}), 1);
    EXPECT_EQ(Count("SF2", QStringLiteral("SF1Id = ? AND PrdId = 1 AND Qty = 10 AND SrNo = 1"), {r.sf1Id}), 1);

    // The excise row is keyed by the invoice and holds duty, cess, assessable value and serial 1
    // for its one product.
    db::Recordset ex = trn().Query(QStringLiteral("SELECT * FROM EX1 WHERE ExTrnId = ?"), {sp});
    ASSERT_FALSE(ex.eof());
    EXPECT_DOUBLE_EQ(ex["ExAmt"].toDouble(), 125.5);
    EXPECT_DOUBLE_EQ(ex["ETAmt"].toDouble(), 2.51);
    // The bill charged no higher education cess: none is recorded.
    EXPECT_DOUBLE_EQ(ex["HEAmt"].toDouble(), 0);
    EXPECT_DOUBLE_EQ(ex["AssVal"].toDouble(), 1255);
    EXPECT_EQ(ex["ETRate"].toDouble(), 2);
    EXPECT_EQ(ex["HERate"].toDouble(), 0);
    EXPECT_EQ(ex["ExSrNo"].toInt(), 1);
    EXPECT_EQ(ex["ExDocId"].toInt(), 165);
    EXPECT_EQ(ex["DocType"].toString(), QStringLiteral("SALE"));
    EXPECT_EQ(ex["IsPay"].toString(), QStringLiteral("2"));
    ex.Close();

    // The voucher: party debit, sales credit, both the net.
    EXPECT_EQ(Count("File1", QStringLiteral("File1Id = ? AND DocId = '165' AND ActId = 41 AND GrpId = 4 AND ActEffect = '1' AND DocAmt = ? "
                                            "AND DocNo = 1"),
                    {r.file1Id, d.Net}),
              1);
    // The one credit line posts the same net to account 2, group 6; ActEffect '1' is the debit
    // side and '2' the credit side.
    EXPECT_EQ(Count("File2", QStringLiteral("File1Id = ? AND ActId = 2 AND GrpId = 6 AND ActEffect = '2' AND Amt = ?"), {r.file1Id, d.Net}), 1);
    // Module 19 ties the invoice to its voucher under engine 1 and to its stock head under engine
    // 2.
    EXPECT_EQ(Count("MdlsDefM", QStringLiteral("MdlId = 19 AND EngnId = 1 AND MdlFrTrnId = ? AND EngnFrTrnId = ?"), {sp, r.file1Id}), 1);
    EXPECT_EQ(Count("MdlsDefM", QStringLiteral("MdlId = 19 AND EngnId = 2 AND MdlFrTrnId = ? AND EngnFrTrnId = ?"), {sp, r.sf1Id}), 1);
    // Offered as a base under the definition, its line numbered by position.
    EXPECT_EQ(Count("LnkNew1", QStringLiteral("AgQDefId = 1 AND DocType = '1' AND TrnId = ? AND SF1Id = ? AND DocAmt = ?"),
                    {sp, r.sf1Id, d.Net}),
              1);
    // The base's line holds serial 1, product 1, quantity 10 and amount 10 × 125.5 = 1255.
    EXPECT_EQ(Count("LnkNew2", QStringLiteral("SrNo = 1 AND PrdId = 1 AND Qty = 10 AND Amt = 1255")), 1);
    // Nothing to settle: the whole net stays open for the party.
    EXPECT_EQ(Count("AgA1", QStringLiteral("DocId = 165 AND ActId = 41 AND ActEffect = '1' AND DocAmt = ? AND File1Id = ?"),
                    {d.Net, r.file1Id}),
              1);
}

// A re-save rewrites the rows under the same keys.
TEST_F(SaleSave, SavedAgainAnInvoiceKeepsItsKeysRewritesItsLinesAndSumsOneProductIntoOneExciseRow)
{
    LinkDef(1, 165, 170);
    // First save: 10 soap at 50 with 10 % duty, 2 oil at 200 with 5 %.
    const long sp = saved(Bill(kRavi, {{kSoap, 10, 50, 10}, {kOil, 2, 200, 5}}));
    // Recorded before the edit; they must come back unchanged.
    const std::vector<double> before = keys(sp);
    // Soap's excise serial, to show it outlives the rewrite.
    const double serial = Num(QStringLiteral("SELECT ExSrNo FROM EX1 WHERE ExTrnId = ? AND ExPrdId = 1"), {sp});

    // Oil removed; soap on two lines.
    SaleDoc d = edited(sp, withCess(Bill(kRavi, {{kSoap, 4, 50, 10}, {kSoap, 6, 55, 10}})));
    saved(d);
    // The same SP, SF1, File1, cross-reference, File2 and LnkNew1 keys: the rows are rewritten in
    // place, not replaced under new keys.
    EXPECT_EQ(keys(sp), before);
    EXPECT_EQ(Count("SP"), 1);
    EXPECT_EQ(Count("SPDet", QStringLiteral("SPId = ?"), {sp}), 2);
    EXPECT_EQ(Count("SF2"), 2);
    EXPECT_EQ(Count("LnkNew2"), 2);
    // The voucher still has a single credit line.
    EXPECT_EQ(Count("File2"), 1);
    // Oil's excise row goes with its line.
    EXPECT_EQ(Count("EX1", QStringLiteral("ExPrdId = 2")), 0);
    db::Recordset ex = trn().Query(QStringLiteral("SELECT * FROM EX1 WHERE ExTrnId = ?"), {sp});
    ASSERT_FALSE(ex.eof());
    // Both soap lines fold into one row: quantity 4 + 6 = 10, assessable 4 × 50 + 6 × 55 = 530,
    // duty 10 % = 53, cess 2 % of 53 = 1.06.
    EXPECT_DOUBLE_EQ(ex["ExQty"].toDouble(), 10);
    EXPECT_DOUBLE_EQ(ex["AssVal"].toDouble(), 530);
    EXPECT_DOUBLE_EQ(ex["ExAmt"].toDouble(), 53);
    EXPECT_DOUBLE_EQ(ex["ETAmt"].toDouble(), 1.06);
    EXPECT_DOUBLE_EQ(ex["HEAmt"].toDouble(), 0);
    EXPECT_EQ(ex["ExSrNo"].toDouble(), serial);   // kept
    EXPECT_DOUBLE_EQ(ex["Rate"].toDouble(), 55);  // the later line's
    ex.Close();
    EXPECT_EQ(Count("EX1"), 1);
    // Both voucher amounts follow the new net.
    EXPECT_DOUBLE_EQ(Num(QStringLiteral("SELECT DocAmt FROM File1")), d.Net);
    EXPECT_DOUBLE_EQ(Num(QStringLiteral("SELECT Amt FROM File2")), d.Net);
}

// The bill's duty is on its assessable value (gross less discount plus
// packing); its excise rows carry that duty and that value, shared by the
// lines' duty and amount, the rest on the last row.
TEST_F(SaleSave, ExciseRowsAddUpToTheBillsDutyAndAssessableValue)
{
    // Gross 10 × 100 + 3 × 100 = 1300; less the 10 % discount of 130, plus packing 26, the
    // assessable value is 1196.
    SaleDoc d = Bill(kRavi, {{kSoap, 10, 100, 10}, {kOil, 3, 100, 10}});
    d.hdr.DiscRate = 10;
    d.hdr.DiscVal = 130;
    d.hdr.PackChrgVal = 26;
    d.hdr.ExcRate = 10;
    d.hdr.ExcVal = 119.61;   // a paisa over the lines' share: it lands on the last row
    d.hdr.ETRate = 2;
    d.hdr.ETVal = 2.39;
    const long sp = saved(d);
    // Shared by the lines' duty, 100 and 30: soap 119.61 × 100 / 130 = 92.0077, 92.01 to the
    // paisa; oil takes 119.61 − 92.01 = 27.6.
    EXPECT_DOUBLE_EQ(Num(QStringLiteral("SELECT ExAmt FROM EX1 WHERE ExTrnId = ? AND ExPrdId = 1"), {sp}), 92.01);
    EXPECT_DOUBLE_EQ(Num(QStringLiteral("SELECT ExAmt FROM EX1 WHERE ExTrnId = ? AND ExPrdId = 2"), {sp}), 27.6);
    // The assessable 1196 splits the same way: 1196 × 100 / 130 = 920 and 1196 × 30 / 130 = 276.
    EXPECT_DOUBLE_EQ(Num(QStringLiteral("SELECT AssVal FROM EX1 WHERE ExTrnId = ? AND ExPrdId = 1"), {sp}), 920);
    EXPECT_DOUBLE_EQ(Num(QStringLiteral("SELECT AssVal FROM EX1 WHERE ExTrnId = ? AND ExPrdId = 2"), {sp}), 276);
    EXPECT_NEAR(Num(QStringLiteral("SELECT SUM(ExAmt) FROM EX1 WHERE ExTrnId = ?"), {sp}), 119.61, 1e-9);
    // The bill's cess is shared by the lines' duty (100 and 30), the rest on the last row.
    EXPECT_NEAR(Num(QStringLiteral("SELECT ETAmt FROM EX1 WHERE ExTrnId = ? AND ExPrdId = 1"), {sp}), 1.84, 1e-9);
    EXPECT_NEAR(Num(QStringLiteral("SELECT SUM(ETAmt) FROM EX1 WHERE ExTrnId = ?"), {sp}), 2.39, 1e-9);
}

// Turning stock update off on an edit removes the movement; turning it on again writes one.
TEST_F(SaleSave, DontUpdateStockOnEditDropsTheStockMovement)
{
    LinkDef(1, 165, 170);
    const long sp = saved(Bill(kRavi, {{kSoap, 10, 50}}));
    SaleDoc d = edited(sp, Bill(kRavi, {{kSoap, 10, 50}}));
    // UpStk '2' turns stock update off for this edit.
    d.hdr.UpStk = QStringLiteral("2");
    const SaleSaveOutcome o = Save(d);
    ASSERT_EQ(o.status, SaleSaveStatus::Saved);
    // The stock head and lines are deleted, and every reference to the head is zeroed: the
    // cross-reference's engine key, the base's SF1Id and the returned rows.
    EXPECT_EQ(Count("SF1"), 0);
    EXPECT_EQ(Count("SF2"), 0);
    EXPECT_EQ(str(QStringLiteral("SELECT UpStk FROM SP")), QStringLiteral("2"));
    EXPECT_EQ(Num(QStringLiteral("SELECT EngnFrTrnId FROM MdlsDefM WHERE EngnId = 2")), 0);
    EXPECT_EQ(Num(QStringLiteral("SELECT SF1Id FROM LnkNew1")), 0);
    EXPECT_EQ(o.rows.sf1Id, 0);
    // Ticked again off: a movement is written anew.
    d.hdr.UpStk = QStringLiteral("1");
    saved(d);
    EXPECT_EQ(Count("SF2"), 1);
    // The stock cross-reference points to the new head again.
    EXPECT_EQ(Num(QStringLiteral("SELECT EngnFrTrnId FROM MdlsDefM WHERE EngnId = 2")), Num(QStringLiteral("SELECT SF1Id FROM SF1")));
}

// A document number that was taken in the meantime moves to the next free one.
TEST_F(SaleSave, ANumberTakenMeanwhileIsSavedUnderTheNextFreeNumberOfItsPrefix)
{
    // Prefix 'a', number 1.
    const SaleDoc d = Bill(kRavi, {{kSoap, 1, 50}}, QStringLiteral("a"), 1);
    // Another instance saves number 1 of " A " after this one proposed it.
    cn.trn->Execute(QStringLiteral("INSERT INTO SP (NewId, OldId, DocId, DocPref, DocNo) VALUES (1, 1, 165, ' A ', 1)"));
    // The clash is found though the two prefixes differ in case and spaces.
    const SaleSaveOutcome o = Save(d);
    ASSERT_EQ(o.status, SaleSaveStatus::Saved);
    // The renumbering is silent: no box is shown.
    EXPECT_TRUE(boxes.Shown().empty());
    // Number 2 reaches each row written: header, stock head, voucher, excise row and the party's
    // open item.
    EXPECT_EQ(o.docNo, 2);
    EXPECT_EQ(Num(QStringLiteral("SELECT DocNo FROM SP WHERE SPId = ?"), {o.spId}), 2);
    EXPECT_EQ(Num(QStringLiteral("SELECT DocNo FROM SF1")), 2);
    EXPECT_EQ(Num(QStringLiteral("SELECT DocNo FROM File1")), 2);
    EXPECT_EQ(Num(QStringLiteral("SELECT ExDocNo FROM EX1")), 2);
    EXPECT_EQ(Num(QStringLiteral("SELECT DocNo FROM AgA1 WHERE DocId = 165")), 2);
}

// The bill-wise settlement as the invoice is created, reduced, given a new consignee and moved to
// another party.
TEST_F(SaleSave, TheSettlementFollowsNewInvoicesReducedNetsChangedPartiesAndIsLeftAloneOtherwise)
{
    // New: Ravi's open credit of 300 (a journal on account) is settled first.
    save(journal(kRavi, "2", {{kCash, 300}}, QStringLiteral("J"), 1, 5));
    // 20 soap at 50 is a net of 1000; the open credit takes 300, leaving 700 open.
    const SaleDoc first = Bill(kRavi, {{kSoap, 20, 50}});
    const long sp = saved(first);
    EXPECT_EQ(Num(QStringLiteral("SELECT SUM(AdjAmt) FROM AgA2 WHERE DocId = 165")), 300);
    EXPECT_EQ(Num(QStringLiteral("SELECT DocAmt FROM AgA1 WHERE DocId = 165")), 700);

    // A journal settles 600 more against the invoice; the invoice's net
    // falls to 500, below the 600: the journal's settlement shrinks to it.
    save(journal(kRavi, "2", {{kCash, 600}}, QStringLiteral("J"), 2, 20));
    // Document 69 is the journal; its 600 settles against the invoice's open 700.
    EXPECT_EQ(Num(QStringLiteral("SELECT SUM(AdjAmt) FROM AgA2 WHERE DocId = 69")), 600);
    // Edited down to 10 soap: net 500.
    saved(edited(sp, Bill(kRavi, {{kSoap, 10, 50}})));
    // The journal's settlement shrinks to 500, the whole new net.
    EXPECT_EQ(Num(QStringLiteral("SELECT SUM(AdjAmt) FROM AgA2 WHERE DocId = 69")), 500);

    // The consignee alone changed: the settlement stays as it is.
    auto settlement = [&] {
        QStringList rows;
        db::Recordset rs = trn().Query(QStringLiteral("SELECT AgA1Id, ActId, DocAmt FROM AgA1 UNION ALL "
                                                      "SELECT AgA2Id, AgA1Id, AdjAmt FROM AgA2 ORDER BY 1, 2"));
        while (rs.next()) rows << rs.Field(0).toString() + QLatin1Char('/') + rs.Field(1).toString() + QLatin1Char('/') + rs.Field(2).toString();
        return rows;
    };
    const QStringList kept = settlement();
    SaleDoc cngee = edited(sp, Bill(kRavi, {{kSoap, 10, 50}}));
    // Only the consignee differs from the saved invoice.
    cngee.hdr.CNTId = kMohan;
    saved(cngee);
    EXPECT_EQ(settlement(), kept);

    // Another party: Ravi's settlement of the invoice is undone, Mohan's begins.
    saved(edited(sp, Bill(kMohan, {{kSoap, 10, 50}})));
    // Nothing of the invoice remains under Ravi, and no adjustment hangs on its open items.
    EXPECT_EQ(Count("AgA1", QStringLiteral("DocId = 165 AND ActId = ?"), {kRavi}), 0);
    EXPECT_EQ(Count("AgA2", QStringLiteral("DocId = 165 AND ActId = ?"), {kRavi}), 0);
    EXPECT_EQ(Count("AgA2", QStringLiteral("AgA1Id IN (SELECT AgA1Id FROM AgA1 WHERE DocId = 165)")), 0);
    // Mohan's open item is the whole net, nothing settled yet.
    EXPECT_EQ(Num(QStringLiteral("SELECT DocAmt FROM AgA1 WHERE DocId = 165 AND ActId = ?"), {kMohan}), 500);
    // Ravi's two journal credits are open again: 300 + 600 = 900.
    EXPECT_EQ(Num(QStringLiteral("SELECT SUM(DocAmt) FROM AgA1 WHERE DocId = 69 AND ActId = ?"), {kRavi}), 900);

    // A cash party is not settled bill by bill.
    saved(Bill(kCash, {{kSoap, 1, 50}}, QStringLiteral("C")));
    // No open item is written for the cash party.
    EXPECT_EQ(Count("AgA1", QStringLiteral("ActId = ?"), {kCash}), 0);
}

// Companion mode '3' writes an issue of the materials and a receipt of the goods sold, and keeps
// them in step with later saves.
TEST_F(SaleSave, CompanionDocumentsIssueTheBillOfMaterialsAndReceiveTheSoldGoods)
{
    // Soap's bill of materials from the year start: 4 soap from 2 oil and 6 wax.
    Bom(kSoap, 4, Ctx().OldFrDt, {{kOil, 2}, {kWax, 6}});
    const long sp = saved(Bill(kRavi, {{kSoap, 10, 50}}), QStringLiteral("3"));
    const SaleRows r = ReadSaleRows(trn(), sp, 165);
    ASSERT_GT(r.issue.spId, 0);
    ASSERT_GT(r.receipt.spId, 0);
    // The issue is number 1 of document 179 under prefix 'Auto'; the receipt is number 1 of
    // document 180.
    EXPECT_EQ(Count("SP", QStringLiteral("SPId = ? AND DocId = 179 AND DocPref = 'Auto' AND DocNo = 1 AND SttsId = '' AND Act2Id = 2"),
                    {r.issue.spId}),
              1);
    EXPECT_EQ(Count("SP", QStringLiteral("SPId = ? AND DocId = 180 AND DocNo = 1 AND Act2Id = 0"), {r.receipt.spId}), 1);
    // Each companion is checked in its detail, stock and PSF lines; each table names its head by a
    // different column.
    for (const char* table : {"SPDet", "SF2", "PSF2"}) {
        SCOPED_TRACE(table);
        const QString head = QString::fromLatin1(table) == QLatin1String("SPDet") ? QStringLiteral("SPId")
                             : QString::fromLatin1(table) == QLatin1String("SF2") ? QStringLiteral("SF1Id")
                                                                                    : QStringLiteral("PSF1Id");
        // Quantity of a product under one head of the current table.
        auto qty = [&](long headId, long prd) {
            return Num(QStringLiteral("SELECT Qty FROM %1 WHERE %2 = ? AND PrdId = ?").arg(QString::fromLatin1(table), head), {headId, prd});
        };
        const long issueHead = head == QLatin1String("SPId") ? r.issue.spId : head == QLatin1String("SF1Id") ? r.issue.sf1Id : r.issue.psf1Id;
        const long rcptHead = head == QLatin1String("SPId") ? r.receipt.spId : head == QLatin1String("SF1Id") ? r.receipt.sf1Id : r.receipt.psf1Id;
        // 10 soap need 10 × 2 / 4 = 5 oil and 10 × 6 / 4 = 15 wax; the receipt takes in the 10
        // soap sold.
        EXPECT_DOUBLE_EQ(qty(issueHead, kOil), 5);
        EXPECT_DOUBLE_EQ(qty(issueHead, kWax), 15);
        EXPECT_DOUBLE_EQ(qty(rcptHead, kSoap), 10);
    }
    EXPECT_EQ(Count("SF1", QStringLiteral("SF1Id = ? AND DocId = 179 AND DocPrefix = 'Auto'"), {r.issue.sf1Id}), 1);
    EXPECT_EQ(Count("PSF1", QStringLiteral("PSF1Id = ? AND DocId = 180"), {r.receipt.psf1Id}), 1);
    // The issue's own cross-reference ties it to its PSF head under engine 3.
    EXPECT_EQ(Count("MdlsDefM", QStringLiteral("MdlFrTrnId = ? AND EngnId = 3 AND EngnFrTrnId = ?"), {r.issue.spId, r.issue.psf1Id}), 1);
    // Two System rows record the invoice as the source of its two companions.
    EXPECT_EQ(Count("System", QStringLiteral("ScrId = ? AND ScrDocId = 165 AND DstType = '1'"), {sp}), 2);

    // A second sale keeps its own companions; numbers run per document id.
    const long sp2 = saved(Bill(kRavi, {{kSoap, 4, 50}}, QStringLiteral("A"), 2), QStringLiteral("3"));
    const SaleRows r2 = ReadSaleRows(trn(), sp2, 165);
    // The second sale's issue is number 2 of document 179.
    EXPECT_EQ(Num(QStringLiteral("SELECT DocNo FROM SP WHERE SPId = ?"), {r2.issue.spId}), 2);
    // The first issue still holds its 5 oil.
    EXPECT_DOUBLE_EQ(Num(QStringLiteral("SELECT Qty FROM SPDet WHERE SPId = ? AND PrdId = ?"), {r.issue.spId, kOil}), 5);

    // Saved again with 20: the companions follow, in place.
    saved(edited(sp, Bill(kRavi, {{kSoap, 20, 50}})), QStringLiteral("3"));
    // The same issue key after the edit.
    EXPECT_EQ(ReadSaleRows(trn(), sp, 165).issue.spId, r.issue.spId);
    // Wax follows the new quantity: 20 × 6 / 4 = 30.
    EXPECT_DOUBLE_EQ(Num(QStringLiteral("SELECT Qty FROM SPDet WHERE SPId = ? AND PrdId = ?"), {r.issue.spId, kWax}), 30);
    // Still two lines: oil and wax are rewritten, not added.
    EXPECT_EQ(Count("SPDet", QStringLiteral("SPId = ?"), {r.issue.spId}), 2);
}

TEST_F(SaleSave, TheBillOfMaterialsInForceOnTheSaleDateAndTheCompanionModesDecideTheIssue)
{
    // Six months after the year start, where the second bill of materials takes effect.
    const QDate october = Ctx().OldFrDt.addMonths(6);
    Bom(kSoap, 1, Ctx().OldFrDt, {{kOil, 1}});
    Bom(kSoap, 1, october, {{kWax, 1}});
    // Each case: companion mode, the sale's day number, the expected issue and receipt counts, and
    // the product issued (0 for none).
    struct C { const char* mode; int dayNo; int issues, receipts; long input; };
    // Sixteen days before the change the oil bill applies, on the day of the change the wax bill;
    // mode '2' writes the issue alone, and '1', '0' and empty write neither.
    const C cases[] = {{"3", static_cast<int>(Ctx().OldFrDt.daysTo(october)) - 16, 1, 1, kOil},
                       {"3", static_cast<int>(Ctx().OldFrDt.daysTo(october)), 1, 1, kWax},
                       {"2", 10, 1, 0, kOil},
                       {"1", 10, 0, 0, 0},
                       {"0", 10, 0, 0, 0},
                       {"", 10, 0, 0, 0}};
    // Each sale gets its own number under prefix 'M'.
    long long no = 0;
    for (const C& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode '" << c.mode << "' day " << c.dayNo);
        const long sp = saved(Bill(kRavi, {{kSoap, 7, 50}}, QStringLiteral("M"), ++no, c.dayNo), QString::fromLatin1(c.mode));
        const SaleRows r = ReadSaleRows(trn(), sp, 165);
        EXPECT_EQ(r.issue.spId > 0 ? 1 : 0, c.issues);
        EXPECT_EQ(r.receipt.spId > 0 ? 1 : 0, c.receipts);
        if (c.input) {
            // Both bills make 1 from 1, so 7 soap issue 7 of the input.
            EXPECT_DOUBLE_EQ(Num(QStringLiteral("SELECT Qty FROM SPDet WHERE SPId = ? AND PrdId = ?"), {r.issue.spId, c.input}), 7);
        }
    }
    // A product without a bill of materials issues nothing, but is received.
    const long sp = saved(Bill(kRavi, {{kOil, 3, 200}}, QStringLiteral("N")), QStringLiteral("3"));
    const SaleRows r = ReadSaleRows(trn(), sp, 165);
    EXPECT_EQ(Count("SPDet", QStringLiteral("SPId = ?"), {r.issue.spId}), 0);
    // The receipt takes in the oil sold.
    EXPECT_EQ(Count("SPDet", QStringLiteral("SPId = ?"), {r.receipt.spId}), 1);
}

TEST_F(SaleSave, AnEditedSaleGetsAMissingCompanionAndStopsOnlyWhenItsCompanionWasDeleted)
{
    // 2 soap from 1 wax.
    Bom(kSoap, 2, Ctx().OldFrDt, {{kWax, 1}});
    // Saved before the company asked for companions: an edit writes them.
    const long sp = saved(Bill(kRavi, {{kSoap, 4, 50}}));
    saved(edited(sp, Bill(kRavi, {{kSoap, 4, 50}})), QStringLiteral("3"));
    SaleRows r = ReadSaleRows(trn(), sp, 165);
    ASSERT_GT(r.issue.spId, 0);
    ASSERT_GT(r.receipt.spId, 0);
    // 4 soap need 4 × 1 / 2 = 2 wax.
    EXPECT_DOUBLE_EQ(Num(QStringLiteral("SELECT Qty FROM SPDet WHERE SPId = ?"), {r.issue.spId}), 2);

    // Another user deleted the receipt document: the edit stops, nothing changes.
    cn.trn->Execute(QStringLiteral("DELETE FROM SP WHERE SPId = ?"), {r.receipt.spId});
    boxes.Clear();
    const SaleSaveOutcome o = Save(edited(sp, Bill(kRavi, {{kSoap, 9, 50}})), QStringLiteral("3"));
    // Vanished with one exclamation box; the invoice and its issue keep their old quantities, 4
    // and 2.
    EXPECT_EQ(o.status, SaleSaveStatus::Vanished);
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Last()->text, QStringLiteral("Can't save. Somebody else has deleted this record."));
    EXPECT_EQ(boxes.Last()->icon(), vb::Exclamation);
    EXPECT_DOUBLE_EQ(Num(QStringLiteral("SELECT Qty FROM SPDet WHERE SPId = ?"), {sp}), 4);
    EXPECT_DOUBLE_EQ(Num(QStringLiteral("SELECT Qty FROM SPDet WHERE SPId = ?"), {r.issue.spId}), 2);

    // A bill of materials that makes nothing stops the save, naming its product.
    Ctx().cnMst2->Execute(QStringLiteral("UPDATE BOM1 SET OpQty = 0"));
    boxes.Clear();
    // A new sale under mode '2' fails with one box naming Soap, and nothing is written under
    // prefix 'Z'.
    EXPECT_EQ(Save(Bill(kRavi, {{kSoap, 1, 50}}, QStringLiteral("Z")), QStringLiteral("2")).status, SaleSaveStatus::Failed);
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_TRUE(boxes.Last()->text.contains(QStringLiteral("Soap"))) << boxes.Last()->text.toStdString();
    EXPECT_EQ(Count("SP", QStringLiteral("DocPref = 'Z'")), 0);
}

// A save that fails part-way leaves no row and no open transaction, and the next attempt succeeds.
TEST_F(SaleSave, AFailedSaveRollsBackSaysSoAndARetryAddsRowsAfresh)
{
    LinkDef(1, 165, 170);
    const SaleDoc d = Bill(kRavi, {{kSoap, 2, 50, 10}, {kOil, 1, 200}});
    struct F { const char* why; QString trigger; };
    // The first trigger aborts the excise insert; the second rolls the whole transaction back from
    // the voucher's credit line.
    const F failures[] = {
        {"a statement fails", QStringLiteral("CREATE TEMP TRIGGER boom BEFORE INSERT ON EX1 BEGIN SELECT RAISE(ABORT, 'disk on fire'); END")},
        // The database ends the transaction itself: reported, not silent.
        {"no transaction active", QStringLiteral("CREATE TEMP TRIGGER boom AFTER INSERT ON File2 BEGIN SELECT RAISE(ROLLBACK, 'gone'); END")},
    };
    for (const F& f : failures) {
        SCOPED_TRACE(f.why);
        trn().Execute(f.trigger);
        boxes.Clear();
        const SaleSaveOutcome o = Save(d);
        // Dropped before the checks, so the next round and the final save see only their own
        // trigger.
        trn().Execute(QStringLiteral("DROP TRIGGER boom"));
        EXPECT_EQ(o.status, SaleSaveStatus::Failed);
        ASSERT_EQ(boxes.Shown().size(), 1u);
        // The box quotes the database's error after "(Saving): " and ends by asking to save again
        // later.
        EXPECT_TRUE(boxes.Last()->text.startsWith(QStringLiteral("(Saving): "))) << boxes.Last()->text.toStdString();
        EXPECT_TRUE(boxes.Last()->text.endsWith(QStringLiteral("\r\rPlease save this bill after some time.")));
        EXPECT_EQ(boxes.Last()->title, QStringLiteral("Informative message"));
        EXPECT_FALSE(trn().InTrans());
        // None of the eleven tables keeps a row.
        for (const char* t : {"SP", "SPDet", "SF1", "SF2", "EX1", "File1", "File2", "MdlsDefM", "LnkNew1", "LnkNew2", "AgA1"})
            EXPECT_EQ(Count(t), 0) << t;
    }
    // Saved at last: every row once, under the first keys.
    const SaleSaveOutcome o = Save(d);
    ASSERT_EQ(o.status, SaleSaveStatus::Saved);
    // The keys start at 1: the failed attempts left none taken.
    EXPECT_EQ(o.spId, 1);
    EXPECT_EQ(o.rows.file1Id, 1);
    // Two products give two excise rows; the voucher and stock give two cross-references.
    EXPECT_EQ(Count("EX1"), 2);
    EXPECT_EQ(Count("MdlsDefM"), 2);

    // A masters read that fails stops the save before anything is written.
    Ctx().cnMst2->Execute(QStringLiteral("ALTER TABLE AgQDef RENAME TO AgQDefGone"));
    boxes.Clear();
    EXPECT_EQ(Save(Bill(kRavi, {{kSoap, 1, 50}}, QStringLiteral("B"))).status, SaleSaveStatus::Failed);
    // Renamed back before the checks, so the masters are whole for what follows.
    Ctx().cnMst2->Execute(QStringLiteral("ALTER TABLE AgQDefGone RENAME TO AgQDef"));
    ASSERT_EQ(boxes.Shown().size(), 1u);
    // The box names the table that could not be read.
    EXPECT_TRUE(boxes.Last()->text.contains(QStringLiteral("AgQDef"))) << boxes.Last()->text.toStdString();
    EXPECT_EQ(Count("SP", QStringLiteral("DocPref = 'B'")), 0);

    // Another user deleted the invoice: its edit saves nothing.
    cn.trn->Execute(QStringLiteral("DELETE FROM SP"));
    boxes.Clear();
    // The edit reports Vanished and writes nothing back.
    EXPECT_EQ(Save(edited(o.spId, d)).status, SaleSaveStatus::Vanished);
    EXPECT_EQ(boxes.Last()->text, QStringLiteral("Can't save. Somebody else has deleted this record."));
    EXPECT_EQ(Count("SP"), 0);
}

namespace {

// Two delivery challans offered as bases (LnkNew1 1 and 2 under definition 5).
void challans()
{
    // Both challans are written straight to the transactions connection.
    db::Connection& trn = *Ctx().cnTrn;
    // Each challan's number is its id and its document key is 100 + id, so 101 and 102; each is
    // document 164, prefix 'DC', amount 100, for party 41.
    for (long id : {1L, 2L}) {
        trn.Execute(QStringLiteral("INSERT INTO LnkNew1 (LnkNew1Id, NewId, OldId, AgQDefId, DocType, TrnId, DocId, DocPref, DocNo, DocDate, "
                                     "ActId, DocAmt) VALUES (?, 1, 1, 5, '1', ?, 164, 'DC', ?, ?, 41, 100)"),
                      {static_cast<long long>(id), static_cast<long long>(100 + id), static_cast<long long>(id), Ctx().OldFrDt});
        trn.Execute(QStringLiteral("INSERT INTO LnkNew2 (LnkNew1Id, SrNo, PrdId, Qty) VALUES (?, 1, 1, 50), (?, 2, 2, 50)"),
                      {static_cast<long long>(id), static_cast<long long>(id)});
    }
}

} // namespace

TEST_F(SaleSave, AnInvoiceMadeFromTwoBasesRecordsEachBaseOnceAndEachLineUnderItsBase)
{
    challans();
    // Soap 5, oil 6 and oil 7; the first and last come from challan 1, the middle from challan 2.
    SaleDoc d = Bill(kRavi, {{kSoap, 5, 50}, {kOil, 6, 200}, {kOil, 7, 200}});
    // Status '2' and definition 5 go with the base keys on the lines below.
    d.hdr.SttsId = QStringLiteral("2");
    d.AgQDefId = 5;
    d.lines[0].LnkNew1Id = 1;
    d.lines[1].LnkNew1Id = 2;
    d.lines[2].LnkNew1Id = 1;
    const long sp = saved(d);
    // One LnkTrn1 head for the invoice, and one LnkTrn2 row for each distinct base, two, though
    // three lines name them.
    EXPECT_EQ(Count("LnkTrn1", QStringLiteral("TrnId = ? AND AgQDefId = 5 AND DocType = '1'"), {sp}), 1);
    EXPECT_EQ(Count("LnkTrn2"), 2);
    EXPECT_EQ(Count("LnkTrn2", QStringLiteral("TrnId = 101 AND DocId = 164 AND DocPref = 'DC' AND AgQDefId = 5")), 1);
    // Challan 101's lines: soap 5 + oil 7 = 12.
    EXPECT_EQ(Num(QStringLiteral("SELECT SUM(LnkTrn3.Qty) FROM LnkTrn3, LnkTrn2 WHERE LnkTrn3.LnkTrn2Id = LnkTrn2.LnkTrn2Id "
                                 "AND LnkTrn2.TrnId = 101")),
              12);
    EXPECT_EQ(Num(QStringLiteral("SELECT SrNo FROM LnkTrn3 WHERE Qty = 7")), 3);
    // The rows read back name that same head.
    EXPECT_EQ(ReadSaleRows(trn(), sp, 165).lnkTrn1Id, Num(QStringLiteral("SELECT LnkTrn1Id FROM LnkTrn1")));

    // A line whose base is gone: nothing is saved.
    d.lines[1].LnkNew1Id = 9;
    // Number 2, for a second new invoice.
    d.hdr.DocNo = 2;
    boxes.Clear();
    // One Save Error box; the first save's invoice and its two LnkTrn2 rows are all that remain.
    EXPECT_EQ(Save(d).status, SaleSaveStatus::Failed);
    EXPECT_EQ(boxes.Last()->text, QStringLiteral("Can't Save. Some problem occured while saving."));
    EXPECT_EQ(boxes.Last()->title, QStringLiteral("Save Error"));
    EXPECT_EQ(Count("SP"), 1);
    EXPECT_EQ(Count("LnkTrn2"), 2);
}

TEST_F(SaleSave, WithTwoLinkStepsALineCarriesItsSerialInTheBaseOfItsBase)
{
    challans();
    // Challan 101 was itself made from an order (family "2", key 500) whose soap is its line 3.
    trn().Execute(QStringLiteral("INSERT INTO LnkTrn1 (LnkTrn1Id, TrnId, DocType, DocDate) VALUES (1, 101, '1', ?)"), {Ctx().OldFrDt});
    // The challan's own link row: base 500 of family '2' under definition 7.
    trn().Execute(QStringLiteral("INSERT INTO LnkTrn2 (LnkTrn2Id, LnkTrn1Id, AgQDefId, DocType, TrnId) VALUES (1, 1, 7, '2', 500)"));
    trn().Execute(QStringLiteral("INSERT INTO LnkTrn3 (LnkTrn2Id, LnkTrn1Id, PrdId, Qty) VALUES (1, 1, 1, 50)"));
    trn().Execute(QStringLiteral("INSERT INTO LnkNew1 (LnkNew1Id, NewId, OldId, AgQDefId, DocType, TrnId) VALUES (10, 1, 1, 7, '2', 500)"));
    trn().Execute(QStringLiteral("INSERT INTO LnkNew2 (LnkNew1Id, SrNo, PrdId, Qty) VALUES (10, 2, 2, 9), (10, 3, 1, 50)"));
    EXPECT_EQ(GetBaseSrNo(trn(), 1, kSoap, 101, QStringLiteral("1")), 0);
    EXPECT_EQ(GetBaseSrNo(trn(), 2, kSoap, 101, QStringLiteral("1")), 3);
    EXPECT_EQ(GetBaseSrNo(trn(), 2, kOil, 101, QStringLiteral("1")), 0);   // no consumed line of oil
    EXPECT_EQ(GetBaseSrNo(trn(), 2, kSoap, 102, QStringLiteral("1")), 0);  // a base not made from links
    // Two steps find the order's base key 10; one step finds none.
    EXPECT_EQ(GetBaseLnkId(trn(), 2, 101, QStringLiteral("1")), 10);
    EXPECT_EQ(GetBaseLnkId(trn(), 1, 101, QStringLiteral("1")), 0);

    // The company asks for two link steps on sales, document 165 of type '1'.
    Ctx().cnCompSet->Execute(QStringLiteral("INSERT INTO LinkStepSN (NewId, DocId, DocType, Steps) VALUES (1, 165, '1', 2)"));
    SaleDoc d = Bill(kRavi, {{kSoap, 5, 50}});
    d.hdr.SttsId = QStringLiteral("2");
    d.lines[0].LnkNew1Id = 1;
    d.lines[0].PrdExt4 = QStringLiteral("1");
    const long sp = saved(d);
    // PrdExt4 entered as '1' is saved as 3, soap's line in the order behind challan 101.
    EXPECT_EQ(str(QStringLiteral("SELECT PrdExt4 FROM SPDet WHERE SPId = ?"), {sp}), QStringLiteral("3"));
}

// Deleting an invoice removes what it wrote, leaves a linked journal and another invoice alone,
// and reopens the settlement.
TEST_F(SaleSave, DeletingAnInvoiceRemovesEverythingItProducedAndUndoesItsSettlement)
{
    // 1 soap from 1 wax, so mode '3' writes an issue and a receipt.
    Bom(kSoap, 1, Ctx().OldFrDt, {{kWax, 1}});
    LinkDef(1, 165, 170);
    challans();
    SaleDoc linked = Bill(kRavi, {{kSoap, 10, 50}});
    linked.hdr.SttsId = QStringLiteral("2");
    linked.lines[0].LnkNew1Id = 1;
    const long sp = saved(linked, QStringLiteral("3"));
    // A second invoice, number 2, with its own companions.
    const long other = saved(Bill(kRavi, {{kSoap, 2, 50}}, QStringLiteral("A"), 2), QStringLiteral("3"));
    save(journal(kRavi, "2", {{kCash, 300}}, QStringLiteral("J"), 1, 20));   // settles 300 of the first
    ASSERT_EQ(Num(QStringLiteral("SELECT SUM(AdjAmt) FROM AgA2 WHERE DocId = 69")), 300);
    // A journal tied to the bill through a cross-reference row of its own, read first.
    const double journalId = Num(QStringLiteral("SELECT File1Id FROM File1 WHERE DocId = '69'"));
    // The existing cross-references move up by 100 so key 1 is free for the journal's row.
    trn().Execute(QStringLiteral("UPDATE MdlsDefM SET MdlDefMId = MdlDefMId + 100"));
    // The extra row ties the invoice, module 19 engine 1, to the journal, as its voucher's row
    // does.
    trn().Execute(QStringLiteral("INSERT INTO MdlsDefM (MdlDefMId, MdlId, EngnId, MdlFrTrnId, EngnFrTrnId) VALUES (1, 19, 1, ?, ?)"),
                  {sp, journalId});
    const SaleRows r = ReadSaleRows(trn(), sp, 165);
    // The journal is not the invoice's own voucher.
    ASSERT_NE(r.file1Id, static_cast<long>(journalId));
    const SaleRows kept = ReadSaleRows(trn(), other, 165);

    // Returns true, with no box.
    ASSERT_TRUE(DeleteSale(SharedTradeConnections(), sp, Rules()));
    EXPECT_TRUE(boxes.Shown().empty());
    // The invoice, its issue and receipt, their details, stock and PSF lines, System rows,
    // cross-references other than key 1, excise row, voucher, base offer and link rows are all
    // gone.
    EXPECT_EQ(Count("SP", QStringLiteral("SPId IN (?, ?, ?)"), {sp, r.issue.spId, r.receipt.spId}), 0);
    EXPECT_EQ(Count("SPDet", QStringLiteral("SPId IN (?, ?, ?)"), {sp, r.issue.spId, r.receipt.spId}), 0);
    EXPECT_EQ(Count("SF1", QStringLiteral("SF1Id IN (?, ?, ?)"), {r.sf1Id, r.issue.sf1Id, r.receipt.sf1Id}), 0);
    EXPECT_EQ(Count("PSF2", QStringLiteral("PSF1Id IN (?, ?)"), {r.issue.psf1Id, r.receipt.psf1Id}), 0);
    EXPECT_EQ(Count("System", QStringLiteral("ScrId = ?"), {sp}), 0);
    EXPECT_EQ(Count("MdlsDefM", QStringLiteral("MdlFrTrnId IN (?, ?, ?) AND MdlDefMId > 1"), {sp, r.issue.spId, r.receipt.spId}), 0);
    EXPECT_EQ(Count("EX1", QStringLiteral("ExTrnId = ?"), {sp}), 0);
    EXPECT_EQ(Count("File1", QStringLiteral("File1Id = ?"), {r.file1Id}), 0);
    EXPECT_EQ(Count("LnkNew1", QStringLiteral("TrnId = ?"), {sp}), 0);
    EXPECT_EQ(Count("LnkTrn1"), 0);
    EXPECT_EQ(Count("LnkTrn3"), 0);
    // The journal stays, with its 300 open again on account.
    EXPECT_EQ(Count("File1", QStringLiteral("File1Id = ?"), {journalId}), 1);
    // The invoice's open item and the journal's adjustment are removed; the journal's 300 stands
    // as its own open item again.
    EXPECT_EQ(Count("AgA1", QStringLiteral("DocId = 165 AND DocNo = 1")), 0);
    EXPECT_EQ(Count("AgA2", QStringLiteral("DocId = 69")), 0);
    EXPECT_EQ(Num(QStringLiteral("SELECT DocAmt FROM AgA1 WHERE DocId = 69")), 300);
    // The other sale and its companions are untouched.
    EXPECT_EQ(ReadSaleRows(trn(), other, 165).issue.spId, kept.issue.spId);
    EXPECT_EQ(Count("SPDet", QStringLiteral("SPId IN (?, ?, ?)"), {other, kept.issue.spId, kept.receipt.spId}), 3);
}

TEST_F(SaleSave, ABillUsedAsABaseIsDeletedOnlyWhenNoLinkDefinitionForbidsItAndAFailingDeleteRollsBack)
{
    struct C { const char* baseEdit; bool deleted; };
    // baseEdit '1' and '4' refuse the delete of a consumed base, '2' allows it.
    const C cases[] = {{"1", false}, {"4", false}, {"2", true}};
    long long no = 0;
    for (const C& c : cases) {
        SCOPED_TRACE(c.baseEdit);
        // The definitions are rebuilt each round: 1 from 165 to 164 with '0', 2 from 165 to 170
        // with the case's value.
        Ctx().cnMst2->Execute(QStringLiteral("DELETE FROM AgQDef"));
        LinkDef(1, 165, 164, "0");
        LinkDef(2, 165, 170, c.baseEdit);
        const long sp = saved(Bill(kRavi, {{kSoap, 1, 50}}, QStringLiteral("L"), ++no));
        // A later document consumed it under the first definition.
        trn().Execute(QStringLiteral("INSERT INTO LnkTrn2 (LnkTrn1Id, AgQDefId, DocType, TrnId) VALUES (99, 1, '1', ?)"), {sp});
        // LastInsertRowId is the LnkTrn2 key written just above.
        trn().Execute(QStringLiteral("INSERT INTO LnkTrn3 (LnkTrn2Id, LnkTrn1Id, PrdId, Qty) VALUES (?, 99, 1, 1)"),
                      {static_cast<long long>(trn().LastInsertRowId())});
        boxes.Clear();
        // The answer follows definition 2's value though the consumption is under definition 1.
        const bool allowed = CheckDelLink(SharedTradeConnections(), sp, 165);
        EXPECT_EQ(allowed, c.deleted);
        if (!allowed) {
            EXPECT_EQ(boxes.Last()->text, QStringLiteral("In Link defination it is defined that it can not be Deleted."));
            EXPECT_EQ(boxes.Last()->title, QStringLiteral("Validation Message"));
            EXPECT_EQ(boxes.Last()->icon(), vb::Critical);
            // A refused bill stays; the next round starts with new definitions.
            continue;
        }
        ASSERT_TRUE(DeleteSale(SharedTradeConnections(), sp, Rules()));
        EXPECT_EQ(Count("LnkTrn2", QStringLiteral("TrnId = ?"), {sp}), 1);   // the later document's rows remain
    }
    // An unused bill may go whatever the definitions say.
    const long unused = saved(Bill(kRavi, {{kSoap, 1, 50}}, QStringLiteral("L"), ++no));
    EXPECT_TRUE(CheckDelLink(SharedTradeConnections(), unused, 165));

    // This trigger aborts the delete of the excise row.
    trn().Execute(QStringLiteral("CREATE TEMP TRIGGER boom BEFORE DELETE ON EX1 BEGIN SELECT RAISE(ABORT, 'locked drive'); END"));
    boxes.Clear();
    // False, with one box quoting the error after "(Deleting): ".
    EXPECT_FALSE(DeleteSale(SharedTradeConnections(), unused, Rules()));
    trn().Execute(QStringLiteral("DROP TRIGGER boom"));
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_TRUE(boxes.Last()->text.startsWith(QStringLiteral("(Deleting): locked drive")));
    // The invoice, its voucher and its open item are all still there.
    EXPECT_EQ(Count("SP", QStringLiteral("SPId = ?"), {unused}), 1);
    EXPECT_EQ(Count("File1", QStringLiteral("DocId = '165' AND DocNo = ?"), {no}), 1);
    EXPECT_EQ(Count("AgA1", QStringLiteral("DocId = 165 AND DocNo = ?"), {no}), 1);
}
