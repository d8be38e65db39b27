/*
 * Keeps account groups in a window. The constructor lays out an id label, name and code boxes, a
 * type list, a trading check box and seven buttons, and connects each button to its handler. The
 * window moves between three states. ClearForm leaves only New, Search and Close working.
 * SetEntering opens the boxes for typing. ShowGroup fills the boxes from acc::LoadGroup and offers
 * Edit and Delete. New sets newRecord_ and shows an id from acc::NextGroupId. Save hands the boxes
 * to acc::SaveGroup, with the stamp ShowGroup kept when the group already exists.
 */
#include "accounts/frmActGrpMst.h"

#include "accounts/AccountEngine.h"
#include "accounts/frmSrchActGrp.h"
#include "platform/msg/MsgBox.h"
#include "platform/ui/Kit.h"
#include "platform/ui/WindowRegistry.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {
// Makes a fixed caption for a box; every caption made here has height 285 in kit::Place's units.
QLabel* caption(QWidget* parent, const QString& text, int l, int t, int w)
{
    auto* lb = new QLabel(text, parent);
    kit::Place(lb, l, t, w, 285);
    return lb;
}
} // namespace

frmActGrpMst::frmActGrpMst(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmActGrpMst"));
    setWindowTitle(QStringLiteral("Account Group Master"));
    kit::Place(this, 2000, 500, 6240, 3945);

    caption(this, QStringLiteral("Id"), 240, 300, 1400);
    lblId = new QLabel(this);
    kit::Name(lblId, QStringLiteral("lblId"));
    kit::Place(lblId, 1800, 270, 1200, 315);
    lblId->setFrameStyle(QFrame::Panel | QFrame::Sunken);

    caption(this, QStringLiteral("Group Name"), 240, 750, 1400);
    txtGrpName = new QLineEdit(this);
    kit::Name(txtGrpName, QStringLiteral("txtGrpName"));
    kit::Place(txtGrpName, 1800, 720, 4080, 315);
    txtGrpName->setMaxLength(50);

    caption(this, QStringLiteral("Group Code"), 240, 1200, 1400);
    txtGrpCode = new QLineEdit(this);
    kit::Name(txtGrpCode, QStringLiteral("txtGrpCode"));
    kit::Place(txtGrpCode, 1800, 1170, 1800, 315);
    txtGrpCode->setMaxLength(15);

    caption(this, QStringLiteral("Group Type"), 240, 1650, 1400);
    cmbGrpType = new QComboBox(this);
    kit::Name(cmbGrpType, QStringLiteral("cmbGrpType"));
    kit::Place(cmbGrpType, 1800, 1620, 2400, 315);
    cmbGrpType->setEditable(false);

    chkPNL = new QCheckBox(QStringLiteral("This is trading account Group"), this);
    kit::Name(chkPNL, QStringLiteral("chkPNL"));
    kit::Place(chkPNL, 1800, 2100, 3600, 285);

    auto button = [this](const QString& name, const QString& text, int i) {
        auto* b = new QPushButton(text, this);
        kit::Name(b, name);
        // Buttons step 855 apart with width 800: Close (i = 6) starts at 150 + 6*855 = 5280 and
        // ends at 6080, inside the window's 6240 width.
        kit::Place(b, 150 + i * 855, 2850, 800, 400);
        return b;
    };
    cmdNew = button(QStringLiteral("cmdNew"), QStringLiteral("&New"), 0);
    cmdEdit = button(QStringLiteral("cmdEdit"), QStringLiteral("&Edit"), 1);
    cmdDel = button(QStringLiteral("cmdDel"), QStringLiteral("&Delete"), 2);
    cmdSearch = button(QStringLiteral("cmdSearch"), QStringLiteral("Sea&rch"), 3);
    cmdSave = button(QStringLiteral("cmdSave"), QStringLiteral("&Save"), 4);
    cmdCancel = button(QStringLiteral("cmdCancel"), QStringLiteral("&Cancel"), 5);
    cmdClose = button(QStringLiteral("cmdClose"), QStringLiteral("C&lose"), 6);
    kit::SetCausesValidation(cmdCancel, false);
    kit::SetCausesValidation(cmdClose, false);

    // Tab runs from the name box through the type list and trading box to the buttons in screen
    // order; lblId is a label and is left out.
    QWidget::setTabOrder(txtGrpName, txtGrpCode);
    QWidget::setTabOrder(txtGrpCode, cmbGrpType);
    QWidget::setTabOrder(cmbGrpType, chkPNL);
    QWidget::setTabOrder(chkPNL, cmdNew);
    QWidget::setTabOrder(cmdNew, cmdEdit);
    QWidget::setTabOrder(cmdEdit, cmdDel);
    QWidget::setTabOrder(cmdDel, cmdSearch);
    QWidget::setTabOrder(cmdSearch, cmdSave);
    QWidget::setTabOrder(cmdSave, cmdCancel);
    QWidget::setTabOrder(cmdCancel, cmdClose);

    kit::InstallFormKeys(this);
    kit::DropApostrophe(txtGrpName);
    kit::DropApostrophe(txtGrpCode);
    kit::DropDownOnFocus(cmbGrpType);

    connect(cmdNew, &QPushButton::clicked, this, [this] { cmdNew_Click(); });
    connect(cmdEdit, &QPushButton::clicked, this, [this] { cmdEdit_Click(); });
    connect(cmdDel, &QPushButton::clicked, this, [this] { cmdDel_Click(); });
    connect(cmdSearch, &QPushButton::clicked, this, [this] { cmdSearch_Click(); });
    connect(cmdSave, &QPushButton::clicked, this, [this] { cmdSave_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    connect(cmdClose, &QPushButton::clicked, this, [this] { close(); });

    // ClearForm runs before the list is filled and sets no type; the fill can make its first item
    // current, so the index is put back to -1 afterwards.
    ClearForm();
    const auto& types = acc::GroupTypes();
    // Each item's data is its position i in acc::GroupTypes(), and cmdSave_Click sends that data
    // back as typeIndex, so the list must keep GroupTypes' order.
    for (int i = 0; i < static_cast<int>(types.size()); ++i) kit::AddItem(cmbGrpType, types[i].text, i);
    cmbGrpType->setCurrentIndex(-1);
}

// Rest state: only New, Search and Close work, and the boxes are emptied and locked. The id, stamp
// and new flag are reset, so a later Save cannot carry a previous group's values.
void frmActGrpMst::ClearForm()
{
    cmdNew->setEnabled(true);
    cmdSearch->setEnabled(true);
    cmdClose->setEnabled(true);
    cmdEdit->setEnabled(false);
    cmdDel->setEnabled(false);
    cmdSave->setEnabled(false);
    cmdCancel->setEnabled(false);
    txtGrpName->clear();
    txtGrpCode->clear();
    txtGrpName->setEnabled(false);
    txtGrpCode->setEnabled(false);
    cmbGrpType->setCurrentIndex(-1);
    cmbGrpType->setEnabled(false);
    chkPNL->setChecked(false);
    chkPNL->setEnabled(false);
    lblId->clear();
    stamp_.clear();
    newRecord_ = false;
}

// Entry state shared by New and Edit: the boxes open, Save and Cancel come on, and New, Edit,
// Delete and Search go off. It does not touch newRecord_, so it relies on the caller having set or
// left that flag.
void frmActGrpMst::SetEntering()
{
    txtGrpName->setEnabled(true);
    txtGrpCode->setEnabled(true);
    cmbGrpType->setEnabled(true);
    chkPNL->setEnabled(true);
    cmdNew->setEnabled(false);
    cmdEdit->setEnabled(false);
    cmdDel->setEnabled(false);
    cmdSearch->setEnabled(false);
    cmdSave->setEnabled(true);
    cmdCancel->setEnabled(true);
    cmdClose->setEnabled(true);
    txtGrpName->setFocus();
}

void frmActGrpMst::cmdNew_Click()
{
    // cmdSave_Click reads newRecord_ to choose a new record over an update and to leave out the
    // stamp.
    newRecord_ = true;
    // The id shown is only proposed by acc::NextGroupId; Save sends it back as in.id.
    lblId->setText(QString::number(acc::NextGroupId()));
    SetEntering();
}

void frmActGrpMst::cmdEdit_Click()
{
    // Ids up to acc::kLastFixedId are reserved groups: the user is warned, but editing still goes
    // ahead.
    if (lblId->text().toLongLong() <= acc::kLastFixedId)
        MsgBox(QStringLiteral("This is reserved group name, be carefull to modify this."), vb::Information,
               QStringLiteral("Informative message"));
    SetEntering();
}

void frmActGrpMst::cmdSearch_Click()
{
    frmSrchActGrp pick(this);
    pick.exec();
    // After the picker closes, an empty lblId ends here with the form unchanged; any id lblId
    // holds is loaded by ShowGroup.
    if (lblId->text().isEmpty()) return;
    ShowGroup();
}

void frmActGrpMst::ShowGroup()
{
    // A null result clears the id and leaves the boxes as they were; the message asks the user to
    // search again.
    auto g = acc::LoadGroup(lblId->text().toLongLong());
    if (!g) {
        MsgBox(QStringLiteral("Some body else might have deleted this record.") + QStringLiteral("\r\n") +
               QStringLiteral("Please search once again"));
        lblId->clear();
        return;
    }
    // The stamp of the group as loaded is kept for Save and Delete, which pass it to the acc layer
    // along with the id.
    stamp_ = g->stamp;
    txtGrpName->setText(g->name);
    txtGrpCode->setText(g->code);
    // A code outside the list (PERS, PRTY, ...) shows no type; it is kept
    // until the user chooses one and saves.
    cmbGrpType->setCurrentIndex(acc::GroupTypeIndex(g->type));
    chkPNL->setChecked(g->trading());
    // Shown state: Edit and Delete come on and New and Save go off; the boxes stay locked until
    // Edit calls SetEntering.
    cmdNew->setEnabled(false);
    cmdSave->setEnabled(false);
    cmdEdit->setEnabled(true);
    cmdDel->setEnabled(true);
    cmdSearch->setEnabled(true);
    cmdCancel->setEnabled(true);
    cmdClose->setEnabled(true);
}

void frmActGrpMst::cmdSave_Click()
{
    acc::GroupInput in;
    in.id = lblId->text().toLongLong();
    in.name = txtGrpName->text();
    in.code = txtGrpCode->text();
    // typeIndex is the chosen item's data, which is its place in GroupTypes. It is -1 when no type
    // is chosen, for example for a loaded code outside the list.
    in.typeIndex = cmbGrpType->currentIndex() < 0 ? -1 : static_cast<int>(kit::ItemData(cmbGrpType, cmbGrpType->currentIndex()));
    in.trading = chkPNL->isChecked();
    // Only an existing group sends its stamp; a new one leaves shownStamp at its default.
    if (!newRecord_) in.shownStamp = stamp_;
    acc::SaveOutcome o = acc::SaveGroup(in, newRecord_);
    // The window is cleared when the save went through or when the outcome asks for it; otherwise
    // the boxes keep what was typed.
    if (o.saved || o.clearWindow) {
        ClearForm();
        return;
    }
    // A type problem sends the focus to the type list and any other named field sends it to the
    // name box; Field::None leaves the focus where it is.
    if (o.focus == acc::Field::Type) cmbGrpType->setFocus();
    else if (o.focus != acc::Field::None) txtGrpName->setFocus();
}

void frmActGrpMst::cmdCancel_Click()
{
    // Cancel drops whatever is on show, new or loaded, without asking, and puts the focus on New.
    ClearForm();
    cmdNew->setFocus();
}

void frmActGrpMst::cmdDel_Click()
{
    // The form clears only when DeleteGroup returns true; on false the group stays on show.
    if (acc::DeleteGroup(lblId->text().toLongLong(), stamp_)) ClearForm();
}

REGISTER_WINDOW(frmActGrpMst);
