#include "common/LibKeys.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace {

// The control the user sees for a focused inner widget (the line edit of a
// combo box or of a date picker).
QWidget* outerControl(QWidget* w)
{
    for (QWidget* p = w ? w->parentWidget() : nullptr; p && !p->isWindow(); p = p->parentWidget())
        if (qobject_cast<QComboBox*>(p) || qobject_cast<QAbstractSpinBox*>(p)) return p;
    return w;
}

// Moves the focus to the next control of the window's tab chain, as Tab
// would. (A synthetic Tab key would stay inside a date picker.)
void focusNext(QWidget* from)
{
    QWidget* window = from->window();
    for (QWidget* w = from->nextInFocusChain(); w && w != from; w = w->nextInFocusChain()) {
        if (w->window() != window || from->isAncestorOf(w)) continue;
        if (w->focusProxy() || !(w->focusPolicy() & Qt::TabFocus)) continue;
        if (!w->isVisibleTo(window) || !w->isEnabled()) continue;
        w->setFocus(Qt::TabFocusReason);
        return;
    }
}

void enterToTab(QWidget* active)
{
    QWidget* ctl = outerControl(active);
    if (!ctl) return;
    if (ctl->property("tag").toString() == QLatin1String("NOENTER")) return;
    focusNext(ctl);
}

} // namespace

void EnterToTab(QWidget* active, int keyAscii)
{
    if (keyAscii != 13) return;
    enterToTab(active);
}

void DtpEnterToTab(QWidget* active, int keyCode)
{
    if (keyCode != 13) return;
    if (!qobject_cast<QDateTimeEdit*>(outerControl(active))) return;
    enterToTab(active);
}

void SelectAllText(QWidget* box)
{
    if (auto* t = qobject_cast<QLineEdit*>(box)) t->selectAll();
    else if (auto* t = qobject_cast<QPlainTextEdit*>(box)) t->selectAll();
    else if (auto* t = qobject_cast<QTextEdit*>(box)) t->selectAll();
    else if (auto* c = qobject_cast<QComboBox*>(box)) { if (c->lineEdit()) c->lineEdit()->selectAll(); }
    else if (auto* s = qobject_cast<QAbstractSpinBox*>(box)) s->selectAll();
}
