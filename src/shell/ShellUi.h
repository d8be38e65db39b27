#pragma once
// Small construction helpers of the shell's windows.
#include "platform/ui/Kit.h"

#include <QMdiSubWindow>
#include <QWidget>

namespace shellui {
inline int Px(int twips) { return kit::Tw(twips); }
inline void Place(QWidget* w, int left, int top, int width, int height) { kit::Place(w, left, top, width, height); }
template <class T> T* Make(QWidget* parent, const char* name)
{
    auto* w = new T(parent);
    w->setObjectName(QString::fromLatin1(name));
    return w;
}
// Closes a window, and its MDI frame when it has one.
inline void CloseWindow(QWidget* w)
{
    if (auto* s = qobject_cast<QMdiSubWindow*>(w->parentWidget())) s->close();
    else w->close();
}
} // namespace shellui
