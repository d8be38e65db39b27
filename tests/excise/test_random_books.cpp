// Random books: sales bills (165) and excise invoices (161) typed into
// their window's own calculation, purchase bills (170) of both layouts,
// saved, edited and deleted through the program's saves; then what must
// always hold between the bills and the statutory registers printed from
// them: the excise register prints each bill's excise rows, which add up to
// the duty and cess its footer charged, and the ER-1 totals them alike; the
// tax registers print each bill's SubTotal II, rate, tax and net as its
// window showed them (value x rate = tax within a paisa), each bill's
// lines add up to it, and every total is the sum of its rows. Each seed
// makes its own books; a failure names the seed.
#include "books/RegisterBuild.h"
#include "excise/ExciseFixture.h"
#include "excise/ExciseRegisters.h"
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
#include <map>
#include <random>

namespace {

// What a bill charged as its window showed it.
struct Charged {
    QString no;               // prefix and number as the registers print them
    int docId = 165;
    purchase::Layout layout = purchase::Layout::Full;
    double value = 0, rate = 0, tax = 0, net = 0;   // SubTotal II (a full purchase: its lines' value), tax rate, tax, net
    double duty = 0, cess = 0;                      // a sale's footer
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
    // 161 some lines by their assessable value; discount, packing, C.S.T.,
    // TOT and surcharge now and then.
    sales::SaleDoc sale(int docId, long long no, long spId, Charged& c)
    {
        WindowBill w(docId, rnd() % 3 ? 41 : InvoiceData::kBuyer, day(1 + static_cast<int>(rnd() % 31)));
        const int lines = 1 + static_cast<int>(rnd() % 3);
        for (int i = 0; i < lines; ++i) {
            const QString code = i == 0 || rnd() % 2 ? (rnd() % 2 ? QStringLiteral("W1") : QStringLiteral("S1")) : QStringLiteral("O1");
            const double duty = i > 0 && rnd() % 3 == 0 ? pick({0, 5, 8, 10, 12.5}) : -1;
            if (docId == 161 && rnd() % 2) w.LineValue(code, qty(), money(100, 9000));
            else w.Line(code, qty(), rnd() % 2 ? money(10, 600) : 0, duty);
            if (docId == 161) w.Cell(i + 1, w.Cols().desc, QStringLiteral("Goods"));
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
        if (c.tax == 0) c.rate = 0;
        if (docId == 161) {
            w.Doc().hdr.NatRmvId = 1;
            w.Doc().hdr.CatId = 1;
        }
        sales::SaleDoc d = w.Bill(docId == 161 ? QStringLiteral("B/") : QStringLiteral("S/"), no);
        d.SPId = spId;
        return d;
    }

    // A purchase bill worked as its layout works it: the full layout's
    // lines each with discount, packing, duty, cesses and tax on their own;
    // the second layout's duty and cess on the bill, its tax on SubTotal II.
    sales::SaleDoc purchase(purchase::Layout layout, long long no, long spId, Charged& c)
    {
        sales::SaleDoc d;
        d.DocId = 170;
        d.SPId = spId;
        sales::SaleHeader& h = d.hdr;
        h.DocPref = QStringLiteral("P/");
        h.DocNo = no;
        h.DocDate = h.BillDate = h.DcDate = h.PODate = h.LRDate = h.IssDate = h.RemvDate = d.DueDate = day(1 + static_cast<int>(rnd() % 31));
        h.IssTime = h.RemvTime = QStringLiteral("10:00");
        h.DueDays = QStringLiteral("0");
        h.Act1Id = 42;
        h.BillNo = QStringLiteral("M-%1").arg(no);
        c.docId = 170;
        c.layout = layout;
        c.no = QStringLiteral("P/") + QString::number(no);
        const double duty = pick({8, 10, 16}), tax = pick({4, 12.5});
        const int lines = 1 + static_cast<int>(rnd() % 3);
        c.lines = lines;
        double exact = 0;
        for (int i = 0; i < lines; ++i) {
            sales::SaleLine l;
            l.SrNo = i + 1;
            l.PrdId = 1 + static_cast<long>(rnd() % 3);
            l.UnitId = l.PrdId == 1 ? 1 : 2;
            l.Qty = qty();
            l.Rate = money(10, 400);
            const double amount = Round2(l.Qty * l.Rate);
            l.ExRate = duty;
            if (layout == purchase::Layout::Full) {
                l.Disc1Rate = pick({0, 5});
                l.Disc1Val = Round2(amount * l.Disc1Rate / 100);
                l.PackChrgRate = pick({0, 1});
                l.PackChrgVal = Round2((amount - l.Disc1Val) * l.PackChrgRate / 100);
                const double a = Round2(amount - l.Disc1Val + l.PackChrgVal);
                l.Duty = Round2(a * duty / 100);
                l.ECessRate = 2;
                l.ECessVal = Round2(l.Duty * 2 / 100);
                l.HECessRate = 1;
                l.HECessVal = Round2(l.Duty / 100);
                const double base = Round2(a + l.Duty + l.ECessVal + l.HECessVal);
                l.STax1Rate = tax;
                l.STax1Val = Round2(base * tax / 100);
                l.Amount = Round2(base + l.STax1Val);
                l.PrdExt5 = QStringLiteral("1");
                h.ExcVal += l.Duty;
                h.ETVal += l.ECessVal;
                h.STaxVal += l.STax1Val;
                c.value += base;
                c.tax += l.STax1Val;
                exact += l.Amount;
            } else {
                l.Amount = amount;
                l.Duty = Round2(amount * duty / 100);
                l.PrdExt3 = QStringLiteral("0");
                c.value += amount;
            }
            d.lines.push_back(l);
        }
        h.ExcRate = duty;
        h.ETRate = 2;
        h.STaxRate = tax;
        if (layout == purchase::Layout::Full) {
            h.BillType = QStringLiteral("2");
            c.rate = tax;
        } else {
            h.DiscRate = pick({0, 2});
            h.DiscVal = Round2(c.value * h.DiscRate / 100);
            h.PackChrgRate = pick({0, 1});
            h.PackChrgVal = Round2(c.value * h.PackChrgRate / 100);
            const double sub1 = Round2(c.value - h.DiscVal + h.PackChrgVal);
            h.ExcVal = Round2(sub1 * duty / 100);
            h.ETVal = Round2(h.ExcVal * 2 / 100);
            c.value = Round2(sub1 + h.ExcVal + h.ETVal);
            h.STaxVal = Round2(c.value * tax / 100);
            c.rate = tax;
            c.tax = h.STaxVal;
            exact = c.value + h.STaxVal;
        }
        c.value = Round2(c.value);
        c.tax = Round2(c.tax);
        h.ExcVal = Round2(h.ExcVal);
        h.ETVal = Round2(h.ETVal);
        h.STaxVal = Round2(h.STaxVal);
        d.Net = std::floor(Round2(exact) + 0.5);
        h.RoundUp = Round2(d.Net - exact);
        c.net = d.Net;
        return d;
    }

    // Saves a new bill or an edit of a live one; deletes some.
    void makeBooks()
    {
        long long no = 0;
        for (int i = 0; i < 10; ++i) {
            Charged c;
            const unsigned kind = rnd() % 4;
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

    // ---- the excise register, sales and purchases, and the ER-1
    QPointer<RptDailyStock> x = new RptDailyStock;
    x->setProperty("bSales", true);
    kit::ShowChild(x.data());
    x->DTPFrDt->setDate(day(1));
    x->DTPToDt->setDate(day(31));
    double dutyTotal = 0, cessTotal = 0;
    for (bool purchases : {false, true}) {
        SCOPED_TRACE(purchases ? "excise register of purchases" : "excise register of sales");
        (purchases ? x->optPurchase : x->optSales)->setChecked(true);
        const std::vector<Row> rows = print([&] { x->cmdOk_Click(); });
        std::vector<double> sum(4, 0.0);
        for (const Charged* c : bills(purchases)) {
            SCOPED_TRACE(c->no.toStdString());
            const Row* r = billRow(rows, c->no);
            ASSERT_NE(r, nullptr);
            const std::vector<double> v = numbers(*r, 4);
            db::Recordset ex = cn.trn->Query(QStringLiteral("SELECT SUM(AssVal), SUM(ExAmt), SUM(ETAmt), SUM(HEAmt) FROM EX1 WHERE ExTrnId = ?"),
                                             {static_cast<long long>(spOf(c))});
            for (int k = 0; k < 4; ++k) {
                EXPECT_PAISE(v[static_cast<size_t>(k)], Round2(ex[k].toDouble())) << "column " << k;
                sum[static_cast<size_t>(k)] += v[static_cast<size_t>(k)];
            }
            // A sale's rows carry the duty and cess its footer charged.
            if (!purchases) {
                EXPECT_PAISE(v[1], c->duty);
                EXPECT_PAISE(v[2], c->cess);
            }
        }
        const Row* total = totalRow(rows);
        ASSERT_NE(total, nullptr);
        const std::vector<double> t = numbers(*total, 4);
        for (int k = 0; k < 4; ++k) EXPECT_PAISE(t[static_cast<size_t>(k)], Round2(sum[static_cast<size_t>(k)])) << "total " << k;
        for (const QString& no : deleted) EXPECT_EQ(billRow(rows, no), nullptr) << no.toStdString();
        if (!purchases) {
            dutyTotal = t[1];
            cessTotal = t[2];
        }
    }
    x->close();
    Ctx().cnMst2 = Ctx().cnMst;
    books::ReportRun er1(cn.trn, "ER1", "ER1Id");
    const long long er1Id = excise::BuildER1(er1, *cn.trn, *cn.mst, day(1), day(31), 1);
    EXPECT_PAISE(Round2(num(QStringLiteral("SELECT SUM(ExVal) FROM ER1 WHERE ER1Id = ?"), {er1Id})), dutyTotal);
    EXPECT_PAISE(Round2(num(QStringLiteral("SELECT SUM(ETVal) FROM ER1 WHERE ER1Id = ?"), {er1Id})), cessTotal);
    er1.Release();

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
