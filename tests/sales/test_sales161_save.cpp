// The excise invoice's (161) save on the sales save engine: its row set
// (freight, category, nature of removal, transport, description), no
// bill-wise step and no companions, its own voucher found by DocId "161",
// one excise row per product carrying its share of the bill's cess, and the
// rows of a removed product going while the others keep their keys.
#include "sales/SaleFixture.h"
#include "sales/SaleRead.h"

using namespace sales;

namespace {

class Sales161Save : public SaleTest {
protected:
    SaleDoc bill(const std::vector<SaleLineSpec>& lines, double cess, long long no = 1)
    {
        SaleDoc d = Bill(kRavi, lines, QStringLiteral("EX"), no);
        d.DocId = 161;
        SaleHeader& h = d.hdr;
        h.FreightType = QStringLiteral("1");
        h.FreightVal = 70;
        h.CatId = 2;
        h.NatRmvId = 3;
        h.DispThrough = h.TPTName = QStringLiteral("Road Lines");
        h.TermsDelevary = QStringLiteral("8401");
        h.ETRate = 2;
        h.ETVal = cess;
        // The bill's duty as the window charges it: the first line's rate on
        // the gross, in whole rupees.
        double gross = 0;
        for (SaleLine& l : d.lines) {
            l.PrdExt5 = QStringLiteral("desc %1").arg(l.SrNo);
            gross += l.Amount;
        }
        h.ExcRate = d.lines.front().ExRate;
        h.ExcVal = std::floor(gross * h.ExcRate / 100 + 0.5);
        return d;
    }
    SaleSaveOutcome save(const SaleDoc& d) { return SaveSale(SharedTradeConnections(), d, ExciseInvoiceRules(), vchr::AcceptProposal); }
    double cess(long sp) { return Num(QStringLiteral("SELECT SUM(ETAmt) FROM EX1 WHERE ExTrnId = ?"), {sp}); }
};

} // namespace

TEST_F(Sales161Save, ANewExciseInvoiceWritesItsRowsWithoutSettlementOrCompanions)
{
    LinkDef(1, 161, 170);
    const SaleDoc d = bill({{kSoap, 10, 100, 16}}, 32);
    const SaleSaveOutcome o = save(d);
    ASSERT_EQ(o.status, SaleSaveStatus::Saved) << boxes.Texts().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(boxes.Shown().empty());
    const long sp = o.spId;
    db::Recordset h = trn().Query(QStringLiteral("SELECT * FROM SP WHERE SPId = ?"), {sp});
    ASSERT_FALSE(h.eof());
    EXPECT_EQ(h["DocId"].toInt(), 161);
    EXPECT_EQ(h["FreightType"].toString(), QStringLiteral("1"));
    EXPECT_DOUBLE_EQ(h["FreightVal"].toDouble(), 70);
    EXPECT_EQ(h["CatId"].toInt(), 2);
    EXPECT_EQ(h["NatRmvId"].toInt(), 3);
    EXPECT_EQ(h["DispThrough"].toString(), QStringLiteral("Road Lines"));
    EXPECT_EQ(h["TPTName"].toString(), QStringLiteral("Road Lines"));
    EXPECT_EQ(h["TermsDelevary"].toString(), QStringLiteral("8401"));
    EXPECT_DOUBLE_EQ(h["AmtRct"].toDouble(), 0);
    h.Close();
    EXPECT_EQ(Count("SPDet", QStringLiteral("SPId = ? AND PrdExt5 = 'desc 1' AND ExRate = 16"), {sp}), 1);
    EXPECT_EQ(Count("SF1", QStringLiteral("SF1Id = ? AND DocId = 161"), {o.rows.sf1Id}), 1);
    EXPECT_EQ(Count("SF2", QStringLiteral("SF1Id = ? AND Qty = 10"), {o.rows.sf1Id}), 1);
    EXPECT_EQ(Count("EX1", QStringLiteral("ExTrnId = ? AND ExDocId = 165 AND DocType = 'SALE' AND ETRate = 2 AND ETAmt = 32 "
                                          "AND ExAmt = 160 AND AssVal = 1000 AND IsPay = '2'"),
                    {sp}),
              1);
    EXPECT_EQ(Count("File1", QStringLiteral("File1Id = ? AND DocId = '161' AND ActEffect = '1' AND DocAmt = ?"), {o.rows.file1Id, d.Net}), 1);
    EXPECT_EQ(Count("File2", QStringLiteral("File1Id = ? AND GrpId = 6 AND ActId = 2 AND ActEffect = '2'"), {o.rows.file1Id}), 1);
    EXPECT_EQ(Count("MdlsDefM", QStringLiteral("MdlFrTrnId = ?"), {sp}), 2);
    EXPECT_EQ(Count("LnkNew1", QStringLiteral("AgQDefId = 1 AND TrnId = ? AND DocId = 161"), {sp}), 1);
    // The party is bill-wise, but the excise invoice settles nothing; nor has it companions.
    EXPECT_EQ(Count("AgA1"), 0);
    EXPECT_EQ(Count("System"), 0);
    EXPECT_EQ(Count("SP"), 1);
}

