// Random books: sales bills (165) and excise invoices (161) typed into
// their window's own calculation, purchase bills (170) of both layouts
// typed into theirs, saved, edited and deleted through the program's
// saves; then what must always hold between the bills and the statutory
// registers printed from them: the excise register prints each bill's
// duty and cesses as its excise rows carry them, which are what its window
// charged, and a purchase's value as the one its duty was charged on (the
// value at the rate is the duty within half a paisa a line); the ER-1
// totals the sales alike, a row a heading and rate whose value at its rate
// is its duty, and the CENVAT register credits the purchases alike; the tax registers print each bill's SubTotal II, rate, tax and
// net as its window showed them (value x rate = tax within a paisa), each
// bill's lines add up to it, and every total is the sum of its rows. Each
// seed makes its own books; a failure names the seed.
// Some sales bills carry the extra column: in their duty's value, never in
// their tax's.
#include "books/RegisterBuild.h"
#include "excise/ExciseFixture.h"
#include "excise/ExciseRegisters.h"
#include "excise/RptCENVAT.h"
#include "excise/RptDailyStock.h"
#include "excise/RptTaxWIP.h"
#include "platform/report/Engine.h"
#include "platform/ui/Kit.h"
#include "platform/ui/Views.h"
#include "purchase/PurchaseSave.h"
#include "support/TradeMonth.h"

#include <QPointer>
#include <QRadioButton>
#include <QTest>
#include <cmath>
#include <map>
#include <random>

namespace {

// What a bill charged as its window showed it.
struct Charged {
    QString no;               // prefix and number as the registers print them
    int docId = 165;
    purchase::Layout layout = purchase::Layout::Full;
    double value = 0, rate = 0, tax = 0, net = 0;   // SubTotal II (a full purchase: its lines' value), tax rate, tax, net
    double duty = 0, cess = 0, he = 0;              // the duty and cesses it charged
    double assVal = 0;                              // a purchase: the value its duty was charged on
    double others = 0;                              // a sale: its surcharge, TOT and round-off (net - value - tax)
    double extra = 0;                               // a sale: what its extra column added to its duty's value
    std::vector<std::pair<double, double>> dutyBases;   // a purchase: each value its duty was charged on and the rate
    int lines = 0;
};

// A printed row: its cells' texts from left to right.
using Row = QStringList;

class RandomBooks : public ExciseTest, public testing::WithParamInterface<unsigned> {
protected:
    void SetUp() override
    {
        ExciseTest::SetUp();
        if (HasFatalFailure()) return;
        TradeMonth::Masters();
        TradeMonth::WaxMaster();
    }

    QDate day(int d) const { return on(7, d); }
    double pick(std::initializer_list<double> v) { return *(v.begin() + static_cast<long>(rnd() % v.size())); }
    // A quantity: whole, or in halves or quarters.
    double qty() { return static_cast<double>(1 + rnd() % 40) + pick({0, 0, 0.5, 0.25}); }
    double money(int from, int to) { return static_cast<double>(from * 100 + static_cast<int>(rnd() % static_cast<unsigned>((to - from) * 100))) / 100; }

