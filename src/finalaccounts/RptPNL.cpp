/*
 * Profit and loss dialog built on StatementDialog. The constructor sets the period from the year's
 * start to today, capped at the year end, and fills both stock boxes from the saved values.
 * CalculateStock replaces them with values computed at the period's two ends. Ok fits each date
 * into the year and requires from ≤ to. It then builds the trading and profit and loss run from
 * the two stock boxes. Output adds an OnDate formula naming the period.
 */
#include "finalaccounts/RptPNL.h"

#include "common/Amounts.h"
#include "common/Dates.h"
#include "sales/StockValue.h"
#include "common/mdlRptFun.h"
#include "finalaccounts/FinalText.h"
#include "finalaccounts/ui_StockBoxes.h"
#include "platform/msg/MsgBox.h"
#include "platform/print/TextPrintFile.h"
#include "platform/report/Formula.h"
#include "platform/ui/Kit.h"
#include "platform/ui/Views.h"
#include "platform/ui/WindowRegistry.h"
#include "platform/context/WorkContext.h"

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
} // namespace

RptPNL::RptPNL(QWidget* parent)
    : StatementDialog(options(), {false, "FrmPNL", "PNL", "PNL.txt", "RptPNL.rpt", "statement"}, parent)
{
    DTPFrDt->setDate(Ctx().OldFrDt);
    DTPToDt->setDate(CapToYrEnd(QDate::currentDate()));
    FitOnLeave(DTPFrDt);
    FitOnLeave(DTPToDt);
    const finalacc::StockValues v = finalacc::ReadStkSet(*Ctx().cnCompSet, Ctx().NewId, Ctx().OldId);
    TxtOpStk->setText(FormatAmt(v.op, 0));
    TxtClStk->setText(FormatAmt(v.cl, 0));
}

void RptPNL::CalculateStock()
{
    const WorkContext& c = Ctx();
    try {
        // Both values are taken at the period's ends: opening at the from-date, closing at the
        // to-date. The balance sheet instead values the opening stock at the year's start.
        TxtOpStk->setText(FormatAmt(CalcStkVal(*c.cnMst, *c.cnTrn, DTPFrDt->date(), 5, 0, QStringLiteral("OP")), 0));
        TxtClStk->setText(FormatAmt(CalcStkVal(*c.cnMst, *c.cnTrn, DTPToDt->date(), 5, 0, QStringLiteral("CL")), 0));
    } catch (const db::Error& e) {
        // If the closing call fails, the opening box has already been replaced.
        MsgBox(QStringLiteral("The stock values could not be calculated: ") + e.message(), vb::Critical, QStringLiteral("Error"));
    }
}

void RptPNL::Ok()
{
    const WorkContext& c = Ctx();
    // The boxes are fitted and checked in turn. If the from-date fails, Ok stops with focus on it
    // and the to-date is left unfitted.
    for (DateBox* box : {DTPFrDt, DTPToDt}) {
        box->setDate(FitToFinYr(c.OldFrDt, c.OldToDt, box->date()));
        if (!IsInFinYr(box->date())) {
            box->setFocus();
            return;
        }
    }
    const QDate from = DTPFrDt->date(), to = DTPToDt->date();
    // Equal dates pass, so a one-day period is allowed.
    if (from > to) {
        MsgBox(QStringLiteral("From Date can not be greater than To Date"), vb::Information, QStringLiteral("Message"));
        DTPFrDt->setFocus();
        return;
    }
    if (picMsg) picMsg->clear();
    const bool built = Build([&] {
        // The stock boxes and the detail check are read when Build runs the lambda. A false result
        // ends Ok before any output.
        return finalacc::BuildProfitAndLoss(run_, *c.cnCompSet, CurrentBooks(), from, to, finalacc::BoxValue(TxtOpStk),
                                            finalacc::BoxValue(TxtClStk), chkDet->isChecked(), MessageSink(), ProgressSink());
    });
    if (!built) return;
    Output(from, to, [this, from, to] {
        // The period is written as one quoted string, "From dd/MM/yyyy  To dd/MM/yyyy", with two
        // spaces before "To".
        Cr.Formulas(3) = QStringLiteral("OnDate = ") +
                         report::Quote(QStringLiteral("From ") + from.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral("  To ") +
                                       to.toString(QStringLiteral("dd/MM/yyyy")));
    });
}
