// The open-windows check before a log-out.
#include "shell/KVFrmChk.h"

#include "platform/msg/MsgBox.h"
#include "platform/ui/Kit.h"
#include "shell/MDIQel2.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>

// Collects the captions of open windows other than the one whose object name is `name` and the
// main window, and, when there are any, lists them in one message asking the user to close them
// and returns true; false means nothing else is open. Windows are gathered from the MDI area's
// visible subwindows, the kit's open children and visible top-level windows and dialogs, each
// widget only once.
bool CheckOpenWindows(const QString& name)
{
    QStringList captions;
    QList<QWidget*> seen;
    auto take = [&](QWidget* w) {
        if (!w || seen.contains(w) || w->objectName() == name || w == MDIQel2::Instance()) return;
        seen << w;
        captions << w->windowTitle();
    };
    if (QMdiArea* area = kit::MdiArea())
        for (QMdiSubWindow* s : area->subWindowList())
            if (!s->isHidden()) take(s->widget() ? s->widget() : s);
    for (QWidget* w : kit::OpenChildren()) take(w);
    for (QWidget* w : QApplication::topLevelWidgets()) {
        // Popup menus are top-level widgets too, so they are skipped.
        if (!w->isVisible() || qobject_cast<QMenu*>(w)) continue;
        const Qt::WindowType t = w->windowType();
        if (t == Qt::Window || t == Qt::Dialog) take(w);
    }
    if (captions.isEmpty()) return false;
    const QChar cr(13);
    QString text;
    for (const QString& c : captions) text += c + cr;
    text += cr + QStringLiteral("Kelvaro Detector has detected that the Entry Window(s) or Report(s) listed ") + cr
          + QStringLiteral("above is/are opened. Please close all these opened Window(s)/Report(s) then select ") + cr
          + QStringLiteral("the year you want to work.");
    MsgBox(text, vb::Information, QStringLiteral("Some forms are opened."));
    return true;
}
