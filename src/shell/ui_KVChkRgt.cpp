// Menu rights of the main window and log-out.
#include "shell/KVChkRgt.h"

#include "common/LibFun01.h"
#include "platform/db/Schema.h"
#include "platform/msg/MsgBox.h"
#include "platform/ui/WindowRegistry.h"
#include "shell/KVFrmChk.h"
#include "shell/Login.h"
#include "shell/MDIQel2.h"
#include "shell/WorkContext.h"

#include <QAction>
#include <algorithm>
#include <QMainWindow>
#include <QMenuBar>
#include <QToolBar>

namespace {
// These are dynamic property names: one holds an item's rights state, the other the list of
// windows the item opens.
const char* kRightsOn = "orvRightsOn";
const char* kWindows = "orvWindows";

QMainWindow* mainOf(QWidget* form) { return qobject_cast<QMainWindow*>(form); }

// Only named menu actions count. A form that is not a QMainWindow gives an empty list.
QList<QAction*> menuItems(QWidget* form)
{
    QList<QAction*> out;
    if (QMainWindow* m = mainOf(form))
        for (QAction* a : m->menuBar()->findChildren<QAction*>())
            if (!a->objectName().isEmpty()) out << a;
    return out;
}

QToolBar* toolbarOf(QWidget* form)
{
    return form ? form->findChild<QToolBar*>(QStringLiteral("Toolbar1"), Qt::FindDirectChildrenOnly) : nullptr;
}

// An item with no window list is always available; otherwise at least one of its windows must be
// registered.
bool windowAvailable(const QObject* o)
{
    const QStringList wins = o->property(kWindows).toStringList();
    if (wins.isEmpty()) return true;
    for (const QString& w : wins)
        if (kit::IsRegistered(w)) return true;
    return false;
}

// An item never given a rights state counts as on.
bool rightsOn(const QObject* o)
{
    const QVariant v = o->property(kRightsOn);
    return !v.isValid() || v.toBool();
}

// Enabling needs both the rights and an available window. The rights state is stored so
// RefreshWindowAvailability can recompute it later.
void setAction(QAction* a, bool visible, bool on)
{
    a->setVisible(visible);
    a->setProperty(kRightsOn, on);
    a->setEnabled(on && windowAvailable(a));
}

// The toolbar itself follows the rights, while its buttons follow only window availability.
void setToolbar(QToolBar* t, bool visible, bool on)
{
    t->setVisible(visible);
    t->setProperty(kRightsOn, on);
    t->setEnabled(on);
    for (QAction* a : t->actions()) a->setEnabled(windowAvailable(a));
}

void setPanel3(QWidget* form, const QString& text)
{
    if (auto* m = qobject_cast<MDIQel2*>(form)) m->SetPanel(3, text);
}

// Leaves every rights-controlled item and the toolbar visible but disabled.
void lockItems(QWidget* form)
{
    for (QAction* a : menuItems(form))
        if (IsRightsControlledName(a->objectName())) setAction(a, true, false);
    if (QToolBar* t = toolbarOf(form)) setToolbar(t, true, false);
}
} // namespace

QString RightsKey()
{
    if (MDIQel2* m = MDIQel2::Instance()) return m->windowTitle();
    return QString::fromLatin1(kMainCaption);
}

namespace {
// A menu item or toolbar button that opens a window, with the
// rights-controlled names that must all be granted to reach it.
struct MenuRoute {
    QString caption;
    QStringList chain;
};

// Collects each menu item whose '|'-separated window list names the window. For each, it walks the
// item's parent chain and keeps the rights-controlled names, since all of them must be granted. A
// name with no table entry gives an empty parent and ends the walk.
QList<MenuRoute> routesTo(const QString& window)
{
    QList<MenuRoute> out;
    const QList<MenuDef>& table = MDIQel2::MenuTable();
    auto parentOf = [&](const QString& name) {
        for (const MenuDef& m : table)
            if (name == QLatin1String(m.name)) return QString::fromLatin1(m.parent);
        return QString();
    };
    for (const MenuDef& m : table) {
        if (m.kind != MenuDef::Item || !m.window) continue;
        if (!QString::fromLatin1(m.window).split(QLatin1Char('|')).contains(window)) continue;
        MenuRoute r;
        // Ampersands are removed so the caption reads cleanly in the refusal message.
        r.caption = QString::fromLatin1(m.caption).remove(QLatin1Char('&'));
        for (QString n = QString::fromLatin1(m.name); !n.isEmpty(); n = parentOf(n))
            if (IsRightsControlledName(n)) r.chain << n;
        out << r;
    }
    // The toolbar's two buttons.
    if (window == QLatin1String("frmPayVchrWP") || window == QLatin1String("frmRecVchrWP"))
        out << MenuRoute{window == QLatin1String("frmPayVchrWP") ? QStringLiteral("Payment Voucher") : QStringLiteral("Receipt Voucher"),
                     {QStringLiteral("Toolbar1")}};
    return out;
}

kit::Access refuse(const QString& text)
{
    MsgBox(text, vb::Exclamation, QStringLiteral("Validation message"));
    return kit::Access::Refused;
}

// Runs during static initialisation and installs WindowAccess as kit's access check; the comma
// expression supplies the bool to store.
const bool kAccessInstalled = (kit::SetAccessCheck(WindowAccess), true);
} // namespace

