// Tax in force at a date, party and general rates, the excise credit at
// the start of a day, and the small document look-ups.
#include "StockFixture.h"
#include "sales/StockValue.h"
#include "sales/BillLookup.h"

#include <QFile>

namespace {

class RatesTest : public StockTest {
protected:
    // Adds a PrdTax row for NewId 1; a row holds either a percent rate or a fixed amount in
    // PrdTaxVal.
    void tax(long prd, int taxId, const QDate& date, double rate, double val)
    {
        mst->Execute(QStringLiteral("INSERT INTO PrdTax (NewId, PrdId, TaxId, PrdTaxDate, PrdTaxRate, PrdTaxVal) VALUES (1, ?, ?, ?, ?, ?)"),
                     {n(prd), taxId, date, rate, val});
    }
};

TEST_F(RatesTest, TaxInForceAtADate)
{
    tax(1, TaxVat, QDate(2024, 4, 1), 4, 0);
    tax(1, TaxVat, QDate(2024, 10, 1), 12.5, 0);
    tax(1, TaxExcise, QDate(2024, 4, 1), 0, 50);   // a fixed amount
    tax(2, TaxVat, QDate(2024, 4, 1), 5, 0);
    struct Case { long prd; int taxId; QDate date; double amount; int option; double want; };
    // The row in force is the latest dated on or before the date. Option 1 gives a rate and option
    // 2 an amount: 12.5 % of 400 = 50. The excise row's fixed 50 on an amount of 1000 comes out as
    // a rate of 50 / 1000 x 100 = 5.
    const std::vector<Case> cases = {
        {1, TaxVat, QDate(2024, 9, 15), 1000, 1, 4},
        {1, TaxVat, QDate(2024, 10, 15), 1000, 1, 12.5},
        {1, TaxVat, QDate(2024, 10, 1), 1000, 1, 12.5},    // the row's own date
        {1, TaxVat, QDate(2024, 3, 31), 1000, 1, 0},       // before every row
        {1, TaxVat, QDate(2024, 10, 15), 400, 2, 50},      // amount from a rate row
        {1, TaxExcise, QDate(2024, 5, 1), 1000, 1, 5},     // rate from an amount row
        {1, TaxExcise, QDate(2024, 5, 1), 0, 1, 0},        // ... no division by zero
        {1, TaxExcise, QDate(2024, 5, 1), 1000, 2, 50},
        {1, TaxCst, QDate(2024, 5, 1), 1000, 1, 0},        // no row of that tax
        {3, TaxVat, QDate(2024, 5, 1), 1000, 1, 0},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(GetPrdTax(c.prd, 1, c.date, c.amount, c.taxId, c.option), c.want)
            << c.prd << " tax " << c.taxId << " " << c.date.toString(Qt::ISODate).toStdString() << " option " << c.option;
    EXPECT_TRUE(boxes.Shown().empty());

    // Option 3 is refused with a validation box and 0, and company 2 has no rows, so it gets 0
    // without a box.
    EXPECT_EQ(GetPrdTax(1, 1, QDate(2024, 5, 1), 1000, TaxVat, 3), 0.0);
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].text, QStringLiteral("Value for 'RateVal' option is incorrect."));
    EXPECT_EQ(boxes.Shown()[0].title, QStringLiteral("Validation Message"));
    EXPECT_EQ(GetPrdTax(1, 2, QDate(2024, 5, 1), 1000, TaxVat, 1), 0.0);   // another company
}

