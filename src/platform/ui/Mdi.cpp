#include "platform/ui/Kit.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>

namespace kit {
namespace {
QPointer<QMdiArea> g_area;
const char* kChildProp = "orveldChild";
} // namespace

void SetMdiArea(QMdiArea* area) { g_area = area; }
QMdiArea* MdiArea() { return g_area; }

QWidget* ShowChild(QWidget* window)
{
    window->setProperty(kChildProp, true);
    window->setAttribute(Qt::WA_DeleteOnClose, true);
    if (g_area) {
        QMdiSubWindow* sub = nullptr;
        for (QMdiSubWindow* s : g_area->subWindowList())
            if (s->widget() == window) sub = s;
        if (!sub) {
            sub = g_area->addSubWindow(window);
            sub->setAttribute(Qt::WA_DeleteOnClose, true);
        }
        sub->show();
        window->show();
        g_area->setActiveSubWindow(sub);
    } else {
        window->show();
        window->raise();
        window->activateWindow();
    }
    return window;
}

QList<QWidget*> OpenChildren()
{
    QList<QWidget*> out;
    if (g_area) {
        for (QMdiSubWindow* s : g_area->subWindowList())
            if (s->widget()) out << s->widget();
        return out;
    }
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->property(kChildProp).toBool() && w->isVisible()) out << w;
    return out;
}

} // namespace kit
