// Year generation and the carry of balances and stock into the next year.
#include "maintenance/YearEndFixture.h"

#include "sales/StockValue.h"
#include "platform/db/DataFiles.h"

#include <QFile>
#include <QFileInfo>

using namespace yearend;

namespace {

QDate d(int y, int m, int day) { return QDate(y, m, day); }

TEST(YearPeriods, NextAndPreviousPeriodsAreThoseTheLabelsShow)
{
    struct Case {
        Period got, want;
    } const cases[] = {
        {NextPeriod(d(2006, 3, 31)), {d(2006, 4, 1), d(2007, 3, 31)}},
        {NextPeriod(d(2006, 3, 31), d(2006, 9, 30)), {d(2006, 4, 1), d(2006, 9, 30)}},
        {PreviousPeriod(d(2005, 4, 1)), {d(2004, 4, 1), d(2005, 3, 31)}},
        // A short year (made with "Close on Date"): the year before it is a
        // whole year ending the day before it begins, not its last day less a year.
        {PreviousPeriod(d(2006, 4, 1)), {d(2005, 4, 1), d(2006, 3, 31)}},
        // 29 February: one calendar year on.
        {NextPeriod(d(2024, 2, 28)), {d(2024, 2, 29), d(2025, 2, 28)}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.got.from, c.want.from);
        EXPECT_EQ(c.got.to, c.want.to);
    }
    EXPECT_EQ(PeriodText(d(2006, 4, 1), d(2007, 3, 31)), QStringLiteral(" 01-Apr-2006 To 31-Mar-2007"));
}

class YearValidation : public CompanyTest {};

TEST_F(YearValidation, OverlapsAreRefusedAndOnlyTheExactYearMayBeOverwritten)
{
    db::Connection& sys = *Ctx().cnSysDb;
    sys.Execute(QStringLiteral("DELETE FROM OldMst"));
    sys.Execute(QStringLiteral("INSERT INTO OldMst (OldId, NewId, OldFrDt, OldToDt, DbName) VALUES "
                               "(1, 1, '2005-04-01', '2006-03-31', 'a'), (2, 1, '2006-04-01', '2006-09-30', 'b'), "
                               "(3, 2, '2007-04-01', '2008-03-31', 'c')"));
    using V = Validation;
    struct Case {
        Period p;
        bool overwrite;
        V::Result want;
        int same;
    } const cases[] = {
        {{d(2006, 10, 1), d(2007, 9, 30)}, false, V::Ok, 0},
        {{d(2007, 4, 1), d(2008, 3, 31)}, false, V::Ok, 0},   // another company's year
        {{d(2006, 4, 1), d(2006, 9, 30)}, false, V::AlreadyGenerated, 0},
        {{d(2006, 6, 1), d(2007, 5, 31)}, false, V::AlreadyGenerated, 0},   // begins inside one
        {{d(2004, 10, 1), d(2005, 9, 30)}, false, V::AlreadyGenerated, 0},  // ends inside one
        {{d(2006, 5, 1), d(2006, 6, 30)}, false, V::AlreadyGenerated, 0},   // lies inside one
        {{d(2006, 10, 1), d(2006, 9, 30)}, false, V::NegativePeriod, 0},
        {{d(2006, 4, 1), d(2006, 9, 30)}, true, V::Ok, 2},
        {{d(2006, 4, 1), d(2007, 3, 31)}, true, V::PartialOverlap, 0},
        {{d(2005, 4, 1), d(2006, 9, 30)}, true, V::PartialOverlap, 0},      // two years
        {{d(2006, 10, 1), d(2007, 9, 30)}, true, V::Ok, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.p.from.toString().toStdString() + " " + c.p.to.toString().toStdString());
        const Validation v = ValidateNewYear(sys, 1, c.p, c.overwrite);
        EXPECT_EQ(v.result, c.want);
        EXPECT_EQ(v.same ? v.same->oldId : 0, c.same);
    }
}

TEST_F(YearEndTest, GeneratingTheNextYearCarriesBalancedOpeningsAndTheStock)
{
    ASSERT_EQ(generateNext(true, true), Generated::Done);
    ASSERT_NE(boxes.Last(), nullptr);
    EXPECT_EQ(boxes.Last()->text, QStringLiteral("Completed Process."));
    {
        db::Recordset rs = sys->Query(QStringLiteral("SELECT OldId, OldFrDt, OldToDt, DbName, OldRes1 FROM OldMst WHERE OldId = 2"));
        ASSERT_FALSE(rs.eof());
        EXPECT_EQ(rs["OldFrDt"].toDate(), nextFirst());
        EXPECT_EQ(rs["OldToDt"].toDate(), yearEnd().addYears(1));
        EXPECT_EQ(rs["DbName"].toString(), QStringLiteral("T1_2.sdb"));
        EXPECT_EQ(rs["OldRes1"].toString(), QStringLiteral("00"));
    }
    EXPECT_FALSE(QFileInfo::exists(yearFile(2) + QStringLiteral(".new")));
    auto cn = next();
    const auto op = openings(*cn);
    EXPECT_EQ(sumOf(op), 0);
    const std::map<long, double> want = {{A, -30000}, {B, -20000}, {Bank, 35000}, {Debtor, 35000}, {Creditor, -10000},
                                         {Loose, -3000}, {14, 12000}, {13, -19000}};
    EXPECT_EQ(op, want);
    // The trial balance of the next year tallies.
    double dr = 0, cr = 0;
    for (const auto& [act, bal] : GetAllActBal(*cn, QStringLiteral("OP"), nextFirst(), 1, 2)) (bal > 0 ? dr : cr) += bal;
    EXPECT_EQ(Round2(dr), 82000);
    EXPECT_EQ(Round2(dr + cr), 0);
    // Carried rows: "Auto", numbered in turn, dated the next year's first day.
    {
        db::Recordset rs = cn->Query(QStringLiteral("SELECT COUNT(*), COUNT(DISTINCT DocNo), MIN(DocNo), MAX(DocNo), MIN(DocDate), MAX(DocDate) "
                                                    "FROM OpBal WHERE DocPref = 'Auto'"));
        EXPECT_EQ(rs.Field(0).toInt(), 8);
        EXPECT_EQ(rs.Field(1).toInt(), 8);
        EXPECT_EQ(rs.Field(2).toInt(), 1);
        EXPECT_EQ(rs.Field(3).toInt(), 8);
        EXPECT_EQ(rs.Field(4).toDate(), nextFirst());
        EXPECT_EQ(rs.Field(5).toDate(), nextFirst());
    }
    // Only the Widget has stock: Gadget is sold out, Service is never carried.
    const std::map<long, Stock> wantStock = {{Widget, {100, 120}}};
    EXPECT_EQ(stock(*cn), wantStock);
    db::Recordset rs = cn->Query(QStringLiteral("SELECT DocId, UnitId, RefId, SrNo FROM OpStk"));
    EXPECT_EQ(rs["DocId"].toInt(), 85);
    EXPECT_EQ(rs["UnitId"].toInt(), 7);
    EXPECT_EQ(rs["RefId"].toInt(), 1);
    EXPECT_EQ(rs["SrNo"].toInt(), 1);
}

TEST_F(YearEndTest, UpdatingTwiceGivesTheCarriedFiguresAndFollowsLateEntries)
{
    ASSERT_EQ(generateNext(false, false), Generated::Done);
    ASSERT_TRUE(UpdateNextYear(yearBooks(), true, true));
    EXPECT_EQ(boxes.Last()->text, QStringLiteral("Account Balances Updated\rProduct Stock Updated"));
    const auto first = openings(*next());
    const auto firstStock = stock(*next());
    ASSERT_TRUE(UpdateNextYear(yearBooks(), true, true));
    EXPECT_EQ(openings(*next()), first);
    EXPECT_EQ(stock(*next()), firstStock);
    // Every balance-sheet account has a row, the ones at 0 too; products
    // sold out are written at 0.
    EXPECT_EQ(first.at(Bank), 35000);
    EXPECT_EQ(first.at(13), -19000);
    EXPECT_EQ(first.at(1), 0);
    EXPECT_EQ(firstStock.at(Gadget).qty, 0);
    EXPECT_EQ(firstStock.count(Service), 0u);
    EXPECT_EQ(sumOf(first), 0);
    // A late payment of the creditor: both sides move, the year still sums to 0.
    voucher(F.addDays(30), Bank, "2", 10000, Creditor);
    ASSERT_TRUE(UpdateNextYear(yearBooks(), true, false));
    const auto later = openings(*next());
    EXPECT_EQ(later.at(Creditor), 0);
    EXPECT_EQ(later.at(Bank), 25000);
    EXPECT_EQ(sumOf(later), 0);
}

TEST_F(YearEndTest, AnAccountsRowsSumToItsBalanceWhateverRowsTheNextYearHeld)
{
    ASSERT_EQ(generateNext(false, false), Generated::Done);
    auto cn = next();
    // Rows the next year held already: a carried row and a hand-made one of
    // Bank (a bill-wise break-up), a carried row of an account now at 0, and
    // stock of a product now sold out.
    cn->Execute(QStringLiteral("INSERT INTO OpBal (NewId, OldId, SttsId, DocPref, DocNo, ActId, OpAmt) VALUES "
                               "(1, 2, '1', 'Auto', 5, 43, 999), (1, 2, '1', '', 0, 43, 5000), (1, 2, '1', 'AUTO ', 6, 1, 700)"));
    cn->Execute(QStringLiteral("INSERT INTO OpStk (NewId, OldId, DocId, PrdId, Qty, Rate, RefId) VALUES (1, 2, 85, 2, 4, 30, 1)"));
    // 30 widgets entered by hand: the carried row holds the rest of the 100.
    cn->Execute(QStringLiteral("INSERT INTO OpStk (NewId, OldId, DocId, PrdId, Qty, Rate, RefId) VALUES (1, 2, 85, 1, 30, 99, 0)"));
    const Target t{*cn, 2, nextFirst()};
    CarryBalances(source(), t, RuleSet::Carry);
    CarryStock(source(), t, RuleSet::Carry, RateOption::LastPurchase);
    EXPECT_EQ(stock(*cn).at(Widget).qty, 100);
    EXPECT_EQ(cn->Query(QStringLiteral("SELECT Qty FROM OpStk WHERE PrdId = 1 AND RefId = 1")).Field(0).toDouble(), 70);
    auto op = openings(*cn);
    EXPECT_EQ(op.at(Bank), 35000);
    EXPECT_EQ(op.at(1), 0);
    EXPECT_EQ(sumOf(op), 0);
    {
        db::Recordset rs = cn->Query(QStringLiteral("SELECT DocPref, DocNo, OpAmt FROM OpBal WHERE ActId = 43 ORDER BY OpBalId"));
        EXPECT_EQ(rs["DocNo"].toInt(), 5);   // the carry keeps the carried row's number
        EXPECT_EQ(rs["OpAmt"].toDouble(), 30000);
        rs.MoveNext();
        EXPECT_EQ(rs["OpAmt"].toDouble(), 5000);
    }
    EXPECT_EQ(stock(*cn).count(Gadget), 0u);   // sold out: no row kept
    // The update writes it at 0 and numbers the rows anew.
    CarryStock(source(), t, RuleSet::Update, RateOption::LastSales);
    EXPECT_EQ(stock(*cn).at(Gadget).qty, 0);
    EXPECT_EQ(stock(*cn).at(Widget).rate, 120);   // the update always takes the last purchase rate
    CarryBalances(source(), t, RuleSet::Update);
    db::Recordset rs = cn->Query(QStringLiteral("SELECT COUNT(*), COUNT(DISTINCT DocNo) FROM OpBal WHERE upper(trim(DocPref)) = 'AUTO'"));
    EXPECT_EQ(rs.Field(0).toInt(), rs.Field(1).toInt());
    EXPECT_EQ(sumOf(openings(*cn)), 0);
}

TEST_F(YearEndTest, TheRateOptionsAndTheirFallBackToTheOpeningRate)
{
    // Gizmo: opening 10 @ 7, never bought or sold; Widget's master rates.
    product(4, "Gizmo");
    trn->Execute(QStringLiteral("INSERT INTO OpStk (NewId, OldId, DocId, PrdId, Qty, Rate) VALUES (1, 1, 85, 4, 10, 7)"));
    mst->Execute(QStringLiteral("INSERT INTO PrtyWRate (NewID, PrdId, RateType, RateDate, PurRate, SalRate) VALUES "
                                "(1, 1, '1', ?, 90, 160), (1, 1, '1', ?, 95, 165), (1, 1, '2', ?, 1, 1)"),
                 {F, F.addDays(5), F.addDays(6)});
    ASSERT_EQ(generateNext(false, false), Generated::Done);
    auto cn = next();
    struct Case {
        RateOption option;
        double widget, gizmo;
    } const cases[] = {
        {RateOption::LastPurchase, 120, 7}, {RateOption::LastSales, 150, 0},       {RateOption::MasterPurchase, 95, 7},
        {RateOption::MasterSales, 165, 0},  {RateOption::RevisedPurchase, 120, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.option));
        CarryStock(source(), {*cn, 2, nextFirst()}, RuleSet::Carry, c.option);
        const auto s = stock(*cn);
        EXPECT_EQ(s.at(Widget).rate, c.widget);
        EXPECT_EQ(s.at(4).rate, c.gizmo);
        EXPECT_EQ(s.size(), 2u);
    }
    // The update falls back to the opening rate too.
    CarryStock(source(), {*cn, 2, nextFirst()}, RuleSet::Update, RateOption::LastSales);
    EXPECT_EQ(stock(*cn).at(4).rate, 7);
    // Account 14 follows the stock carried.
    EXPECT_EQ(openings(*cn).at(14), 12070);
}

