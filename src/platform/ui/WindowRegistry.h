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
// Shows the open window of that name, or creates and shows a new one
// (as an MDI child); nullptr when the name is not registered.
QWidget* OpenWindow(const QString& name);
// Typed form of OpenWindow.
template <class W> W* Open(const QString& name) { return qobject_cast<W*>(OpenWindow(name)); }

} // namespace kit

#define REGISTER_WINDOW(Class) \
    static const bool kRegistered_##Class = ::kit::RegisterWindow(QStringLiteral(#Class), [] { return static_cast<QWidget*>(new Class()); })

namespace kit {
// Loads a new window of that name and shows it modally over parent (a
// dialog of its own, not an MDI child) until it closes; false when the
// name is not registered.
bool OpenModal(const QString& name, QWidget* parent = nullptr);
// Shows a window made by the caller modally in the same way, until it
// closes (it is deleted then).
void ShowModal(QWidget* window, QWidget* parent = nullptr);
} // namespace kit
