/*
 * Dialog for the group bill-wise report. The constructor adds a from-date and two option frames
 * above the shared controls, then lists account groups. lookUpSql makes the shared code and name
 * boxes look up groups instead of accounts. fill and setFormulas feed the shared Ok run with the
 * group id, side, document choice and as-on date.
 */
#include "accounts/rptBWOSTGrp.h"

#include "common/Amounts.h"
#include "common/Dates.h"
#include "common/LibFun01.h"
#include "platform/msg/MsgBox.h"
#include "platform/ui/Kit.h"
#include "platform/ui/Views.h"
#include "platform/ui/WindowRegistry.h"
#include "platform/context/WorkContext.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

REGISTER_WINDOW(rptBWOSTGrp);

rptBWOSTGrp::rptBWOSTGrp(QWidget* parent)
    : BillWiseReport(QStringLiteral("rptBWOSTGrp"), QStringLiteral("Bill Wise Adjustment - Group"), 6015, 5610, parent)
{
    kit::Place(new QLabel(QStringLiteral("From Date"), this), 3150, 600, 1000, 285);
    DTPFrDt = new DateBox(this);
    kit::Name(DTPFrDt, QStringLiteral("DTPFrDt"));
    kit::Place(DTPFrDt, 4200, 570, 1600, 315);
    auto* side = new QGroupBox(QStringLiteral("Recievables or payables"), this);
    kit::Name(side, QStringLiteral("fraSide"));
    kit::Place(side, 120, 960, 2800, 1200);
    optRec = radio(side, QStringLiteral("optRec"), QStringLiteral("Receivable"), 120, 270, 2500);
    optPay = radio(side, QStringLiteral("optPay"), QStringLiteral("Payable"), 120, 570, 2500);
    optAllTrn = radio(side, QStringLiteral("optAllTrn"), QStringLiteral("All transactions"), 120, 870, 2500);
    optAllTrn->setChecked(true);
    auto* docs = new QGroupBox(QStringLiteral("Document options"), this);
    kit::Name(docs, QStringLiteral("fraDocs"));
    kit::Place(docs, 3040, 960, 2830, 1200);
    optSalPur = radio(docs, QStringLiteral("optSalPur"), QStringLiteral("Sales / Purchase bills"), 120, 270, 2600);
    optAll = radio(docs, QStringLiteral("optAll"), QStringLiteral("All documents"), 120, 570, 2600);
    optAll->setChecked(true);
    // The frames above end at 960 + 1200 = 2160 twips, so the shared destination frame starts just
    // below them at 2310.
    buildCommon(QStringLiteral("Account GrP"), 2310);
    // This needs buildCommon to run first, because buildCommon creates DTPToDt and sets it to
    // today kept within OldFrDt to OldToDt.
    DTPFrDt->setDate(DTPToDt->date());
    // Only this company's groups of the four listed types are offered, sorted by name, and each
    // item keeps its group id.
    fillNames(QStringLiteral("SELECT ActGrpId, ActGrpName FROM ActGrpMst WHERE NewId = ? AND "
                             "ActGrpType IN ('ASST', 'LIAB', 'EMPY', 'PERS') ORDER BY ActGrpName"),
              {Ctx().NewId});
}

BillWiseReport::LookUpSql rptBWOSTGrp::lookUpSql() const
{
    // Code and name match ignoring case and outer spaces. The empty last query makes nameTag store
    // the group id itself as the name box's tag.
    return {QStringLiteral("SELECT ActGrpId FROM ActGrpMst WHERE NewId = ? AND upper(trim(ActGrpCode)) = upper(trim(?))"),
            QStringLiteral("SELECT ActGrpId FROM ActGrpMst WHERE NewId = ? AND upper(trim(ActGrpName)) = upper(trim(?))"),
            QStringLiteral("SELECT ActGrpCode FROM ActGrpMst WHERE ActGrpId = ?"),
            QStringLiteral("SELECT ActGrpName FROM ActGrpMst WHERE ActGrpId = ?"), QString()};
}

int rptBWOSTGrp::fill(const bwrpt::Conns& c, long runId)
{
    const WorkContext& ctx = Ctx();
    DTPFrDt->setDate(FitToFinYr(ctx.OldFrDt, ctx.OldToDt, DTPFrDt->date()));
    // All transactions, which is checked by default, is the case taken when neither Receivable nor
    // Payable is chosen.
    const bwrpt::Side side = optRec->isChecked() ? bwrpt::Side::Receivable : optPay->isChecked() ? bwrpt::Side::Payable
                                                                                                 : bwrpt::Side::All;
    // The document flag is true only for sales and purchase bills, and the group id comes from the
    // code box's tag.
    return bwrpt::FillGroup(c, runId, chosenId(), side, optSalPur->isChecked(), DTPToDt->date());
}

void rptBWOSTGrp::setFormulas()
{
    const QString name = cmbActName->currentText();
    const QString text = optRec->isChecked()   ? QStringLiteral("Bills receivable of ") + name
                         : optPay->isChecked() ? QStringLiteral("Bills payable of ") + name
                                               : QStringLiteral("Bills of ") + name;
    // Formula 7 is left free by companyFormulas; for example, group Debtors with Payable gives
    // "Bills payable of Debtors".
    Cr.Formulas(7) = QStringLiteral("AccountName=") + report::Quote(text);
}
