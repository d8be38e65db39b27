#include "excise/ExciseRegisters.h"

#include "books/RawRows.h"
#include "common/Amounts.h"
#include "excise/ExciseLedger.h"
#include "platform/context/WorkContext.h"
#include "platform/msg/MsgBox.h"
#include "platform/report/Formula.h"
#include "purchase/PurchaseRead.h"
#include "sales/BillLookup.h"
#include "sales/StockEngine.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <set>
#include <sqlite3.h>
#include <vector>

namespace excise {

namespace {

QDate monthStart(const QDate& d) { return QDate(d.year(), d.month(), 1); }
// The text bounds of the months from..to: [first day of from, first day after to's month).
QString lowIso(const QDate& from) { return monthStart(from).toString(Qt::ISODate); }
QString highIso(const QDate& to) { return monthStart(to).addMonths(1).toString(Qt::ISODate); }
QString ymd(const QDate& d) { return d.toString(Qt::ISODate); }

// "Date(2024,4,1)" of a date, or "DateTime(...)".
QString dateArgs(const QDate& d, const char* fn, bool padded)
{
    const QString m = padded ? QStringLiteral("%1").arg(d.month(), 2, 10, QLatin1Char('0')) : QString::number(d.month());
    const QString dd = padded ? QStringLiteral("%1").arg(d.day(), 2, 10, QLatin1Char('0')) : QString::number(d.day());
    return QString::fromLatin1(fn) + QLatin1Char('(') + QString::number(d.year()) + QLatin1Char(',') + m + QLatin1Char(',') + dd +
           QLatin1Char(')');
}

QString lastOfMonth(const QDate& d) { return dateArgs(monthStart(d).addMonths(1).addDays(-1), "Date", false); }

// A sales line as its bill charged it: the value its duty was charged on
// (its amount with what the extra column adds), its own duty and quantity.
struct LineBasis {
    double value = 0, duty = 0, qty = 0;
    LineBasis& operator+=(const LineBasis& o)
    {
        value += o.value;
        duty += o.duty;
        qty += o.qty;
        return *this;
    }
};
// The line of SPDet's quantity, rate, extra value and duty.
LineBasis lineBasis(double qty, double rate, double extra, double duty) { return {Round2(qty * rate + extra), duty, qty}; }

bool sameRate(double a, double b) { return std::llround(a * 10000) == std::llround(b * 10000); }

// A line of a bill of the given document with its own duty rate, on a bill
// whose excise row for its product carries rowRate. An excise invoice (161)
// charges its duty rate on its whole gross, whatever rate a line shows, and
// its rows carry that rate: its line bears its value at the row's rate.
LineBasis chargedBasis(long long docId, double qty, double rate, double extra, double duty, double lineRate, double rowRate)
{
    LineBasis b = lineBasis(qty, rate, extra, duty);
    if (docId == 161 && !sameRate(lineRate, rowRate)) b.duty = Round2(b.value * rowRate / 100);
    return b;
}

// A product's excise row on a bill (the value its duty was charged on, the
// duty, the cess) shared among the product's lines on the bill: the value
// by the lines' assessable values, the duty and cess by the lines' own duty
// (so that each line's value at its rate is its duty, and an excise
// invoice's whole-rupee duty goes by the lines' assessable values). Each
// line takes the rounded share of the lines up to it less what the lines
// before it took, so the lines add up to the row.
class RowShares {
public:
    struct Share {
        double value = 0, duty = 0, cess = 0;
    };
    RowShares(const LineBasis& all, double value, double duty, double cess) : all_(all), value_(value), duty_(duty), cess_(cess) {}
    // The share of the next line of the product, in bill order.
    Share Next(const LineBasis& line)
    {
        upTo_ += line;
        const double byQty = all_.qty != 0 ? upTo_.qty / all_.qty : 1.0;
        const double byValue = all_.value != 0 ? upTo_.value / all_.value : byQty;
        const double byDuty = all_.duty != 0 ? upTo_.duty / all_.duty : byValue;
        Share s;
        s.value = Round2(Round2(value_ * byValue) - taken_.value);
        s.duty = Round2(Round2(duty_ * byDuty) - taken_.duty);
        s.cess = Round2(Round2(cess_ * byDuty) - taken_.cess);
        taken_.value += s.value;
        taken_.duty += s.duty;
        taken_.cess += s.cess;
        return s;
    }

private:
    LineBasis all_, upTo_;
    double value_, duty_, cess_;
    Share taken_;
};

} // namespace

// ------------------------------------------------------------------ period

PeriodCheck CheckRptPeriod(const QDate& from, const QDate& to, const QDate& yearStart, const QDate& yearEnd,
                           PeriodVariant variant, bool productChosen)
{
    const QString out = QStringLiteral("Out of financial year.");
    const QString title = QStringLiteral("Validation Message");
    if (from < yearStart || from > yearEnd) {
        MsgBox(out, vb::Information, title);
        return PeriodCheck::FromDate;
    }
    if (to > yearEnd) {
        MsgBox(out, vb::Information, title);
        return PeriodCheck::ToDate;
    }
    if (to < yearStart) {
        MsgBox(out, vb::Information, title);
        return PeriodCheck::FromDate;
    }
    if (from > to) {
        if (variant == PeriodVariant::DailyStock)
            MsgBox(QStringLiteral("From Date Should not be Greater than To Date"), vb::Information, QStringLiteral("Vlidation Messgae"));
        else
            MsgBox(QStringLiteral("From Date Should not be Greater than To Date"));
        return PeriodCheck::Order;
    }
    if (variant == PeriodVariant::DailyStock && !productChosen) {
        MsgBox(QStringLiteral("Select Product Name."), vb::Information, title);
        return PeriodCheck::Product;
    }
    return PeriodCheck::Ok;
}

// ------------------------------------------------------------------ sales numbers

QString ListSalNos(db::Connection& trn, const QString& isPay, const QDate& from, const QDate& to, bool byDay)
{
    const QString low = byDay ? ymd(from) : lowIso(from);
    const QString high = byDay ? ymd(to.addDays(1)) : highIso(to);
    db::Recordset rs = trn.Query(QStringLiteral("SELECT COALESCE(ExTrnId, 0) AS TrnId, ExDocPref, ExDocNo, MIN(ExDocDate) AS D, "
                                                "MIN(EX1Id) AS K FROM EX1 WHERE ExDocId = 165 AND IsPay = ? AND ExDocDate >= ? "
                                                "AND ExDocDate < ? GROUP BY COALESCE(ExTrnId, 0), ExDocPref, ExDocNo "
                                                "ORDER BY D, K"),
                                 {isPay, low, high});
    QString text;
    while (rs.next()) {
        if (text.size() >= 255) break;
        if (!text.isEmpty()) text += QStringLiteral(", ");
        text += rs["ExDocPref"].toString() + QString::number(static_cast<long long>(rs["ExDocNo"].toDouble()));
    }
    return text;
}

RegisterFigures ReadRegisterFigures(db::Connection& trn, const QString& isPay, const QDate& from, const QDate& to, bool byDay)
{
    db::ReadSnapshot snap(trn);
    RegisterFigures f;
    f.salNos = ListSalNos(trn, isPay, from, to, byDay);
    f.openingEx = GetExOpBal(nullptr, from, QStringLiteral("EX"));
    f.openingEt = GetExOpBal(nullptr, from, QStringLiteral("ET"));
    db::Recordset rs = trn.Query(QStringLiteral("SELECT COALESCE(SUM(CrAmtEX), 0) - COALESCE(SUM(DrAmtEX), 0), "
                                                "COALESCE(SUM(CrAmtET), 0) - COALESCE(SUM(DrAmtET), 0) FROM PLA "
                                                "WHERE NewId = ? AND OldId = ? AND PLADate < ?"),
                                 {Ctx().NewId, Ctx().OldId, lowIso(from)});
    if (!rs.eof()) {
        f.plaBfEx = Round2(rs.Field(0).toDouble());
        f.plaBfEt = Round2(rs.Field(1).toDouble());
    }
    return f;
}

QString SalNoFormula(const QString& list, int cut, const QString& tail)
{
    return QStringLiteral("SalNo = ") + report::Quote(list.left(cut) + tail);
}

// ------------------------------------------------------------------ PLA debit

PlaDebit PostPLADebit(db::Connection& trn, const QDate& from, const QDate& to, bool repost, int newId, int oldId)
{
    PlaDebit out;
    db::Transaction tx(trn);
    std::map<QString, std::pair<double, double>> byMonth;   // "yyyy-MM" -> duty, cess
    {
        db::Recordset rs = trn.Query(QStringLiteral("SELECT substr(ExDocDate, 1, 7) AS M, SUM(ExAmt) AS D, SUM(ETAmt) AS C FROM EX1 "
                                                    "WHERE ExDocId = 165 AND IsPay = '2' AND ExDocDate >= ? AND ExDocDate < ? "
                                                    "GROUP BY substr(ExDocDate, 1, 7)"),
                                     {lowIso(from), highIso(to)});
        while (rs.next()) byMonth[rs["M"].toString()] = {Round2(rs["D"].toDouble()), Round2(rs["C"].toDouble())};
    }
    for (QDate m = monthStart(from); m <= monthStart(to); m = m.addMonths(1)) {
        const auto it = byMonth.find(m.toString(QStringLiteral("yyyy-MM")));
        const double duty = it == byMonth.end() ? 0.0 : it->second.first;
        const double cess = it == byMonth.end() ? 0.0 : it->second.second;
        out.duty += duty;
        out.cess += cess;
        long long plaId = 0;
        {
            db::Recordset rs = trn.Query(QStringLiteral("SELECT PLAId FROM PLA WHERE File1Id = 0 AND PLADate >= ? AND PLADate < ? "
                                                        "ORDER BY PLAId"),
                                         {ymd(m), ymd(m.addMonths(1))});
            if (!rs.eof()) plaId = rs.Field(0).toLongLong();
        }
        if (plaId == 0) {
            long long id = 1, sr = 1;
            {
                db::Recordset rs = trn.Query(QStringLiteral("SELECT MAX(PLASrNo) FROM PLA"));
                if (!rs.eof()) sr = rs.Field(0).toLongLong() + 1;
            }
            id = db::NextKey(trn, QStringLiteral("PLA"), QStringLiteral("PLAId"));
            trn.Execute(QStringLiteral("INSERT INTO PLA (PLAId, NewId, OldId, LocId, CostId, PLASrNo, PLADate, DocType, CrAmtEX, "
                                       "CrAmtET, DrAmtEX, DrAmtET, CrAmtHE, DrAmtHE, File1Id) VALUES (?, ?, ?, 0, 0, ?, ?, 'SALE', "
                                       "0, 0, ?, ?, 0, 0, 0)"),
                        {id, newId, oldId, sr, ymd(m), duty, cess});
            ++out.months;
        } else if (repost) {
            trn.Execute(QStringLiteral("UPDATE PLA SET DrAmtEX = ?, DrAmtET = ? WHERE PLAId = ?"), {duty, cess, plaId});
            ++out.months;
        }
    }
    tx.Commit();
    out.duty = Round2(out.duty);
    out.cess = Round2(out.cess);
    return out;
}

// ------------------------------------------------------------------ selection formulas

QString PlaSelection(const QDate& from, const QDate& to, int newId, int oldId)
{
    return QStringLiteral("{PLA.NewId} = %1 And {PLA.OldId} = %2 And {PLA.PLADate} >= %3 And {PLA.PLADate} <= %4")
        .arg(newId)
        .arg(oldId)
        .arg(dateArgs(monthStart(from), "Date", false), lastOfMonth(to));
}

QString CenvatSelection(const QDate& from, const QDate& to, int newId, int oldId)
{
    return QStringLiteral("{EX1.EXDocDate} >= ") + dateArgs(from, "date", true) + QStringLiteral(" and {EX1.EXDocdate} <= ") +
           dateArgs(to, "date", true) + QStringLiteral("  and {EX1.NewId} = ") + QString::number(newId) +
           QStringLiteral(" and {EX1.OldId} = ") + QString::number(oldId);
}

QString Er1DetailSelection(const QDate& from, const QDate& to, int newId, int oldId)
{
    return QStringLiteral("{EX1.NewId} = %1 And {EX1.OldId} = %2 And {EX1.EXDocDate} >= %3 And {EX1.EXDocDate} <= %4")
        .arg(newId)
        .arg(oldId)
        .arg(dateArgs(monthStart(from), "Date", false), lastOfMonth(to));
}

QString DailyStockSelection(long long runId, const QDate& from, const QDate& to)
{
    return QStringLiteral("{TmpDStock.TmpId} = ") + QString::number(runId) + QStringLiteral(" and {TmpDStock.DocDate} >= ") +
           dateArgs(from, "DateTime", false) + QStringLiteral(" and {TmpDStock.DocDate} <= ") + dateArgs(to, "DateTime", false) +
           QStringLiteral(" ");
}

QString ExciseRegisterSelection(bool purchase, const QDate& from, const QDate& to, long long runId)
{
    return (purchase ? QStringLiteral("({SP.DocId} = 170) ") : QStringLiteral("({SP.DocId} = 161 or {SP.DocId} = 165) ")) +
           QStringLiteral(" and {SP.DocDate} >= ") + dateArgs(from, "DateTime", false) + QStringLiteral(" and {SP.DocDate} <= ") +
           dateArgs(to, "DateTime", false) + QStringLiteral(" and {ExReg.ExRegId} = ") + QString::number(runId) + QStringLiteral(" ");
}

// ------------------------------------------------------------------ excise register

std::vector<ExciseRegisterBill> ExciseRegisterBills(db::Connection& trn, bool purchases, const QDate& from, const QDate& to)
{
    struct Bill {
        ExciseRegisterBill out;
        bool full = false;             // a purchase of the full layout
        bool hasExcise = false;
        double billDisc = 0, billPack = 0;
        double lines = 0;              // a purchase's lines: their assessable values (full), their tax less their discounts (second)
        double amounts = 0;            // the second layout's lines' quantity x rate, for a bill without excise rows
    };
    const db::Params p{ymd(from), ymd(to.addDays(1))};
    const QString docs = purchases ? QStringLiteral("SP.DocId = 170") : QStringLiteral("SP.DocId IN (161, 165)");
    const QString where = QStringLiteral(" WHERE ") + docs + QStringLiteral(" AND SP.DocDate >= ? AND SP.DocDate < ?");
    std::vector<Bill> bills;
    std::map<long long, size_t> at;

    db::ReadSnapshot snap(trn);
    {
        db::Recordset rs = trn.Query(QStringLiteral("SELECT SP.SPId, COALESCE(SP.Ext1, ''), COALESCE(SP.DiscVal, 0), COALESCE(SP.PackChrgVal, 0), "
                                                    "EXISTS (SELECT 1 FROM SP1 WHERE SP1.SPId = SP.SPId) FROM SP") +
                                         where + QStringLiteral(" ORDER BY SP.SPId"),
                                     p);
        while (rs.next()) {
            Bill b;
            b.out.spId = rs.Field(0).toLongLong();
            b.full = purchase::SavedByFullLayout(rs.Field(1).toString(), rs.Field(4).toLongLong() != 0);
            b.billDisc = rs.Field(2).toDouble();
            b.billPack = rs.Field(3).toDouble();
            at.emplace(b.out.spId, bills.size());
            bills.push_back(b);
        }
    }
    // What the excise rows carry: a sale's clearances, a purchase's credits.
    {
        db::Recordset rs = trn.Query(QStringLiteral("SELECT SP.SPId, SUM(EX1.AssVal), SUM(EX1.ExAmt), SUM(EX1.ETAmt), SUM(EX1.HEAmt) FROM SP "
                                                    "JOIN EX1 ON EX1.ExTrnId = SP.SPId AND EX1.NewId = SP.NewId AND EX1.OldId = SP.OldId "
                                                    "AND EX1.ExDocId = ?") +
                                         where + QStringLiteral(" GROUP BY SP.SPId"),
                                     {purchases ? 170 : 165, p[0], p[1]});
        while (rs.next()) {
            Bill& b = bills[at.at(rs.Field(0).toLongLong())];
            b.hasExcise = true;
            b.out.assVal = rs.Field(1).toDouble();
            b.out.duty = rs.Field(2).toDouble();
            b.out.cess = rs.Field(3).toDouble();
            b.out.heCess = rs.Field(4).toDouble();
        }
    }
    // A purchase's lines, each as its layout rounded it.
    if (purchases) {
        db::Recordset rs = trn.Query(QStringLiteral("SELECT SP.SPId, COALESCE(SPDet.Qty, 0), COALESCE(SPDet.Rate, 0), COALESCE(SPDet.Disc1Val, 0), "
                                                    "COALESCE(SPDet.PackChrgVal, 0), COALESCE(SPDet.STax1Val, 0) FROM SP "
                                                    "JOIN SPDet ON SPDet.SPId = SP.SPId") +
                                         where,
                                     p);
        while (rs.next()) {
            Bill& b = bills[at.at(rs.Field(0).toLongLong())];
            const double qr = rs.Field(1).toDouble() * rs.Field(2).toDouble(), disc = rs.Field(3).toDouble();
            if (b.full) {
                b.lines += Round2(qr - disc + rs.Field(4).toDouble());
            } else {
                b.lines += rs.Field(5).toDouble() - disc;
                b.amounts += Round2(qr);
            }
        }
    }
    std::vector<ExciseRegisterBill> out;
    out.reserve(bills.size());
    for (Bill& b : bills) {
        ExciseRegisterBill& r = b.out;
        // The full layout charges each line's duty on the line's assessable
        // value; the second its bill's duty on SubTotal I: the lines' totals
        // (their amounts, which its excise rows keep, less their discounts
        // plus their tax) less the bill's discount plus its packing.
        if (purchases && b.full) r.assVal = b.lines;
        else if (purchases) r.assVal = (b.hasExcise ? r.assVal : b.amounts) + b.lines - b.billDisc + b.billPack;
        r.assVal = Round2(r.assVal);
        r.duty = Round2(r.duty);
        r.cess = Round2(r.cess);
        r.heCess = Round2(r.heCess);
        out.push_back(r);
    }
    return out;
}

long long BuildExciseRegister(books::ReportRun& run, db::Connection& trn, bool purchase, const QDate& from, const QDate& to)
{
    const std::vector<ExciseRegisterBill> bills = ExciseRegisterBills(trn, purchase, from, to);
    return run.Write([&](long long runId) {
        books::raw::BatchWriter w(run.Work(), "INSERT INTO ExReg (ExRegId, SPId, AssVal, ExAmt, ETAmt, HEAmt) VALUES ", 6);
        for (const ExciseRegisterBill& b : bills) w.Int(runId).Int(b.spId).Real(b.assVal).Real(b.duty).Real(b.cess).Real(b.heCess).EndRow();
        w.Finish();
    });
}

// ------------------------------------------------------------------ ER-1

long long BuildER1(books::ReportRun& run, db::Connection& trn, db::Connection& mst, const QDate& from, const QDate& to,
                   int newId)
{
    // A row of the return: a heading's clearances at one duty rate and one cess rate.
    struct Row {
        double qty = 0, ass = 0, ex = 0, et = 0;
        double exRate = 0, etRate = 0;
        int clearances = 0;
        QString latest;        // date and key of its latest clearance
        long unitOf = 0;       // the product whose unit the row shows
    };
    // Rates are told apart to a ten-thousandth of a per cent.
    using RateKey = std::pair<long long, long long>;
    const auto rateKey = [](double rate) { return std::llround(rate * 10000); };
    struct Heading {
        long lastProduct = 0;  // the unit of a heading without clearances
        std::map<RateKey, Row> rows;
    };
    struct Product {
        QString heading;
        long unitId = 0;
    };
    // The company's products by heading, from the masters file.
    std::map<long, Product> products;
    std::map<QString, Heading> headings;
    {
        db::Recordset rs = mst.Query(QStringLiteral("SELECT PrdId, upper(trim(COALESCE(PrdChaptHead, ''))) AS H, PrdUnit1Id FROM PrdMst "
                                                    "WHERE NewId = ? ORDER BY PrdId"),
                                     {newId});
        while (rs.next()) {
            const long id = static_cast<long>(rs["PrdId"].toLongLong());
            const QString h = rs["H"].toString().left(20);
            products[id] = {h, static_cast<long>(rs["PrdUnit1Id"].toLongLong())};
            headings[h].lastProduct = id;
        }
    }
    std::map<long, QString> units;
    auto unitName = [&](long prdId) -> QString {
        const long unitId = products[prdId].unitId;
        auto it = units.find(unitId);
        if (it == units.end()) {
            db::Recordset rs = mst.Query(QStringLiteral("SELECT UnitSName FROM UnitMst WHERE UnitId = ?"), {unitId});
            it = units.emplace(unitId, rs.eof() ? QString() : rs.Field(0).toString().left(10)).first;
        }
        return it->second;
    };

    // Clearances (excise rows, parts of them, or a product's at its rates
    // together) put in their heading's row of their rates, or taken out of
    // it (a negative count); the row shows the unit of its latest clearance.
    struct Clearances {
        long prd = 0;
        double qty = 0, ass = 0, ex = 0, et = 0, exRate = 0, etRate = 0;
        int count = 1;
        QString latest;
    };
    const auto add = [&](const Clearances& c) {
        const auto p = products.find(c.prd);
        if (p == products.end()) return;   // not a product of the company
        Row& r = headings[p->second.heading].rows[{rateKey(c.exRate), rateKey(c.etRate)}];
        r.exRate = c.exRate;
        r.etRate = c.etRate;
        r.qty += c.qty;
        r.ass += c.ass;
        r.ex += c.ex;
        r.et += c.et;
        r.clearances += c.count;
        if (c.count > 0 && c.latest > r.latest) {
            r.latest = c.latest;
            r.unitOf = c.prd;
        }
    };
    const auto latestOf = [](const QString& date, long long key) { return date + QStringLiteral(" %1").arg(key, 15, 10, QLatin1Char('0')); };

    const QString low = lowIso(from), high = highIso(to);
    return run.Write([&](long long runId) {
        db::ReadSnapshot snap(trn);
        // The clearances of the months (any IsPay), a product's at its rates together.
        {
            db::Recordset rs = trn.Query(QStringLiteral("SELECT ExPrdId, COALESCE(EXRate, 0), COALESCE(ETRate, 0), SUM(COALESCE(ExQty, 0)), "
                                                        "SUM(COALESCE(AssVal, 0)), SUM(COALESCE(ExAmt, 0)), SUM(COALESCE(ETAmt, 0)), COUNT(*), "
                                                        "MAX(ExDocDate || printf(' %015d', EX1Id)) FROM EX1 "
                                                        "WHERE ExDocId = 165 AND ExDocDate >= ? AND ExDocDate < ? "
                                                        "GROUP BY ExPrdId, COALESCE(EXRate, 0), COALESCE(ETRate, 0)"),
                                         {low, high});
            while (rs.next())
                add({static_cast<long>(rs.Field(0).toLongLong()), rs.Field(3).toDouble(), rs.Field(4).toDouble(), rs.Field(5).toDouble(),
                     rs.Field(6).toDouble(), rs.Field(1).toDouble(), rs.Field(2).toDouble(), static_cast<int>(rs.Field(7).toLongLong()),
                     rs.Field(8).toString()});
        }
        // A sales invoice's excise row carries its product's duty at the
        // rate of the product's lines. When those lines were charged at
        // different rates, the row is taken out of its rate's row and shared
        // among its lines as the R.G.1 shares it (RowShares), each line's
        // part in the row of its own rate, so that every row's value at its
        // rate is its duty. An excise invoice charged one rate, the one its
        // rows carry, on all its lines: its rows stay whole.
        std::vector<long long> mixed;
        {
            db::Recordset rs = trn.Query(QStringLiteral("SELECT e.EX1Id FROM EX1 e JOIN SP s ON s.SPId = e.ExTrnId AND s.DocId = 165 "
                                                        "JOIN SPDet d ON d.SPId = s.SPId AND d.PrdId = e.ExPrdId "
                                                        "WHERE e.ExDocId = 165 AND e.ExDocDate >= ? AND e.ExDocDate < ? GROUP BY e.EX1Id "
                                                        "HAVING MAX(round(COALESCE(d.ExRate, 0) * 10000)) <> "
                                                        "MIN(round(COALESCE(d.ExRate, 0) * 10000))"),
                                         {low, high});
            while (rs.next()) mixed.push_back(rs.Field(0).toLongLong());
        }
        for (long long key : mixed) {
            db::Recordset rs = trn.Query(QStringLiteral("SELECT EX1.ExPrdId, EX1.ExDocDate, COALESCE(EX1.ExQty, 0), COALESCE(EX1.AssVal, 0), "
                                                        "COALESCE(EX1.ExAmt, 0), COALESCE(EX1.ETAmt, 0), COALESCE(EX1.EXRate, 0), "
                                                        "COALESCE(EX1.ETRate, 0), COALESCE(SPDet.Qty, 0), COALESCE(SPDet.Rate, 0), "
                                                        "COALESCE(SPDet.Add1Val, 0), COALESCE(SPDet.ExVal, 0), COALESCE(SPDet.ExRate, 0) "
                                                        "FROM EX1 JOIN SPDet ON SPDet.SPId = EX1.ExTrnId AND SPDet.PrdId = EX1.ExPrdId "
                                                        "WHERE EX1.EX1Id = ? ORDER BY SPDet.SPDetId"),
                                         {key});
            struct Line {
                LineBasis basis;
                double exRate = 0;
            };
            std::vector<Line> lines;
            Clearances row;
            LineBasis all;
            while (rs.next()) {
                if (lines.empty())
                    row = {static_cast<long>(rs.Field(0).toLongLong()), rs.Field(2).toDouble(), rs.Field(3).toDouble(), rs.Field(4).toDouble(),
                           rs.Field(5).toDouble(), rs.Field(6).toDouble(), rs.Field(7).toDouble(), 1, latestOf(rs.Field(1).toString(), key)};
                lines.push_back({lineBasis(rs.Field(8).toDouble(), rs.Field(9).toDouble(), rs.Field(10).toDouble(), rs.Field(11).toDouble()),
                                 rs.Field(12).toDouble()});
                all += lines.back().basis;
            }
            if (lines.empty()) continue;
            Clearances out = row;
            out.qty = -row.qty;
            out.ass = -row.ass;
            out.ex = -row.ex;
            out.et = -row.et;
            out.count = -1;
            add(out);
            RowShares shares(all, row.ass, row.ex, row.et);
            for (const Line& l : lines) {
                const RowShares::Share s = shares.Next(l.basis);
                Clearances part = row;
                part.qty = l.basis.qty;
                part.ass = s.value;
                part.ex = s.duty;
                part.et = s.cess;
                part.exRate = l.exRate;
                add(part);
            }
        }
        // A row a heading and rates; a heading without clearances one row of noughts.
        const QString insert = QStringLiteral("INSERT INTO ER1 (ER1Id, FrDate, ToDate, ChptHdNo, Unit, TotQty, TotAssVal, ExRate, ExVal, "
                                              "ETRate, ETVal) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
        for (const auto& [name, h] : headings) {
            bool any = false;
            for (const auto& [rates, r] : h.rows) {
                if (r.clearances <= 0) continue;
                any = true;
                trn.Execute(insert, {runId, ymd(from), ymd(to), name, unitName(r.unitOf), r.qty, Round2(r.ass), r.exRate, Round2(r.ex),
                                     r.etRate, Round2(r.et)});
            }
            if (!any) trn.Execute(insert, {runId, ymd(from), ymd(to), name, unitName(h.lastProduct), 0.0, 0.0, 0.0, 0.0, 0.0, 0.0});
        }
    });
}

// ------------------------------------------------------------------ R.G.1

long long BuildDailyStock(books::ReportRun& run, db::Connection& trn, long prdId, int newId, int oldId, const QDate& yearStart,
                          const std::function<void(int done, int total)>& progress, const QDate& periodFrom, const QDate& periodTo)
{
    namespace raw = books::raw;
    // The lines are read while the rows are written (a second thread
    // writes them in batches), in one state of the year file.
    db::ReadSnapshot snap(trn);
    bool failed = false;
    double balance = GetStkQty(yearStart, yearStart, prdId, trn, QStringLiteral("OP"), newId, oldId, &failed);
    if (failed) throw db::Error(0, QStringLiteral("The opening stock of the product could not be read."));
    // The bar's end: the product's lines of any document, read from the
    // index alone (its few purchase lines make it a little long).
    int total = 0;
    if (progress)
        total = static_cast<int>(
            trn.Query(QStringLiteral("SELECT COUNT(*) FROM SPDet WHERE PrdId = ?"), {static_cast<long long>(prdId)}).Field(0).toLongLong());
    return run.Write([&](long long runId) {
        raw::BatchWriter out(run.Work(),
                             "INSERT INTO TmpDStock (TmpId, PrdId, DocDate, Balance, Qty1, Qty2, TQty1, Amt1, ExRate, ExAmt, TQty2, Amt2, "
                             "Remark, SrNo) VALUES ",
                             14);
        // A day's receipts come before its clearances: goods are made (a
        // sale that makes what it sells writes its receipt after itself)
        // before they are cleared.
        // A clearance's value, duty and cess are what its excise row holds
        // for the product: the product's share of the bill's assessable
        // value (a sales invoice's amount less its discount plus packing),
        // the duty charged on it and the bill's cess, shared among the
        // product's lines of the bill as RowShares shares them. An excise
        // invoice's line is cleared at the rate of its row (chargedBasis).
        std::map<long long, LineBasis> ofBill;
        {
            db::Recordset ls = trn.Query(QStringLiteral("SELECT SPDet.SPId, COALESCE(SPDet.Qty, 0), COALESCE(SPDet.Rate, 0), "
                                                        "COALESCE(SPDet.Add1Val, 0), COALESCE(SPDet.ExVal, 0), SP.DocId, "
                                                        "COALESCE(SPDet.ExRate, 0), COALESCE(EX1.ExRate, 0) FROM SPDet "
                                                        "JOIN SP ON SP.SPId = SPDet.SPId "
                                                        "LEFT JOIN EX1 ON EX1.ExTrnId = SP.SPId AND EX1.ExPrdId = SPDet.PrdId AND EX1.ExDocId = 165 "
                                                        "WHERE SPDet.PrdId = ? AND SP.DocId IN (161, 165) ORDER BY SPDet.SPId, SPDet.SPDetId"),
                                         {static_cast<long long>(prdId)});
            while (ls.next())
                ofBill[ls[0].toLongLong()] += chargedBasis(ls[5].toLongLong(), ls[1].toDouble(), ls[2].toDouble(), ls[3].toDouble(),
                                                           ls[4].toDouble(), ls[6].toDouble(), ls[7].toDouble());
        }
        db::Recordset rs = trn.Query(QStringLiteral("SELECT SP.DocId, SP.DocDate, SP.DocPref, SP.DocNo, SPDet.Qty, SPDet.Rate, SPDet.ExRate, "
                                                    "EX1.AssVal, EX1.ExAmt, EX1.ETAmt, SP.SPId, COALESCE(SPDet.ExVal, 0), "
                                                    "COALESCE(SPDet.Add1Val, 0), COALESCE(EX1.ExRate, 0) "
                                                    "FROM SPDet JOIN SP ON SP.SPId = SPDet.SPId "
                                                    "LEFT JOIN EX1 ON EX1.ExTrnId = SP.SPId AND EX1.ExPrdId = SPDet.PrdId AND EX1.ExDocId = 165 "
                                                    "AND SP.DocId IN (161, 165) "
                                                    "WHERE SPDet.PrdId = ? AND SP.DocId IN (180, 182, 161, 165) "
                                                    "ORDER BY SP.DocDate, CASE WHEN SP.DocId IN (180, 182) THEN 0 ELSE 1 END, "
                                                    "SP.SPId, SPDet.SPDetId"),
                                     {static_cast<long long>(prdId)});
        const std::string low = periodFrom.isValid() ? periodFrom.toString(Qt::ISODate).toStdString() : std::string();
        const std::string high = periodTo.isValid() ? periodTo.toString(Qt::ISODate).toStdString() : std::string();
        double carried = balance;   // the stock carried into the period
        bool inPeriod = false;
        raw::Text date, pref, no;
        std::string remark;
        int done = 0;
        // The bill whose lines are being shared.
        long long billId = -1;
        std::optional<RowShares> shares;
        while (rs.next()) {
            sqlite3_stmt* st = rs.Statement();
            const long long docId = raw::ColumnInt(st, 0);
            raw::ColumnText(st, 1, date);
            raw::ColumnText(st, 2, pref);
            raw::ColumnText(st, 3, no);
            const double qty = raw::ColumnReal(st, 4), rate = raw::ColumnReal(st, 5);
            const bool receipt = docId == 180 || docId == 182;
            const bool hasRow = !receipt && sqlite3_column_type(st, 7) != SQLITE_NULL;
            // An excise invoice's line at the rate the bill charged, its row's.
            const double exRate = hasRow && docId == 161 ? raw::ColumnReal(st, 13) : raw::ColumnReal(st, 6);
            const double in = receipt ? qty : 0.0, cleared = receipt ? 0.0 : qty;
            double value = receipt ? 0.0 : Round2(rate * qty);
            const double lineRate = cleared > 0 ? exRate : 0.0;
            double duty = Round2(value * lineRate / 100.0), cess = 0;
            if (hasRow) {
                const long long bill = raw::ColumnInt(st, 10);
                if (bill != billId) {
                    billId = bill;
                    shares.emplace(ofBill[bill], raw::ColumnReal(st, 7), raw::ColumnReal(st, 8), raw::ColumnReal(st, 9));
                }
                const RowShares::Share s = shares->Next(chargedBasis(docId, qty, rate, raw::ColumnReal(st, 12), raw::ColumnReal(st, 11),
                                                                     raw::ColumnReal(st, 6), raw::ColumnReal(st, 13)));
                value = s.value;
                duty = s.duty;
                cess = s.cess;
            }
            const std::string day = date.s.substr(0, 10);
            if (!low.empty() && day < low) carried = balance + in - cleared;
            if (!low.empty() && day >= low && (high.empty() || day <= high)) inPeriod = true;
            remark.assign(pref.s).append(no.s);
            out.Int(runId).Int(prdId).Str(date.s).Real(balance).Real(in).Real(cleared).Real(balance + in).Real(value).Real(lineRate)
                .Real(duty).Real(balance + in - cleared).Real(cess).Str(remark).Int(++done);
            out.EndRow();
            balance += in - cleared;
            if (progress && done % 256 == 0) progress(done, std::max(total, done));
        }
        // A period without a document still shows the stock carried into it.
        if (!low.empty() && !inPeriod) {
            out.Int(runId).Int(prdId).Str(low).Real(carried).Real(0).Real(0).Real(carried).Real(0).Real(0).Real(0).Real(carried).Real(0)
                .Str("B/F").Int(++done);
            out.EndRow();
        }
        out.Finish();
        if (progress) progress(done, done);
    });
}

} // namespace excise
