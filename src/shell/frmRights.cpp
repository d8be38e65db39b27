/*
 * An editor assigns a rights level to each menu item of the main window for one user, working on
 * the system database. The user's short name is checked by cboUsrName_Validate, which sets
 * userId_. Show rebuilds the menu tree from MDIQel2's menu table, stamps the user's rows, and
 * checks each menu with a stored level, keeping that level as text under kTagRole. Clicking a node
 * shows its type and level; checking a node copies the level currently chosen into its tag. Save
 * sends every node's key and tag to rights::ReplaceRights with the stamps, then Cancel returns the
 * window to user selection.
 */
#include "shell/frmRights.h"

#include "platform/db/Schema.h"
#include "platform/msg/MsgBox.h"
#include "platform/ui/Kit.h"
#include "platform/ui/Views.h"
#include "platform/ui/WindowRegistry.h"
#include "shell/MDIQel2.h"
#include "shell/UserRightsAdmin.h"
#include "shell/WorkContext.h"
#include "shell/ShellUi.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidgetItemIterator>

REGISTER_WINDOW(frmRights);

namespace {
// Holds a node's rights code as text; an empty string means no level.
constexpr int kTagRole = Qt::UserRole + 20;
// A key is a report when its second-to-last character is R in either case: "mnuSalR1" is a report,
// "mnuSal01" is not, and keys shorter than 2 characters never are.
bool isReport(const QString& key) { return key.size() >= 2 && key.at(key.size() - 2).toUpper() == QLatin1Char('R'); }
} // namespace

frmRights::frmRights(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmRights"));
    setWindowTitle(QStringLiteral("User rights definition"));
    setWindowFlags(windowFlags() & ~Qt::WindowMaximizeButtonHint);
    kit::Place(this, 1000, 100, 8700, 6900);
    setFixedSize(size());

    auto* l1 = new QLabel(QStringLiteral("&User Name"), this);
    kit::Place(l1, 120, 150, 1300, 300);
    cboUsrName = new QComboBox(this);
    kit::Name(cboUsrName, QStringLiteral("cboUsrName"));
    cboUsrName->setEditable(true);
    kit::Place(cboUsrName, 1450, 120, 2200, 330);
    l1->setBuddy(cboUsrName);
    lblUsrName = new QLabel(this);
    kit::Name(lblUsrName, QStringLiteral("lblUsrName"));
    kit::Place(lblUsrName, 3800, 150, 3000, 300);
    tvOptions = new TreeView(this);
    kit::Name(tvOptions, QStringLiteral("tvOptions"));
    kit::Place(tvOptions, 120, 600, 5600, 5800);
    tvOptions->SetCheckBoxes(true);
    kit::SetTag(tvOptions, QStringLiteral("NOENTER"));
    lblOptType = new QLabel(this);
    kit::Name(lblOptType, QStringLiteral("lblOptType"));
    kit::Place(lblOptType, 5900, 600, 2600, 300);
    auto* l2 = new QLabel(QStringLiteral("Rights"), this);
    kit::Place(l2, 5900, 1000, 2600, 300);
    cboRights = new QComboBox(this);
    kit::Name(cboRights, QStringLiteral("cboRights"));
    kit::Place(cboRights, 5900, 1300, 2600, 330);
    auto button = [this](const char* name, const char* caption, int top) {
        auto* b = new QPushButton(QString::fromLatin1(caption), this);
        kit::Name(b, QString::fromLatin1(name));
        kit::Place(b, 5900, top, 2600, 420);
        return b;
    };
    cmdShow = button("cmdShow", "Sh&ow", 2200);
    cmdSave = button("cmdSave", "&Save", 2750);
    cmdCancel = button("cmdCancel", "Ca&ncel", 3300);
    cmdClose = button("cmdClose", "C&lose", 3850);
    kit::SetCausesValidation(cmdClose, false);
    kit::SetCausesValidation(cmdCancel, false);
    connect(cmdShow, &QPushButton::clicked, this, &frmRights::cmdShow_Click);
    connect(cmdSave, &QPushButton::clicked, this, &frmRights::cmdSave_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmRights::cmdCancel_Click);
    connect(cmdClose, &QPushButton::clicked, this, &QWidget::close);
    connect(tvOptions, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* n, int) { tvOptions_NodeClick(n); });
    connect(tvOptions, &TreeView::NodeCheck, this, &frmRights::tvOptions_NodeCheck);
    kit::OnValidate(cboUsrName, [this] { return cboUsrName_Validate(); });
    kit::InstallFormKeys(this);

    // If the connection fails, the user list stays empty and typed names pass validation
    // unchecked.
    cnJwlMst();
    if (cn_) {
        try {
            cboUsrName->addItems(rights::ShortNames(*cn_));
        } catch (const db::Error& e) {
            MsgBox(shellui::ErrorText(e), vb::Critical, QStringLiteral("Critical message"));
        }
    }
    cboUsrName->setCurrentIndex(-1);
    // Each level's code is its item data, which tvOptions_NodeClick matches against a node's tag.
    for (const rights::Level& l : rights::Levels()) cboRights->addItem(QString::fromLatin1(l.name), l.code);
    cboRights->setCurrentIndex(-1);
    // The editing controls stay disabled until Show loads a user.
    cmdCancel->setEnabled(false);
    cmdSave->setEnabled(false);
    cboRights->setEnabled(false);
}

