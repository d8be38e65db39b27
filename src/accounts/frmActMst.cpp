/*
 * Keeps accounts in a window built like the group master. It adds a credit amount and days, two
 * option buttons, and a frame of address and tax detail boxes laid out from acc::DetailFields().
 * The constructor installs acc's edit/delete guard, fills the group list from acc::ListGroups and,
 * when a group exists, the dealer type list. ClearForm, CmdNew_Click, cmdEdit_Click and
 * ShowAccount set which boxes and buttons work. Choosing a group calls GroupPicked, which opens
 * the detail frame only for group types that take details. Save packs the boxes into an
 * acc::AccountInput for acc::SaveAccount, and AddParty opens the window on a new account with a
 * given name.
 */
#include "accounts/frmActMst.h"

#include "accounts/AccountEngine.h"
#include "accounts/FrmProfitShrDist.h"
#include "accounts/frmSrchAct.h"
#include "platform/msg/MsgBox.h"
#include "platform/ui/Kit.h"
#include "platform/ui/WindowRegistry.h"
#include "shell/AllowEdtDel.h"

#include <QComboBox>
#include <algorithm>
#include <QEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {
QLabel* caption(QWidget* parent, const QString& text, int l, int t, int w)
{
    auto* lb = new QLabel(text, parent);
    kit::Place(lb, l, t, w, 285);
    return lb;
}
// Each text box made here gets the standard height, its length cap, and apostrophes dropped
// through kit::DropApostrophe.
QLineEdit* box(QWidget* parent, const QString& name, int l, int t, int w, int maxLen)
{
    auto* b = new QLineEdit(parent);
    kit::Name(b, name);
    kit::Place(b, l, t, w, 315);
    b->setMaxLength(maxLen);
    kit::DropApostrophe(b);
    return b;
}
// Captions of the detail boxes, in the order of acc::DetailFields().
const char* const kDetailCaptions[] = {"Address1", "Address2", "Address3", "City", "PIN", "State", "Country",
                                       "Phone-R", "Phone-O", "Mobile", "Email", "URL", "CST No.", "BST No.",
                                       "Exsice Reg No.", "ECC No", "Exsice Range", "Exsice Division", "ExCom"};
} // namespace