    // A sale or excise invoice typed into its window: one to three lines of
    // Soap, Oil or Wax (a product may come twice), at the party's rate or a
    // typed one, some at a duty rate of their own (as from a base); on a
    // 161 some lines by their assessable value; on a 165 the extra column
    // now and then (in one of its three modes, its figure typed on the
    // first line and on some of the others);
    // discount, packing, C.S.T., TOT and surcharge now and then.
    sales::SaleDoc sale(int docId, long long no, long spId, Charged& c)
    {
        WindowBill w(docId, rnd() % 3 ? 41 : InvoiceData::kBuyer, day(1 + static_cast<int>(rnd() % 31)));
        const bool extra = docId == 165 && rnd() % 2;
        if (extra) {
            w.Options().intAddCol = 1;
            w.Options().intAddColKind = 1 + static_cast<int>(rnd() % 3);
            w.Options().strAddColCap = QStringLiteral("Freight");
        }
        const int lines = 1 + static_cast<int>(rnd() % 3);
        for (int i = 0; i < lines; ++i) {
            const QString code = i == 0 || rnd() % 2 ? (rnd() % 2 ? QStringLiteral("W1") : QStringLiteral("S1")) : QStringLiteral("O1");
            const double duty = i > 0 && rnd() % 3 == 0 ? pick({0, 5, 8, 10, 12.5}) : -1;
            if (docId == 161 && rnd() % 2) w.LineValue(code, qty(), money(100, 9000));
            else w.Line(code, qty(), rnd() % 2 ? money(10, 600) : 0, duty);
            if (docId == 161) w.Cell(i + 1, w.Cols().desc, QStringLiteral("Goods"));
            if (extra && (i == 0 || rnd() % 3 != 0))
                w.Cell(i + 1, w.Cols().addRate, QString::number(w.Options().intAddColKind == 3 ? pick({0.5, 1.25, 3}) : pick({1, 2, 2.5})));
        }
        if (rnd() % 2) w.Charge(sales::kDiscRate, QString::number(pick({2.5, 5, 10})));
        if (rnd() % 2) w.Charge(sales::kPackRate, QString::number(pick({1, 2, 3.5})));
        if (rnd() % 3 == 0) w.Cst();
        else if (rnd() % 2) {
            w.Charge(sales::kTOTRate, QStringLiteral("0"));
            w.Charge(sales::kSurRate, QStringLiteral("0"));
        }
        const bool cst = Val(w.Box("TxtAOVal")) != 0;
        c.docId = docId;
        c.lines = lines;
        c.no = (docId == 161 ? QStringLiteral("B/") : QStringLiteral("S/")) + QString::number(no);
        c.value = Val(w.Box("lblSubTot2"));
        c.rate = Val(w.Box(cst ? "TxtAORate" : "TxtSTaxRate"));
        c.tax = Val(w.Box(cst ? "TxtAOVal" : "TxtSTaxVal"));
        c.net = Val(w.Box("LblNet"));
        c.duty = Val(w.Box("lblExcVal"));
        c.cess = Val(w.Box("TxtETVal"));
        c.others = Round2(c.net - c.value - c.tax);
        c.extra = Val(w.Box("lblAdColVal"));
        if (c.tax == 0) c.rate = 0;
        if (docId == 161) {
            w.Doc().hdr.NatRmvId = 1;
            w.Doc().hdr.CatId = 1;
        }
        sales::SaleDoc d = w.Bill(docId == 161 ? QStringLiteral("B/") : QStringLiteral("S/"), no);
        d.SPId = spId;
        return d;
    }