TEST_F(YearEndTest, TheRevisedPurchaseRateTakesTheLastLineWithAQuantity)
{
    const long sp = trade(F.addDays(40), 170, Widget, 10, 200);
    trn->Execute(QStringLiteral("UPDATE SPDet SET Disc1Val = 100, Disc2Val = 100 WHERE SPId = ?"), {static_cast<long long>(sp)});
    trn->Execute(QStringLiteral("UPDATE SP SET DiscRate = 10, STaxRate = 5, TOTRate = 1, AddOthRate = 2, LessOthRate = 3 WHERE SPId = ?"),
                 {static_cast<long long>(sp)});
    // A later line without quantity does not count.
    trade(F.addDays(41), 170, Widget, 0, 500);
    const QString pur = QString::fromLatin1(kPurBillDocIds);
    // net 1,800; 1,800 - 180 + 90 + 18 + 36 - 54 = 1,710 for 10.
    EXPECT_DOUBLE_EQ(GetRevisedPurRate(*trn, Widget, yearEnd(), pur, 1, 1), 171);
    EXPECT_DOUBLE_EQ(GetRevisedPurRate(*trn, Widget, F.addDays(39), pur, 1, 1), 120);
    EXPECT_EQ(GetRevisedPurRate(*trn, 4, yearEnd(), pur, 1, 1), 0);
    EXPECT_EQ(RevisedPurRates(*trn, yearEnd(), pur, 1, 1).at(Widget), 171);
}

