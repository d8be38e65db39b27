#pragma once
// Small layout helpers of the shell's windows (twips to pixels).
#include <QWidget>

namespace shellui {
inline int Px(int twips) { return twips / 15; }
inline void Place(QWidget* w, int left, int top, int width, int height) { w->setGeometry(Px(left), Px(top), Px(width), Px(height)); }
template <class T> T* Make(QWidget* parent, const char* name)
{
    auto* w = new T(parent);
    w->setObjectName(QString::fromLatin1(name));
    return w;
}
} // namespace shellui

#include <QMdiSubWindow>
namespace shellui {
// Closes a window, and its MDI frame when it has one.
inline void CloseWindow(QWidget* w)
{
    if (auto* s = qobject_cast<QMdiSubWindow*>(w->parentWidget())) s->close();
    else w->close();
}
} // namespace shellui
