/*
 * Closes all top-level windows, then deletes any left.
 */
#include "support/TopLevel.h"

#include <QApplication>
#include <QList>
#include <QPointer>
#include <QWidget>

void CloseTopLevelWindows()
{
    // Guarded pointers go null when a window is deleted meanwhile, so neither loop touches one.
    QList<QPointer<QWidget>> all;
    for (QWidget* w : QApplication::topLevelWidgets()) all << w;
    for (auto& w : all)
        if (w) w->close();
    for (auto& w : all)
        if (w) delete w.data();
}
