/*
 * Builds the single product search dialog. The shared pattern boxes run a search, the results fill
 * lvwPrd, and current_ follows the list's current row. Ok, or activating a row, writes that
 * product id to the working context's lngSrchPrdId and accepts. Cancelling writes 0 there. A new
 * search sets current_ to its first row's id, or to 0, so Ok stays disabled after a search that
 * found nothing.
 */
#include "billing/frmSrchPrd.h"

#include "platform/context/WorkContext.h"
#include "platform/ui/Kit.h"
#include "platform/ui/Views.h"
#include "platform/ui/WindowRegistry.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

REGISTER_WINDOW(frmSrchPrd);

frmSrchPrd::frmSrchPrd(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmSrchPrd"));
    setWindowTitle(QStringLiteral("Search Product"));
    kit::Place(this, 2500, 1000, 7905, 6810);
    setFixedSize(size());

    // The callback gets the column of the box that was searched and the parsed pattern. ListFound
    // returns the first row's id, or 0 when there are no rows, and that value decides whether Ok
    // is enabled.
    boxes = new prdui::PatternSearch(this, 120, 120, 5805, 7665, 1020, [this](prdsearch::Column column, const prdsearch::Pattern& p) {
        // The rows come in the search's order: a sort by a heading is switched off.
        lvwPrd->setSortingEnabled(false);
        current_ = prdui::ListFound(lvwPrd, prdsearch::ByPattern(*Ctx().cnMst2, Ctx().NewId, column, p));
        cmdOk->setEnabled(current_ != 0);
    });
    lvwPrd = prdui::MakeResultList(this, 1500, 5400);
    kit::Place(lvwPrd, 120, 2040, 7665, 4020);
    cmdOk = new QPushButton(QStringLiteral("&Ok"), this);
    kit::Name(cmdOk, QStringLiteral("cmdOk"));
    kit::Place(cmdOk, 5265, 6210, 1200, 420);
    cmdOk->setEnabled(false);
    cmdCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    kit::Name(cmdCancel, QStringLiteral("cmdCancel"));
    kit::Place(cmdCancel, 6585, 6210, 1200, 420);
    kit::SetCausesValidation(cmdCancel, false);
    for (QPushButton* b : {cmdOk, cmdCancel}) b->setAutoDefault(false);

    connect(lvwPrd, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* row) {
        if (row) current_ = prdui::RowProduct(row);
    });
    // Activating a row chooses that row's own product rather than current_.
    connect(lvwPrd, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem* row) { choose(prdui::RowProduct(row)); });
    connect(cmdOk, &QPushButton::clicked, this, [this] { choose(current_); });
    connect(cmdCancel, &QPushButton::clicked, this, &frmSrchPrd::reject);
    kit::InstallFormKeys(this);
    // The key preview gives the pattern boxes the first look at each key, so Enter searches and
    // refused characters never reach the boxes.
    kit::SetKeyPreview(this, [this](QKeyEvent* e) { return boxes->Key(focusWidget(), e); });
    // The focus call is deferred to the event loop so that it lands on the name box once the
    // dialog is up.
    QTimer::singleShot(0, boxes->txtPrdName, [box = boxes->txtPrdName] { box->setFocus(); });
}

void frmSrchPrd::choose(long long prdId)
{
    // lngSrchPrdId is a long, so the id is narrowed here.
    Ctx().lngSrchPrdId = static_cast<long>(prdId);
    accept();
}

void frmSrchPrd::reject()
{
    // This is cleared before QDialog::reject so the caller reads 0 on every cancel path.
    Ctx().lngSrchPrdId = 0;
    QDialog::reject();
}
