/*
 * Builds FORM E.R.-1 for a span of months. Ok first builds the period's rows into the ER1 work
 * run, then reads the register figures for the sale numbers and both openings. Only after that
 * does it set up rptER1.rpt and its RptCENVATDet.rpt subreport. The run lives as long as the
 * window and is released on closing.
 */
#include "excise/RptER1.h"

#include "common/Amounts.h"
#include "common/Dates.h"
#include "platform/context/WorkContext.h"
#include "platform/msg/MsgBox.h"
#include "platform/report/Formula.h"
#include "platform/ui/Views.h"
#include "platform/ui/WindowRegistry.h"

#include <QCloseEvent>

REGISTER_WINDOW(RptER1);

RptER1::RptER1(QWidget* parent)
    : ExciseReport({QStringLiteral("RptER1"), QStringLiteral("FORM E.R.-1"), 3000, 2000, 4800, 3540, QStringLiteral("MMM-yyyy"),
                    QStringLiteral("From :"), QStringLiteral("To :"), 240, 780},
                   parent)
{
    // Without a year-file connection no run is made, and Ok does nothing.
    if (Ctx().cnTrn) run_ = std::make_unique<books::ReportRun>(Ctx().cnTrn, QStringLiteral("ER1"), QStringLiteral("ER1Id"));
    DTPFrDt->setDate(Ctx().OldFrDt);
    DTPToDt->setDate(CapToYrEnd(QDate::currentDate()));
    // From moves to day 1 of its month; for example, day 15 becomes day 1 of the same month.
    DTPFrDt->setDate(QDate(DTPFrDt->date().year(), DTPFrDt->date().month(), 1));
}

RptER1::~RptER1() = default;

void RptER1::closeEvent(QCloseEvent* e)
{
    // The run's rows go with the window.
    try {
        // A release error is only shown; the window still closes.
        if (run_) run_->Release();
    } catch (const db::Error& err) {
        MsgBox(err.message(), vb::Information, QStringLiteral("Informative message"));
    }
    e->accept();
}

void RptER1::Ok()
{
    if (!PeriodOk() || !run_) return;
    const WorkContext& c = Ctx();
    const QDate from = DTPFrDt->date(), to = DTPToDt->date();
    long long runId = 0;
    excise::RegisterFigures fig;
    try {
        // Both reads sit in one try, so a failure in either one means nothing is printed.
        runId = excise::BuildER1(*run_, *c.cnTrn, *c.cnMst2, from, to, c.NewId);
        fig = excise::ReadRegisterFigures(*c.cnTrn, QStringLiteral("2"), from, to, false);
        SalNos = fig.salNos;
    } catch (const db::Error& e) {
        MsgBox(e.message() + QLatin1Char(' ') + QString::number(e.code()) + QStringLiteral(" Database"), vb::Exclamation,
               QStringLiteral("Informative message"));
        return;
    }
    Cr.Reset();
    Cr.WindowState = 2;
    Cr.ReadDataAnew = true;
    // The main report shows only this build's ER1 rows.
    Cr.SelectionFormula = QStringLiteral("{ER1.ER1Id} = ") + QString::number(runId);
    if (!SetDestination()) return;
    Cr.ReportFileName = c.InFolder(QStringLiteral("rptER1.rpt"));
    Cr.Password = QString(QChar(10)) + c.strDbPwd;
    CompanyFormulas(1);
    Cr.Formulas(6) = QStringLiteral("CompECCNo = ") + report::Quote(c.strEccNo);
    Cr.Formulas(7) = QStringLiteral("DateRange = ") + report::Quote(QStringLiteral("From ") + from.toString(QStringLiteral("MMM-yyyy")) +
                                                                    QStringLiteral("  To ") + to.toString(QStringLiteral("MMM-yyyy")));
    Cr.Formulas(8) = excise::SalNoFormula(SalNos, 255, QString());
    Cr.DataFiles(0) = c.strTrnDb;
    // The selection, password, formulas 0 and 1 and data file 0 that follow are set while
    // SubreportToChange names RptCENVATDet.rpt; it is emptied again before Run.
    Cr.SubreportToChange = QStringLiteral("RptCENVATDet.rpt");
    Cr.SelectionFormula = excise::Er1DetailSelection(from, to, c.NewId, c.OldId);
    Cr.Password = QString(QChar(10)) + c.strDbPwd;
    Cr.Formulas(0) = QStringLiteral("OpBalEX= ") + report::Quote(FormatAmt(fig.openingEx, 0));
    Cr.Formulas(1) = QStringLiteral("OpBalET= ") + report::Quote(FormatAmt(fig.openingEt, 0));
    Cr.DataFiles(0) = c.strTrnDb;
    Cr.SubreportToChange = QString();
    Run();
}
