#pragma once
// Windows by name. A window class registers a factory under its name
// (REGISTER_WINDOW(frmActMst) in its .cpp); menus ask whether a name is
// registered (an item whose window is not built stays disabled) and open it:
// an open window is brought to the front instead of loading a second copy.
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>

namespace kit {

using WindowFactory = std::function<QWidget*()>;

bool RegisterWindow(const QString& name, WindowFactory factory);
bool IsRegistered(const QString& name);
QStringList RegisteredWindows();
// The open window of that name, or nullptr.
QWidget* FindOpen(const QString& name);
// How a window is reached. ByName: a menu, a window opening another, any
// call by name. LookUp: the drill-down from a line to the document behind it.
enum class Route { ByName, LookUp };
// What the working user may do in a window reached by a route: all it
// offers, only look (its controls that change data stay off), or nothing.
enum class Access { Full, ViewOnly, Refused };
// The rights check of every opening (the shell installs it; without one
// every window opens in full). A check that refuses has told the person why.
using AccessCheck = std::function<Access(const QString& name, Route route)>;
void SetAccessCheck(AccessCheck check);
Access CheckAccess(const QString& name, Route route = Route::ByName);

// Shows the open window of that name, or creates and shows a new one
// (as an MDI child); nullptr when the name is not registered or the rights
// check refuses it. A window the check allows only to look at opens view only.
QWidget* OpenWindow(const QString& name, Route route = Route::ByName);

// View only. A window marks the controls that change data (New, Edit,
// Delete, Save); in a window set view only they stay disabled whatever the
// window's own code does later.
void MarkEditControl(QWidget* control);
void SetViewOnly(QWidget* window);
bool IsViewOnly(const QWidget* window);
// Typed form of OpenWindow.
template <class W> W* Open(const QString& name) { return qobject_cast<W*>(OpenWindow(name)); }

} // namespace kit

#define REGISTER_WINDOW(Class) \
    static const bool kRegistered_##Class = ::kit::RegisterWindow(QStringLiteral(#Class), [] { return static_cast<QWidget*>(new Class()); })

namespace kit {
// Loads a new window of that name and shows it modally over parent (a
// dialog of its own, not an MDI child) until it closes; false when the
// name is not registered or the rights check refuses it.
bool OpenModal(const QString& name, QWidget* parent = nullptr);
} // namespace kit
