/*
 * Builds the closing balance of every account as on the chosen date into a TBStd run, then sends
 * that run to the destination picked in the dialog. Ok builds first, with the shared progress bar.
 * Only after a build succeeds does it store the run's id in lngTBWrkId, which the text writer and
 * the template selection both read. It then takes exactly one branch: screen, text printer,
 * template or file. Closing the dialog releases the run's work rows and zeroes the id, so an open
 * dialog keeps its last run.
 */
#include "finalaccounts/rptTotBal.h"

#include "common/mdlRptFun.h"
#include "finalaccounts/FinalText.h"
#include "finalaccounts/ui_FinalPrinter.h"
#include "platform/msg/MsgBox.h"
#include "platform/print/TextPrintFile.h"
#include "platform/report/Formula.h"
#include "platform/ui/Kit.h"
#include "platform/ui/Views.h"
#include "platform/ui/WindowRegistry.h"
#include "platform/context/WorkContext.h"

#include <QCloseEvent>
#include <QRadioButton>

REGISTER_WINDOW(rptTotBal);

namespace {
// Only the name and caption are set, so the dialog gets one "As On Date" box, no preview
// destination, the "Selected Pages" row, no step messages and a hidden detail box.
FinalDialog::Options options()
{
    FinalDialog::Options o{"rptTotBal", "Trial Balance"};
    return o;
}
} // namespace

rptTotBal::rptTotBal(QWidget* parent)
    : FinalDialog(options(), parent), run_(cnDatWk, QStringLiteral("TBStd"), QStringLiteral("TBStdId"))
{
    // The date starts at today; FitOnLeave pulls it back inside the financial year once the box
    // loses focus.
    DTPFrDt->setDate(QDate::currentDate());
    FitOnLeave(DTPFrDt);
}

void rptTotBal::Ok()
{
    const QDate asOn = DTPFrDt->date();
    try {
        // Only db::Error is caught here; any other exception leaves Ok with the progress bar still
        // shown.
        BuildTrialBalance(run_, CurrentBooks(), asOn, ProgressSink());
    } catch (const db::Error& e) {
        EndProgress();
        MsgBox(QStringLiteral("(Trial balance print) ") + e.message() + QLatin1Char(' ') + QString::number(e.code()),
               vb::Exclamation, QStringLiteral("Informative message"));
        return;
    }
    EndProgress();
    // The id is stored only after a successful build, so a failed build leaves the previous run's
    // id in place.
    lngTBWrkId = run_.Id();

    // The writer runs only for the two text outputs. PageLength follows the A4 or 12 inch choice
    // and StartPage follows "Selected Pages".
    const auto text = [this, asOn](books::LineSink& out) {
        finalacc::BalanceTextInfo info{lngTBWrkId, asOn, false, {}, PageLength(), StartPage()};
        return finalacc::WriteBalanceText(*cnDatWk, *Ctx().cnMst, info, out);
    };
    if (optScreen->isChecked()) {
        // The screen branch skips the page-number check, because pages apply only to the printer.
        kit::OpenWindow(QStringLiteral("frmTotBal"));
        return;
    }
    if (optPrinter->isChecked()) {
        if (PageNumberMissing()) return;
        if (optTextMode->isChecked()) {
            // Text mode writes TotBal.txt in the company's print folder and sends it raw to the
            // text printer.
            SetLocalFolder(Ctx().NewId);
            WriteText(TextPrintPath(QStringLiteral("TotBal.txt")), text, true);
            return;
        }
        const WorkContext& c = Ctx();
        Cr.Reset();
        Cr.ReportFileName = c.InFolder(QStringLiteral("RptTotBal.rpt"));
        Cr.WindowState = 2;
        // The template is limited to this run's rows; a run id of 42 gives "{TBStd.TBStdId} = 42".
        Cr.SelectionFormula = QStringLiteral("{TBStd.TBStdId} = ") + QString::number(lngTBWrkId);
        Cr.Password = QString(QChar(10)) + c.strDbPwd;
        Cr.Destination = report::ToWindow;
        Cr.DataFiles(0) = c.strDataWorkDb;
        Cr.DataFiles(1) = c.strMstDb;
        Cr.DataFiles(2) = c.strMstDb;
        CompanyFormulas();
        // Formula slot 3 follows the company formulas in slots 0 to 2 and carries the date as
        // dd/MM/yyyy.
        Cr.Formulas(3) = QStringLiteral("OnDate = ") + report::Quote(asOn.toString(QStringLiteral("dd/MM/yyyy")));
        const int rc = Cr.PrintReport();
        // A missing template is reported with its path. A cancelled print shows no message.
        if (rc == report::kErrTemplateMissing)
            MsgBox(QStringLiteral("Following file not found.") + QStringLiteral("\n\n") + Cr.ReportFileName, vb::Exclamation,
                   QStringLiteral("Informative message"));
        else if (rc != report::kOk && rc != report::kErrCancelled)
            MsgBox(QStringLiteral("(Trial balance print) ") + Cr.LastError() + QLatin1Char(' ') + QString::number(rc) +
                       QStringLiteral(" ReportControl"),
                   vb::Exclamation, QStringLiteral("Informative message"));
        return;
    }
    const QString path = FilePath();
    // An empty path means FilePath has already shown its message and moved focus.
    if (path.isEmpty()) return;
    WriteText(path, text, false);
}

bool rptTotBal::PrintTrialBalanceOnPrinter()
{
    printers::WindowPrinter pr;
    return finalacc::PrintBalanceOnPrinter(pr, *cnDatWk, *Ctx().cnMst, lngTBWrkId, DTPFrDt->date());
}

void rptTotBal::closeEvent(QCloseEvent* e)
{
    try {
        // A failed release is only reported; the close still goes ahead and the id is cleared.
        run_.Release();
    } catch (const db::Error& err) {
        MsgBox(QStringLiteral("The work rows of the trial balance could not be removed: ") + err.message(), vb::Exclamation,
               QStringLiteral("Informative message"));
    }
    lngTBWrkId = 0;
    e->accept();
}
