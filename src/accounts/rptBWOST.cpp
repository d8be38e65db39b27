/*
 * Bill-wise adjustment report window on BillWiseReport. It offers pending bills, adjusted bills or
 * pending bills with a letter, can limit bills to sales or purchases, and can add interest at a
 * typed rate. validateRun requires a positive rate when interest is ticked. fill sends the
 * adjusted option to bwrpt::FillAdjusted and both pending options to bwrpt::FillPending.
 * templateName picks one of three templates from the report option, and setFormulas adds either
 * the interest caption or the account's address read from ActDet.
 */
#include "accounts/rptBWOST.h"

#include "common/Amounts.h"
#include "common/LibFun01.h"
#include "platform/msg/MsgBox.h"
#include "platform/ui/Kit.h"
#include "platform/ui/Views.h"
#include "platform/ui/WindowRegistry.h"
#include "platform/context/WorkContext.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>

REGISTER_WINDOW(rptBWOST);

rptBWOST::rptBWOST(QWidget* parent)
    : BillWiseReport(QStringLiteral("rptBWOST"), QStringLiteral("Bill Wise Adjustment Report"), 6435, 6000, parent)
{
    auto* rep = new QGroupBox(QStringLiteral("Report options"), this);
    kit::Name(rep, QStringLiteral("fraReport"));
    kit::Place(rep, 120, 960, 3000, 1200);
    optPend = radio(rep, QStringLiteral("optPend"), QStringLiteral("P&ending bills."), 120, 270, 2700);
    optAdj = radio(rep, QStringLiteral("optAdj"), QStringLiteral("&Adjusted bills"), 120, 570, 2700);
    optPendLet = radio(rep, QStringLiteral("optPendLet"), QStringLiteral("P&ending bills with letter"), 120, 870, 2700);
    optPend->setChecked(true);
    auto* billsFrame = new QGroupBox(QStringLiteral("Bills options"), this);
    kit::Name(billsFrame, QStringLiteral("fraBills"));
    kit::Place(billsFrame, 3240, 960, 3045, 1200);
    optAll = radio(billsFrame, QStringLiteral("optAll"), QStringLiteral("Show all documents"), 120, 270, 2800);
    optSal = radio(billsFrame, QStringLiteral("optSal"), QStringLiteral("Sales bills only"), 120, 570, 2800);
    optPur = radio(billsFrame, QStringLiteral("optPur"), QStringLiteral("Purchase bills only"), 120, 870, 2800);
    optAll->setChecked(true);
    chkInt = new QCheckBox(QStringLiteral("Calculate interest by rate"), this);
    kit::Name(chkInt, QStringLiteral("chkInt"));
    kit::Place(chkInt, 120, 2310, 3000, 285);
    txtIntRate = new QLineEdit(this);
    kit::Name(txtIntRate, QStringLiteral("txtIntRate"));
    kit::Place(txtIntRate, 3240, 2280, 1000, 315);
    kit::SetNumeric(txtIntRate);
    buildCommon(QStringLiteral("Account"), 2760);
    fillNames(QStringLiteral("SELECT ActId, ActName FROM ActMst, ActGrpMst WHERE ActMst.NewId = ? AND "
                             "ActMst.ActGrpId = ActGrpMst.ActGrpId ORDER BY ActName"),
              {Ctx().NewId});
}

bool rptBWOST::validateRun()
{
    // Example: with interest ticked and the rate blank or 0, Val gives 0, so the run stops with a
    // help message.
    if (chkInt->isChecked() && Val(txtIntRate->text()) <= 0) {
        MsgBox(QStringLiteral("You have asked to calculate interest but you have not given rate interest."), vb::Information,
               QStringLiteral("Help message"));
        return false;
    }
    return true;
}

QString rptBWOST::emptyMessage() const
{
    // This is the text used when the fill finds nothing, worded by the report option.
    return optAdj->isChecked() ? QStringLiteral("There is no any document.") : QStringLiteral("There is no any document pending.");
}

int rptBWOST::fill(const bwrpt::Conns& c, long runId)
{
    // Adjusted bills ignore the bills filter and the interest rate.
    if (optAdj->isChecked()) return bwrpt::FillAdjusted(c, runId, chosenId(), DTPToDt->date());
    // With neither Sales nor Purchase selected, all bills are taken.
    const bwrpt::Bills bills = optSal->isChecked() ? bwrpt::Bills::Sales : optPur->isChecked() ? bwrpt::Bills::Purchase
                                                                                               : bwrpt::Bills::All;
    // Pending and pending-with-letter fill the same way; only the template and formulas differ.
    return bwrpt::FillPending(c, runId, chosenId(), bills, DTPToDt->date(), Val(txtIntRate->text()));
}

QString rptBWOST::templateName() const
{
    if (optAdj->isChecked()) return QStringLiteral("rptBillWRAdj.rpt");
    if (optPendLet->isChecked()) return QStringLiteral("rptBillWRLet.rpt");
    return QStringLiteral("rptBillWisRpt.rpt");
}

void rptBWOST::setFormulas()
{
    Cr.Formulas(7) = QStringLiteral("AccountName=") + report::Quote(cmbActName->currentText());
    // Every option except the letter gets the interest caption, including adjusted; for example, a
    // rate of 18 gives Int @ 18%.
    if (!optPendLet->isChecked()) {
        Cr.Formulas(9) = QStringLiteral("Interest = ") + report::Quote(QStringLiteral("Int @ ") + txtIntRate->text().trimmed() +
                                                                       QStringLiteral("%"));
        return;
    }
    const long id = chosenId();
    // Reads one ActDet column for the chosen account; when mst_ is unset every field is empty.
    auto field = [&](const char* col) {
        return mst_ ? GetValue(*mst_, QStringLiteral("SELECT %1 FROM ActDet WHERE ActId = ?").arg(QLatin1String(col)), {id})
                          .toString()
                    : QString();
    };
    // Letter template: formulas 9 to 13 take the account's three address lines, city and phone.
    Cr.Formulas(9) = QStringLiteral("ActAdd1=") + report::Quote(field("MAdd1"));
    Cr.Formulas(10) = QStringLiteral("ActAdd2=") + report::Quote(field("MAdd2"));
    Cr.Formulas(11) = QStringLiteral("ActAdd3=") + report::Quote(field("MAdd3"));
    Cr.Formulas(12) = QStringLiteral("ActCity=") + report::Quote(field("MCity"));
    Cr.Formulas(13) = QStringLiteral("ActPhone=") + report::Quote(field("MPhoneO"));
}
