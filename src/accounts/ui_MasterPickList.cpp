/*
 * Modal pick list filled from the given rows. Select, Enter through the default button, or a
 * double click copies the current row's id into the opener's lblId. Close, Esc and the title bar
 * empty lblId and the opener's name and code boxes.
 */
#include "accounts/ui_MasterPickList.h"

#include "platform/ui/Kit.h"
#include "platform/ui/Views.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

MasterPickList::MasterPickList(QWidget* opener, const Setup& setup, const std::vector<acc::ListRow>& rows)
    : QDialog(opener), opener_(opener), setup_(setup)
{
    setObjectName(setup.objectName);
    setWindowTitle(setup.title);
    setModal(true);
    kit::Place(this, 2500, 1500, 6300, 4500);

    lvS = new ListView(this);
    kit::Name(lvS, QStringLiteral("lvS"));
    kit::Place(lvS, 120, 120, 6000, 3600);
    // The id column has width 0, so it stays hidden but still holds the id that Select copies.
    lvS->SetHeaders(setup.headings, {4000, 1500, 0});
    lvS->header()->setSectionsClickable(true);

    cmdSelect = new QPushButton(QStringLiteral("&Select"), this);
    kit::Name(cmdSelect, QStringLiteral("cmdSelect"));
    kit::Place(cmdSelect, 3480, 3840, 1250, 400);
    cmdSelect->setDefault(true);
    cmdClose = new QPushButton(QStringLiteral("&Close"), this);
    kit::Name(cmdClose, QStringLiteral("cmdClose"));
    kit::Place(cmdClose, 4870, 3840, 1250, 400);

    for (const acc::ListRow& r : rows)
        lvS->AddItem({r.name, r.code, QString::number(r.id)}, QString::number(r.id));
    // With no rows, Select and the list are disabled, so only Close works.
    if (lvS->topLevelItemCount() == 0) {
        cmdSelect->setEnabled(false);
        lvS->setEnabled(false);
    } else {
        lvS->setCurrentItem(lvS->topLevelItem(0));
    }
    // A click on a heading sorts ascending by that column.
    connect(lvS->header(), &QHeaderView::sectionClicked, this, [this](int c) { lvS->sortItems(c, Qt::AscendingOrder); });
    connect(lvS, &QTreeWidget::itemDoubleClicked, this, [this] { cmdSelect_Click(); });
    connect(cmdSelect, &QPushButton::clicked, this, [this] { cmdSelect_Click(); });
    connect(cmdClose, &QPushButton::clicked, this, [this] { cmdClose_Click(); });
}

void MasterPickList::cmdSelect_Click()
{
    QTreeWidgetItem* it = lvS->currentItem();
    if (!it) return;
    // Without an opener, a selection just accepts the dialog.
    if (!opener_) return accept();
    if (auto* id = kit::Find<QLabel>(opener_, QStringLiteral("lblId"))) id->setText(it->text(2));
    accept();
}

void MasterPickList::cmdClose_Click()
{
    if (opener_) {
        if (auto* id = kit::Find<QLabel>(opener_, QStringLiteral("lblId"))) id->clear();
        if (auto* t = kit::Find<QLineEdit>(opener_, setup_.nameBox)) t->clear();
        if (auto* t = kit::Find<QLineEdit>(opener_, setup_.codeBox)) t->clear();
    }
    // This calls QDialog::reject directly, since the overridden reject would lead back here.
    QDialog::reject();
}

void MasterPickList::reject() { cmdClose_Click(); }
