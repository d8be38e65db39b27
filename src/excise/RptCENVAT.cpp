/*
 * Builds the CENVAT register report: a period and a choice of duty or cess, then one report run.
 * Ok reads the register figures first and takes from them the sale numbers and the opening credit
 * of the chosen kind. Only after that does it set up the report. A database error stops Ok before
 * any report setting is made.
 */
#include "excise/RptCENVAT.h"

#include "common/Amounts.h"
#include "common/Dates.h"
#include "platform/context/WorkContext.h"
#include "platform/msg/MsgBox.h"
#include "platform/report/Formula.h"
#include "platform/ui/Kit.h"
#include "platform/ui/Views.h"
#include "platform/ui/WindowRegistry.h"

#include <QButtonGroup>
#include <QRadioButton>

REGISTER_WINDOW(RptCENVAT);

RptCENVAT::RptCENVAT(QWidget* parent)
    : ExciseReport({QStringLiteral("RptCENVAT"), QStringLiteral("CENVAT Report"), 3000, 2000, 4800, 3540, QStringLiteral("dd-MM-yyyy"),
                    QStringLiteral("From :"), QStringLiteral("To :"), 240, 1080},
                   parent)
{
    OptExc = new QRadioButton(QStringLiteral("Excise"), this);
    kit::Name(OptExc, QStringLiteral("OptExc"));
    kit::Place(OptExc, 1080, 660, 1400, 300);
    OptET = new QRadioButton(QStringLiteral("Edu. Cess."), this);
    kit::Name(OptET, QStringLiteral("OptET"));
    kit::Place(OptET, 3240, 660, 1400, 300);
    // The group makes Excise and Edu. Cess. exclusive; Excise starts chosen.
    auto* kinds = new QButtonGroup(this);
    kinds->addButton(OptExc);
    kinds->addButton(OptET);
    OptExc->setChecked(true);
    setTabOrder(DTPToDt, OptExc);
    setTabOrder(OptExc, OptET);
    // From starts at OldFrDt; To is today passed through CapToYrEnd.
    DTPFrDt->setDate(Ctx().OldFrDt);
    DTPToDt->setDate(CapToYrEnd(QDate::currentDate()));
}

void RptCENVAT::Ok()
{
    if (!PeriodOk()) return;
    const WorkContext& c = Ctx();
    const QDate from = DTPFrDt->date(), to = DTPToDt->date();
    const bool duty = OptExc->isChecked();
    double opening = 0;
    try {
        const excise::RegisterFigures fig = excise::ReadRegisterFigures(*c.cnTrn, QStringLiteral("1"), from, to, true);
        SalNos = fig.salNos;
        // One read gives both openings; the radio button picks which one prints as OpBal.
        opening = duty ? fig.openingEx : fig.openingEt;
    } catch (const db::Error& e) {
        MsgBox(e.message(), vb::Exclamation, QStringLiteral("Informative message"));
        return;
    }
    Cr.Reset();
    Cr.WindowState = 2;
    // The selection covers the period for both NewId and OldId.
    Cr.SelectionFormula = excise::CenvatSelection(from, to, c.NewId, c.OldId);
    // A refused destination ends Ok with nothing run.
    if (!SetDestination()) return;
    Cr.ReportFileName = c.InFolder(duty ? QStringLiteral("rptCENVATEX.rpt") : QStringLiteral("rptCENVATET.rpt"));
    Cr.Password = QString(QChar(10)) + c.strDbPwd;
    CompanyFormulas(1);
    Cr.Formulas(6) = QStringLiteral("CompECCNo = ") + report::Quote(c.strEccNo);
    Cr.Formulas(7) = QStringLiteral("OpBal= ") + report::Quote(FormatAmt(opening, 0));
    Cr.Formulas(8) = QStringLiteral("Daterange = ") + report::Quote(QStringLiteral("From ") + from.toString(QStringLiteral("dd-MM-yyyy")) +
                                                                    QStringLiteral("  To ") + to.toString(QStringLiteral("dd-MM-yyyy")));
    Cr.Formulas(9) = excise::SalNoFormula(SalNos, 255, QStringLiteral(")"));
    // Data files 0 to 3 are the master file, and 4 and 5 the year file.
    for (int i = 0; i <= 3; ++i) Cr.DataFiles(i) = c.strMstDb;
    Cr.DataFiles(4) = c.strTrnDb;
    Cr.DataFiles(5) = c.strTrnDb;
    Run();
}
