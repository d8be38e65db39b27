/*
 * Keeps a table of window factories by name and an optional rights check, and opens windows
 * through them. OpenWindow reuses an open window found by object name or builds one from its
 * factory, after asking the check. OpenModal always builds a new window and blocks in a local
 * event loop until that window is destroyed. View only is a dynamic property on the window plus an
 * event filter on its marked controls.
 */
#include "platform/ui/WindowRegistry.h"

#include "platform/ui/Kit.h"

#include <QEvent>
#include <map>

namespace kit {
namespace {
// A function-local static is built on first use, so REGISTER_WINDOW initializers in any file may
// run before this file's own statics. Being a std::map, it makes RegisteredWindows list the names
// sorted.
std::map<QString, WindowFactory>& factories()
{
    static std::map<QString, WindowFactory> f;
    return f;
}
AccessCheck& accessCheck()
{
    static AccessCheck c;
    return c;
}

const char* kEditControl = "orvEditControl";
const char* kViewOnly = "orvViewOnly";

// Keeps a control that changes data disabled: any later enabling is undone
// at once, so no path of the window's own code turns it back on.
class EditLock : public QObject {
public:
    using QObject::QObject;
protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::EnabledChange) {
            auto* w = static_cast<QWidget*>(o);
            if (w->isEnabled()) w->setEnabled(false);
        }
        // Returning false lets the change reach the control; the filter only answers it with a
        // second change back to disabled.
        return false;
    }
};
} // namespace

void SetAccessCheck(AccessCheck check) { accessCheck() = std::move(check); }

Access CheckAccess(const QString& name, Route route) { return accessCheck() ? accessCheck()(name, route) : Access::Full; }

void MarkEditControl(QWidget* control) { control->setProperty(kEditControl, true); }

bool IsViewOnly(const QWidget* window) { return window && window->property(kViewOnly).toBool(); }

void SetViewOnly(QWidget* window)
{
    // A repeated call returns here, so a window never gets a second EditLock. The lock is parented
    // to the window and is deleted with it.
    if (!window || IsViewOnly(window)) return;
    window->setProperty(kViewOnly, true);
    auto* lock = new EditLock(window);
    // Only controls that are already children and already marked at this moment are disabled and
    // locked.
    for (QWidget* c : window->findChildren<QWidget*>())
        if (c->property(kEditControl).toBool()) {
            c->setEnabled(false);
            c->installEventFilter(lock);
        }
}

bool RegisterWindow(const QString& name, WindowFactory factory)
{
    factories()[name] = std::move(factory);
    return true;
}

bool IsRegistered(const QString& name) { return factories().count(name) > 0; }

QStringList RegisteredWindows()
{
    QStringList l;
    for (const auto& [n, f] : factories()) l << n;
    return l;
}

QWidget* FindOpen(const QString& name)
{
    for (QWidget* w : OpenChildren())
        if (w->objectName() == name) return w;
    return nullptr;
}

QWidget* OpenWindow(const QString& name, Route route)
{
    auto it = factories().find(name);
    QWidget* open = FindOpen(name);
    // An open window is reused even when its name is no longer registered. The rights check still
    // runs for it, and a ViewOnly answer can lock it but never unlocks it.
    if (!open && it == factories().end()) return nullptr;
    const Access access = CheckAccess(name, route);
    if (access == Access::Refused) return nullptr;
    if (open) {
        if (access == Access::ViewOnly) SetViewOnly(open);
        ShowChild(open);
        return open;
    }
    QWidget* w = it->second();
    // Naming the window after its registry key is what lets FindOpen find it on the next call.
    if (w->objectName().isEmpty()) w->setObjectName(name);
    if (access == Access::ViewOnly) SetViewOnly(w);
    return ShowChild(w);
}

} // namespace kit

#include <QEventLoop>

namespace kit {

bool OpenModal(const QString& name, QWidget* parent)
{
    auto it = factories().find(name);
    if (it == factories().end()) return false;
    if (CheckAccess(name) == Access::Refused) return false;
    QWidget* w = it->second();
    if (w->objectName().isEmpty()) w->setObjectName(name);
    // setParent resets the window flags, so Qt::Dialog has to be set after it for the widget to
    // stay a separate window.
    if (parent) w->setParent(parent);
    w->setWindowFlags(Qt::Dialog);
    w->setWindowModality(Qt::ApplicationModal);
    w->setAttribute(Qt::WA_DeleteOnClose);
    QEventLoop loop;
    QObject::connect(w, &QObject::destroyed, &loop, &QEventLoop::quit);
    w->show();
    loop.exec();
    return true;
}

} // namespace kit