TEST_F(Sales161Save, ExciseRowsShareTheBillsCessSumOneProductAndKeepTheirKeysWhenAnotherGoes)
{
    // Amounts 1,000.00, 400.00 and 200.00 (soap twice), the last two showing
    // 10 %: the bill charges its 16 % on the gross of 1,600.00, 256.00,
    // which its two excise rows share 192 : 64 at 16 %, and 8 of cess alike.
    SaleDoc d = bill({{kSoap, 10, 100, 16}, {kOil, 2, 200, 10}, {kSoap, 2, 100, 10}}, 8);
    ASSERT_DOUBLE_EQ(d.hdr.ExcVal, 256);
    const SaleSaveOutcome o = save(d);
    ASSERT_EQ(o.status, SaleSaveStatus::Saved);
    const long sp = o.spId;
    EXPECT_EQ(Count("EX1", QStringLiteral("ExTrnId = ?"), {sp}), 2);
    EXPECT_DOUBLE_EQ(Num(QStringLiteral("SELECT ExQty FROM EX1 WHERE ExPrdId = 1")), 12);
    EXPECT_EQ(Count("EX1", QStringLiteral("ExTrnId = ? AND ExRate = 16"), {sp}), 2);
    EXPECT_DOUBLE_EQ(Num(QStringLiteral("SELECT ExAmt FROM EX1 WHERE ExPrdId = 1")), 192);
    EXPECT_DOUBLE_EQ(Num(QStringLiteral("SELECT ExAmt FROM EX1 WHERE ExPrdId = 2")), 64);
    EXPECT_DOUBLE_EQ(Num(QStringLiteral("SELECT ETAmt FROM EX1 WHERE ExPrdId = 1")), 6);
    EXPECT_DOUBLE_EQ(Num(QStringLiteral("SELECT ETAmt FROM EX1 WHERE ExPrdId = 2")), 2);
    EXPECT_DOUBLE_EQ(cess(sp), 8);
    const double soapKey = Num(QStringLiteral("SELECT EX1Id FROM EX1 WHERE ExPrdId = 1"));
    const double soapSerial = Num(QStringLiteral("SELECT ExSrNo FROM EX1 WHERE ExPrdId = 1"));

    // A cess that does not divide evenly still adds up, the rest on the last row.
    SaleDoc thirds = bill({{kSoap, 1, 100, 10}, {kOil, 1, 100, 10}, {3, 1, 100, 10}}, 1, 2);
    mst().Execute(QStringLiteral("INSERT INTO PrdMst (PrdId, NewID, PrdName, PrdCode, PrdUnit1Id) VALUES (3, 1, 'Wax', 'W1', 1)"));
    const long sp2 = save(thirds).spId;
    EXPECT_DOUBLE_EQ(Num(QStringLiteral("SELECT ETAmt FROM EX1 WHERE ExTrnId = ? AND ExPrdId = 1"), {sp2}), 0.33);
    EXPECT_DOUBLE_EQ(Num(QStringLiteral("SELECT ETAmt FROM EX1 WHERE ExTrnId = ? AND ExPrdId = 3"), {sp2}), 0.34);
    EXPECT_NEAR(cess(sp2), 1, 1e-9);

    // Oil removed from the first invoice: its row goes, soap's keeps its key and serial.
    d = bill({{kSoap, 10, 100, 16}}, 3);
    d.SPId = sp;
    ASSERT_EQ(save(d).status, SaleSaveStatus::Saved);
    EXPECT_EQ(Count("EX1", QStringLiteral("ExTrnId = ?"), {sp}), 1);
    EXPECT_EQ(Num(QStringLiteral("SELECT EX1Id FROM EX1 WHERE ExTrnId = ?"), {sp}), soapKey);
    EXPECT_EQ(Num(QStringLiteral("SELECT ExSrNo FROM EX1 WHERE ExTrnId = ?"), {sp}), soapSerial);
    EXPECT_DOUBLE_EQ(cess(sp), 3);
}

