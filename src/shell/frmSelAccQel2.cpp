/*
 * A dialog lists each company with its financial years and hands the chosen pair of ids to the
 * subclass's Choose. Company nodes carry the key "N<newId>" and year nodes "O<oldId>" under
 * kKeyRole. The tree is rebuilt on every show and window activation, and the selection is kept by
 * key. OK or Enter accepts only a year node. frmSelAccQel2 switches the session to that company
 * and year and then opens the login window. frmSelCompFur only records the pair as the merge
 * source in the work context.
 */
#include "shell/frmSelAccQel2.h"

#include "shell/KVFrmChk.h"

#include "common/LibFun01.h"
#include "platform/msg/MsgBox.h"
#include "platform/ui/WindowRegistry.h"
#include "shell/CompanyOpen.h"
#include "shell/KVChkRgt.h"
#include "shell/MDIQel2.h"
#include "shell/ShellUi.h"
#include "shell/WorkContext.h"

#include <QEvent>
#include <QFileInfo>
#include <QKeyEvent>
#include <QPushButton>
#include <QShortcut>
#include <QTreeWidget>

using shellui::Make;
using shellui::Place;

REGISTER_WINDOW(frmSelAccQel2);
REGISTER_WINDOW(frmSelCompFur);

namespace {
const int kKeyRole = Qt::UserRole + 1;
}

CompanyYearTree::CompanyYearTree(QWidget* parent) : QWidget(parent)
{
    setWindowTitle(QStringLiteral("Select Company"));
    new shellui::MdiFrame(this, 2500, 1300, shellui::MdiFrame::CloseOnly);
    setFixedSize(shellui::Px(7590), shellui::Px(4920));
    TvwNewOld = Make<QTreeWidget>(this, "TvwNewOld");
    TvwNewOld->setHeaderHidden(true);
    Place(TvwNewOld, 120, 120, 5700, 4200);
    cmdOk = Make<QPushButton>(this, "cmdOk");
    cmdOk->setText(QStringLiteral("OK"));
    cmdOk->setDefault(true);
    Place(cmdOk, 6000, 240, 1300, 400);
    cmdCancel = Make<QPushButton>(this, "cmdCancel");
    cmdCancel->setText(QStringLiteral("Cancel"));
    Place(cmdCancel, 6000, 780, 1300, 400);
    connect(cmdOk, &QPushButton::clicked, this, &CompanyYearTree::cmdOk_Click);
    connect(cmdCancel, &QPushButton::clicked, this, [this] { shellui::CloseWindow(this); });
    // The shortcut's context makes Escape close the window whenever focus is on it or any of its
    // children.
    auto* esc = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    esc->setContext(Qt::WidgetWithChildrenShortcut);
    connect(esc, &QShortcut::activated, this, [this] { shellui::CloseWindow(this); });
    kit::InstallFormKeys(this);
    // OK is the default button: Enter on the tree presses it.
    TvwNewOld->installEventFilter(this);
    // key_ follows the last clicked, collapsed or current node, so collapsing a company makes OK
    // ask for a year.
    connect(TvwNewOld, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* n) { key_ = Key(n); });
    connect(TvwNewOld, &QTreeWidget::itemCollapsed, this, [this](QTreeWidgetItem* n) { key_ = Key(n); });
    connect(TvwNewOld, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* n) { key_ = n ? Key(n) : QString(); });
}

QString CompanyYearTree::Key(const QTreeWidgetItem* node) { return node ? node->data(0, kKeyRole).toString() : QString(); }

// Searches only companies and their direct years, the two levels BuildTree creates.
QTreeWidgetItem* CompanyYearTree::FindKey(const QString& key) const
{
    for (int i = 0; i < TvwNewOld->topLevelItemCount(); ++i) {
        QTreeWidgetItem* c = TvwNewOld->topLevelItem(i);
        if (Key(c) == key) return c;
        for (int j = 0; j < c->childCount(); ++j)
            if (Key(c->child(j)) == key) return c->child(j);
    }
    return nullptr;
}

void CompanyYearTree::BuildTree()
{
    // The current key is saved before clearing, so the same company or year is reselected after
    // the rebuild. When it no longer exists, key_ becomes whatever is current afterwards, possibly
    // empty.
    const QString current = Key(TvwNewOld->currentItem());
    TvwNewOld->clear();
    const QString fmt = QStringLiteral("dd/MMM/yyyy");
    for (const CompanyEntry& ce : Companies()) {
        auto* company = new QTreeWidgetItem(TvwNewOld, {CompanyText(ce.newId, ce.name)});
        // For example, newId 3 gives "N3", and a year with oldId 12 gives "O12".
        company->setData(0, kKeyRole, QStringLiteral("N%1").arg(ce.newId));
        for (const YearEntry& y : ce.years) {
            auto* year = new QTreeWidgetItem(company, {QStringLiteral("From   ") + y.from.toString(fmt) + QStringLiteral("  To  ")
                                                       + y.to.toString(fmt)});
            year->setData(0, kKeyRole, QStringLiteral("O%1").arg(y.oldId));
        }
    }
    TvwNewOld->expandAll();
    if (QTreeWidgetItem* n = FindKey(current)) TvwNewOld->setCurrentItem(n);
    key_ = Key(TvwNewOld->currentItem());
}