    // A purchase bill typed into its layout's window: one to three lines of
    // Soap, Oil or Wax (a product may come twice) at a typed rate or Soap's
    // purchase rate. The full layout's lines with discount and packing now
    // and then, a duty rate of their own now and then, cesses and one VAT
    // rate; the second layout's lines with their amount typed, a discount
    // and their own tax now and then, the bill's discount, packing and duty rate now and
    // then, its VAT rate typed or as the window proposes it, TOT and
    // surcharge now and then.
    sales::SaleDoc purchase(purchase::Layout layout, long long no, long spId, Charged& c)
    {
        const bool full = layout == purchase::Layout::Full;
        PurchaseWindowBill w(layout, 42, day(1 + static_cast<int>(rnd() % 31)));
        const int lines = 1 + static_cast<int>(rnd() % 3);
        const QString vat = QString::number(pick({4, 12.5}));
        for (int i = 0; i < lines; ++i) {
            const QString code = i == 0 || rnd() % 2 ? (rnd() % 2 ? QStringLiteral("W1") : QStringLiteral("S1")) : QStringLiteral("O1");
            const int r = w.Line(code, qty(), code == QLatin1String("S1") && rnd() % 2 ? 0 : money(10, 400));
            if (full) {
                using namespace purchase::fgEX;
                if (rnd() % 2) w.Cell(r, kDiscRate, QString::number(pick({2.5, 5})));
                if (rnd() % 2) w.Cell(r, kPackRate, QString::number(pick({1, 2})));
                if (i > 0 && rnd() % 3 == 0) w.Cell(r, kExRate, QString::number(pick({8, 10, 16})));
                w.Cell(r, kECessRate, QStringLiteral("2"));
                if (rnd() % 2) w.Cell(r, kHECessRate, QStringLiteral("1"));
                w.TaxKind(r, 1);
                w.Cell(r, kTaxRate, vat);
            } else {
                using namespace purchase::fgDCL;
                // The line's amount typed now and then: its rate follows, rounded.
                if (rnd() % 3 == 0) w.Cell(r, kAmount, QString::number(money(100, 9000), 'f', 2));
                if (rnd() % 3 == 0) w.Cell(r, kDiscRate, QString::number(pick({2, 5})));
                if (rnd() % 2) w.Cell(r, kTaxRate, QStringLiteral("0"));
            }
        }
        if (!full) {
            if (rnd() % 3 == 0) w.DutyRate(QString::number(pick({8, 10, 16})));
            if (rnd() % 2) w.Charge(purchase::box::DiscRate, QString::number(pick({1, 2.5})));
            if (rnd() % 2) w.Charge(purchase::box::PackRate, QString::number(pick({1, 2})));
            if (rnd() % 2) w.Charge(purchase::box::STaxRate, vat);
        }
        if (rnd() % 2) w.NoTotOrSurcharge();
        c.docId = 170;
        c.layout = layout;
        c.lines = lines;
        c.no = QStringLiteral("P/") + QString::number(no);
        c.net = w.Num("LblNet");
        c.duty = w.Num("lblExcVal");
        if (full) {
            using namespace purchase::fgEX;
            // Each line's tax on its own value with its duty and cesses.
            for (int r = 1; r <= lines; ++r) {
                const double a = Val(w.At(r, kAssVal));
                c.assVal += a;
                c.dutyBases.push_back({a, Val(w.At(r, kExRate))});
                c.value += a + Val(w.At(r, kDuty)) + Val(w.At(r, kECessVal)) + Val(w.At(r, kHECessVal));
            }
            c.cess = w.Num("lblECess");
            c.he = w.Num("lblHECess(0)");
            c.tax = w.Num("lblTax");
            c.rate = Val(vat);
        } else {
            // The bill's duty and cess on SubTotal I, its tax on SubTotal II.
            c.assVal = w.Num("lblSubTot1");
            c.dutyBases.push_back({c.assVal, w.Num("txtDutyRate")});
            c.cess = w.Num("TxtETVal");
            c.value = w.Num("lblSubTot2");
            c.rate = w.Num("TxtSTaxRate");
            c.tax = w.Num("TxtSTaxVal");
        }
        c.assVal = Round2(c.assVal);
        c.value = Round2(c.value);
        if (c.tax == 0) c.rate = 0;
        sales::SaleDoc d = w.Bill(QStringLiteral("P/"), no, QStringLiteral("M-%1").arg(no));
        d.SPId = spId;
        return d;
    }