TEST_F(Sales161Save, TheBillsOwnVoucherIsTheOneOfDocument161)
{
    const SaleSaveOutcome o = save(bill({{kSoap, 1, 100}}, 0));
    ASSERT_EQ(o.status, SaleSaveStatus::Saved);
    // A receipt tied to the bill by a cross-reference of the same module, entered before it.
    trn().Execute(QStringLiteral("INSERT INTO File1 (File1Id, NewId, OldId, DocId, DocAmt) VALUES (50, 1, 1, '67', 10)"));
    trn().Execute(QStringLiteral("INSERT INTO MdlsDefM (MdlDefMId, MdlId, EngnId, MdlFrTrnId, EngnFrTrnId) VALUES (0, 19, 1, ?, 50)"),
                  {static_cast<long long>(o.spId)});
    EXPECT_EQ(ReadSaleRows(trn(), o.spId, 161).file1Id, o.rows.file1Id);
    SaleDoc d = bill({{kSoap, 3, 100}}, 0);
    d.SPId = o.spId;
    ASSERT_EQ(save(d).status, SaleSaveStatus::Saved);
    EXPECT_DOUBLE_EQ(Num(QStringLiteral("SELECT DocAmt FROM File1 WHERE File1Id = 50")), 10);
    EXPECT_DOUBLE_EQ(Num(QStringLiteral("SELECT DocAmt FROM File1 WHERE File1Id = ?"), {o.rows.file1Id}), d.Net);
}

TEST_F(Sales161Save, AFailureOrALinkedLineWithoutItsBaseRollsEverythingBack)
{
    trn().Execute(QStringLiteral("CREATE TEMP TRIGGER boom BEFORE INSERT ON File2 BEGIN SELECT RAISE(ABORT, 'disk on fire'); END"));
    EXPECT_EQ(save(bill({{kSoap, 1, 100, 16}}, 0)).status, SaleSaveStatus::Failed);
    trn().Execute(QStringLiteral("DROP TRIGGER boom"));
    EXPECT_EQ(boxes.Last()->title, QStringLiteral("Informative message"));
    for (const char* t : {"SP", "SPDet", "SF1", "SF2", "EX1", "File1", "File2", "MdlsDefM"}) EXPECT_EQ(Count(t), 0) << t;

    SaleDoc d = bill({{kSoap, 1, 100}}, 0);
    d.hdr.SttsId = QStringLiteral("2");
    d.lines[0].LnkNew1Id = 9;   // typed by hand after a link load: no base row
    boxes.Clear();
    EXPECT_EQ(save(d).status, SaleSaveStatus::Failed);
    EXPECT_EQ(boxes.Last()->text, QStringLiteral("Can't Save. Some problem occured while saving."));
    EXPECT_EQ(boxes.Last()->title, QStringLiteral("Save Error"));
    EXPECT_EQ(Count("SP"), 0);
    EXPECT_EQ(Count("LnkTrn1"), 0);
}
