/*
 * Ageing report window built on BillWiseReport. It adds a Receivable/Payable choice and three day
 * limits, 30, 60 and 90 by default, to the shared account and date controls. validateRun hands the
 * three texts to bwrpt::CheckAgeingLimits and shows any message that comes back. fill passes the
 * chosen account, whether Payable is checked, the to-date and the numeric limits to
 * bwrpt::FillAgeing. setFormulas gives the report template the same limits and their range
 * captions.
 */
#include "accounts/rptBWAgin.h"

#include "common/Amounts.h"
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

REGISTER_WINDOW(rptBWAgin);

rptBWAgin::rptBWAgin(QWidget* parent)
    : BillWiseReport(QStringLiteral("rptBWAgin"), QStringLiteral("Bill Wise Aging Analysis"), 6945, 6000, parent)
{
    auto* side = new QGroupBox(this);
    kit::Name(side, QStringLiteral("fraSide"));
    kit::Place(side, 120, 960, 6700, 600);
    optRec = new QRadioButton(QStringLiteral("Receivable"), side);
    kit::Name(optRec, QStringLiteral("optRec"));
    kit::Place(optRec, 120, 210, 2000, 285);
    optPay = new QRadioButton(QStringLiteral("P&ayable"), side);
    kit::Name(optPay, QStringLiteral("optPay"));
    kit::Place(optPay, 2400, 210, 2000, 285);
    optRec->setChecked(true);

    kit::Place(new QLabel(QStringLiteral("Ageing period days"), this), 120, 1680, 3000, 285);
    // Columns are 1650 apart, and each limit box sits 780 to the right of its caption, so the row
    // reads <= 30, > & <= 60, > & <= 90, then a last > with no box of its own.
    const char* cols[] = {"1", "2", "3", "4"};
    // The captions of the original read "> && <=", its way of showing one "&".
    const char* cmp[] = {"<=", "> & <=", "> & <=", ">"};
    for (int i = 0; i < 4; ++i) {
        kit::Place(new QLabel(QString::fromLatin1(cols[i]), this), 600 + i * 1650, 2000, 300, 285);
        auto* l = new QLabel(QString::fromLatin1(cmp[i]), this);
        // Plain text keeps "<" and "&" from being taken as markup.
        l->setTextFormat(Qt::PlainText);
        kit::Place(l, 120 + i * 1650, 2330, 750, 285);
    }
    QLineEdit** boxes[] = {&txtAge1, &txtAge2, &txtAge3};
    const char* defaults[] = {"30", "60", "90"};
    for (int i = 0; i < 3; ++i) {
        *boxes[i] = new QLineEdit(QString::fromLatin1(defaults[i]), this);
        kit::Name(*boxes[i], QStringLiteral("txtAge%1").arg(i + 1));
        kit::Place(*boxes[i], 900 + i * 1650, 2300, 700, 315);
        kit::SetNumeric(*boxes[i]);
    }
    buildCommon(QStringLiteral("Account"), 2760);
    fillNames(QStringLiteral("SELECT ActId, ActName FROM ActMst, ActGrpMst WHERE ActMst.NewId = ? AND "
                             "ActMst.ActGrpId = ActGrpMst.ActGrpId ORDER BY ActName"),
              {Ctx().NewId});
}

bool rptBWAgin::validateRun()
{
    const bwrpt::LimitCheck c = bwrpt::CheckAgeingLimits(txtAge1->text(), txtAge2->text(), txtAge3->text());
    // An empty message means the three limits passed.
    if (c.message.isEmpty()) return true;
    MsgBox(c.message, c.style, c.title);
    return false;
}

int rptBWAgin::fill(const bwrpt::Conns& c, long runId)
{
    // Val turns each box's text into the number FillAgeing works with.
    return bwrpt::FillAgeing(c, runId, chosenId(), optPay->isChecked(), DTPToDt->date(), Val(txtAge1->text()),
                             Val(txtAge2->text()), Val(txtAge3->text()));
}

void rptBWAgin::setFormulas()
{
    // The trimmed texts feed the captions and their Val numbers feed the Days formulas. With 30,
    // 60 and 90 the captions read below 30, 30 to 60, 60 to 90 and above 90.
    const QString a = txtAge1->text().trimmed(), b = txtAge2->text().trimmed(), c = txtAge3->text().trimmed();
    Cr.Formulas(7) = QStringLiteral("AccountName=") + report::Quote(cmbActName->currentText());
    Cr.Formulas(9) = QStringLiteral("Days1=") + report::Quote(QString::number(Val(a)));
    Cr.Formulas(10) = QStringLiteral("Days2=") + report::Quote(QString::number(Val(b)));
    Cr.Formulas(11) = QStringLiteral("Days3=") + report::Quote(QString::number(Val(c)));
    Cr.Formulas(13) = QStringLiteral("txtAmt1=") + report::Quote(QStringLiteral("below ") + a);
    Cr.Formulas(14) = QStringLiteral("txtAmt2=") + report::Quote(a + QStringLiteral(" to ") + b);
    Cr.Formulas(15) = QStringLiteral("txtAmt3=") + report::Quote(b + QStringLiteral(" to ") + c);
    Cr.Formulas(16) = QStringLiteral("txtAmt4=") + report::Quote(QStringLiteral("above ") + c);
}
