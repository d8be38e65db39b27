/*
 * Lets an administrator pick a user and a section, shows the main window's menu items as a
 * check-box tree with that user's granted items ticked, then saves the ticked items and,
 * optionally, a new password. Combo1_Click must set userId_ before Show (cmdLoadRights_Click)
 * accepts a user. Show rebuilds the tree from MDIQel2's menu table, records stamps of the user's
 * row and rights rows, and turns editing on. Save compares those stamps and replaces the section's
 * rights in one transaction, and Cancel returns to the empty state. While the tree is built, last_
 * holds the latest node at each depth from 0 to 5.
 */
#include "shell/ui_UserMngADM.h"

#include "platform/db/Schema.h"
#include "platform/msg/MsgBox.h"
#include "platform/ui/Kit.h"
#include "platform/ui/Views.h"
#include "platform/ui/WindowRegistry.h"
#include "shell/MDIQel2.h"
#include "shell/Passwords.h"
#include "shell/UserAdmin.h"
#include "shell/UserRightsAdmin.h"
#include "shell/WorkContext.h"
#include "shell/ShellUi.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidgetItemIterator>
#include <optional>

REGISTER_WINDOW(UserMngADM);

namespace {
// Key and text of the tree's single top node; NodeCheck treats any node with this text as the
// root.
const char* kRootKey = "M";
const char* kRootText = "MainMenu";

} // namespace

// If opening the secure database throws, the error is shown and cn_ stays empty; Combo1_Click then
// leaves userId_ at 0, so Show stops at its user check.
UserMngADM::UserMngADM(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("UserMngADM"));
    setWindowTitle(QStringLiteral("User Rights"));
    setWindowFlags(windowFlags() & ~Qt::WindowMaximizeButtonHint);
    kit::Place(this, 1000, 50, 8580, 6885);
    setFixedSize(size());

    auto* l1 = new QLabel(QStringLiteral("&User Name"), this);
    kit::Place(l1, 120, 150, 1500, 300);
    Combo1 = new QComboBox(this);
    kit::Name(Combo1, QStringLiteral("Combo1"));
    kit::Place(Combo1, 1700, 120, 3000, 330);
    l1->setBuddy(Combo1);
    auto* l2 = new QLabel(QStringLiteral("&ModuleName"), this);
    kit::Place(l2, 120, 600, 1500, 300);
    Combo2 = new QComboBox(this);
    kit::Name(Combo2, QStringLiteral("Combo2"));
    kit::Place(Combo2, 1700, 570, 3000, 330);
    l2->setBuddy(Combo2);

    TreeView1 = new TreeView(this);
    kit::Name(TreeView1, QStringLiteral("TreeView1"));
    kit::Place(TreeView1, 120, 1050, 5400, 5300);
    TreeView1->SetCheckBoxes(true);
    kit::SetTag(TreeView1, QStringLiteral("NOENTER"));
    connect(TreeView1, &TreeView::NodeCheck, this, &UserMngADM::TreeView1_NodeCheck);

    lblText1 = new QLabel(QStringLiteral("&New Password"), this);
    kit::Place(lblText1, 5700, 1050, 2600, 300);
    Text1 = new QLineEdit(this);
    kit::Name(Text1, QStringLiteral("Text1"));
    kit::Place(Text1, 5700, 1350, 2600, 330);
    lblText1->setBuddy(Text1);
    lblText2 = new QLabel(QStringLiteral("Confi&rm New Password"), this);
    kit::Place(lblText2, 5700, 1800, 2600, 300);
    Text2 = new QLineEdit(this);
    kit::Name(Text2, QStringLiteral("Text2"));
    kit::Place(Text2, 5700, 2100, 2600, 330);
    lblText2->setBuddy(Text2);
    for (QLineEdit* t : {Text1, Text2}) {
        t->setEchoMode(QLineEdit::Password);
        t->setMaxLength(50);
    }

    // All four buttons share one column at left 5700, 550 apart.
    auto button = [this](const char* name, const char* caption, int top) {
        auto* b = new QPushButton(QString::fromLatin1(caption), this);
        kit::Name(b, QString::fromLatin1(name));
        kit::Place(b, 5700, top, 2600, 420);
        return b;
    };
    cmdLoadRights = button("cmdLoadRights", "&Show", 3000);
    cmdSave = button("cmdSave", "Sa&ve", 3550);
    cmdCancel = button("cmdCancel", "&Cancel", 4100);
    cmdExit = button("cmdExit", "E&xit", 4650);
    kit::SetCausesValidation(cmdExit, false);
    kit::SetCausesValidation(cmdCancel, false);
    connect(cmdLoadRights, &QPushButton::clicked, this, &UserMngADM::cmdLoadRights_Click);
    connect(cmdSave, &QPushButton::clicked, this, &UserMngADM::cmdSave_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &UserMngADM::cmdCancel_Click);
    connect(cmdExit, &QPushButton::clicked, this, &QWidget::close);
    // activated is emitted only on a user's choice, so the setCurrentIndex(-1) calls here and in
    // Cancel do not run Combo1_Click; Cancel clears userId_ itself.
    connect(Combo1, &QComboBox::activated, this, [this](int) { Combo1_Click(); });
    kit::InstallFormKeys(this);

    setEditing(false);
    cmdCancel->setEnabled(false);
    // Slot 0 is the main window; slot 1 stays empty.
    windowCaptions_ = {QString::fromLatin1(kMainCaption), QString()};
    // Slot 1 is blank, so section() trims it to empty and Show answers "Select Section".
    Combo2->addItems(windowCaptions_);
    Combo2->setCurrentIndex(-1);
    InitCounter();
    try {
        cn_ = db::OpenDatabase(Ctx().strSecureDb, db::DbKind::Secure);
        Combo1->addItems(rights::UserNames(*cn_));
    } catch (const db::Error& e) {
        MsgBox(shellui::ErrorText(e), vb::Critical, QStringLiteral("Critical message"));
    }
    Combo1->setCurrentIndex(-1);
    cmdLoadRights->setDefault(true);
    Combo1->setFocus();
}