frmRights::~frmRights() = default;

void frmRights::cnJwlMst()
{
    try {
        cn_ = db::OpenDatabase(Ctx().strSysDb, db::DbKind::System);
    } catch (const db::Error& e) {
        MsgBox(shellui::ErrorText(e), vb::Critical, QStringLiteral("Critical message"));
    }
}

bool frmRights::cboUsrName_Validate()
{
    const QString s = cboUsrName->currentText();
    // An empty name or a missing connection passes without a lookup, and userId_ keeps any earlier
    // value.
    if (s.isEmpty() || !cn_) return true;
    QString name;
    try {
        // An id of 0 or less means the short name is unknown; a read error is treated the same
        // way.
        userId_ = rights::FindUserBySName(*cn_, s, &name);
    } catch (const db::Error& e) {
        MsgBox(shellui::ErrorText(e), vb::Critical, QStringLiteral("Critical message"));
        userId_ = 0;
    }
    lblUsrName->setText(name);
    if (userId_ > 0) return true;
    MsgBox(QStringLiteral("No Found"), vb::Information);
    return false;
}

void frmRights::ReadMenus(const QString& FrmName)
{
    // The window's node, then its menus by the digit that ends their names.
    QTreeWidgetItem* top = tvOptions->AddNode(nullptr, QString::fromLatin1(kMainCaption), FrmName);
    top->setExpanded(true);
    // last[d] holds the latest node at depth d, and the digit ending a menu name gives that depth.
    QTreeWidgetItem* last[10] = {};
    for (const MenuDef& m : MDIQel2::MenuTable()) {
        if (m.kind == MenuDef::Separator) continue;
        const QString name = QString::fromLatin1(m.name);
        if (name.isEmpty() || !name.back().isDigit()) continue;
        const int depth = name.back().digitValue();
        // For example, "mnuFile0" goes under the window node and a following "mnuOpen1" under
        // "mnuFile0". A depth-2 name with no depth-1 node before it has no parent and is skipped.
        QTreeWidgetItem* parent = depth == 0 ? top : last[depth - 1];
        if (!parent) continue;
        // The menu name is the node key, which FindKey matches against stored menu names.
        QTreeWidgetItem* n = tvOptions->AddNode(parent, name, rights::CleanCaption(QString::fromLatin1(m.caption)));
        n->setExpanded(true);
        last[depth] = n;
        // Deeper slots are cleared, so a depth-3 item after a new depth-1 item is skipped rather
        // than hung under the previous branch.
        for (int d = depth + 1; d < 10; ++d) last[d] = nullptr;
    }
}

