#include "platform/ui/WindowRegistry.h"

#include "platform/ui/Kit.h"

#include <map>

namespace kit {
namespace {
std::map<QString, WindowFactory>& factories()
{
    static std::map<QString, WindowFactory> f;
    return f;
}
} // namespace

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

QWidget* OpenWindow(const QString& name)
{
    if (QWidget* w = FindOpen(name)) {
        ShowChild(w);
        return w;
    }
    auto it = factories().find(name);
    if (it == factories().end()) return nullptr;
    QWidget* w = it->second();
    if (w->objectName().isEmpty()) w->setObjectName(name);
    return ShowChild(w);
}

} // namespace kit

#include <QEventLoop>

namespace kit {

void ShowModal(QWidget* w, QWidget* parent)
{
    if (parent) w->setParent(parent);
    w->setWindowFlags(Qt::Dialog);
    w->setWindowModality(Qt::ApplicationModal);
    w->setAttribute(Qt::WA_DeleteOnClose);
    QEventLoop loop;
    QObject::connect(w, &QObject::destroyed, &loop, &QEventLoop::quit);
    w->show();
    loop.exec();
}

bool OpenModal(const QString& name, QWidget* parent)
{
    auto it = factories().find(name);
    if (it == factories().end()) return false;
    QWidget* w = it->second();
    if (w->objectName().isEmpty()) w->setObjectName(name);
    ShowModal(w, parent);
    return true;
}

} // namespace kit
