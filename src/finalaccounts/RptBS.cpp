/*
 * Balance sheet dialog built on StatementDialog. The constructor sets the as-on date to today,
 * capped at the year end. It takes the closing stock from the saved values and the opening stock
 * from OpeningStockBalance. CalculateStock replaces both with values computed from the stock
 * records. Ok fits the date into the financial year and builds the balance sheet inside Build. It
 * keeps the profit as text in the hidden txtHidPNL and writes the run. It then hands the result to
 * Output with the OnDate and CurDiff formulas.
 */
#include "finalaccounts/RptBS.h"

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

REGISTER_WINDOW(RptBS);

namespace {
FinalDialog::Options options()
{
    FinalDialog::Options o{"RptBS", "Balance Sheet"};
    o.selectedPages = false;
    o.stepMessages = true;
    o.detailCaption = "With detal";
    o.widthTw = 6900;
    o.heightTw = 5460;
    o.topTw = 700;
    return o;
}
} // namespace

RptBS::RptBS(QWidget* parent)
    : StatementDialog(options(), {true, "FrmBS", "BS", "BS.txt", "RptBS.rpt", "balance sheet"}, parent)
{
    // Ok writes the profit here as formatted text and reads it back with db::Val, so
    // WriteBalanceSheet and the CurDiff formula use the same figure.
    txtHidPNL = new QLineEdit(this);
    kit::Name(txtHidPNL, QStringLiteral("txtHidPNL"));
    txtHidPNL->hide();
    const WorkContext& c = Ctx();
    DTPFrDt->setDate(CapToYrEnd(QDate::currentDate()));
    FitOnLeave(DTPFrDt);
    const finalacc::StockValues v = finalacc::ReadStkSet(*c.cnCompSet, c.NewId, c.OldId);
    TxtClStk->setText(FormatAmt(v.cl, 0));
    // Unlike the closing stock, the opening stock comes from the transaction books; the saved
    // opening value v.op is not used here.
    TxtOpStk->setText(finalacc::OpeningStockBalance(*c.cnTrn, c.NewId, c.OldId).toString());
}

void RptBS::CalculateStock()
{
    const WorkContext& c = Ctx();
    try {
        // The opening stock is valued at the year's start (OldFrDt) and the closing stock at the
        // as-on date.
        TxtOpStk->setText(FormatAmt(CalcStkVal(*c.cnMst, *c.cnTrn, c.OldFrDt, 1, 0, QStringLiteral("OP")), 0));
        TxtClStk->setText(FormatAmt(CalcStkVal(*c.cnMst, *c.cnTrn, DTPFrDt->date(), 1, 0, QStringLiteral("CL")), 0));
    } catch (const db::Error& e) {
        MsgBox(QStringLiteral("The stock values could not be calculated: ") + e.message(), vb::Critical, QStringLiteral("Error"));
    }
}

void RptBS::Ok()
{
    const WorkContext& c = Ctx();
    // The date is pulled into the financial year before the check, so only a date that FitToFinYr
    // cannot place stops Ok. The report object is reset before this check either way.
    DTPFrDt->setDate(FitToFinYr(c.OldFrDt, c.OldToDt, DTPFrDt->date()));
    Cr.Reset();
    SetReportWindow(Cr);
    if (!IsInFinYr(DTPFrDt->date())) {
        DTPFrDt->setFocus();
        return;
    }
    const QDate asOn = DTPFrDt->date();
    // Both stock boxes are read once, before Build, so the lambda works with fixed values.
    const double op = finalacc::BoxValue(TxtOpStk), cl = finalacc::BoxValue(TxtClStk);
    if (picMsg) picMsg->clear();
    const bool built = Build([&] {
        // A false result from Build ends Ok before anything is output.
        const finalacc::Books b = CurrentBooks();
        double profit = 0;
        const finalacc::BalanceSheet bs =
            finalacc::BuildBalanceSheet(b, asOn, op, cl, chkDet->isChecked(), &profit, MessageSink(), ProgressSink());
        // The profit is stored in the box inside the build, before the write that reads it back.
        txtHidPNL->setText(FormatAmt(profit, 0));
        MessageSink()(QStringLiteral("Step 2 of 2 ..."));
        return finalacc::WriteBalanceSheet(run_, *c.cnCompSet, b, bs, op, cl, db::Val(txtHidPNL->text()));
    });
    if (!built) return;
    // Output is given the year's start as its from-date because the balance sheet covers the year
    // from its start to the as-on date.
    Output(c.OldFrDt, asOn, [this, asOn] {
        Cr.Formulas(3) = QStringLiteral("OnDate = ") + report::Quote(asOn.toString(QStringLiteral("dd/MM/yyyy")));
        Cr.Formulas(4) = QStringLiteral("CurDiff = ") + finalacc::PlainNumber(db::Val(txtHidPNL->text()));
    });
}