// Show and the editing controls are never enabled together: Show is on exactly when editing is
// off.
void UserMngADM::setEditing(bool on)
{
    cmdLoadRights->setEnabled(!on);
    for (QWidget* w : {static_cast<QWidget*>(cmdSave), static_cast<QWidget*>(cmdCancel), static_cast<QWidget*>(TreeView1),
                       static_cast<QWidget*>(Text1), static_cast<QWidget*>(Text2), static_cast<QWidget*>(lblText1),
                       static_cast<QWidget*>(lblText2)})
        w->setEnabled(on);
}

void UserMngADM::InitCounter() { counters_.fill(0); }

void UserMngADM::ClearTree()
{
    // The last node first.
    while (TreeView1->topLevelItemCount() > 0) delete TreeView1->takeTopLevelItem(TreeView1->topLevelItemCount() - 1);
    // Cleared with the items so addMenuNode never hangs a node on a deleted parent.
    root_ = nullptr;
    last_.fill(nullptr);
}

// With no choice (-1) or the blank slot the section is empty, which Show and Save both refuse.
QString UserMngADM::section() const { return Combo2->currentIndex() < 0 ? QString() : Combo2->currentText().trimmed(); }

void UserMngADM::Combo1_Click()
{
    // A name that is not found chooses nobody, never the user chosen before.
    userId_ = 0;
    if (!cn_ || Combo1->currentIndex() < 0) return;
    try {
        userId_ = rights::FindUserId(*cn_, Combo1->currentText());
    } catch (const db::Error&) {
        userId_ = 0;
    }
}

// Hangs one node under the latest node one level up, or under root_ at depth 0, and drops it when
// that parent is missing. Example, in table order: File0, Open1, Recent2, Edit0, Undo2; after
// Edit0 resets last_[1] to null, Undo2 finds no depth-1 parent and is not added.
void UserMngADM::addMenuNode(int depth, const QString& name, const QString& caption)
{
    QTreeWidgetItem* parent = depth == 0 ? root_ : last_[depth - 1];
    if (!parent) return;
    const QString text = rights::CleanCaption(caption);
    QTreeWidgetItem* n = TreeView1->AddNode(parent, name, text);
    // A node's tag is its top menu's text (a top menu's own name).
    const QString tag = depth == 0 ? name : (last_[0] ? last_[0]->text(0) : QString());
    // Role UserRole+20 carries the tag that NodeCheck matches against a checked node's text.
    n->setData(0, Qt::UserRole + 20, tag);
    n->setExpanded(true);
    names_[depth] << name;
    captions_[depth] << text;
    ++counters_[depth];
    last_[depth] = n;
    // Deeper levels are reset so a later deep node cannot attach to an older branch.
    for (int d = depth + 1; d < 6; ++d) last_[d] = nullptr;
}

