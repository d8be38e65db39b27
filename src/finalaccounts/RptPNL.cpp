#include "finalaccounts/RptPNL.h"

#include "common/Amounts.h"
#include "common/Dates.h"
#include "common/StockValue.h"
#include "common/mdlRptFun.h"
#include "finalaccounts/FinalText.h"
#include "finalaccounts/ui_StockBoxes.h"
#include "platform/msg/MsgBox.h"
#include "platform/print/TextPrintFile.h"
#include "platform/report/Formula.h"
#include "platform/ui/Kit.h"
#include "platform/ui/Views.h"
#include "platform/ui/WindowRegistry.h"
#include "shell/WorkContext.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextEdit>

REGISTER_WINDOW(RptPNL);

namespace {
FinalDialog::Options options()
{
    FinalDialog::Options o{"RptPNL", "Profit & Loss Report"};
    o.toDate = true;
    o.printerCaption = "&Printer";
    o.selectedPages = false;
    o.stepMessages = true;
    o.detailCaption = "With detail";
    o.widthTw = 6900;
    o.heightTw = 5460;
    o.topTw = 700;
    return o;
}

// A build that failed: nothing is output.
void buildFailed(const std::exception& e)
{
    const auto* dbe = dynamic_cast<const db::Error*>(&e);
    MsgBox(QStringLiteral("The statement could not be built; nothing was output.\n") +
               (dbe ? dbe->message() : QString::fromLocal8Bit(e.what())),
           vb::Critical, QStringLiteral("Error"));
}
} // namespace

RptPNL::RptPNL(QWidget* parent) : FinalDialog(options(), parent), run_(cnDatWk)
{
    const finalacc::StockBoxes boxes = finalacc::AddStockBoxes(this, 850);
    TxtOpStk = boxes.op;
    TxtClStk = boxes.cl;
    cmdCal = boxes.cal;
    ShiftLower(900);
    DTPFrDt->setDate(Ctx().OldFrDt);
    DTPToDt->setDate(CapToYrEnd(QDate::currentDate()));
    FitOnLeave(DTPFrDt);
    FitOnLeave(DTPToDt);
    const finalacc::StockValues v = finalacc::ReadStkSet(*Ctx().cnCompSet, Ctx().NewId, Ctx().OldId);
    TxtOpStk->setText(FormatAmt(v.op, 0));
    TxtClStk->setText(FormatAmt(v.cl, 0));
    connect(cmdCal, &QPushButton::clicked, this, &RptPNL::CalculateStock);
}

void RptPNL::CalculateStock()
{
    const WorkContext& c = Ctx();
    try {
        TxtOpStk->setText(FormatAmt(CalcStkVal(*c.cnMst, *c.cnTrn, DTPFrDt->date(), 5, 0, QStringLiteral("OP")), 0));
        TxtClStk->setText(FormatAmt(CalcStkVal(*c.cnMst, *c.cnTrn, DTPToDt->date(), 5, 0, QStringLiteral("CL")), 0));
    } catch (const db::Error& e) {
        MsgBox(QStringLiteral("The stock values could not be calculated: ") + e.message(), vb::Critical, QStringLiteral("Error"));
    }
}

void RptPNL::Ok()
{
    const WorkContext& c = Ctx();
    for (DateBox* box : {DTPFrDt, DTPToDt}) {
        box->setDate(FitToFinYr(c.OldFrDt, c.OldToDt, box->date()));
        if (!IsInFinYr(box->date())) {
            box->setFocus();
            return;
        }
    }
    const QDate from = DTPFrDt->date(), to = DTPToDt->date();
    if (from > to) {
        MsgBox(QStringLiteral("From Date can not be greater than To Date"), vb::Information, QStringLiteral("Message"));
        DTPFrDt->setFocus();
        return;
    }
    if (picMsg) picMsg->clear();
    try {
        lngPLStdId = finalacc::BuildProfitAndLoss(run_, *c.cnCompSet, CurrentBooks(), from, to, finalacc::BoxValue(TxtOpStk),
                                                  finalacc::BoxValue(TxtClStk), chkDet->isChecked(), MessageSink(), ProgressSink());
    } catch (const std::exception& e) {
        EndProgress();
        lngPLStdId = run_.Id();
        buildFailed(e);
        return;
    }
    EndProgress();
    const auto text = [this, from, to](books::LineSink& out) {
        finalacc::StatementTextInfo info{lngPLStdId, false, from, to, PageLength(), StartPage()};
        return finalacc::WriteStatementText(*cnDatWk, info, out);
    };
    if (optScreen->isChecked()) {
        if (QWidget* w = kit::OpenWindow(QStringLiteral("FrmPNL"))) w->setProperty("strPLBS", QStringLiteral("PNL"));
    } else if (optPrinter->isChecked()) {
        if (optTextMode->isChecked()) {
            SetLocalFolder(c.NewId);
            WriteText(TextPrintPath(QStringLiteral("PNL.txt")), text, true);
        } else {
            Cr.ReportFileName = c.InFolder(QStringLiteral("RptPNL.rpt"));
            Cr.WindowState = 2;
            Cr.SelectionFormula = QStringLiteral("{PLStd.PLStdId} = ") + QString::number(lngPLStdId) +
                                  QStringLiteral(" And {PLStd.PLStdId} = {PLStdDiff.PLStdId}");
            Cr.Password = QString(QChar(10)) + c.strDbPwd;
            Cr.Destination = report::ToWindow;
            Cr.DataFiles(0) = c.strDataWorkDb;
            Cr.DataFiles(1) = c.strDataWorkDb;
            CompanyFormulas();
            Cr.Formulas(3) = QStringLiteral("OnDate = ") +
                             report::Quote(QStringLiteral("From ") + from.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral("  To ") +
                                           to.toString(QStringLiteral("dd/MM/yyyy")));
            const int rc = Cr.PrintReport();
            if (rc != report::kOk && rc != report::kErrCancelled)
                MsgBox(QString::number(rc) + QChar(10) + Cr.LastError(), vb::Critical, QStringLiteral("Error"));
        }
    } else {
        const QString path = FilePath();
        if (path.isEmpty()) return;
        WriteText(path, text, false);
    }
    cmdOk->setEnabled(false);
}

void RptPNL::closeEvent(QCloseEvent* e)
{
    try {
        run_.Release();
    } catch (const db::Error& err) {
        MsgBox(QStringLiteral("The work rows of the statement could not be removed: ") + err.message(), vb::Exclamation,
               QStringLiteral("Informative message"));
    }
    lngPLStdId = 0;
    e->accept();
}