    // Saves a new bill or an edit of a live one; deletes some.
    void makeBooks()
    {
        long long no = 0;
        for (int i = 0; i < 10; ++i) {
            Charged c;
            const unsigned kind = rnd() % 5;   // 0, 1 a sale, 2 an excise invoice, 3, 4 a purchase
            ++no;
            if (kind < 3) {
                const int docId = kind == 2 ? 161 : 165;
                const sales::SaleDoc d = sale(docId, no, 0, c);
                const sales::SaleSaveOutcome o = sales::SaveSale(sales::SharedTradeConnections(), d,
                                                                 docId == 161 ? sales::ExciseInvoiceRules() : sales::SaleRules{}, vchr::AcceptProposal);
                ASSERT_EQ(o.status, sales::SaleSaveStatus::Saved) << c.no.toStdString();
                live[o.spId] = c;
            } else {
                const purchase::Layout layout = rnd() % 2 ? purchase::Layout::Full : purchase::Layout::Second;
                const sales::SaleDoc d = purchase(layout, no, 0, c);
                const sales::SaleSaveOutcome o = purchase::SavePurchase(sales::SharedTradeConnections(), d, layout);
                ASSERT_EQ(o.status, sales::SaleSaveStatus::Saved) << c.no.toStdString();
                live[o.spId] = c;
            }
        }
        // Edits: a bill typed again under its own number.
        for (int i = 0; i < 3; ++i) {
            auto it = std::next(live.begin(), static_cast<long>(rnd() % live.size()));
            const long sp = it->first;
            Charged c;
            const long long billNo = static_cast<long long>(Val(it->second.no.mid(it->second.no.indexOf(QLatin1Char('/')) + 1)));
            sales::SaleSaveOutcome o;
            if (it->second.docId == 170) {
                const purchase::Layout layout = it->second.layout;
                o = purchase::SavePurchase(sales::SharedTradeConnections(), purchase(layout, billNo, sp, c), layout);
            } else {
                const int docId = it->second.docId;
                o = sales::SaveSale(sales::SharedTradeConnections(), sale(docId, billNo, sp, c),
                                    docId == 161 ? sales::ExciseInvoiceRules() : sales::SaleRules{}, vchr::AcceptProposal);
            }
            ASSERT_EQ(o.status, sales::SaleSaveStatus::Saved) << "edit of " << c.no.toStdString();
            it->second = c;
        }
        // Deletes.
        for (int i = 0; i < 2; ++i) {
            auto it = std::next(live.begin(), static_cast<long>(rnd() % live.size()));
            const bool gone = it->second.docId == 170
                                  ? purchase::DeletePurchase(sales::SharedTradeConnections(), it->first, it->second.layout)
                                  : sales::DeleteSale(sales::SharedTradeConnections(), it->first,
                                                      it->second.docId == 161 ? sales::ExciseInvoiceRules() : sales::SaleRules{});
            ASSERT_TRUE(gone) << "delete of " << it->second.no.toStdString();
            deleted << it->second.no;
            live.erase(it);
        }
    }

    // The rows a report run prints, read from its pages (no file written).
    std::vector<Row> print(const std::function<void()>& ok)
    {
        std::vector<Row> rows;
        const report::OutputHandler before = report::CurrentOutputHandler();
        report::SetOutputHandler([&](report::OutputRequest& req, QString*) {
            req.pages = req.run->Render([&](const report::Page& page) {
                std::map<long, std::map<double, QString>> byLine;
                for (const report::PageItem& it : page.items)
                    if (it.kind == report::PageItem::Kind::Text && !it.text.trimmed().isEmpty())
                        byLine[std::lround(it.rect.top() * 10)][it.rect.left()] = it.text.trimmed();
                for (const auto& [top, cells] : byLine) {
                    Row r;
                    for (const auto& [left, text] : cells) r << text;
                    rows.push_back(r);
                }
            });
            return 0;
        });
        boxes.Clear();
        ok();
        report::SetOutputHandler(before);
        EXPECT_TRUE(boxes.Shown().empty()) << boxes.Texts().join('|').toStdString();
        return rows;
    }
    // The last n cells of a row as numbers.
    static std::vector<double> numbers(const Row& r, int n)
    {
        std::vector<double> v;
        for (int i = static_cast<int>(r.size()) - n; i < r.size(); ++i) v.push_back(i >= 0 ? Val(r[i]) : 0.0);
        return v;
    }
    // The row of a bill (its number in a cell of its own), or nullptr.
    static const Row* billRow(const std::vector<Row>& rows, const QString& no)
    {
        for (const Row& r : rows)
            if (r.contains(no)) return &r;
        return nullptr;
    }
    static const Row* totalRow(const std::vector<Row>& rows)
    {
        for (const Row& r : rows)
            if (!r.isEmpty() && r.front() == QLatin1String("Total")) return &r;
        return nullptr;
    }
    std::vector<const Charged*> bills(bool purchases) const
    {
        std::vector<const Charged*> out;
        for (const auto& [sp, c] : live)
            if ((c.docId == 170) == purchases) out.push_back(&c);
        return out;
    }
    long spOf(const Charged* c) const
    {
        for (const auto& [sp, b] : live)
            if (&b == c) return sp;
        return 0;
    }