frmActMst::frmActMst(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmActMst"));
    setWindowTitle(QStringLiteral("Account Master"));
    kit::Place(this, 1150, 0, 9450, 7020);
    // Edit and Delete ask for the company's edit/delete password.
    acc::SetEditDeleteGuard([](int userId, const QDate& docDate) { return AllowEdtDel(userId, docDate); });

    caption(this, QStringLiteral("Id"), 240, 270, 1300);
    lblId = new QLabel(this);
    kit::Name(lblId, QStringLiteral("lblId"));
    kit::Place(lblId, 1560, 240, 1200, 315);
    lblId->setFrameStyle(QFrame::Panel | QFrame::Sunken);

    caption(this, QStringLiteral("Account Name"), 240, 690, 1320);
    txtActName = box(this, QStringLiteral("txtActName"), 1560, 660, 4500, 50);
    caption(this, QStringLiteral("Account Code"), 240, 1110, 1300);
    txtActCode = box(this, QStringLiteral("txtActCode"), 1560, 1080, 1800, 15);
    caption(this, QStringLiteral("Under Group"), 240, 1530, 1300);
    cmbGrp = new QComboBox(this);
    kit::Name(cmbGrp, QStringLiteral("cmbGrp"));
    kit::Place(cmbGrp, 1560, 1500, 4500, 315);
    cmbGrp->setEditable(false);

    caption(this, QStringLiteral("Credit amount"), 240, 1950, 1300);
    txtCrAmt = box(this, QStringLiteral("txtCrAmt"), 1560, 1920, 1500, 15);
    caption(this, QStringLiteral("Credit days"), 3300, 1950, 1100);
    txtCrDays = box(this, QStringLiteral("txtCrDays"), 4440, 1920, 900, 15);
    kit::SetNumeric(txtCrAmt);
    kit::SetNumeric(txtCrDays, false);   // whole days
    OptMod = new QRadioButton(QStringLiteral("Mod&vate"), this);
    kit::Name(OptMod, QStringLiteral("OptMod"));
    kit::Place(OptMod, 5700, 1935, 1400, 285);
    OptNonMod = new QRadioButton(QStringLiteral("Non-&Modvate"), this);
    kit::Name(OptNonMod, QStringLiteral("OptNonMod"));
    kit::Place(OptNonMod, 7200, 1935, 1800, 285);
    // Both may be off: exclusivity is kept by hand.
    OptMod->setAutoExclusive(false);
    OptNonMod->setAutoExclusive(false);

    FrameActMst = new QGroupBox(this);
    kit::Name(FrameActMst, QStringLiteral("FrameActMst"));
    kit::Place(FrameActMst, 120, 2400, 9120, 3660);
    const auto& fields = acc::DetailFields();
    for (int i = 0; i < acc::kDetailCount; ++i) {
        // The details fill two columns: i from 0 to 9 go down the left column, and i from 10 on go
        // down the right. For i = 12: column 1, row 2, top = 240 + 2*340 = 920, caption at 4560
        // with width 6120 - 4560 - 60 = 1500, box at 6120 with width 2880.
        const int col = i < 10 ? 0 : 1, row = i < 10 ? i : i - 10;
        const int left = col == 0 ? 120 : 4560, top = 240 + row * 340;
        const int boxLeft = col == 0 ? 1440 : 6120, boxWidth = col == 0 ? 3000 : 2880;
        caption(FrameActMst, QString::fromLatin1(kDetailCaptions[i]), left, top + 30, boxLeft - left - 60);
        // A box takes no more than its column keeps: nothing typed is cut off in silence.
        details_.push_back(box(FrameActMst, fields[i].box, boxLeft, top, boxWidth, std::min(fields[i].inputLength, fields[i].storeLength)));
    }
    // The type caption and list take row 9 of the right column, at top 240 + 9*340 = 3300; with
    // the 19 captions, the details end at row 8 of that column.
    lblMType = caption(FrameActMst, QStringLiteral("Type"), 4560, 240 + 9 * 340 + 30, 1500);
    CboMType = new QComboBox(FrameActMst);
    kit::Name(CboMType, QStringLiteral("CboMType"));
    kit::Place(CboMType, 6120, 240 + 9 * 340, 2880, 315);
    CboMType->setEditable(false);
    // The dealer type is kept but not shown in this system.
    CboMType->hide();
    lblMType->hide();

    auto button = [this](const QString& name, const QString& text, int i) {
        auto* b = new QPushButton(text, this);
        kit::Name(b, name);
        // Buttons step 1300 apart with width 1150: Close (i = 6) spans 8040 to 9190 of the
        // 9450-wide window.
        kit::Place(b, 240 + i * 1300, 6240, 1150, 400);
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

    // Tab order: name, code, group, credit, options, details, buttons.
    std::vector<QWidget*> order{txtActName, txtActCode, cmbGrp, txtCrAmt, txtCrDays, OptMod, OptNonMod};
    for (QLineEdit* d : details_) order.push_back(d);
    order.push_back(CboMType);
    for (QWidget* b : {cmdNew, cmdEdit, cmdDel, cmdSearch, cmdSave, cmdCancel, cmdClose}) order.push_back(b);
    // Each widget is tabbed after the one before it in the vector, so adding a box to the vector
    // is enough to place it in the order.
    for (size_t i = 1; i < order.size(); ++i) QWidget::setTabOrder(order[i - 1], order[i]);

    kit::InstallFormKeys(this);
    kit::DropDownOnFocus(cmbGrp);
    kit::DropDownOnFocus(CboMType);
    // eventFilter lets only Return, Enter, Tab and Backtab reach the dealer type list.
    CboMType->installEventFilter(this);
    // A credit box emptied by the user becomes 0 when checked, and the check returns true, so a
    // blank credit box does not block leaving it.
    for (QLineEdit* credit : {txtCrAmt, txtCrDays})
        kit::OnValidate(credit, [credit] {
            if (credit->text().isEmpty()) credit->setText(QStringLiteral("0"));
            return true;
        });

    // GroupPicked runs on every index change of the group list, including changes made in code by
    // ShowAccount and AddParty.
    connect(cmbGrp, &QComboBox::currentIndexChanged, this, [this] { GroupPicked(); });
    // Only the button being turned on calls SetOption; toggled(false) is ignored, so a click on
    // the button that is on leaves both off.
    connect(OptMod, &QRadioButton::toggled, this, [this](bool on) { if (on) SetOption(OptMod); });
    connect(OptNonMod, &QRadioButton::toggled, this, [this](bool on) { if (on) SetOption(OptNonMod); });
    connect(cmdNew, &QPushButton::clicked, this, [this] { CmdNew_Click(); });
    connect(cmdEdit, &QPushButton::clicked, this, [this] { cmdEdit_Click(); });
    connect(cmdDel, &QPushButton::clicked, this, [this] { cmdDel_Click(); });
    connect(cmdSearch, &QPushButton::clicked, this, [this] { cmdSearch_Click(); });
    connect(cmdSave, &QPushButton::clicked, this, [this] { cmdSave_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    connect(cmdClose, &QPushButton::clicked, this, [this] { close(); });

    CboMType->setEnabled(false);
    FrameActMst->setEnabled(false);
    ClearForm();

    const std::vector<acc::ListRow> groups = acc::ListGroups();
    {
        // Signals are blocked while filling so that GroupPicked does not run for the item the
        // first addition makes current; the index is then reset to none.
        QSignalBlocker block(cmbGrp);
        for (const acc::ListRow& g : groups) kit::AddItem(cmbGrp, g.name, g.id);
        cmbGrp->setCurrentIndex(-1);
    }
    // With no group the dealer types are not loaded and CboMType stays empty, and the user is told
    // to add groups first.
    if (groups.empty()) {
        MsgBox(QStringLiteral("There is no group defined. First add some group then proceed"), vb::Information,
               QStringLiteral("Information message"));
    } else {
        for (const QString& t : acc::DealerTypes()) CboMType->addItem(t);
        // The fourth dealer type (index 3) is preselected; ShowAccount and Save map index i to
        // mType i + 1, so this means mType 4.
        CboMType->setCurrentIndex(3);
    }
}

bool frmActMst::eventFilter(QObject* o, QEvent* e)
{
    if (o == CboMType && e->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent*>(e)->key();
        // Any other key is consumed by returning true, so typing cannot change the dealer type;
        // the four keys go on to normal handling.
        if (k != Qt::Key_Return && k != Qt::Key_Enter && k != Qt::Key_Tab && k != Qt::Key_Backtab) return true;
    }
    return QWidget::eventFilter(o, e);
}

void frmActMst::SetOption(QRadioButton* on)
{
    // Signals are blocked so that setting one button does not call SetOption again through
    // toggled; passing nullptr turns both off.
    QSignalBlocker a(OptMod), b(OptNonMod);
    OptMod->setChecked(on == OptMod);
    OptNonMod->setChecked(on == OptNonMod);
}

// Rest state. It also removes the read-only lock AddParty puts on the name box and turns both
// options off.
void frmActMst::ClearForm()
{
    cmdNew->setEnabled(true);
    cmdSearch->setEnabled(true);
    cmdClose->setEnabled(true);
    cmdEdit->setEnabled(false);
    cmdDel->setEnabled(false);
    cmdSave->setEnabled(false);
    cmdCancel->setEnabled(false);
    newRecord_ = false;
    for (QLineEdit* b : {txtActName, txtActCode, txtCrAmt, txtCrDays}) {
        b->clear();
        b->setEnabled(false);
    }
    txtActName->setReadOnly(false);
    lblId->clear();
    stamp_.clear();
    for (QLineEdit* d : details_) d->clear();
    FrameActMst->setEnabled(false);
    cmbGrp->setCurrentIndex(-1);
    cmbGrp->setEnabled(false);
    SetOption(nullptr);
    // An account on show (or none) takes no change before New or Edit: its
    // options are locked with the boxes, and their access keys ("&M" of
    // "Non-&Modvate") reach the main window's menu instead.
    OptMod->setEnabled(false);
    OptNonMod->setEnabled(false);
    CboMType->setEnabled(false);
}

void frmActMst::GroupPicked()
{
    // A list with nothing chosen (index -1) leaves the frame as it is.
    if (cmbGrp->currentIndex() < 0) return;
    const QString type = acc::GroupTypeOf(kit::ItemData(cmbGrp, cmbGrp->currentIndex()));
    // The group's type decides whether the details frame takes input; its boxes keep their text
    // either way.
    FrameActMst->setEnabled(acc::GroupTakesDetails(type));
}

// Nothing is cleared here, which lets AddParty set the name and group first; the details frame
// stays as GroupPicked left it.
void frmActMst::CmdNew_Click()
{
    newRecord_ = true;
    for (QWidget* w : std::initializer_list<QWidget*>{txtActName, txtActCode, txtCrAmt, txtCrDays, cmbGrp, OptMod, OptNonMod})
        w->setEnabled(true);
    cmdNew->setEnabled(false);
    cmdEdit->setEnabled(false);
    cmdDel->setEnabled(false);
    cmdSearch->setEnabled(false);
    cmdSave->setEnabled(true);
    cmdCancel->setEnabled(true);
    cmdClose->setEnabled(true);
    lblId->setText(QString::number(acc::NextAccountId()));
    txtActName->setFocus();
    CboMType->setEnabled(true);
    // Both options start off for a new account, so Save stores mstts 1 unless one is chosen.
    SetOption(nullptr);
}

void frmActMst::cmdEdit_Click()
{
    const long long id = lblId->text().toLongLong();
    // acc::MayEditAccount decides; on false nothing changes and the account stays on show.
    if (!acc::MayEditAccount(id)) return;
    newRecord_ = false;
    // Unlike New, Edit opens the details frame and the dealer type list whatever the group's type
    // is.
    for (QWidget* w : std::initializer_list<QWidget*>{txtActName, txtActCode, txtCrAmt, txtCrDays, cmbGrp, OptMod, OptNonMod,
                                                      FrameActMst, CboMType})
        w->setEnabled(true);
    cmdNew->setEnabled(false);
    cmdEdit->setEnabled(false);
    cmdDel->setEnabled(false);
    cmdSearch->setEnabled(false);
    cmdSave->setEnabled(true);
    cmdCancel->setEnabled(true);
    cmdClose->setEnabled(true);
    txtActName->setFocus();
}

void frmActMst::cmdSearch_Click()
{
    frmSrchAct pick(this);
    pick.exec();
    // After the picker closes, an empty lblId ends here; any id lblId holds is loaded by
    // ShowAccount.
    if (lblId->text().isEmpty()) return;
    ShowAccount();
}

void frmActMst::ShowAccount()
{
    // A null result clears the id and leaves the boxes as they were.
    auto a = acc::LoadAccount(lblId->text().toLongLong());
    if (!a) {
        MsgBox(QStringLiteral("Some body else might have deleted this record.") + QStringLiteral("\r\n") +
               QStringLiteral("Please search once again"));
        lblId->clear();
        return;
    }
    // The stamp of the account as loaded is kept for Save and Delete.
    stamp_ = a->stamp;
    txtActName->setText(a->name);
    txtActCode->setText(a->code);
    // A group added since the window opened is not in the list: none is shown.
    cmbGrp->setCurrentIndex(cmbGrp->findData(a->groupId));
    // Plain numbers with every digit: a large limit must come back unchanged
    // when the account is edited and saved again.
    txtCrAmt->setText(db::Value(a->crAmt).toString());
    txtCrDays->setText(db::Value(a->crDays).toString());
    // mstts 3 turns on Modvate and 4 turns on Non-Modvate; any other value shows neither, and Save
    // then writes 1.
    SetOption(a->mstts == 3 ? OptMod : a->mstts == 4 ? OptNonMod : nullptr);
    for (int i = 0; i < acc::kDetailCount; ++i) details_[i]->setText(a->details[i]);
    // mType 1 shows the first dealer type; mType 0 gives index -1, so no type is shown.
    CboMType->setCurrentIndex(a->mType - 1);
    // The frame is locked after the group is set, because setting cmbGrp runs GroupPicked, which
    // may have opened it.
    FrameActMst->setEnabled(false);
    cmdNew->setEnabled(false);
    cmdSave->setEnabled(false);
    cmdEdit->setEnabled(true);
    cmdDel->setEnabled(true);
    cmdSearch->setEnabled(true);
    cmdCancel->setEnabled(true);
    cmdClose->setEnabled(true);
}

void frmActMst::cmdSave_Click()
{
    acc::AccountInput in;
    in.id = lblId->text().toLongLong();
    in.name = txtActName->text();
    in.code = txtActCode->text();
    // groupId 0 stands for no group chosen.
    in.groupId = cmbGrp->currentIndex() < 0 ? 0 : kit::ItemData(cmbGrp, cmbGrp->currentIndex());
    in.crAmt = db::Val(txtCrAmt->text());
    in.crDays = db::Val(txtCrDays->text());
    in.mstts = OptMod->isChecked() ? 3 : OptNonMod->isChecked() ? 4 : 1;
    for (int i = 0; i < acc::kDetailCount; ++i) in.details[i] = details_[i]->text();
    // Index i of the dealer list is sent as mType i + 1, so with no type chosen (-1) mType is 0.
    in.mType = CboMType->currentIndex() + 1;
    in.groupName = cmbGrp->currentText();
    if (!newRecord_) in.shownStamp = stamp_;
    // SaveAccount may call this with proposed shares; the profit share dialog runs modally, and
    // its Saved() result goes back to SaveAccount.
    acc::SaveOutcome o = acc::SaveAccount(in, newRecord_, [this](const std::vector<acc::Share>& proposed) {
        FrmProfitShrDist shares(proposed, this);
        shares.exec();
        return shares.Saved();
    });
    if (o.saved || o.clearWindow) {
        ClearForm();
        // After a save, both lists are also set to none; ClearForm by itself does not reset the
        // dealer type.
        cmbGrp->setCurrentIndex(-1);
        CboMType->setCurrentIndex(-1);
        return;
    }
    // Only the name, code and group fields move the focus; any other field leaves it where it is.
    switch (o.focus) {
    case acc::Field::Name: txtActName->setFocus(); break;
    case acc::Field::Code: txtActCode->setFocus(); break;
    case acc::Field::Group: cmbGrp->setFocus(); break;
    default: break;
    }
}

void frmActMst::cmdCancel_Click()
{
    ClearForm();
    cmdNew->setFocus();
    newRecord_ = false;
}

void frmActMst::cmdDel_Click()
{
    // The form clears only when DeleteAccount returns true; on false the account stays on show.
    if (acc::DeleteAccount(lblId->text().toLongLong(), stamp_)) ClearForm();
}

frmActMst* frmActMst::AddParty(const QString& typedName)
{
    // Adding a party is the account master's own work: it needs its right.
    if (kit::CheckAccess(QStringLiteral("frmActMst")) == kit::Access::Refused) return nullptr;
    // An open account master is reused as it stands: only its name, group and new state are set,
    // and its other boxes keep what they held.
    auto* w = qobject_cast<frmActMst*>(kit::FindOpen(QStringLiteral("frmActMst")));
    if (!w) w = new frmActMst();
    // The name is stored upper-cased and made read-only; ClearForm removes the lock.
    w->txtActName->setText(typedName.toUpper());
    w->txtActName->setReadOnly(true);
    // The group is found by the trimmed name of acc::kDebtorsGroupId in the list; if no item has
    // that text, findText gives -1 and no group is chosen.
    w->cmbGrp->setCurrentIndex(w->cmbGrp->findText(acc::GroupNameOf(acc::kDebtorsGroupId).trimmed()));
    // CmdNew_Click runs after the name and group are set, since it leaves both alone and only
    // opens the boxes and proposes the id.
    w->CmdNew_Click();
    kit::ShowChild(w);
    return w;
}

REGISTER_WINDOW(frmActMst);
