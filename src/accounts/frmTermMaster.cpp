#include "accounts/frmTermMaster.h"

#include "accounts/TermMst.h"
#include "accounts/frmTermEntry.h"
#include "platform/db/Schema.h"
#include "platform/db/LockMessage.h"
#include "platform/msg/MsgBox.h"
#include "platform/ui/Kit.h"
#include "platform/ui/Views.h"
#include "platform/ui/WindowRegistry.h"
#include "shell/WorkContext.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <algorithm>
#include <QPushButton>

REGISTER_WINDOW(frmTermMaster);

frmTermMaster::frmTermMaster(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmTermMaster"));
    setWindowTitle(QStringLiteral("Term Master"));
    kit::Place(this, 3000, 1000, 5580, 6135);
    kit::SetFixedBorder(this);   // fixed border, no maximise button

    lvwTermMst = new ListView(this);
    kit::Name(lvwTermMst, QStringLiteral("lvwTermMst"));
    kit::Place(lvwTermMst, 120, 120, 5220, 4800);
    lvwTermMst->SetHeaders({QStringLiteral("Sr. No."), QStringLiteral("Term Name"), QStringLiteral("Term Id")}, {1000, 3900, 0});
    kit::SetTag(lvwTermMst, QStringLiteral("NOENTER"));
    lvwTermMst->SetGridLines(true);

    const char* captions[5] = {"&New", "&Edit", "&Delete", "&Print", "&Close"};
    for (int i = 0; i < 5; ++i) {
        Command1[i] = new QPushButton(QString::fromLatin1(captions[i]), this);
        kit::Name(Command1[i], QStringLiteral("Command1"), i);
        kit::Place(Command1[i], 120 + i * 1050, 5100, 1000, 420);
    }
    kit::SetCausesValidation(Command1[4], false);
    lblTermId = new QLabel(this);
    kit::Name(lblTermId, QStringLiteral("lblTermId"));
    lblTermId->hide();

    connect(Command1[0], &QPushButton::clicked, this, &frmTermMaster::newTerm);
    connect(Command1[1], &QPushButton::clicked, this, &frmTermMaster::editTerm);
    connect(Command1[2], &QPushButton::clicked, this, &frmTermMaster::deleteTerm);
    connect(Command1[3], &QPushButton::clicked, this, &frmTermMaster::printTerms);
    connect(Command1[4], &QPushButton::clicked, this, &QWidget::close);
    // A click on a column heading sorts by that column, ascending.
    lvwTermMst->header()->setSectionsClickable(true);
    connect(lvwTermMst->header(), &QHeaderView::sectionClicked, this, [this](int col) {
        lvwTermMst->setSortingEnabled(true);
        lvwTermMst->sortItems(col, Qt::AscendingOrder);
    });
    kit::InstallFormKeys(this);
    kit::SetKeyPreview(this, [this](QKeyEvent* e) {
        if (e->type() == QEvent::KeyPress && e->key() == Qt::Key_Delete && focusWidget() == lvwTermMst) {
            deleteTerm();
            return true;
        }
        return false;
    });

    try {
        cnMstTerm = db::OpenDatabase(Ctx().strMstDb, db::DbKind::Masters);
        cnTrnTerm = db::OpenDatabase(Ctx().strTrnDb, db::DbKind::Year);
    } catch (const db::Error& e) {
        MsgBox(e.message(), vb::Critical, QStringLiteral("Critical message"));
    }
    FillList();
}

frmTermMaster::~frmTermMaster()
{
    if (QWidget* rpt = kit::FindOpen(QStringLiteral("RptTermMst"))) rpt->close();
}

void frmTermMaster::FillList()
{
    lvwTermMst->setSortingEnabled(false);
    lvwTermMst->clear();
    std::vector<terms::Term> list;
    if (cnMstTerm) {
        try {
            list = terms::ListTerms(*cnMstTerm);
        } catch (const db::Error& e) {
            MsgBox(e.message(), vb::Critical, QStringLiteral("Critical message"));
        }
    }
    if (list.empty()) MsgBox(QStringLiteral("There is no record in the Term master"), vb::Information);
    int sr = 0;
    for (const terms::Term& t : list)
        lvwTermMst->AddItem({QString::number(++sr), t.TermName, QString::number(t.TermId)}, QString::number(t.TermId));
    if (lvwTermMst->topLevelItemCount() > 0) lvwTermMst->setCurrentItem(lvwTermMst->topLevelItem(0));
    const bool any = lvwTermMst->topLevelItemCount() > 0;
    Command1[1]->setEnabled(any);
    Command1[2]->setEnabled(any);
}

void frmTermMaster::showEntry()
{
    // The term to show afterwards: the one saved, else the one selected before.
    QString keep = lblTermId->text();
    if (QTreeWidgetItem* it = lvwTermMst->SelectedItem(); keep.isEmpty() && it) keep = it->text(2);
    QString saved;
    {
        frmTermEntry dlg(this);
        if (dlg.exec() == QDialog::Accepted)
            if (auto* id = kit::Find<QLabel>(&dlg, QStringLiteral("lblTerm1Id"))) saved = id->text().trimmed();
    }
    FillList();
    if (!saved.isEmpty()) keep = saved;
    if (!keep.isEmpty()) lvwTermMst->SelectKey(keep);
    takeFocus();
}

void frmTermMaster::takeFocus()
{
    // Back from a dialog or a message: the window is the active one again
    // and the list has the keyboard.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
        if (QMdiArea* area = sub->mdiArea()) area->setActiveSubWindow(sub);
    activateWindow();
    lvwTermMst->setFocus(Qt::OtherFocusReason);
}

void frmTermMaster::newTerm()
{
    lblTermId->clear();
    showEntry();
}

void frmTermMaster::editTerm()
{
    QTreeWidgetItem* it = lvwTermMst->SelectedItem();
    if (!it) return;
    lblTermId->setText(it->text(2));
    showEntry();
}

void frmTermMaster::deleteTerm()
{
    QTreeWidgetItem* it = lvwTermMst->SelectedItem();
    if (!it || !cnMstTerm) return;
    const long long id = it->text(2).toLongLong();
    switch (terms::TermUsage(Ctx().NewId, id)) {
    case terms::Use::Used:
        MsgBox(QStringLiteral("Can't Delete. Some Tranactions are using this entry."), vb::Critical, QStringLiteral("Validation Message"));
        takeFocus();
        return;
    case terms::Use::Unknown:   // a year could not be checked (shown): the term stays
        lvwTermMst->setFocus();
        return;
    case terms::Use::Unused:
        break;
    }
    if (MsgBox(QStringLiteral("Are you sure to delete the entry?"), vb::YesNo | vb::Question | vb::DefaultButton2,
               QStringLiteral("Confirmation Message")) == vb::Yes) {
        const int row = lvwTermMst->indexOfTopLevelItem(it);
        try {
            terms::DeleteTerm(*cnMstTerm, id);
        } catch (const db::Error& e) {
            if (!db::ReportLockConflict(e)) MsgBox(e.message(), vb::Critical, QStringLiteral("Critical message"));
        }
        FillList();
        // The selection goes to the neighbour that took the deleted term's place.
        const int n = lvwTermMst->topLevelItemCount();
        if (n > 0) lvwTermMst->setCurrentItem(lvwTermMst->topLevelItem(std::min(row, n - 1)));
    }
    takeFocus();
}

void frmTermMaster::printTerms()
{
    kit::OpenWindow(QStringLiteral("RptTermMst"));
}