TEST_F(RatesTest, PartyRateOverGeneralRate)
{
    // The last three arguments are the values that kinds 1, 2 and 3 read, so kind 4 has nothing
    // and gives 0. The rows with "1" and party 0 are general, and those with "2" and party 7
    // belong to party 7.
    rate(1, "1", 0, QDate(2024, 4, 1), 80, 100, 120);
    rate(1, "1", 0, QDate(2024, 7, 1), 85, 105, 125);
    rate(1, "1", 0, QDate(2024, 7, 1), 86, 106, 126);   // same date, larger key wins
    rate(1, "2", 7, QDate(2024, 4, 1), 70, 90, 0);
    rate(1, "2", 7, QDate(2024, 6, 1), 72, 92, 0);
    struct Case { QDate date; long party; int kind; double want; long partyAfter; };
    const std::vector<Case> cases = {
        {QDate(2024, 5, 15), 7, 2, 90, 7},    // the April party row
        {QDate(2024, 6, 1), 7, 1, 72, 7},
        {QDate(2024, 8, 1), 7, 2, 92, 7},     // the party's own rate beats a newer general one
        {QDate(2024, 8, 1), 8, 2, 106, 0},    // no own rows: general rate, party id set to 0
        {QDate(2024, 8, 1), 0, 3, 126, 0},
        {QDate(2024, 5, 1), 0, 1, 80, 0},
        {QDate(2024, 5, 1), 0, 4, 0, 0},
        {QDate(2024, 3, 1), 7, 2, 0, 0},      // nothing in force yet
    };
    // party is passed by reference and reset before each call. A party with no rows of its own, or
    // a date with nothing in force, comes back as 0. Party 7's own row, even an older one, beats a
    // newer general row.
    for (const Case& c : cases) {
        long party = c.party;
        EXPECT_DOUBLE_EQ(GetPrtyRate1(c.date, 1, party, c.kind), c.want) << c.date.toString(Qt::ISODate).toStdString();
        EXPECT_EQ(party, c.partyAfter);
        party = c.party;
        EXPECT_DOUBLE_EQ(GetPrtyRate(c.date, 1, party, c.kind), c.want);   // its own masters connection
        EXPECT_EQ(party, c.partyAfter);
    }
    long party = 0;
    EXPECT_EQ(GetPrtyRate(QDate(2024, 8, 1), 2, party, 2), 0.0);   // a product with neither

    // Pointing strMstDb at an absent file makes GetPrtyRate throw db::Error. No file is created,
    // which shows it opens the masters database from strMstDb.
    Ctx().strMstDb = file(QStringLiteral("M9.sdb"));
    EXPECT_THROW(GetPrtyRate(QDate(2024, 8, 1), 1, party, 2), db::Error);
    EXPECT_FALSE(QFile::exists(file(QStringLiteral("M9.sdb"))));
}

