#include "excise/TaxRegister.h"

#include "books/RawRows.h"
#include "excise/TradeReports.h"
#include "platform/db/Value.h"
#include "platform/report/Formula.h"

#include <map>

namespace excise {

const std::vector<TaxTypeItem>& TaxTypes()
{
    static const std::vector<TaxTypeItem> types{{"All taxes", kAllTaxes}, {"VAT", kVat}, {"CST", kCst}, {"LST", 3}, {"RST", 4},
                                                {"URD", 11},               {"S.T.", 10}, {"No tax", kNoTax}};
    return types;
}

namespace {

QString number(double v) { return QString::number(v, 'g', 15); }

// The documents of a register: sales (modes 1, 3) or purchases (2, 4).
QString documentList(bool purchase, TaxDocs docs)
{
    if (purchase) return docs == TaxDocs::Returns ? QStringLiteral("12,81,91,97") : QStringLiteral("170");
    switch (docs) {
    case TaxDocs::Bills: return QStringLiteral("165");
    case TaxDocs::Returns: return QStringLiteral("11,80,90,96,142");
    case TaxDocs::CashMemo: return QStringLiteral("5");
    case TaxDocs::BillsAndCashMemo: return QStringLiteral("165,5");
    }
    return {};
}

} // namespace

QString FooterTax()
{
    return QStringLiteral("(If {SP.DocId} = 170 Then (If Trim(Left({SP.Ext1}, 1)) = '' Then {SP.STaxVal} Else 0) "
                          "Else {SP.STaxVal} + {SP.AddOthVal})");
}

QString LineTaxRate()
{
    return QStringLiteral("(If {SPDet.STax1Val} <> 0 Then {SPDet.STax1Rate} Else If {SPDet.Disc2Val} <> 0 Then {SPDet.Disc2Rate} "
                          "Else (If ") +
           FooterTax() + QStringLiteral(" = 0 Then 0 Else If {SP.DocId} = 170 Or {SP.STaxVal} <> 0 Then {SP.STaxRate} Else {SP.AddOthRate}))");
}

QString BillTaxRate()
{
    return QStringLiteral("(If {SP.DocId} <> 170 And {SP.STaxVal} = 0 And {SP.AddOthVal} <> 0 Then {SP.AddOthRate} Else {SP.STaxRate})");
}

// A sales bill of this program charges its tax in the footer: VAT in the
// sales-tax columns, C.S.T. in Add Other with no VAT. Its type is what it
// charged (its lines keep their description where other documents keep
// a tax type, and its own tax-type list is the forms', not the taxes').
static QString salesBillTaxType()
{
    return QStringLiteral("(If {SP.STaxVal} <> 0 Then '") + QString::number(kVat) + QStringLiteral("' Else If {SP.AddOthVal} <> 0 Then '") +
           QString::number(kCst) + QStringLiteral("' Else '')");
}

QString LineTaxType()
{
    return QStringLiteral("(If {SP.DocId} = 165 Then ") + salesBillTaxType() + QStringLiteral(" Else Trim(Left({SPDet.PrdExt5},2)))");
}

QString BillTaxType()
{
    return QStringLiteral("(If {SP.DocId} = 165 Then ") + salesBillTaxType() + QStringLiteral(" Else Trim({SP.STaxType}))");
}

TaxRegisterPlan PlanTaxRegister(const TaxRegisterChoice& c)
{
    TaxRegisterPlan p;
    if (c.mode < 1 || c.mode > 4) return p;
    const bool purchase = c.mode == 2 || c.mode == 4;
    const bool lines = c.mode == 1 || c.mode == 2;
    p.documents = documentList(purchase, c.docs);

    // Period, documents, company and year, account, rate.
    QString s = QStringLiteral("{Sp.DocDate} >= date(") + FormulaYmd(c.from) + QStringLiteral(")and {Sp.DocDate} <= date(") +
                FormulaYmd(c.to) + QLatin1Char(')');
    s += lines ? QStringLiteral(" and {SP.SPId} = {SPDet.SPId} and {SP.DocId} In [") : QStringLiteral(" and {SP.DocId} In [");
    s += p.documents + QLatin1Char(']');
    s += QStringLiteral(" and {SP.NewId} = ") + QString::number(c.newId) + QStringLiteral(" and {SP.OldId} = ") + QString::number(c.oldId);
    if (c.accountId != 0) s += QStringLiteral(" And {Sp.Act2Id} = ") + QString::number(c.accountId);
    const bool withRate = !c.rateText.trimmed().isEmpty();
    if (withRate) s += QStringLiteral(" and ") + (lines ? LineTaxRate() : BillTaxRate()) + QStringLiteral(" = ") + number(db::Val(c.rateText));

    // Template and data files.
    using K = DataKind;
    const std::vector<K> lineFiles{K::Masters, K::Masters, K::Year, K::Year, K::Masters};
    const std::vector<K> billFiles{K::Masters, K::Year, K::Masters, K::Masters, K::Masters, K::Year};
    const std::vector<K> reverseFiles{K::Masters, K::Masters, K::Year, K::Year, K::Masters, K::Work, K::Masters, K::Masters};
    if (c.mode == 3) {
        p.templateName = QStringLiteral("RptTaxWIP23.rpt");
    } else if (c.mode == 4) {
        p.templateName = QStringLiteral("RptTaxReg.rpt");
    } else if (c.reverse && (c.withProducts || c.mode == 1)) {
        p.templateName = c.withProducts ? QStringLiteral("RptTaxRegDtPrdRGrp.rpt") : QStringLiteral("RptTaxRegRGrpSum.rpt");
    } else if (c.withProducts) {
        p.templateName = c.mode == 1 ? QStringLiteral("RptTaxWip.rpt") : QStringLiteral("RptTaxWIP23.rpt");
    } else {
        p.templateName = QStringLiteral("RptTaxRegDt.rpt");
    }
    const bool reverseTemplate = p.templateName == QLatin1String("RptTaxRegDtPrdRGrp.rpt") || p.templateName == QLatin1String("RptTaxRegRGrpSum.rpt");
    if (reverseTemplate) p.dataFiles = reverseFiles;
    else if (!lines || p.templateName.compare(QLatin1String("RptTaxWIP23.rpt"), Qt::CaseInsensitive) == 0) p.dataFiles = billFiles;
    else p.dataFiles = lineFiles;

    // Tax type and tax-on percentage.
    if (c.taxType.id != kAllTaxes) {
        const QString id = c.taxType.id == kNoTax ? QString() : QString::number(c.taxType.id);
        s += QStringLiteral(" and ") + (lines ? LineTaxType() : BillTaxType()) + QStringLiteral(" = '") + id + QLatin1Char('\'');
    }
    const double taxOn = db::Val(c.taxOnText);
    if (taxOn > 0) s += QStringLiteral(" and {SP.AmtRct} = ") + number(taxOn);
    // The calculated definitions of this run only (every product of the
    // period has its row in the run).
    if (reverseTemplate) s += QStringLiteral(" and {TempTax.TempId} = ") + QString::number(c.taxRun);
    p.selection = s;

    // Heading.
    if (c.docs == TaxDocs::Bills || c.docs == TaxDocs::Returns) {
        const bool returns = c.docs == TaxDocs::Returns;
        QString kind;
        if (purchase) kind = returns ? QStringLiteral(" Tax Register Purchase return of ") : QStringLiteral(" Tax Register Purchase of ");
        else if (!returns) kind = QStringLiteral(" Tax Register Sales of ");
        else kind = withRate ? QStringLiteral(" Tax Register Sales return of ") : QStringLiteral(" Tax Register Sales Return of ");
        const QString fmt = QStringLiteral("dd-MMM-yyyy");
        const QString period = (purchase ? QStringLiteral(" From ") : QStringLiteral(" for the period from ")) + c.from.toString(fmt) +
                               QStringLiteral(" To ") + c.to.toString(fmt);
        QString value = QString::fromLatin1(c.taxType.text) + kind + c.accountText + period;
        if (withRate) value += QStringLiteral(" @ ") + c.rateText + QStringLiteral(" %");
        p.heading = QStringLiteral("RptHead=") + report::Quote(value);
    }
    return p;
}

// ------------------------------------------------------------------ reverse calculation

ReverseTax ReverseTaxCalc(books::ReportRun& run, db::Connection& trn, db::Connection& mst, const QDate& from, const QDate& to,
                          int newId, int oldId, const std::function<bool(int products)>& confirm,
                          const std::function<void(int done, int total)>& progress)
{
    ReverseTax out;
    std::vector<long long> products;
    {
        db::Recordset rs = trn.Query(QStringLiteral("SELECT DISTINCT SPDet.PrdId FROM SP JOIN SPDet ON SP.SPId = SPDet.SPId WHERE "
                                                    "SP.NewId = ? AND SP.OldId = ? AND SP.DocDate >= ? AND SP.DocDate < ? ORDER BY 1"),
                                     {newId, oldId, from.toString(Qt::ISODate), to.addDays(1).toString(Qt::ISODate)});
        while (rs.next()) products.push_back(rs[0].toLongLong());
    }
    out.products = static_cast<int>(products.size());
    if (products.empty()) {
        out.run = run.Write([](long long) {});
        return out;
    }
    out.confirmed = !confirm || confirm(out.products);

    struct Definition {
        QString type;
        double rate = 0;
    };
    std::map<long long, long long> groupOf, mainOf;      // product -> group, group -> main group
    std::map<std::pair<int, long long>, Definition> best;   // (level, id) -> the level's definition
    {
        db::ReadSnapshot snap(mst);
        db::Recordset p = mst.Query(QStringLiteral("SELECT PrdId, COALESCE(PrdGrpId, 0) FROM PrdMst"));
        while (p.next()) groupOf[p[0].toLongLong()] = p[1].toLongLong();
        p.Close();
        if (out.confirmed) {
            db::Recordset g = mst.Query(QStringLiteral("SELECT PrdGrpId, COALESCE(PrdGrpMnId, 0) FROM PrdGrpMst"));
            while (g.next()) mainOf[g[0].toLongLong()] = g[1].toLongLong();
            g.Close();
            // Latest first, so that the first row of a level and id is the one taken.
            db::Recordset d = mst.Query(QStringLiteral("SELECT DefType, PrdId, TaxType, TaxRate FROM PrtyWRate WHERE NewId = ? "
                                                       "AND RateDate < ? AND TaxRate > 0 AND DefType IN ('1', '2', '3') "
                                                       "ORDER BY DefType, PrdId, RateDate DESC, PrtyWRateId DESC"),
                                        {newId, from.addDays(1).toString(Qt::ISODate)});
            while (d.next())
                best.try_emplace({static_cast<int>(db::Val(d[0].toString())), d[1].toLongLong()},
                                 Definition{d[2].toString(), d[3].toDouble()});
        }
    }
    auto find = [&](int level, long long id) -> const Definition* {
        const auto it = best.find({level, id});
        return it == best.end() ? nullptr : &it->second;
    };
    out.run = run.Write([&](long long runId) {
        books::raw::BatchWriter rows(run.Work(), "INSERT INTO TempTax (TempId, PrdId, TaxType, TaxRate, PrdGrpId) VALUES ", 5);
        std::string type;
        int done = 0;
        for (long long prd : products) {
            const auto g = groupOf.find(prd);
            const long long group = g == groupOf.end() ? 0 : g->second;
            const Definition* def = nullptr;
            if (out.confirmed) {
                def = find(1, prd);
                if (!def) def = find(2, group);
                if (!def) {
                    const auto m = mainOf.find(group);
                    def = find(3, m == mainOf.end() ? 0 : m->second);
                }
            }
            if (def) ++out.found;
            type = def ? def->type.toStdString() : std::string();
            rows.Int(runId).Int(prd).Str(type).Real(def ? def->rate : 0.0).Int(group).EndRow();
            if (progress) progress(++done, out.products);
        }
        rows.Finish();
    });
    return out;
}

} // namespace excise
