#pragma once
// Small construction helpers of the shell's windows.
#include "platform/db/Connection.h"
#include "platform/ui/Kit.h"

#include <QEvent>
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
// A database error as the shell's windows show it: its code, then its text.
inline QString ErrorText(const db::Error& e) { return QString::number(e.code()) + QLatin1Char(' ') + e.message(); }
// Closes a window, and its MDI frame when it has one.
inline void CloseWindow(QWidget* w)
{
    if (auto* s = qobject_cast<QMdiSubWindow*>(w->parentWidget())) s->close();
    else w->close();
}

// The frame a window gets when it becomes an MDI child: its place (twips)
// and which title-bar buttons it shows.
class MdiFrame : public QObject {
public:
    enum Buttons { CloseOnly, NoButtons, All, Frameless };
    MdiFrame(QWidget* w, int leftTw, int topTw, Buttons b) : QObject(w), left_(leftTw), top_(topTw), buttons_(b)
    {
        w->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* obj, QEvent* ev) override
    {
        if (ev->type() == QEvent::ParentChange && obj == parent()) {
            auto* w = static_cast<QWidget*>(obj);
            if (auto* s = qobject_cast<QMdiSubWindow*>(w->parentWidget())) {
                if (buttons_ == Frameless) {
                    s->setWindowFlags(Qt::SubWindow | Qt::FramelessWindowHint);
                } else if (buttons_ != All) {
                    Qt::WindowFlags f = Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
                    if (buttons_ == CloseOnly) f |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
                    s->setWindowFlags(f);
                }
            }
        }
        // The MDI area places a new child when it shows; the window's own
        // place wins once, at its first show.
        if (ev->type() == QEvent::Show && obj == parent() && !placed_) {
            placed_ = true;
            if (auto* s = qobject_cast<QMdiSubWindow*>(static_cast<QWidget*>(obj)->parentWidget()))
                s->move(kit::Tw(left_), kit::Tw(top_));
        }
        return false;
    }

private:
    int left_, top_;
    Buttons buttons_;
    bool placed_ = false;
};
} // namespace shellui