void frmRights::cmdShow_Click()
{
    if (cboUsrName->currentText().isEmpty()) {
        MsgBox(QStringLiteral("Select or Enter User Name"), vb::Information);
        return;
    }
    // Validation runs again here because Show can be pressed without leaving the combo.
    if (!cboUsrName_Validate()) return;
    // The tree is rebuilt on every Show, so checks and tags from an earlier user never carry over.
    tvOptions->clear();
    ReadMenus(QStringLiteral("MDIQel2"));
    // "?" is set before reading, so a failed read leaves no stamp for the save to rely on.
    shown_ = {QStringLiteral("?"), QStringLiteral("?")};
    try {
        // The two stamps and the rights rows are all read while this ReadSnapshot is alive on cn_.
        db::ReadSnapshot one(*cn_);
        shown_ = {shown::Stamp(*cn_, rights::OldUserRow(userId_)), shown::Stamp(*cn_, rights::OldRightsRows(userId_))};
        for (const rights::Right& r : rights::ReadRights(*cn_, userId_)) {
            // Rows with no level stay unchecked, and stored menu names missing from the tree are
            // ignored.
            if (r.rights.isEmpty()) continue;
            if (QTreeWidgetItem* n = tvOptions->FindKey(r.menuName)) {
                tvOptions->SetChecked(n, true);
                n->setData(0, kTagRole, r.rights);
            }
        }
    } catch (const db::Error& e) {
        MsgBox(shellui::ErrorText(e), vb::Critical, QStringLiteral("Critical message"));
    }
    // Editing is unlocked even after a read error; the user combo, Show and Close stay disabled
    // until Save or Cancel.
    cboRights->setEnabled(true);
    cmdSave->setEnabled(true);
    cmdCancel->setEnabled(true);
    cmdShow->setEnabled(false);
    cmdClose->setEnabled(false);
    cboUsrName->setEnabled(false);
}

void frmRights::tvOptions_NodeClick(QTreeWidgetItem* node)
{
    if (!node) return;
    lblOptType->setText(isReport(TreeView::Key(node)) ? QStringLiteral("Report") : QStringLiteral("Entry Form"));
    const QString tag = node->data(0, kTagRole).toString();
    int index = -1;
    // An empty tag shows no level; otherwise the tag's number is looked up among the level codes.
    if (!tag.isEmpty()) index = cboRights->findData(tag.toInt());
    cboRights->setCurrentIndex(index);
}

void frmRights::tvOptions_NodeCheck(QTreeWidgetItem* node)
{
    if (!node) return;
    // Checking takes the level shown in cboRights at that moment, so the level must be picked
    // before the box is checked; with no level picked, the tag stays empty.
    if (!tvOptions->IsChecked(node)) node->setData(0, kTagRole, QString());
    else node->setData(0, kTagRole, cboRights->currentIndex() < 0 ? QString() : QString::number(cboRights->currentData().toInt()));
}

void frmRights::cmdSave_Click()
{
    std::vector<rights::Right> rows;
    // Every node is sent, checked or not; unchecked and never-checked nodes carry an empty tag.
    for (QTreeWidgetItemIterator it(tvOptions); *it; ++it) {
        const QString key = TreeView::Key(*it);
        const QString tag = (*it)->data(0, kTagRole).toString();
        // A checked report node needs tag "0" or "99". One checked with no level (empty tag) is
        // also rejected, and the whole save stops at the first such node.
        if (tvOptions->IsChecked(*it) && isReport(key) && tag != QLatin1String("0") && tag != QLatin1String("99")) {
            MsgBox((*it)->text(0) + QStringLiteral(" Is The Report Module. Only All Rights/ No Rights are Allowed"), vb::Information);
            return;
        }
        rows.push_back({key, tag});
    }
    if (!cn_ || userId_ <= 0) return;   // nobody chosen: nothing is written
    try {
        rights::ReplaceRights(*cn_, userId_, rows, shown_);
    } catch (const shown::Refused& refused) {
        shown::Show(refused);
        return;
    } catch (const db::Error& e) {
        MsgBox(shellui::ErrorText(e), vb::Critical, QStringLiteral("Save Error"));
        return;
    }
    // Only a successful save resets the window; after a refusal or error the tree stays open for
    // another try.
    cmdCancel_Click();
}

void frmRights::cmdCancel_Click()
{
    cboRights->setCurrentIndex(-1);
    cboRights->setEnabled(false);
    cmdSave->setEnabled(false);
    cmdCancel->setEnabled(false);
    cmdShow->setEnabled(true);
    cmdClose->setEnabled(true);
    cboUsrName->setEnabled(true);
    // Cancel discards the tree and any unsaved checks, and shown_ is left as it was.
    tvOptions->clear();
    lblOptType->clear();
    lblUsrName->clear();
    cboUsrName->setFocus();
}