void CompanyYearTree::showEvent(QShowEvent* e)
{
    BuildTree();
    QWidget::showEvent(e);
}

bool CompanyYearTree::event(QEvent* e)
{
    // A rebuild on reactivation picks up companies or years added while another window was active.
    if (e->type() == QEvent::WindowActivate && isVisible()) BuildTree();
    return QWidget::event(e);
}

bool CompanyYearTree::eventFilter(QObject* o, QEvent* e)
{
    if (o == TvwNewOld && e->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent*>(e)->key();
        if (k == Qt::Key_Return || k == Qt::Key_Enter) {
            // Consumed so the tree does not also act on Enter.
            cmdOk_Click();
            return true;
        }
    }
    return QWidget::eventFilter(o, e);
}

void CompanyYearTree::cmdOk_Click()
{
    QTreeWidgetItem* node = TvwNewOld->currentItem();
    // Years are the only nodes with a parent, so a company node or an empty selection is rejected.
    if (key_.isEmpty() || key_.startsWith(QLatin1Char('N')) || !node || !node->parent()) {
        MsgBox(QStringLiteral("Please select year."), vb::Information, QStringLiteral("Validation Message"));
        return;
    }
    // The letter is stripped: "N3" gives 3 and "O12" gives 12.
    const int newId = Key(node->parent()).mid(1).toInt();
    const int oldId = Key(node).mid(1).toInt();
    Choose(newId, oldId, node->parent());
}

frmSelAccQel2::frmSelAccQel2(QWidget* parent) : CompanyYearTree(parent) { setObjectName(QStringLiteral("frmSelAccQel2")); }

QString frmSelAccQel2::SystemDbPath() const { return Ctx().strSysDb; }

QString frmSelAccQel2::CompanyText(int newId, const QString& name) const { return name + QStringLiteral(" (%1)").arg(newId); }

void frmSelAccQel2::Choose(int newId, int oldId, QTreeWidgetItem* companyNode)
{
    WorkContext& c = Ctx();
    // Open windows work on the shared connections and the context of the
    // open company: swapping them underneath would save a window's edit
    // into the other company's books. They are closed first, as for a log-out.
    if (CheckOpenWindows(objectName())) return;
    // A company that cannot be opened leaves the open one as it was.
    if (!OpenCompanyYear(newId, oldId)) return;
    MDIQel2* main = MDIQel2::Instance();
    // The user of the previous company has no rights here: nobody is logged
    // in until the login for this company completes.
    c.UserId = 0;
    c.bLoggedIn = false;
    if (main) {
        LockRightsControls(main);
        // Panel 1 shows the company node's text, for example "name (3)"; panel 2 shows the year's
        // range as dd-MMM-yyyy - dd-MMM-yyyy.
        main->SetPanel(1, companyNode->text(0));
        main->SetPanel(2, c.OldFrDt.toString(QStringLiteral("dd-MMM-yyyy")) + QStringLiteral(" - ")
                              + c.OldToDt.toString(QStringLiteral("dd-MMM-yyyy")));
    }
    // This window closes before the login window opens.
    shellui::CloseWindow(this);
    EnsureExciseAccounts();
    kit::OpenWindow(QStringLiteral("frmLoginQel2"));
}

frmSelCompFur::frmSelCompFur(QWidget* parent) : CompanyYearTree(parent) { setObjectName(QStringLiteral("frmSelCompFur")); }

QString frmSelCompFur::SystemDbPath() const
{
    // The lowercase-extension file is tried first; otherwise the uppercase path is returned
    // whether or not it exists.
    const QString lower = strSelPath + QStringLiteral("/KVSYSDB.mdb");
    if (QFileInfo::exists(lower)) return lower;
    return strSelPath + QStringLiteral("/KVSYSDB.MDB");
}

QString frmSelCompFur::CompanyText(int, const QString& name) const { return name; }

void frmSelCompFur::Choose(int newId, int oldId, QTreeWidgetItem*)
{
    WorkContext& c = Ctx();
    // Only the source ids change; the open company and the logged-in user are left as they are.
    c.intSrcNewId = newId;
    c.intSrcOldId = oldId;
    // The account is ensured only when the master connection is open, and a failure is reported
    // without keeping the window open.
    if (c.cnMst) {
        try {
            EnsureInterestOnExciseAccount(*c.cnMst);
        } catch (const db::Error& e) {
            ShowLibraryInfo(QStringLiteral("(Merge source)"), e);
        }
    }
    shellui::CloseWindow(this);
}
