/*
 * Builds the Delete Data window and turns its choice into one deldat::DeleteData call. One of five
 * radio buttons picks the Scope. Checking the cash scope enables the eight kind boxes, and
 * checking one of the first three scopes disables them. Yes asks once more, then passes the scope,
 * the kinds and a progress callback. The window closes only when the deletion returns true.
 */
#include "maintenance/frmDelDat.h"

#include "maintenance/DeleteData.h"
#include "maintenance/ui_MaintKit.h"
#include "platform/msg/MsgBox.h"
#include "platform/ui/WindowRegistry.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QMdiSubWindow>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>

REGISTER_WINDOW(frmDelDat);

using maintui::Make;

frmDelDat::frmDelDat(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmDelDat"));
    setWindowTitle(QStringLiteral("Delete Data"));
    kit::Place(this, 2000, 800, 7100, 5150);
    kit::SetFixedBorder(this);
    Label1 = Make<QLabel>(this, "Label1", 120, 120, 6850, 700);
    Label1->setText(QStringLiteral("This will delete complete data of the selected year.\r\n\r\nAre you sure you want to delete complete data?"));
    QFont bold = Label1->font();
    bold.setBold(true);
    Label1->setFont(bold);

    auto* frame = Make<QGroupBox>(this, "Frame1", 120, 900, 6850, 2750);
    frame->setTitle(QStringLiteral("Deletion Options"));
    // Every scope option sits at left 120 in the frame; only its top differs.
    auto option = [&](const char* name, const char* text, int top) {
        auto* o = Make<QRadioButton>(frame, name, 120, top, 6650, 285);   // the longest caption whole
        o->setText(QString::fromLatin1(text));
        return o;
    };
    optActTrn = option("optActTrn", "Accounts && Transactions", 300);
    optPrdTrn = option("optPrdTrn", "Products && Transactions", 610);
    optTrn = option("optTrn", "Transactions", 920);
    optCashTrn = option("optCashTrn", "Delete only Cash Transactions", 1230);
    auto kind = [&](const char* name, const char* text, int left, int top) {
        // The width follows the column: 1950 at left 4850, 1850 at left 1800 and 1300 at 480 or
        // 3500; for example, Purchase Return at 4850 gets 1950.
        auto* b = Make<QCheckBox>(frame, name, left, top, left == 4850 ? 1950 : left == 1800 ? 1850 : 1300, 285);
        b->setText(QString::fromLatin1(text));
        return b;
    };
    ChkSale = kind("ChkSale", "Sales", 480, 1540);
    ChkSalRet = kind("ChkSalRet", "Sales Return", 1800, 1540);
    ChkPurchase = kind("ChkPurchase", "Purchase", 3500, 1540);
    ChkPurRet = kind("ChkPurRet", "Purchase Return", 4850, 1540);
    ChkRec = kind("ChkRec", "Receipt", 480, 1850);
    ChkPay = kind("ChkPay", "Payment", 1800, 1850);
    ChkDC = kind("ChkDC", "DC", 3500, 1850);
    ChkGRN = kind("ChkGRN", "GRN", 4850, 1850);
    optDelTrnNoOp = option("optDelTrnNoOp", "Delete all transactions other than opening stock && opening balance.", 2250);
    // A doubled ampersand shows one "&".
    auto* scopes = new QButtonGroup(this);
    // One group for the five scopes, so checking any one unchecks the rest, including
    // optDelTrnNoOp below the kind boxes.
    for (QRadioButton* o : {optActTrn, optPrdTrn, optTrn, optCashTrn, optDelTrnNoOp}) scopes->addButton(o);

    lblMessage = Make<QLabel>(this, "lblMessage", 120, 3780, 6850, 285);
    PrgBar = Make<QProgressBar>(this, "PrgBar", 120, 4100, 6850, 250);
    cmdYes = Make<QPushButton>(this, "cmdYes", 4570, 4550, 1150, 400);
    cmdYes->setText(QStringLiteral("&Yes"));
    cmdNo = Make<QPushButton>(this, "cmdNo", 5820, 4550, 1150, 400);
    cmdNo->setText(QStringLiteral("&No"));
    kit::SetCausesValidation(cmdNo, false);
    lblMessage->hide();
    PrgBar->hide();

    // The default scope is checked before the toggled handlers are connected, so nothing fires;
    // the kinds are disabled by hand to match it.
    optActTrn->setChecked(true);
    enableKinds(false);
    connect(optCashTrn, &QRadioButton::toggled, this, [this](bool on) { if (on) enableKinds(true); });
    for (QRadioButton* o : {optActTrn, optPrdTrn, optTrn})
        connect(o, &QRadioButton::toggled, this, [this](bool on) { if (on) enableKinds(false); });
    connect(cmdYes, &QPushButton::clicked, this, [this] { cmdYes_Click(); });
    connect(cmdNo, &QPushButton::clicked, this, &QWidget::close);
    // Escape anywhere in the window, children included, clicks No, which closes it.
    auto* esc = new QShortcut(QKeySequence(Qt::Key_Escape), this, nullptr, nullptr, Qt::WidgetWithChildrenShortcut);
    connect(esc, &QShortcut::activated, cmdNo, &QPushButton::click);
    kit::InstallFormKeys(this);
}

