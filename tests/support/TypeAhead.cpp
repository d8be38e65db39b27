/*
 * Posts key presses to this object so they wait in the event queue behind whatever the program is
 * doing. When each one is delivered, it is replayed with QTest on the widget that has the focus at
 * that moment, or on the open modal window.
 */
#include "support/TypeAhead.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTest>

void TypeAhead::Text(const QString& text)
{
    for (QChar c : text) {
        int key = c.toUpper().unicode();
        if (c == QLatin1Char(' ')) key = Qt::Key_Space;
        QCoreApplication::postEvent(this, new QKeyEvent(QEvent::KeyPress, key,
                                                         c.isUpper() ? Qt::ShiftModifier : Qt::NoModifier, QString(c)));
    }
}

void TypeAhead::Key(int key, Qt::KeyboardModifiers modifiers)
{
    QCoreApplication::postEvent(this, new QKeyEvent(QEvent::KeyPress, key, modifiers));
}

bool TypeAhead::event(QEvent* e)
{
    if (e->type() != QEvent::KeyPress) return QObject::event(e);
    auto* ke = static_cast<QKeyEvent*>(e);
    // The window system sends keys to the window on top: a modal one when
    // one is open (offscreen windows are not activated by themselves).
    QWidget* to = QApplication::focusWidget();
    if (QWidget* modal = QApplication::activeModalWidget(); modal && !(to && modal->isAncestorOf(to)))
        to = modal->focusWidget() ? modal->focusWidget() : modal;
    if (to) {
        const QString text = ke->text();
        // Printable text is replayed as typed characters so editors receive it; keys without text,
        // such as Tab or Return, go as a bare key code.
        if (!text.isEmpty() && text.at(0).isPrint()) QTest::keyClicks(to, text, ke->modifiers());
        else QTest::keyClick(to, static_cast<Qt::Key>(ke->key()), ke->modifiers());
    }
    // Key presses are consumed even when no widget can take them, so such keys are dropped.
    return true;
}
