/*
 * Ok checks the period, posts the PLA debits for the chosen months, reads the register figures for
 * the same months, and only then fills the report engine Cr and runs it. A database error in
 * either the posting or the reading shows a message and prints nothing. The constructor adds the
 * hidden, checked ChkRepost and sets a range that starts on the first day of a month.
 */
#include "excise/RptPLA.h"

#include "common/Amounts.h"
#include "common/Dates.h"
#include "platform/context/WorkContext.h"
#include "platform/msg/MsgBox.h"
#include "platform/report/Formula.h"
#include "platform/ui/Kit.h"
#include "platform/ui/Views.h"
#include "platform/ui/WindowRegistry.h"

#include <QCheckBox>

REGISTER_WINDOW(RptPLA);

RptPLA::RptPLA(QWidget* parent)
    : ExciseReport({QStringLiteral("RptPLA"), QStringLiteral("Personal Ledger Account"), 3000, 2000, 4800, 3540,
                    QStringLiteral("MMM-yyyy"), QStringLiteral("From :"), QStringLiteral("To :"), 240, 780},
                   parent)
{
    ChkRepost = new QCheckBox(QStringLiteral("Repost Amount"), this);
    kit::Name(ChkRepost, QStringLiteral("ChkRepost"));
    kit::Place(ChkRepost, 180, 2100, 1800, 300);
    ChkRepost->setVisible(false);
    ChkRepost->setChecked(true);
    DTPFrDt->setDate(Ctx().OldFrDt);
    DTPToDt->setDate(CapToYrEnd(QDate::currentDate()));
    DTPFrDt->setDate(QDate(DTPFrDt->date().year(), DTPFrDt->date().month(), 1));
}

void RptPLA::Ok()
{
    if (!PeriodOk()) return;
    const WorkContext& c = Ctx();
    const QDate from = DTPFrDt->date(), to = DTPToDt->date();
    excise::RegisterFigures fig;
    try {
        // Posting comes before the read on the next line, so the figures include the rows just
        // written. ChkRepost is hidden and starts checked, so as set here existing rows are
        // refreshed.
        excise::PostPLADebit(*c.cnTrn, from, to, ChkRepost->isChecked(), c.NewId, c.OldId);
        fig = excise::ReadRegisterFigures(*c.cnTrn, QStringLiteral("2"), from, to, false);
        // Kept in the member so the list outlives Ok and feeds formula 10 below.
        SalNos = fig.salNos;
    } catch (const db::Error& e) {
        MsgBox(QStringLiteral("The PLA debit could not be posted: ") + e.message(), vb::Exclamation, QStringLiteral("Informative message"));
        return;
    }
    Cr.Reset();
    Cr.WindowState = 2;
    Cr.SelectionFormula = excise::PlaSelection(from, to, c.NewId, c.OldId);
    // The posting above is not undone when the destination is refused here.
    if (!SetDestination()) return;
    Cr.ReportFileName = c.InFolder(QStringLiteral("rptPLA.rpt"));
    Cr.Password = QString(QChar(10)) + c.strDbPwd;
    CompanyFormulas(1);
    Cr.Formulas(6) = QStringLiteral("CompECCNo = ") + report::Quote(c.strEccNo);
    Cr.Formulas(7) = QStringLiteral("OpBalEX= ") + report::Quote(FormatAmt(fig.openingEx, 0));
    Cr.Formulas(8) = QStringLiteral("OpBalET= ") + report::Quote(FormatAmt(fig.openingEt, 0));
    Cr.Formulas(9) = QStringLiteral("Daterange = ") + report::Quote(QStringLiteral("From ") + from.toString(QStringLiteral("MMM-yyyy")) +
                                                                    QStringLiteral("  To ") + to.toString(QStringLiteral("MMM-yyyy")));
    Cr.Formulas(10) = excise::SalNoFormula(SalNos, 254, QStringLiteral(")"));
    Cr.Formulas(11) = QStringLiteral("PLABfEX= ") + report::Quote(FormatAmt(fig.plaBfEx));
    Cr.Formulas(12) = QStringLiteral("PLABfET= ") + report::Quote(FormatAmt(fig.plaBfEt));
    // Data files follow the template's table order: the first two come from the year file and the
    // third from the system database.
    Cr.DataFiles(0) = c.strTrnDb;
    Cr.DataFiles(1) = c.strTrnDb;
    Cr.DataFiles(2) = c.strSysDb;
    Run();
}