    std::mt19937 rnd;
    std::map<long, Charged> live;
    QStringList deleted;
};

#define EXPECT_PAISE(a, b) EXPECT_NEAR(a, b, 0.001)

TEST_P(RandomBooks, RegistersPrintWhatTheBillsCharged)
{
    const unsigned seed = GetParam();
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    rnd.seed(seed);
    makeBooks();
    if (HasFatalFailure()) return;

    // ---- the excise register, sales and purchases, the ER-1 and the CENVAT register
    QPointer<RptDailyStock> x = new RptDailyStock;
    x->setProperty("bSales", true);
    kit::ShowChild(x.data());
    x->DTPFrDt->setDate(day(1));
    x->DTPToDt->setDate(day(31));
    std::vector<double> sales(4, 0.0), purchases(4, 0.0);   // the printed totals
    for (bool purchase : {false, true}) {
        SCOPED_TRACE(purchase ? "excise register of purchases" : "excise register of sales");
        (purchase ? x->optPurchase : x->optSales)->setChecked(true);
        const std::vector<Row> rows = print([&] { x->cmdOk_Click(); });
        std::vector<double> sum(4, 0.0);
        for (const Charged* c : bills(purchase)) {
            SCOPED_TRACE(c->no.toStdString());
            const Row* r = billRow(rows, c->no);
            ASSERT_NE(r, nullptr);
            const std::vector<double> v = numbers(*r, 4);   // assessable value, duty, cess, H.E. cess
            db::Recordset ex = cn.trn->Query(QStringLiteral("SELECT SUM(AssVal), SUM(ExAmt), SUM(ETAmt), SUM(HEAmt) FROM EX1 WHERE ExTrnId = ? "
                                                            "AND ExDocId = ?"),
                                             {static_cast<long long>(spOf(c)), purchase ? 170 : 165});
            // The duty and cesses of the bill's excise rows, which are what it charged.
            for (int k = 1; k < 4; ++k) EXPECT_PAISE(v[static_cast<size_t>(k)], Round2(ex[k].toDouble())) << "column " << k;
            EXPECT_PAISE(v[1], c->duty);
            EXPECT_PAISE(v[2], c->cess);
            EXPECT_PAISE(v[3], c->he);
            if (purchase) {
                // The value its duty was charged on, and the duty that value
                // at its rate, within half a paisa a line.
                EXPECT_PAISE(v[0], c->assVal);
                double exact = 0;
                for (const auto& [value, rate] : c->dutyBases) exact += value * rate / 100;
                EXPECT_LE(std::fabs(v[1] - exact), 0.005 * static_cast<double>(c->dutyBases.size()) + 0.0001);
            } else {
                EXPECT_PAISE(v[0], Round2(ex[0].toDouble()));
            }
            for (int k = 0; k < 4; ++k) sum[static_cast<size_t>(k)] += v[static_cast<size_t>(k)];
        }
        const Row* total = totalRow(rows);
        ASSERT_NE(total, nullptr);
        const std::vector<double> t = numbers(*total, 4);
        for (int k = 0; k < 4; ++k) EXPECT_PAISE(t[static_cast<size_t>(k)], Round2(sum[static_cast<size_t>(k)])) << "total " << k;
        for (const QString& no : deleted) EXPECT_EQ(billRow(rows, no), nullptr) << no.toStdString();
        (purchase ? purchases : sales) = t;
    }
    x->close();
    Ctx().cnMst2 = Ctx().cnMst;
    books::ReportRun er1(cn.trn, "ER1", "ER1Id");
    const long long er1Id = excise::BuildER1(er1, *cn.trn, *cn.mst, day(1), day(31), 1);
    EXPECT_PAISE(Round2(num(QStringLiteral("SELECT SUM(ExVal) FROM ER1 WHERE ER1Id = ?"), {er1Id})), sales[1]);
    EXPECT_PAISE(Round2(num(QStringLiteral("SELECT SUM(ETVal) FROM ER1 WHERE ER1Id = ?"), {er1Id})), sales[2]);
    // Each ER-1 row (a heading, a duty and a cess rate) is its value at its
    // rate: within a paisa a clearance at that rate, and half a rupee more
    // for each excise invoice among them (whose duty is in whole rupees).
    {
        std::map<QString, long> productOf;
        for (long prd : {long{InvoiceData::kSoap}, long{InvoiceData::kOil}, TradeMonth::kWax})
            productOf[GetValue(*cn.mst, QStringLiteral("SELECT PrdChaptHead FROM PrdMst WHERE PrdId = ?"), {prd}).toString()] = prd;
        db::Recordset rs = cn.trn->Query(QStringLiteral("SELECT ChptHdNo, TotAssVal, ExRate, ExVal, ETRate FROM ER1 WHERE ER1Id = ?"), {er1Id});
        while (rs.next()) {
            SCOPED_TRACE(testing::Message() << "ER-1 row " << rs[0].toString().toStdString() << " at " << rs[2].toDouble() << " and "
                                            << rs[4].toDouble());
            // The clearances at the row's rates: a sales invoice's lines at
            // their own rate, an excise invoice's at the rate it charged on
            // its whole gross, whatever rate a line of it shows.
            db::Recordset n = cn.trn->Query(QStringLiteral("SELECT COUNT(*), COUNT(DISTINCT CASE WHEN SP.DocId = 161 THEN SP.SPId END) "
                                                           "FROM SPDet JOIN SP ON SP.SPId = SPDet.SPId JOIN EX1 ON EX1.ExTrnId = SP.SPId "
                                                           "AND EX1.ExPrdId = SPDet.PrdId AND EX1.ExDocId = 165 WHERE SP.DocId IN (161, 165) "
                                                           "AND SPDet.PrdId = ? AND abs(CASE WHEN SP.DocId = 161 THEN SP.ExcRate ELSE SPDet.ExRate END "
                                                           "- ?) < 1e-6 AND abs(EX1.ETRate - ?) < 1e-6 "
                                                           "AND EX1.ExDocDate >= ? AND EX1.ExDocDate <= ?"),
                                            {static_cast<long long>(productOf[rs[0].toString()]), rs[2].toDouble(), rs[4].toDouble(), day(1), day(31)});
            EXPECT_GT(n[0].toLongLong(), 0);
            const double slack = 0.0101 * n[0].toDouble() + 0.5 * n[1].toDouble() + 0.0001;
            EXPECT_LE(std::fabs(rs[1].toDouble() * rs[2].toDouble() / 100 - rs[3].toDouble()), slack);
        }
    }
    // The R.G.1 of each product (a heading of its own): a sales invoice's
    // clearance at its rate is its duty within a paisa (the value is the
    // one its duty was charged on), an excise invoice's at the rate the bill
    // charged within half a rupee more (its duty is in whole rupees), and
    // the clearances' values, duty and cess add up to the ER-1's for the
    // heading.
    {
        auto work = books::OpenWorkConnection(Ctx().strDataWorkDb);
        books::ReportRun rg1(work, "TmpDStock", "TmpId");
        for (long prd : {long{InvoiceData::kSoap}, long{InvoiceData::kOil}, TradeMonth::kWax}) {
            SCOPED_TRACE(testing::Message() << "R.G.1 of product " << prd);
            const long long id = excise::BuildDailyStock(rg1, *cn.trn, prd, 1, 1, Ctx().OldFrDt, {}, day(1), day(31));
            db::Recordset rs = work->Query(QStringLiteral("SELECT Amt1, ExRate, ExAmt, Amt2, Remark FROM TmpDStock WHERE TmpId = ? AND "
                                                          "Qty2 <> 0 AND DocDate >= ? AND DocDate <= ?"),
                                           {id, day(1), day(31)});
            double value = 0, duty = 0, cess = 0;
            while (rs.next()) {
                const double v = rs[0].toDouble(), d = rs[2].toDouble();
                const QString no = rs[4].toString();
                EXPECT_LE(std::fabs(v * rs[1].toDouble() / 100 - d), no.startsWith(QLatin1String("S/")) ? 0.0101 : 0.5101)
                    << no.toStdString() << " " << v << " " << d;
                if (no.startsWith(QLatin1String("B/"))) {
                    EXPECT_PAISE(rs[1].toDouble(), num(QStringLiteral("SELECT ExcRate FROM SP WHERE DocId = 161 AND DocPref || "
                                                                      "CAST(DocNo AS INTEGER) = ?"),
                                                       {no}))
                        << no.toStdString();
                }
                value += v;
                duty += d;
                cess += rs[3].toDouble();
            }
            rs.Close();
            const QString heading = GetValue(*cn.mst, QStringLiteral("SELECT PrdChaptHead FROM PrdMst WHERE PrdId = ?"), {prd}).toString();
            db::Recordset e = cn.trn->Query(QStringLiteral("SELECT COALESCE(SUM(TotAssVal), 0), COALESCE(SUM(ExVal), 0), COALESCE(SUM(ETVal), 0) "
                                                           "FROM ER1 WHERE ER1Id = ? AND ChptHdNo = ?"),
                                            {er1Id, heading});
            EXPECT_PAISE(Round2(value), Round2(e[0].toDouble()));
            EXPECT_PAISE(Round2(duty), Round2(e[1].toDouble()));
            EXPECT_PAISE(Round2(cess), Round2(e[2].toDouble()));
        }
        rg1.Release();
    }
    er1.Release();
    // The period's purchase credits (EX1 170) are what the excise register
    // prints for the purchases, and the CENVAT register credits them alike.
    for (int k : {1, 2})
        EXPECT_PAISE(Round2(num(QStringLiteral("SELECT SUM(%1) FROM EX1 WHERE ExDocId = 170 AND ExDocDate >= ? AND ExDocDate <= ?")
                                    .arg(k == 1 ? QStringLiteral("ExAmt") : QStringLiteral("ETAmt")),
                                {day(1), day(31)})),
                     purchases[static_cast<size_t>(k)]);
    QPointer<RptCENVAT> cenvat = new RptCENVAT;
    kit::ShowChild(cenvat.data());
    cenvat->DTPFrDt->setDate(day(1));
    cenvat->DTPToDt->setDate(day(31));
    for (bool cess : {false, true}) {
        SCOPED_TRACE(cess ? "CENVAT register of the cess" : "CENVAT register of the duty");
        (cess ? cenvat->OptET : cenvat->OptExc)->setChecked(true);
        const std::vector<Row> rows = print([&] { cenvat->cmdOk_Click(); });
        const Row* total = totalRow(rows);
        ASSERT_NE(total, nullptr);
        EXPECT_PAISE(numbers(*total, 3)[0], purchases[cess ? 2 : 1]);
    }
    cenvat->close();

    // ---- the tax registers
    Ctx().intTaxRegMode = 3;
    QPointer<RptTaxWIP> t = new RptTaxWIP;
    t->SalOrPur(1, 2);
    kit::ShowChild(t.data());
    t->DTPFrDt->setDate(day(1));
    t->DTPToDt->setDate(day(31));
    for (int mode : {3, 4}) {
        const bool purchases = mode == 4;
        SCOPED_TRACE(testing::Message() << "bill-wise tax register, mode " << mode);
        Ctx().intTaxRegMode = mode;
        t->SalOrPur(purchases ? 2 : 1, 2);
        const std::vector<Row> rows = print([&] { t->cmdOk_Click(); });
        double value = 0, tax = 0, net = 0;
        for (const Charged* c : bills(purchases)) {
            SCOPED_TRACE(c->no.toStdString());
            const Row* r = billRow(rows, c->no);
            ASSERT_NE(r, nullptr);
            const std::vector<double> v = numbers(*r, 4);   // value, rate, tax, total
            EXPECT_PAISE(v[0], c->value);
            EXPECT_PAISE(v[1], c->rate);
            EXPECT_PAISE(v[2], c->tax);
            EXPECT_PAISE(v[3], c->net);
            // A sale's value with its tax is its net but for its surcharge,
            // TOT and round-off, with or without its extra column.
            if (!purchases) {
                EXPECT_PAISE(Round2(v[3] - v[0] - v[2]), c->others) << "extra column " << c->extra;
            }
            // The tax is the value at the rate: on the bill, or a full
            // purchase layout's on each of its lines.
            const bool byLine = c->docId == 170 && c->layout == purchase::Layout::Full;
            EXPECT_LE(std::fabs(Round2(v[0] * v[1] / 100) - v[2]), byLine ? 0.0051 * c->lines + 0.0001 : 0.0001);
            // The net is what the bill's voucher posted.
            EXPECT_PAISE(v[3], Round2(num(QStringLiteral("SELECT f.DocAmt FROM File1 f JOIN MdlsDefM m ON m.EngnFrTrnId = f.File1Id "
                                                         "AND m.EngnId = 1 AND m.MdlId = 19 WHERE m.MdlToTrnId = ?"),
                                          {static_cast<long long>(spOf(c))})));
            value += v[0];
            tax += v[2];
            net += v[3];
        }
        const Row* total = totalRow(rows);
        ASSERT_NE(total, nullptr);
        const std::vector<double> s = numbers(*total, 3);
        EXPECT_PAISE(s[0], Round2(value));
        EXPECT_PAISE(s[1], Round2(tax));
        EXPECT_PAISE(s[2], Round2(net));
        EXPECT_PAISE(s[2], std::floor(s[2]));   // whole-rupee bills
        for (const QString& no : deleted) EXPECT_EQ(billRow(rows, no), nullptr) << no.toStdString();
    }

    // Product-wise: a bill's lines add up to its "Bill total", which is what
    // the bill charged; the total is the sum of the lines.
    for (int mode : {1, 2}) {
        const bool purchases = mode == 2;
        SCOPED_TRACE(testing::Message() << "product-wise tax register, mode " << mode);
        Ctx().intTaxRegMode = mode;
        t->SalOrPur(purchases ? 2 : 1, 1);
        // Purchases by product print a line a bill (as mode 4 does).
        t->optPrd->setChecked(true);
        const std::vector<Row> rows = print([&] { t->cmdOk_Click(); });
        if (purchases) {
            for (const Charged* c : bills(true)) {
                const Row* r = billRow(rows, c->no);
                ASSERT_NE(r, nullptr) << c->no.toStdString();
                const std::vector<double> v = numbers(*r, 4);
                EXPECT_PAISE(v[0], c->value) << c->no.toStdString();
                EXPECT_PAISE(v[2], c->tax) << c->no.toStdString();
                EXPECT_PAISE(v[3], c->net) << c->no.toStdString();
            }
            continue;
        }
        const Charged* current = nullptr;
        std::vector<double> lines(3, 0.0), all(3, 0.0);
        for (const Row& r : rows) {
            for (const Charged* c : bills(false))
                if (r.contains(c->no)) {
                    current = c;
                    std::fill(lines.begin(), lines.end(), 0.0);
                }
            if (!current) continue;
            if (r.front() == QLatin1String("Bill total")) {
                SCOPED_TRACE(current->no.toStdString());
                const std::vector<double> b = numbers(r, 3);   // value, tax, total
                EXPECT_PAISE(b[0], current->value);
                EXPECT_PAISE(b[1], current->tax);
                EXPECT_PAISE(b[2], current->net);
                EXPECT_PAISE(Round2(lines[0]), b[0]);
                EXPECT_PAISE(Round2(lines[1]), b[1]);
                EXPECT_PAISE(Round2(lines[2]), b[2]);
                current = nullptr;
                continue;
            }
            if (r.size() < 6) continue;   // the bill's heading
            const std::vector<double> v = numbers(r, 5);   // quantity, value, rate, tax, total
            // A line's value with its tax is its total but for its share of
            // the bill's surcharge, TOT and round-off (within the paise its
            // three shares round to, gathered on its last line).
            EXPECT_LE(std::fabs(v[1] + v[3] - v[4]), std::fabs(current->others) + 0.0151 * current->lines)
                << current->no.toStdString() << " extra column " << current->extra;
            lines[0] += v[1];
            lines[1] += v[3];
            lines[2] += v[4];
            all[0] += v[1];
            all[1] += v[3];
            all[2] += v[4];
        }
        const Row* total = totalRow(rows);
        ASSERT_NE(total, nullptr);
        const std::vector<double> s = numbers(*total, 3);
        for (int k = 0; k < 3; ++k) EXPECT_PAISE(s[static_cast<size_t>(k)], Round2(all[static_cast<size_t>(k)])) << "total " << k;
    }
    t->close();
}

INSTANTIATE_TEST_SUITE_P(Seeds, RandomBooks, testing::Values(7u, 1234u, 20260u));

} // namespace