void frmDelDat::enableKinds(bool on)
{
    for (QCheckBox* b : {ChkSale, ChkSalRet, ChkPurchase, ChkPurRet, ChkRec, ChkPay, ChkDC, ChkGRN}) b->setEnabled(on);
}

void frmDelDat::cmdYes_Click()
{
    // A second confirmation whose default is No; any answer but Yes deletes nothing.
    if (MsgBox(QStringLiteral("Are you sure you want to delete data?"), vb::YesNo | vb::Question | vb::DefaultButton2,
               QStringLiteral("Question")) != vb::Yes)
        return;
    using deldat::Scope;
    // The options are tested in order; when none of the first four is checked, the fifth,
    // AllButOpening, is taken.
    const Scope scope = optActTrn->isChecked()   ? Scope::AccountsAndTrn
                        : optPrdTrn->isChecked() ? Scope::ProductsAndTrn
                        : optTrn->isChecked()    ? Scope::Transactions
                        : optCashTrn->isChecked() ? Scope::Cash
                                                  : Scope::AllButOpening;
    // All eight kinds are read whatever the scope, even while their boxes are disabled.
    deldat::CashKinds k;
    k.sale = ChkSale->isChecked();
    k.salRet = ChkSalRet->isChecked();
    k.purchase = ChkPurchase->isChecked();
    k.purRet = ChkPurRet->isChecked();
    k.receipt = ChkRec->isChecked();
    k.payment = ChkPay->isChecked();
    k.dc = ChkDC->isChecked();
    k.grn = ChkGRN->isChecked();
    deldat::Progress progress;
    // A step with what "X" shows "Deleting X ..." and moves the bar to value out of maximum.
    progress.step = [this](const QString& what, int value, int maximum) {
        lblMessage->setText(QStringLiteral("Deleting ") + what + QStringLiteral(" ..."));
        lblMessage->show();
        maintui::MoveBar(PrgBar, value, maximum);
    };
    // Yes stays disabled during the deletion so it cannot start twice; afterwards it is enabled
    // again and the message and bar are hidden, whatever the result.
    cmdYes->setEnabled(false);
    const bool done = deldat::DeleteData(scope, k, progress);
    cmdYes->setEnabled(true);
    lblMessage->hide();
    PrgBar->hide();
    if (!done) return;
    // Inside an MDI area the subwindow frame is closed, else the widget itself; a false result
    // above keeps the window open.
    if (auto* s = qobject_cast<QMdiSubWindow*>(parentWidget())) s->close();
    else close();
}