kit::Access WindowAccess(const QString& window, kit::Route route)
{
    const QList<MenuRoute> routes = routesTo(window);
    // A window that no route reaches, or that some route reaches with no rights-controlled name,
    // is open to all.
    if (routes.isEmpty()) return kit::Access::Full;
    for (const MenuRoute& r : routes)
        if (r.chain.isEmpty()) return kit::Access::Full;   // an item outside the rights (About)
    const WorkContext& c = Ctx();
    // UserId -1 gets full access. Id 0, or no log-in, is refused.
    if (c.UserId == -1) return kit::Access::Full;
    if (c.UserId == 0 || !c.bLoggedIn)
        return refuse(QStringLiteral("No user has been log on currently."));
    QList<QPair<QString, bool>> rows;
    try {
        // If the read fails, rows stays empty, so every name counts as not granted.
        auto sec = db::OpenDatabase(c.strSecureDb, db::DbKind::Secure, c.NewId);
        rows = ReadUserRights(*sec, c.UserId, RightsKey(), c.NewId);
    } catch (const db::Error& e) {
        ShowLibraryInfo(QStringLiteral("(User Rights)"), e);
    }
    // As the menus apply them: the last row of a name decides.
    auto granted = [&](const QString& name) {
        bool on = false;
        for (const auto& row : rows)
            if (row.first == name) on = row.second;
        return on;
    };
    for (const MenuRoute& r : routes)
        if (std::all_of(r.chain.begin(), r.chain.end(), granted)) return kit::Access::Full;
    // A look-up route gets view-only access, with no message, instead of a refusal.
    if (route == kit::Route::LookUp) return kit::Access::ViewOnly;
    // The message names the caption of the first route only.
    return refuse(QStringLiteral("You have no right to \"%1\". Please ask the super user to grant it.").arg(routes.front().caption));
}

// A name is rights-controlled when it ends in 1 to 5, X or x: "mnuFile3" is, "mnuFile" is not.
bool IsRightsControlledName(const QString& name)
{
    if (name.isEmpty()) return false;
    const QChar last = name.back();
    return (last >= QLatin1Char('1') && last <= QLatin1Char('5')) || last == QLatin1Char('X') || last == QLatin1Char('x');
}

void RefreshWindowAvailability(QWidget* form)
{
    // Only actions that carry a window list are recomputed, and their rights state is kept.
    for (QAction* a : menuItems(form))
        if (a->property(kWindows).isValid()) a->setEnabled(rightsOn(a) && windowAvailable(a));
    if (QToolBar* t = toolbarOf(form))
        for (QAction* a : t->actions()) a->setEnabled(windowAvailable(a));
}

void LockRightsControls(QWidget* form)
{
    lockItems(form);
    setPanel3(form, QStringLiteral("User: Not log in"));
}

void GrantAllRights(QWidget* form)
{
    for (QAction* a : menuItems(form)) setAction(a, true, true);
    if (QToolBar* t = toolbarOf(form)) setToolbar(t, true, true);
}

void ApplyUserRights(int userId, const QString& secCd, db::Connection& conn, QWidget* form, int newId)
{
    const QList<QPair<QString, bool>> rows = ReadUserRights(conn, userId, secCd, newId);
    // A user with no rights rows gets everything locked and the panel set to not logged in.
    if (rows.isEmpty()) {
        LockRightsControls(form);
        return;
    }
    // Each matching row calls set, so the last row decides. A name with no row is disabled, and
    // visible unless bHideMenu is set.
    auto apply = [&](const QString& name, auto&& set) {
        bool found = false;
        for (const auto& r : rows)
            if (r.first == name) {
                set(r.second, r.second);
                found = true;
            }
        if (!found) set(!Ctx().bHideMenu, false);
    };
    for (QAction* a : menuItems(form))
        if (IsRightsControlledName(a->objectName()))
            apply(a->objectName(), [a](bool visible, bool on) { setAction(a, visible, on); });
    if (QToolBar* t = toolbarOf(form))
        apply(t->objectName(), [t](bool visible, bool on) { setToolbar(t, visible, on); });
}

bool LogOutUser(QWidget* form)
{
    // A true result from CheckOpenWindows stops the log-out and returns false, leaving the user
    // logged in.
    if (CheckOpenWindows(form ? form->objectName() : QString())) return false;
    WorkContext& c = Ctx();
    c.bLoggedIn = false;
    c.UserId = 0;
    if (form) form->setEnabled(true);
    lockItems(form);
    // The database password is a setting of the system database; the
    // defaults must not put the built-in one back.
    const QString pwd = c.strDbPwd;
    SetDefaultGlobals();
    // An empty saved password lets the default one stand.
    if (!pwd.isEmpty()) c.strDbPwd = pwd;
    setPanel3(form, QStringLiteral("User: Not log in."));
    return true;
}

void ReadHideMenu(db::Connection& conn)
{
    try {
        db::Recordset rs = conn.Query(QStringLiteral("select * from CompPref1"));
        // Only the first row is read; with no row, bHideMenu keeps its current value.
        if (!rs.eof()) Ctx().bHideMenu = rs["hidemenu"].toInt() != 0;
    } catch (const db::Error& e) {
        ShowLibraryInfo(QStringLiteral("(Hide menu)"), e);
    }
}
