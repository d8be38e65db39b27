/*
 * Schedule screen: a bold heading, a four-column list whose last column (ActId) has zero width,
 * and a Close button that Escape also presses. The window fills itself when it is built, and only
 * if an RptSchedule dialog is open at that moment. It then takes the heading from that dialog's
 * title and date, and the rows from the dialog's run id and work connection. FillScheduleView
 * passes the filling to finalacc::FillBalanceList and then right-aligns the amounts.
 */
#include "finalaccounts/FrmSchedule.h"

#include "finalaccounts/RptSchedule.h"
#include "finalaccounts/frmTotBal.h"
#include "platform/ui/Kit.h"
#include "platform/ui/Views.h"
#include "platform/ui/WindowRegistry.h"
#include "platform/context/WorkContext.h"

#include <QLabel>
#include <QPushButton>
#include <QShortcut>

REGISTER_WINDOW(FrmSchedule);

FrmSchedule::FrmSchedule(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FrmSchedule"));
    setWindowTitle(QStringLiteral("Schedule"));
    kit::Place(this, 0, 0, 11235, 7200);
    lblHdng = new QLabel(this);
    kit::Name(lblHdng, QStringLiteral("lblHdng"));
    kit::Place(lblHdng, 60, 60, 11000, 300);
    QFont f = lblHdng->font();
    f.setBold(true);
    lblHdng->setFont(f);
    lvwTotBal = new ListView(this);
    kit::Name(lvwTotBal, QStringLiteral("lvwTotBal"));
    kit::Place(lvwTotBal, 60, 420, 11000, 6000);
    lvwTotBal->SetHeaders({QStringLiteral("Particulars"), QStringLiteral("Debit Balance"), QStringLiteral("Credit Balance"),
                           QStringLiteral("ActId")},
                          {6000, 2000, 2000, 0});
    cmdClose = new QPushButton(QStringLiteral("C&lose"), this);
    kit::Name(cmdClose, QStringLiteral("cmdClose"));
    kit::Place(cmdClose, 9800, 6520, 1200, 420);
    connect(cmdClose, &QPushButton::clicked, this, &QWidget::close);
    auto* esc = new QShortcut(QKeySequence(Qt::Key_Escape), this, nullptr, nullptr, Qt::WidgetWithChildrenShortcut);
    connect(esc, &QShortcut::activated, cmdClose, &QPushButton::click);
    // Opened with no RptSchedule open, the list stays empty. RptSchedule::Ok sets lngTBWrkId
    // before it opens this window, so the id read here is the run just built.
    if (auto* dlg = qobject_cast<RptSchedule*>(kit::FindOpen(QStringLiteral("RptSchedule")))) {
        lblHdng->setText(dlg->windowTitle() + QStringLiteral(" As on Date : ") + dlg->DTPFrDt->date().toString(QStringLiteral("dd-MM-yyyy")));
        FillScheduleView(dlg->lngTBWrkId, *dlg->Work());
    }
}

void FrmSchedule::FillScheduleView(long long runId, db::Connection& work)
{
    lvwTotBal->clear();
    // false selects schedule mode: every row of the run in group order, no blank line between
    // groups, group totals without a key, and no separate pass for ungrouped accounts.
    finalacc::FillBalanceList(lvwTotBal, work, *Ctx().cnMst, runId, false);
    // Alignment is set on each row after filling, because FillBalanceList only aligns the grand
    // total's caption column.
    for (int i = 0; i < lvwTotBal->topLevelItemCount(); ++i) {
        lvwTotBal->topLevelItem(i)->setTextAlignment(1, Qt::AlignRight);
        lvwTotBal->topLevelItem(i)->setTextAlignment(2, Qt::AlignRight);
    }
}