TEST_F(RatesTest, ExciseCreditAtTheStartOfADay)
{
    // Rows of document 170 add to the credit, and rows of 165 marked IsPay '1' take from it; 165
    // rows with '0' are ignored. Only rows from the opening date up to the day before count.
    // Without an opening row, counting starts at 1 April from 0, so the 2 April row gives -7.
    auto ex = [&](int docId, const QDate& date, double exAmt, double etAmt, const char* isPay) {
        trn->Execute(QStringLiteral("INSERT INTO EX1 (ExDocId, ExDocDate, ExAmt, ETAmt, IsPay) VALUES (?, ?, ?, ?, ?)"),
                     {docId, date, exAmt, etAmt, isPay});
    };
    ex(165, QDate(2024, 4, 10), 100, 2, "1");
    ex(165, QDate(2024, 4, 10), 999, 99, "0");   // not paid out of the credit
    ex(170, QDate(2024, 4, 12), 40, 1, "0");
    ex(165, QDate(2024, 5, 1), 10, 1, "1");
    ex(165, QDate(2024, 4, 2), 7, 7, "1");       // before the opening date
    // No opening row: from the year's first day with 0.
    EXPECT_DOUBLE_EQ(GetExOpBal(nullptr, QDate(2024, 4, 10), QStringLiteral("EX")), -7);

    trn->Execute(QStringLiteral("INSERT INTO ExOpBal (NewId, OldId, OpDate, ExAmt, ETAmt) VALUES (1, 1, '2024-04-05', 1000, 50)"));
    struct Case { QDate date; const char* kind; double want; };
    // From 1000: 100 is paid on 10 April (900 on the 11th), 170's 40 is added (940) and 10 is paid
    // on 1 May (930). The ET side runs 50 - 2 + 1 - 1 = 48. The kind is trimmed and case-blind,
    // and an unknown kind gives 0.
    const std::vector<Case> cases = {
        {QDate(2024, 4, 5), "EX", 1000},   // at the opening date: unchanged
        {QDate(2024, 4, 10), "EX", 1000},  // the day's own rows come tomorrow
        {QDate(2024, 4, 11), "EX", 900},
        {QDate(2024, 4, 13), " ex ", 940},
        {QDate(2024, 5, 2), "EX", 930},
        {QDate(2024, 5, 2), "et", 48},
        {QDate(2024, 5, 2), "ed", 0},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(GetExOpBal(nullptr, c.date, QString::fromLatin1(c.kind)), c.want)
            << c.kind << " " << c.date.toString(Qt::ISODate).toStdString();
}

TEST_F(RatesTest, LandedRateOfABillAndAnOrder)
{
    // Header charges of tax 40 + packing 20 - discount 10 = 50 are spread over the bill's total
    // quantity 10 + 0 + 40 = 50, which adds 1 per unit.
    trn->Execute(QStringLiteral("INSERT INTO SP (SPId, NewId, OldId, DocId, STaxVal, SurVal, TOTVal, AddOthVal, PackChrgVal, "
                                "ExcVal, ETVal, DiscVal, LessOthVal) VALUES (1, 1, 1, 170, 40, 0, 0, 0, 20, 0, 0, 10, 0)"));
    trn->Execute(QStringLiteral("INSERT INTO SPDet (SPId, PrdId, Qty, Rate, Disc1Val, STax1Val, EDVal, EDRate) VALUES "
                                "(1, 5, 10, 100, 50, 0, 160, 16), (1, 6, 0, 30, 0, 0, 0, 0), (1, 7, 40, 1, 0, 0, 0, 0)"));
    // (10 x 100 - 50 + 160) / 10 + (40 + 20 - 10) / 50
    EXPECT_DOUBLE_EQ(GetLandedRate(1, 5, *trn, 0, 0, 1, 2), 111 + 1);
    EXPECT_DOUBLE_EQ(GetLandedRate(1, 5, *trn, 0, 0, 1, 1), 116);   // rate + duty per unit; a bill has no header rates
    EXPECT_EQ(GetLandedRate(1, 6, *trn, 0, 0, 1, 2), 0.0);          // a line of quantity 0
    EXPECT_EQ(GetLandedRate(1, 8, *trn, 0, 0, 1, 2), 0.0);          // no line
    EXPECT_EQ(GetLandedRate(2, 5, *trn, 0, 0, 1, 2), 0.0);          // no bill

    // For an order, method 1 applies the header rates in turn; method 2 gives the plain rate 100.
    trn->Execute(QStringLiteral("INSERT INTO SPOrd (SPOrdId, NewId, OldId, DocId, ETRate, PackChrgRate, LessOthRate, STaxRate) "
                                "VALUES (3, 1, 1, 1, 10, 5, 2, 4)"));
    trn->Execute(QStringLiteral("INSERT INTO SPOrdDet (SPOrdId, PrdId, Qty, Rate, EDRate) VALUES (3, 5, 2, 100, 16)"));
    // 100 + 16 + 1.6 = 117.6; +5 % = 123.48; -2 % of 100 = 121.48; +4 % = 126.3392
    EXPECT_NEAR(GetLandedRate(3, 5, *trn, 0, 0, 2, 1), 126.3392, 1e-9);
    EXPECT_DOUBLE_EQ(GetLandedRate(3, 5, *trn, 0, 0, 2, 2), 100);
}

TEST_F(RatesTest, DocumentTotalsAndLastLineValues)
{
    // GetDocTotal adds the header tax and subtracts the discount: 2 x 50 + 4 - 1 = 103.
    // GetDocIdTotal's last argument splits bills by TermsDelevary, with a's '1 by road' under 1
    // and b's 'ex works' under 2.
    const long a = bill(QDate(2024, 5, 1), 165, 1, 2, 50, 7);    // 100
    const long b = bill(QDate(2024, 6, 1), 165, 1, 1, 60, 8);    // 60
    const long c = bill(QDate(2024, 6, 2), 161, 1, 1, 70, 7);
    trn->Execute(QStringLiteral("UPDATE SP SET STaxVal = 4, DiscVal = 1, TermsDelevary = '1 by road', SManId = 3 WHERE SPId = ?"), {n(a)});
    trn->Execute(QStringLiteral("UPDATE SP SET TermsDelevary = 'ex works' WHERE SPId = ?"), {n(b)});
    trn->Execute(QStringLiteral("UPDATE SPDet SET MRPRate = ?, PrdExt5 = ?, SalRate = ? WHERE SPId = ?"), {11.0, "27x", 51.0, n(a)});
    trn->Execute(QStringLiteral("UPDATE SPDet SET MRPRate = 12, SalRate = 61 WHERE SPId = ?"), {n(b)});
    trn->Execute(QStringLiteral("UPDATE SPDet SET SalRate = 71 WHERE SPId = ?"), {n(c)});
    EXPECT_DOUBLE_EQ(GetDocTotal(*trn, a), 103);
    EXPECT_DOUBLE_EQ(GetDocIdTotal(*trn, 1, 1, 165, 1), 103);
    EXPECT_DOUBLE_EQ(GetDocIdTotal(*trn, 1, 1, 165, 2), 60);
    EXPECT_DOUBLE_EQ(GetDocIdTotal(*trn, 1, 1, 161, 2), 0);   // a Null TermsDelevary is in neither

    struct Case { int selector; int docId; int mode; long party; double want; };
    // With docId 0 the list "161, 165" is used. Selector 2 gives the latest 60, or a's 50 for
    // party 7, and selector 11 gives 27 from '27x'. Selector 12 gives c's 71 across both types or
    // b's 61 for 165 alone. Selector 13 gives 0 while SubRate is unset, and selector 9 and
    // document 170 give 0.
    const std::vector<Case> cases = {
        {2, 165, 1, 0, 60}, {2, 165, 1, 7, 50}, {8, 165, 1, 7, 12},   // the MRP is never filtered by party
        {8, 165, 2, 0, 11}, {2, 165, 2, 0, 0}, {11, 165, 1, 7, 27},
        {12, 0, 1, 0, 71}, {12, 165, 1, 0, 61}, {13, 165, 1, 3, 0}, {13, 165, 1, 7, 0},
        {9, 165, 1, 0, 0}, {2, 170, 1, 0, 0},
    };
    for (const Case& k : cases)
        EXPECT_DOUBLE_EQ(GetLastLineVal(*trn, 1, k.docId, 1, 1, k.mode, k.selector, k.party, QStringLiteral("161, 165"), 0), k.want)
            << "selector " << k.selector << " party " << k.party;
    // Once a has a SubRate, selector 13 with 3 finds it through a's SManId.
    trn->Execute(QStringLiteral("UPDATE SPDet SET SubRate = 9 WHERE SPId = ?"), {n(a)});
    EXPECT_DOUBLE_EQ(GetLastLineVal(*trn, 1, 165, 1, 1, 1, 13, 3, QString(), 0), 9);   // salesman 3, not party 3
}

TEST_F(RatesTest, DocumentDefinitionsValidationAndPrintFormats)
{
    Ctx().cnDatSet = db::OpenDatabase(file(QStringLiteral("KVDATSet1.mdb")), db::DbKind::DatSet);
    Ctx().cnDatSet->Execute(QStringLiteral("DELETE FROM DocIdDef"));
    // The names and types are padded. The ERP type '1 ' is matched by "1" and the type '2' by "
    // 2", and GetDocIdByName matches the name ignoring case and padding but only under the row's
    // MdlId.
    Ctx().cnDatSet->Execute(QStringLiteral("INSERT INTO DocIdDef (DocId, DocName, DocType, ERPDocType, ERPMdlName, MdlId) VALUES "
                                           "(165, ' Sales Invoice ', 'SALE', '1 ', 'mdlSales', 4), (170, 'Purchase', 'PURC', '2', 'mdlPur', 6)"));
    EXPECT_EQ(GetERPMdlName(165, QStringLiteral("1")), QStringLiteral("mdlSales"));
    EXPECT_EQ(GetERPMdlName(165, QStringLiteral("2")), QString());
    EXPECT_EQ(GetDocName(170, QStringLiteral(" 2")), QStringLiteral("Purchase"));
    EXPECT_EQ(GetDocIdByName(QStringLiteral("sales invoice"), 4), 165);
    EXPECT_EQ(GetDocIdByName(QStringLiteral("sales invoice"), 6), 0);
    EXPECT_EQ(GetDefaultFlag(), QStringLiteral("1"));

    // '1x' counts as valid and '0' does not. A document with no row, or another company's look-up,
    // is not valid.
    mst->Execute(QStringLiteral("INSERT INTO DocValid (NewId, DocType, DocId, DocValid) VALUES (1, '1', 165, '1x'), (1, '1', 161, '0')"));
    EXPECT_TRUE(IsDocValid(1, QStringLiteral("1"), 165));
    EXPECT_FALSE(IsDocValid(1, QStringLiteral("1"), 161));
    EXPECT_FALSE(IsDocValid(1, QStringLiteral("1"), 164));
    EXPECT_FALSE(IsDocValid(2, QStringLiteral("1"), 165));

    Ctx().cnCompSet = db::OpenDatabase(file(QStringLiteral("X1.sdb")), db::DbKind::CompSet, 1);
    // The second argument of GetPrnFrmt matches OldId and the third NewId, and it returns the file
    // name and heading. The .rpt name comes back with no file on disk. Bill.txt comes back only
    // once that file exists, and a name that leaves the folder comes back empty.
    Ctx().cnCompSet->Execute(QStringLiteral("INSERT INTO PrnFrmt (NewId, OldId, DocId, ERPDocType, FrmtName, RptHdng) VALUES "
                                            "(1, 1, 165, '1', 'Bill.rpt', 'TAX INVOICE'), (1, 2, 165, '1', 'Bill.txt', ''), "
                                            "(1, 2, 161, '1', '../M1.sdb', '')"));
    EXPECT_EQ(GetPrnFrmt(165, 1, 1), (std::array<QString, 2>{QStringLiteral("Bill.rpt"), QStringLiteral("TAX INVOICE")}));
    EXPECT_EQ(GetPrnFrmt(165, 2, 1)[0], QString());   // the text format's file is not in the folder
    QFile f(file(QStringLiteral("Bill.txt")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    EXPECT_EQ(GetPrnFrmt(165, 2, 1)[0], QStringLiteral("Bill.txt"));
    EXPECT_EQ(GetPrnFrmt(161, 2, 1)[0], QString());   // only a plain file of the program folder
    EXPECT_EQ(GetPrnFrmt(165, 1, 2)[0], QString());
}

} // namespace