QVariant UserMngADM::ReadMenus()
{
    // Only slot 0, the main window, has menus to read; any other slot leaves just the root. The
    // returned QVariant is always empty.
    if (Combo2->currentIndex() != 0) return {};
    for (const MenuDef& m : MDIQel2::MenuTable()) {
        if (m.kind == MenuDef::Separator) continue;
        const QString name = QString::fromLatin1(m.name);
        const QChar last = name.isEmpty() ? QChar() : name.back();
        // The name's last character gives the depth: "mnuFile0" is depth 0, "mnuOpen1" depth 1. An
        // empty name yields a null QChar, which fails this range test, and a name ending in
        // anything outside 0 to 5 is left out.
        if (last < QLatin1Char('0') || last > QLatin1Char('5')) continue;
        addMenuNode(last.digitValue(), name, QString::fromLatin1(m.caption));
    }
    ReadOtherControls();
    TreeView1->update();
    return {};
}

void UserMngADM::ReadOtherControls()
{
    // The main window has no control besides its menus whose name ends in "X".
}

void UserMngADM::DisPlayPassword()
{
    Text1->clear();
    Text2->clear();
}

void UserMngADM::cmdLoadRights_Click()
{
    ClearTree();
    // Reset before the checks, so a load stopped by a check leaves no stamps from an earlier user.
    shownUser_ = shownRights_ = QStringLiteral("?");
    // On either refusal editing stays off, so Save remains disabled.
    if (userId_ <= 0 || Combo1->currentIndex() < 0) {
        MsgBox(QStringLiteral("Select User "));
        Combo1->setFocus();
        return;
    }
    if (section().isEmpty()) {
        MsgBox(QStringLiteral("Select Section "));
        Combo2->setFocus();
        return;
    }
    setEditing(true);
    // The root must exist before ReadMenus, as depth-0 nodes attach to root_.
    root_ = TreeView1->AddNode(nullptr, QString::fromLatin1(kRootKey), QString::fromLatin1(kRootText));
    root_->setData(0, Qt::UserRole + 20, QString::fromLatin1(kRootText));
    root_->setExpanded(true);
    TreeView1->setFrameShape(QFrame::Box);
    DisPlayPassword();
    ReadMenus();
    try {
        // The stamps and the granted list are read under one ReadSnapshot, so Save later compares
        // against the data this tree was filled from.
        db::ReadSnapshot one(*cn_);
        shownUser_ = shown::Stamp(*cn_, users::UserRow(userId_));
        shownRights_ = shown::Stamp(*cn_, rights::RightsRows(userId_, section(), Ctx().NewId));
        const QStringList granted = rights::GrantedMenus(*cn_, userId_, section(), Ctx().NewId);
        // Every node whose trimmed key is in the granted list is ticked.
        for (QTreeWidgetItemIterator it(TreeView1); *it; ++it)
            if (granted.contains(TreeView::Key(*it).trimmed())) TreeView1->SetChecked(*it, true);
    } catch (const db::Error& e) {
        // On an error the tree keeps its menus, with editing still on.
        MsgBox(shellui::ErrorText(e), vb::Critical, QStringLiteral("Critical message"));
    }
    cmdSave->setDefault(true);
    TreeView1->setFocus();
}

// Checking the root sets every node. Any other node passes its state to all nodes tagged with its
// text, ticks each ancestor (also when it is being unticked), and passes its state to its direct
// children only when it has one to five of them.
void UserMngADM::TreeView1_NodeCheck(QTreeWidgetItem* node)
{
    if (!node || !root_) return;
    const bool on = TreeView1->IsChecked(node);
    const bool isRoot = node->text(0) == root_->text(0);
    if (isRoot) {
        for (QTreeWidgetItemIterator it(TreeView1); *it; ++it) TreeView1->SetChecked(*it, on);
        return;
    }
    for (QTreeWidgetItemIterator it(TreeView1); *it; ++it)
        if ((*it)->data(0, Qt::UserRole + 20).toString() == node->text(0)) TreeView1->SetChecked(*it, on);
    // Ancestors are ticked even on an untick, so a granted item always has its whole path granted.
    for (QTreeWidgetItem* p = node->parent(); p; p = p->parent()) TreeView1->SetChecked(p, true);
    if (node->childCount() >= 1 && node->childCount() <= 5)
        for (int i = 0; i < node->childCount(); ++i) TreeView1->SetChecked(node->child(i), on);
}

