/*
 * Turns a key code of 13 on a focused control into a move to the next control, and selects all the
 * text of a text, combo or spin control. Both key handlers go through outerControl, so the inner
 * editor of a combo box or spin/date box stands for its owner. A control tagged NOENTER keeps the
 * key.
 */
#include "common/LibKeys.h"

#include "platform/ui/Kit.h"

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
    // The walk stops at the window, so a widget that is not inside a combo or spin box is returned
    // itself.
    for (QWidget* p = w ? w->parentWidget() : nullptr; p && !p->isWindow(); p = p->parentWidget())
        if (qobject_cast<QComboBox*>(p) || qobject_cast<QAbstractSpinBox*>(p)) return p;
    return w;
}

void enterToTab(QWidget* active)
{
    QWidget* ctl = outerControl(active);
    if (!ctl) return;
    if (kit::Tag(ctl) == QLatin1String("NOENTER")) return;
    kit::FocusNext(ctl);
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
    // Focus moves here only when the focused widget belongs to a date/time editor; any other
    // control keeps the key.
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
