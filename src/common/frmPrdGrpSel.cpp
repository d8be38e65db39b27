/*
 * Builds the product-group dialog and fills its combo from one company's PrdGrpMst. At start-up it
 * registers ChooseProductGroup as the product-group chooser. The chooser builds the dialog, does
 * not show it when the combo is empty, and reads the chosen group's id back from the current
 * item's data.
 */
#include "common/frmPrdGrpSel.h"

#include "common/QAUtil01Extra.h"
#include "platform/ui/Kit.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>

frmPrdGrpSel::frmPrdGrpSel(db::Connection& cn, int newId, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmPrdGrpSel"));
    setWindowTitle(QStringLiteral("Product Group"));
    setFixedSize(kit::Tw(4800), kit::Tw(1900));
    auto* lbl = new QLabel(QStringLiteral("Product &group"), this);
    kit::Name(lbl, QStringLiteral("lblGroup"));
    kit::Place(lbl, 240, 300, 1500, 300);
    CboGroup = new QComboBox(this);
    kit::Name(CboGroup, QStringLiteral("CboGroup"));
    kit::Place(CboGroup, 1800, 260, 2700, 330);
    // The label's &g shortcut moves focus to the combo.
    lbl->setBuddy(CboGroup);
    cmdOK = new QPushButton(QStringLiteral("&OK"), this);
    kit::Name(cmdOK, QStringLiteral("cmdOK"));
    kit::Place(cmdOK, 2040, 1100, 1200, 400);
    cmdOK->setDefault(true);
    cmdCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    kit::Name(cmdCancel, QStringLiteral("cmdCancel"));
    kit::Place(cmdCancel, 3300, 1100, 1200, 400);
    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);

    // Groups are ordered by name, with the id breaking ties, so groups of equal name keep a fixed
    // order.
    db::Recordset rs = cn.Query(QStringLiteral("Select PrdGrpId, PrdGrpName from PrdGrpMst where NewId = ? order by PrdGrpName, PrdGrpId"),
                                {newId});
    while (!rs.eof()) {
        kit::AddItem(CboGroup, rs["PrdGrpName"].toString(), rs["PrdGrpId"].toLongLong());
        rs.MoveNext();
    }
    // The first group is preselected, so OK with no choice made takes it.
    if (CboGroup->count() > 0) CboGroup->setCurrentIndex(0);
    CboGroup->setFocus();
}

long long frmPrdGrpSel::ChosenGroup() const
{
    const int i = CboGroup->currentIndex();
    // With no current item the result is 0, the same as "no group".
    return i < 0 ? 0 : kit::ItemData(CboGroup, i);
}

long long ChooseProductGroup(db::Connection& cn, int newId)
{
    try {
        frmPrdGrpSel dlg(cn, newId, QApplication::activeWindow());
        // An empty combo returns 0 without the dialog ever being shown.
        if (dlg.CboGroup->count() == 0) return 0;
        if (dlg.exec() != QDialog::Accepted) return 0;
        return dlg.ChosenGroup();
    } catch (const db::Error&) {
        return 0;   // no group can be taken: the product goes without one
    }
}

namespace {
// The call runs when this file's statics are initialised; the bool exists only to make it run.
const bool kChooserSet = (SetProductGroupChooser(&ChooseProductGroup), true);
}