TEST_F(YearEndTest, AFailureWhileGeneratingLeavesNoRowAndNoFile)
{
    // The template carries a trigger that stops the stock carry half way.
    {
        auto tpl = db::OpenDatabase(file(QStringLiteral("KVDATF.MDB")), db::DbKind::Year);
        tpl->Execute(QStringLiteral("CREATE TRIGGER stop BEFORE INSERT ON OpStk BEGIN SELECT RAISE(ABORT, 'stopped'); END"));
    }
    const int before = years();
    EXPECT_EQ(generateNext(true, true), Generated::Failed);
    EXPECT_EQ(years(), before);
    EXPECT_FALSE(QFileInfo::exists(yearFile(2)));
    EXPECT_FALSE(QFileInfo::exists(yearFile(2) + QStringLiteral(".new")));
    ASSERT_NE(boxes.Last(), nullptr);
    EXPECT_TRUE(boxes.Last()->text.startsWith(QStringLiteral("The product stock cannot be carried.")));
    EXPECT_TRUE(boxes.Last()->text.contains(QStringLiteral("stopped")));
    EXPECT_FALSE(boxes.Texts().contains(QStringLiteral("Completed Process.")));

    // A template that is no database: refused the same way.
    {
        QFile f(file(QStringLiteral("KVDATF.MDB")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(QByteArray(8192, 'x'));
    }
    EXPECT_EQ(generateNext(false, false), Generated::Failed);
    EXPECT_EQ(years(), before);
    EXPECT_FALSE(QFileInfo::exists(yearFile(2)));
    EXPECT_TRUE(boxes.Last()->text.startsWith(QStringLiteral("The empty year file KVDATF.MDB cannot be copied.")));
}

TEST_F(YearEndTest, OverwriteReplacesTheFileOfThatYearUnderItsOwnRow)
{
    ASSERT_EQ(generateNext(false, false), Generated::Done);
    next()->Execute(QStringLiteral("INSERT INTO OpBal (NewId, OldId, ActId, OpAmt) VALUES (1, 2, 43, 1)"));
    boxes.Clear();
    EXPECT_EQ(generateNext(true, false), Generated::Refused);
    EXPECT_EQ(boxes.Last()->text, QStringLiteral("Can't generate. Year already generated."));
    ASSERT_EQ(generateNext(true, false, RateOption::LastPurchase, true), Generated::Done);
    EXPECT_EQ(years(), 2);
    EXPECT_TRUE(next()->Query(QStringLiteral("SELECT OpBalId FROM OpBal WHERE OpAmt = 1")).eof());
    EXPECT_EQ(openings(*next()).at(Bank), 35000);
    // A year that covers only a part of the period is never overwritten.
    GenerateRequest r;
    r.period = {yearEnd().addDays(1), yearEnd().addYears(1).addDays(1)};
    r.overwrite = true;
    EXPECT_EQ(GenerateYear(yearBooks(), r), Generated::Refused);
    EXPECT_TRUE(boxes.Last()->text.startsWith(QStringLiteral("Can't generate. A year already generated covers only a part")));
    // An overwrite while the year's file is open elsewhere is refused.
    auto other = next();
    EXPECT_EQ(generateNext(false, false, RateOption::LastPurchase, true), Generated::Refused);
    EXPECT_EQ(years(), 2);
}

TEST_F(YearEndTest, AFileNameAnotherYearHoldsIsNeverUsed)
{
    // A year of company 2 whose file has the name the next year would get.
    sys->Execute(QStringLiteral("INSERT INTO OldMst (OldId, NewId, OldFrDt, OldToDt, DbName) VALUES (4, 2, '2001-04-01', '2002-03-31', 'T1_5.sdb')"));
    EXPECT_EQ(generateNext(false, false), Generated::Refused);
    EXPECT_EQ(boxes.Last()->text, QStringLiteral("The file name T1_5.sdb belongs to another financial year. No year has been generated."));
    EXPECT_EQ(years(), 2);
}

TEST_F(YearEndTest, AnExistingFileOfTheNewYearIsKeptOnlyWhenAskedTo)
{
    // A file left with the next year's name: Yes keeps it, No replaces it.
    for (int answer : {vb::Yes, vb::No}) {
        SCOPED_TRACE(answer);
        {
            auto cn = next();
            cn->Execute(QStringLiteral("INSERT INTO OpBal (NewId, OldId, ActId, OpAmt) VALUES (1, 2, 99, 5)"));
        }
        boxes.Answer(answer);
        ASSERT_EQ(generateNext(false, false), Generated::Done);
        EXPECT_EQ(boxes.Shown().front().title, QStringLiteral("Confirmation question"));
        EXPECT_EQ(openings(*next()).count(99), answer == vb::Yes ? 1u : 0u);
        sys->Execute(QStringLiteral("DELETE FROM OldMst WHERE OldId = 2"));
        boxes.Clear();
    }
}

TEST_F(YearEndTest, UpdatingWithoutTheNextYearSaysSoAndWritesNothing)
{
    EXPECT_FALSE(UpdateNextYear(yearBooks(), true, true));
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_TRUE(boxes.Last()->text.startsWith(QStringLiteral("You had not yet generated next year.\n")));
    ASSERT_EQ(generateNext(false, false), Generated::Done);
    ASSERT_TRUE(db::RemoveDatabaseFile(yearFile(2)));
    boxes.Clear();
    EXPECT_FALSE(UpdateNextYear(yearBooks(), true, true));
    EXPECT_TRUE(boxes.Last()->text.startsWith(QStringLiteral("File Name T1_2.sdb not found.\n")));
    EXPECT_EQ(boxes.Last()->title, QStringLiteral("File search message"));
}

} // namespace
