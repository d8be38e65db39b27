/*
 * Builds the Update Next Year Balances window and runs the update. The constructor opens the
 * system, masters and year databases named in the work context; if an open fails, it shows the
 * error and disables Update. cmdUpdate_Click hands the three connections and the two check boxes
 * to yearend::UpdateNextYear, along with callbacks that show messages in the label and move the
 * progress bar. Both are hidden again once the update returns.
 */
#include "maintenance/frmUpdateBal.h"

#include "maintenance/YearEnd.h"
#include "maintenance/ui_MaintKit.h"
#include "platform/context/WorkContext.h"
#include "platform/db/Schema.h"
#include "platform/msg/MsgBox.h"
#include "platform/ui/WindowRegistry.h"

#include <QCheckBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

REGISTER_WINDOW(frmUpdateBal);

using maintui::Make;

frmUpdateBal::frmUpdateBal(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmUpdateBal"));
    setWindowTitle(QStringLiteral("Update Next Year Balances"));
    kit::Place(this, 2000, 1200, 5400, 2700);
    kit::SetFixedBorder(this);
    chActBal = Make<QCheckBox>(this, "chActBal", 360, 240, 4500, 285);
    chActBal->setText(QStringLiteral("Update Account Balances"));
    chPrdStk = Make<QCheckBox>(this, "chPrdStk", 360, 600, 4500, 285);
    chPrdStk->setText(QStringLiteral("Update Product Stock"));
    lblMessage = Make<QLabel>(this, "lblMessage", 360, 1050, 4700, 285);
    PrgBar = Make<QProgressBar>(this, "PrgBar", 360, 1400, 4700, 250);
    cmdUpdate = Make<QPushButton>(this, "cmdUpdate", 2610, 2000, 1150, 400);
    cmdUpdate->setText(QStringLiteral("&Update"));
    cmdClose = Make<QPushButton>(this, "cmdClose", 3910, 2000, 1150, 400);
    cmdClose->setText(QStringLiteral("C&lose"));
    kit::SetCausesValidation(cmdClose, false);
    // Label and bar start hidden; the label is shown only while the update reports non-empty text.
    lblMessage->hide();
    PrgBar->hide();
    connect(cmdUpdate, &QPushButton::clicked, this, [this] { cmdUpdate_Click(); });
    connect(cmdClose, &QPushButton::clicked, this, &QWidget::close);
    kit::InstallFormKeys(this);
    const WorkContext& c = Ctx();
    // Each open can throw db::Error; the catch leaves whichever connections were not opened empty.
    try {
        sys_ = db::OpenDatabase(c.strSysDb, db::DbKind::System);
        mst_ = db::OpenDatabase(c.strMstDb, db::DbKind::Masters);
        trn_ = db::OpenDatabase(c.strTrnDb, db::DbKind::Year);
    } catch (const db::Error& e) {
        MsgBox(e.message(), vb::Critical, QStringLiteral("Update Next Year Balances"));
        cmdUpdate->setEnabled(false);
    }
}

void frmUpdateBal::cmdUpdate_Click()
{
    // After a failed open in the constructor a connection is empty, so a click does nothing.
    if (!sys_ || !mst_ || !trn_) return;
    yearend::UpdateUi ui;
    ui.message = [this](const QString& text) {
        lblMessage->setText(text);
        // Empty text hides the label, so the update can clear its message by sending an empty
        // string.
        lblMessage->setVisible(!text.isEmpty());
        maintui::Repaint();
    };
    ui.bar = maintui::BarProgress(PrgBar);
    // Update stays disabled while the update runs, so a second click cannot start another run
    // before the first ends.
    cmdUpdate->setEnabled(false);
    yearend::UpdateNextYear({*sys_, *mst_, *trn_}, chActBal->isChecked(), chPrdStk->isChecked(), ui);
    cmdUpdate->setEnabled(true);
    lblMessage->hide();
    PrgBar->hide();
}