bool UserMngADM::SavePass()
{
    // The raw texts are compared here, while Save hashes the trimmed text. Two empty boxes match
    // and leave the password unchanged.
    if (Text2->text() != Text1->text()) {
        MsgBox(QStringLiteral("Password not Confirmed"));
        Text2->setFocus();
        Text2->selectAll();
        return false;
    }
    return true;
}

// Dereferences cn_ without a check; Save calls it only after checking cn_.
void UserMngADM::EdtDel() { rights::DeleteRights(*cn_, userId_, section(), Ctx().NewId); }

void UserMngADM::cmdSave_Click()
{
    const bool passOk = SavePass();
    // Save is switched off first; only the refusal and error paths below switch it back on. A
    // password mismatch leaves only Cancel to go on.
    cmdSave->setEnabled(false);
    lblText1->setEnabled(false);
    lblText2->setEnabled(false);
    if (!passOk) return;
    if (!cn_ || userId_ <= 0 || section().isEmpty()) {
        MsgBox(QStringLiteral("Select User "));
        cmdLoadRights->setEnabled(true);
        return;
    }
    QStringList menus;
    for (QTreeWidgetItemIterator it(TreeView1); *it; ++it)
        if (TreeView1->IsChecked(*it)) menus << TreeView::Key(*it).trimmed();
    try {
        // The password (when one was typed), the old rows and the new rows
        // land together or not at all.
        // The company is looked up in the system database under its lock,
        // then what the tree showed is compared under the users file's (the
        // one lock order: the system database before the users file).
        const QString hash = Text2->text().isEmpty() ? QString() : HashPassword(Text2->text().trimmed());
        // The company transaction is opened only when a system database connection exists.
        std::optional<db::Transaction> company;
        if (Ctx().cnSysDb) {
            company.emplace(*Ctx().cnSysDb);
            shown::CompanyThere(*Ctx().cnSysDb, Ctx().NewId);
        }
        db::Transaction tx(*cn_);
        // A Refused from here or from CompanyThere skips both commits and is handled below.
        rights::CheckShown(*cn_, userId_, section(), Ctx().NewId, {shownUser_, shownRights_});
        if (!hash.isEmpty()) rights::SetPasswordHash(*cn_, userId_, hash);
        EdtDel();
        rights::AddRights(*cn_, userId_, section(), Ctx().NewId, menus);
        // The users file commits before the system database, the reverse of the order they were
        // opened in.
        tx.Commit();
        if (company) company->Commit();
    } catch (const shown::Refused& refused) {
        shown::Show(refused);
        cmdSave->setEnabled(true);
        return;
    } catch (const db::Error& e) {
        MsgBox(shellui::ErrorText(e), vb::Critical, QStringLiteral("Save Error"));
        cmdSave->setEnabled(true);
        return;
    }
    cmdLoadRights->setEnabled(true);
    // The rights saved stay on show, locked as saved (Save is off): Show
    // begins another change, Cancel another user.
    for (QWidget* w : {static_cast<QWidget*>(TreeView1), static_cast<QWidget*>(Text1), static_cast<QWidget*>(Text2)}) w->setEnabled(false);
    MsgBox(QStringLiteral("Rights saved."), vb::Information, QStringLiteral("Information"));
    cmdCancel->setDefault(true);
}

void UserMngADM::cmdCancel_Click()
{
    // Puts the window back in its opening state: nothing chosen, empty tree, only Show and Exit
    // usable.
    cmdSave->setEnabled(false);
    cmdCancel->setEnabled(false);
    cmdLoadRights->setEnabled(true);
    for (QLineEdit* t : {Text1, Text2}) {
        t->clear();
        t->setEnabled(false);
    }
    lblText1->setEnabled(false);
    lblText2->setEnabled(false);
    Combo1->setCurrentIndex(-1);
    Combo2->setCurrentIndex(-1);
    userId_ = 0;
    ClearTree();
    TreeView1->setEnabled(false);
    cmdLoadRights->setDefault(true);
    Combo1->setFocus();
}
