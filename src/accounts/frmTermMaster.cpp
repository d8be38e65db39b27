/*
 * Term list window: it loads every term from the masters connection into a list with a zero-width
 * id column and drives New, Edit, Delete and Print. New clears lblTermId and Edit sets it from the
 * selected row; then frmTermEntry runs modally, reading that label and cnMstTerm. After a dialog
 * or a delete, the list is rebuilt, a term is reselected by id or by position, and the window
 * takes focus back. If opening fails, cnMstTerm stays unset and the list stays empty.
 */
#include "accounts/frmTermMaster.h"

#include "accounts/TermMst.h"
#include "accounts/frmTermEntry.h"
#include "platform/db/Schema.h"
#include "platform/db/LockMessage.h"
#include "platform/msg/MsgBox.h"
#include "platform/ui/Kit.h"
#include "platform/ui/MasterForms.h"
#include "platform/ui/Views.h"
#include "platform/ui/WindowRegistry.h"
#include "platform/context/WorkContext.h"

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

    // Column widths are 1000, 3900 and 0. The third column holds the term id that edit, delete and
    // reselection read as text(2).
    kit::BuildListMaster(this, {QStringLiteral("Sr. No."), QStringLiteral("Term Name"), QStringLiteral("Term Id")}, {1000, 3900, 0},
                         {5220, 120, 1050, 1000},
                         {[this] { newTerm(); }, [this] { editTerm(); }, [this] { deleteTerm(); }, [this] { printTerms(); }},
                         lvwTermMst, Command1, lblTermId);
    lvwTermMst->SetGridLines(true);

    // A failed open is reported and the constructor carries on; FillList then has no connection
    // and shows the empty-list message.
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
    // Closing this window also closes the term report if one is open.
    if (QWidget* rpt = kit::FindOpen(QStringLiteral("RptTermMst"))) rpt->close();
}

void frmTermMaster::FillList()
{
    // Sorting stays off so rows keep the order ListTerms returns, numbered from 1 in that order.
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
    kit::ListMasterFilled(lvwTermMst, Command1);
}

void frmTermMaster::showEntry()
{
    // The term to show afterwards: the one saved, else the one selected before.
    QString keep = lblTermId->text();
    // keep is lblTermId when editing, otherwise the selected row's id, so cancelling a new term
    // still restores the earlier selection.
    if (QTreeWidgetItem* it = lvwTermMst->SelectedItem(); keep.isEmpty() && it) keep = it->text(2);
    QString saved;
    {
        // The dialog is scoped so it is destroyed before the list is rebuilt.
        frmTermEntry dlg(this);
        if (dlg.exec() == QDialog::Accepted)
            if (auto* id = kit::Find<QLabel>(&dlg, QStringLiteral("lblTerm1Id"))) saved = id->text().trimmed();
    }
    FillList();
    // Example: a new term saved as id 12 gives saved "12", which replaces keep; Cancel leaves
    // saved empty and keep stands.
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
    // Usage is checked against the work context's NewId; only Unused goes on to the confirmation.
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
        // The row index is taken now because FillList clears the list, after which it no longer
        // refers to a live item.
        const int row = lvwTermMst->indexOfTopLevelItem(it);
        try {
            terms::DeleteTerm(*cnMstTerm, id, it->text(1));
        } catch (const db::Error& e) {
            if (e.code() == terms::kTermUsed)
                MsgBox(e.message(), vb::Critical, QStringLiteral("Validation Message"));
            else if (e.code() == terms::kTermGone || e.code() == terms::kTermChanged)
                MsgBox(e.message(), vb::Exclamation, QStringLiteral("Informative message"));
            else if (!db::ReportLockConflict(e))
                MsgBox(e.message(), vb::Critical, QStringLiteral("Critical message"));
        }
        // Whatever the outcome, the list is rebuilt so it shows what the database now holds.
        FillList();
        // The selection goes to the neighbour that took the deleted term's place.
        const int n = lvwTermMst->topLevelItemCount();
        // Example with 5 rows: deleting index 2 leaves 4 and selects index 2, the term that
        // followed; deleting index 4 gives min(4, 3) = 3, the new last row. If the delete failed,
        // index 2 is the same term again.
        if (n > 0) lvwTermMst->setCurrentItem(lvwTermMst->topLevelItem(std::min(row, n - 1)));
    }
    takeFocus();
}

void frmTermMaster::printTerms()
{
    kit::OpenWindow(QStringLiteral("RptTermMst"));
}
