/*
 * Records what a window shows and checks that using its controls changes nothing unexpected.
 * ShownValues reads each named input of the window into a map of text. PokeEveryControl clicks,
 * types into, scrolls and keys each input in turn, wrapping every action in step, which compares
 * the values before and after, closes any modal window or popup it opened, and notes a window that
 * closed. ChangesOnShow runs the poking between two readings of the whole window, and StoredRows
 * turns a table's rows into lines for a test to compare.
 */
#include "support/ShownRecord.h"

#include "support/Modal.h"

#include "platform/db/Connection.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QHeaderView>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>
#include <QTextEdit>
#include <QTreeWidget>
#include <QWheelEvent>

namespace {

// A control of the window itself: named, not a part of a combo, spin box or
// grid (their inner boxes and viewports), not in a window of its own.
bool ownControl(const QWidget* form, const QWidget* w)
{
    // Unnamed widgets, and those whose names start with qt_, are internals rather than controls
    // the form defines.
    if (w->objectName().isEmpty() || w->objectName().startsWith(QLatin1String("qt_"))) return false;
    for (const QWidget* p = w->parentWidget(); p && p != form; p = p->parentWidget()) {
        // A widget under a separate window, such as a dialog parented to the form, belongs to that
        // window.
        if (p->isWindow()) return false;
        if (qobject_cast<const QComboBox*>(p) || qobject_cast<const QAbstractSpinBox*>(p) ||
            qobject_cast<const QAbstractItemView*>(p))
            return false;
    }
    return true;
}

// Check states as their numbers (0 unchecked, 1 partly checked, 2 checked), so a partial state
// compares apart from both others.
QString checkText(Qt::CheckState s) { return QString::number(static_cast<int>(s)); }

void treeValues(const QTreeWidgetItem* it, QStringList& out)
{
    QStringList cells;
    for (int c = 0; c < it->columnCount(); ++c) cells << it->text(c);
    // Each item becomes its cells joined by '|', then '#' and the first column's check state:
    // cells a and b with a checked box read "a|b#2". Children follow their parent, depth first.
    out << cells.join(QLatin1Char('|')) + QLatin1Char('#') + checkText(it->checkState(0));
    for (int i = 0; i < it->childCount(); ++i) treeValues(it->child(i), out);
}

QString valueOf(const QWidget* w, bool* known)
{
    *known = true;
    if (auto* b = qobject_cast<const QAbstractButton*>(w)) {
        // A push button holds no value; marking it unknown keeps it out of ShownValues.
        if (!b->isCheckable()) {
            *known = false;
            return {};
        }
        if (auto* c = qobject_cast<const QCheckBox*>(b)) return checkText(c->checkState());
        return b->isChecked() ? QStringLiteral("on") : QStringLiteral("off");
    }
    // Index and text together, so a change of either shows: index 2 with text "Cash" reads
    // "2|Cash".
    if (auto* c = qobject_cast<const QComboBox*>(w)) return QString::number(c->currentIndex()) + QLatin1Char('|') + c->currentText();
    if (auto* s = qobject_cast<const QAbstractSpinBox*>(w)) return s->text();
    if (auto* e = qobject_cast<const QLineEdit*>(w)) return e->text();
    if (auto* e = qobject_cast<const QPlainTextEdit*>(w)) return e->toPlainText();
    if (auto* e = qobject_cast<const QTextEdit*>(w)) return e->toPlainText();
    if (auto* l = qobject_cast<const QLabel*>(w)) return l->text();
    if (auto* g = qobject_cast<const QTableWidget*>(w)) {
        QStringList cells;
        for (int r = 0; r < g->rowCount(); ++r)
            for (int c = 0; c < g->columnCount(); ++c)
                if (const QTableWidgetItem* it = g->item(r, c))
                    cells << QStringLiteral("%1,%2=%3#%4").arg(r).arg(c).arg(it->text(), checkText(it->checkState()));
        // A 3 by 2 grid with one unchecked item "x" at row 1, column 0 reads "3x2 1,0=x#0".
        return QString::number(g->rowCount()) + QLatin1Char('x') + QString::number(g->columnCount()) + QLatin1Char(' ') +
               cells.join(QLatin1Char(' '));
    }
    if (auto* l = qobject_cast<const QListWidget*>(w)) {
        QStringList items;
        for (int i = 0; i < l->count(); ++i) items << l->item(i)->text() + QLatin1Char('#') + checkText(l->item(i)->checkState());
        return items.join(QLatin1Char('|'));
    }
    if (auto* t = qobject_cast<const QTreeWidget*>(w)) {
        QStringList items;
        for (int i = 0; i < t->topLevelItemCount(); ++i) treeValues(t->topLevelItem(i), items);
        return items.join(QLatin1Char(' '));
    }
    *known = false;
    return {};
}

bool isInput(const QWidget* w)
{
    // Only checkable buttons count as inputs, so PokeEveryControl never clicks a plain push
    // button.
    if (auto* b = qobject_cast<const QAbstractButton*>(w)) return b->isCheckable();
    return qobject_cast<const QComboBox*>(w) || qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const QLineEdit*>(w) ||
           qobject_cast<const QPlainTextEdit*>(w) || qobject_cast<const QTextEdit*>(w) ||
           qobject_cast<const QAbstractItemView*>(w);
}

void settle()
{
    // Three rounds of events with short waits, so events posted while handling one round still run
    // before values are read.
    for (int i = 0; i < 3; ++i) {
        QApplication::processEvents();
        QTest::qWait(5);
    }
}

// Menus and dropped lists that a key or click opened are closed.
void closeStray()
{
    // Bounded to five closes so a popup that keeps reopening cannot loop; each close is processed
    // before the next popup is asked for.
    for (int i = 0; i < 5; ++i) {
        QWidget* p = QApplication::activePopupWidget();
        if (!p) break;
        p->close();
        QApplication::processEvents();
    }
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* bar = top->findChild<QMenuBar*>(); bar && bar->activeAction()) bar->setActiveAction(nullptr);
    settle();
}

// Runs one step; a modal window it opens is closed and its name kept, and
// each value the step changed is told (a check box clicked twice would
// otherwise look untouched at the end).
template <class F> void step(QWidget* form, const QString& what, QStringList& found, F&& f)
{
    // A step may close and delete the form; the QPointer is null then, which is checked before the
    // form is read again.
    const QPointer<QWidget> guard = form;
    const QMap<QString, QString> before = ShownValues(form);
    // Shared with the handler lambda, which is copied into the polling chain, so the name it
    // stores is seen here after the block.
    auto name = std::make_shared<QString>();
    {
        // The handler lives only for this block, so it answers modals opened during f: any visible
        // one is rejected or closed and its name kept. Its destructor stops the polling when the
        // step is done.
        ModalHandler any(
            [name](QWidget* d) {
                *name = d->objectName().isEmpty() ? QString::fromLatin1(d->metaObject()->className()) : d->objectName();
                if (auto* dlg = qobject_cast<QDialog*>(d)) dlg->reject();
                else d->close();
            },
            QString(), 3000);
        f();
        settle();
        closeStray();
    }
    if (!name->isEmpty()) found << what + QStringLiteral(": opened ") + *name;
    if (!guard) {
        found << what + QStringLiteral(": closed the window");
        return;
    }
    const QMap<QString, QString> after = ShownValues(form);
    // Only names present after the step are walked, and long values are cut to 60 characters;
    // ChangesOnShow also catches values that vanished.
    for (auto it = after.cbegin(); it != after.cend(); ++it)
        if (before.value(it.key()) != it.value())
            found << what + QStringLiteral(": changed ") + it.key() + QStringLiteral(" to ") + it.value().left(60);
}

// The focus taken as by Tab: the keys a person then types go where it landed.
QWidget* focusOn(QWidget* c)
{
    // Given with the Tab reason, so the control reacts as when tabbed into; the widget returned is
    // where focus really landed, perhaps an inner editor of c.
    c->setFocus(Qt::TabFocusReason);
    settle();
    return QApplication::focusWidget();
}

bool inside(const QWidget* c)
{
    const QWidget* f = QApplication::focusWidget();
    // True when focus is on c or a child of it, such as a combo box's inner line edit.
    return f && (f == c || c->isAncestorOf(f));
}

// Keys typed while the focus stays in c (one that moved it elsewhere, to a
// button say, ends the typing there).
void keysTo(QWidget* c, const QList<QKeyCombination>& keys, const QString& text = {}, bool enterAfter = false)
{
    focusOn(c);
    for (QKeyCombination k : keys) {
        // Checked before each key: once a key has moved focus out of c, the remaining keys, the
        // text and Enter are all dropped.
        if (!inside(c)) return;
        QTest::keyClick(QApplication::focusWidget(), k.key(), k.keyboardModifiers());
        settle();
        closeStray();
    }
    if (!text.isEmpty() && inside(c)) QTest::keyClicks(QApplication::focusWidget(), text);
    if (enterAfter && inside(c)) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
}

void wheel(QWidget* c)
{
    const QPoint at = c->rect().center();
    // One notch towards the user: an angle delta of -120 is one standard wheel step, sent at the
    // control's centre with no buttons held.
    QWheelEvent ev(QPointF(at), QPointF(c->mapToGlobal(at)), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                   Qt::NoScrollPhase, false);
    QApplication::sendEvent(c, &ev);
}

} // namespace

QMap<QString, QString> ShownValues(const QWidget* form)
{
    QMap<QString, QString> out;
    for (const QWidget* w : form->findChildren<QWidget*>()) {
        if (!ownControl(form, w)) continue;
        bool known = false;
        const QString v = valueOf(w, &known);
        if (!known) continue;
        QString key = w->objectName();
        while (out.contains(key)) key += QLatin1Char('\'');
        out.insert(key, v);
    }
    return out;
}

QStringList PokeEveryControl(QWidget* form, const QStringList& except)
{
    QStringList found;
    const auto label = [](const QWidget* c, const char* action) { return c->objectName() + QLatin1Char(' ') + QLatin1String(action); };
    // The window is activated first so key clicks reach it; a failed wait is ignored and the steps
    // run anyway.
    form->activateWindow();
    (void)QTest::qWaitForWindowActive(form->window(), 2000);
    // QPointer because a step may delete a control; each later step of a control first checks it
    // still exists.
    QList<QPointer<QWidget>> controls;
    for (QWidget* w : form->findChildren<QWidget*>())
        if (ownControl(form, w) && isInput(w) && !except.contains(w->objectName())) controls << w;
    for (const QPointer<QWidget>& c : controls) {
        // A control hidden when its turn comes, perhaps by an earlier step, is skipped.
        if (!c || !c->isVisibleTo(form)) continue;
        if (auto* b = qobject_cast<QAbstractButton*>(c.data())) {
            step(form, label(c, "click"), found, [&] { QTest::mouseClick(b, Qt::LeftButton); });
            if (c) step(form, label(c, "Space"), found, [&] { keysTo(b, {QKeyCombination(Qt::Key_Space)}); });
            // Alt and the button's access key, typed wherever the focus is.
            const QKeySequence alt = QKeySequence::mnemonic(b->text());
            if (c && !alt.isEmpty())
                step(form, label(c, "Alt+access key"), found, [&] {
                    QWidget* f = QApplication::focusWidget();
                    QTest::keyClick(f ? f : form, alt[0].key(), alt[0].keyboardModifiers());
                });
            continue;
        }
        if (auto* cbo = qobject_cast<QComboBox*>(c.data())) {
            step(form, label(c, "click"), found, [&] { QTest::mouseClick(cbo, Qt::LeftButton); });
            if (c) step(form, label(c, "Down"), found, [&] { keysTo(cbo, {QKeyCombination(Qt::Key_Down), QKeyCombination(Qt::Key_Return)}); });
            if (c) {
                // Types the first letter of the last item, or A when the list holds one item or
                // none.
                const QString first = cbo->count() > 1 ? cbo->itemText(cbo->count() - 1).left(1) : QStringLiteral("A");
                step(form, label(c, "letter"), found, [&] { keysTo(cbo, {}, first); });
            }
            if (c) step(form, label(c, "wheel"), found, [&] { wheel(cbo); });
            continue;
        }
        if (auto* spin = qobject_cast<QAbstractSpinBox*>(c.data())) {
            step(form, label(c, "click"), found, [&] { QTest::mouseClick(spin, Qt::LeftButton); });
            if (c) step(form, label(c, "Up"), found, [&] { keysTo(spin, {QKeyCombination(Qt::Key_Up), QKeyCombination(Qt::Key_PageUp)}, QStringLiteral("1")); });
            if (c) step(form, label(c, "wheel"), found, [&] { wheel(spin); });
            continue;
        }
        if (auto* view = qobject_cast<QAbstractItemView*>(c.data())) {
            QWidget* port = view->viewport();
            // Default spot near the top middle of the viewport, used for lists and for grids of
            // one row or one column.
            QPoint cell(port->width() / 2, 5);
            if (auto* t = qobject_cast<QTableWidget*>(view); t && t->rowCount() > 1 && t->columnCount() > 1) {
                // A data cell past the fixed row and column, when the grid has them.
                const int r = t->rowCount() > 1 ? 1 : 0, col = t->columnCount() > 1 ? 1 : 0;
                // visualRect is invalid when the cell cannot be shown; the default spot is kept
                // then.
                const QRect rc = t->visualRect(t->model()->index(r, col));
                if (rc.isValid()) cell = rc.center();
            }
            step(form, label(c, "click"), found, [&] { QTest::mouseClick(port, Qt::LeftButton, Qt::NoModifier, cell); });
            if (c) step(form, label(c, "double click"), found, [&] { QTest::mouseDClick(port, Qt::LeftButton, Qt::NoModifier, cell); });
            // Space, Delete, the digit 7 and Enter, as when editing the current cell.
            if (c)
                step(form, label(c, "keys"), found, [&] { keysTo(view, {QKeyCombination(Qt::Key_Space), QKeyCombination(Qt::Key_Delete)}, QStringLiteral("7"), true); });
            continue;
        }
        // Text boxes.
        step(form, label(c, "click"), found, [&] { QTest::mouseClick(c, Qt::LeftButton); });
        // End, Backspace, Home and Delete remove a character at each end of the text before 7a is
        // typed.
        if (c)
            step(form, label(c, "typing"), found, [&] {
                keysTo(c, {QKeyCombination(Qt::Key_End), QKeyCombination(Qt::Key_Backspace), QKeyCombination(Qt::Key_Home),
                           QKeyCombination(Qt::Key_Delete)},
                       QStringLiteral("7a"));
            });
    }
    return found;
}

QStringList StoredRows(db::Connection& cn, const QString& table, const QStringList& except)
{
    QStringList rows;
    // Ordered by rowid so two readings of the same table line up row for row.
    db::Recordset rs = cn.Query(QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" ORDER BY rowid"));
    while (!rs.eof()) {
        QStringList cols;
        for (int i = 0; i < rs.FieldCount(); ++i)
            if (!except.contains(rs.FieldName(i), Qt::CaseInsensitive))
                cols << rs.FieldName(i) + QLatin1Char('=') + rs.Field(i).toString();
        rows << table + QLatin1Char(' ') + cols.join(QLatin1Char(' '));
        rs.MoveNext();
    }
    return rows;
}

QStringList ChangesOnShow(QWidget* form, const QStringList& except)
{
    const QMap<QString, QString> before = ShownValues(form);
    QStringList found = PokeEveryControl(form, except);
    const QMap<QString, QString> after = ShownValues(form);
    // Names from both readings, so a control that appeared or vanished during the poking is
    // reported too, its missing value shown as empty.
    QStringList names = before.keys() + after.keys();
    names.removeDuplicates();
    for (const QString& n : names)
        if (before.contains(n) != after.contains(n) || before.value(n) != after.value(n))
            found << n + QStringLiteral(" shows \"") + after.value(n) + QStringLiteral("\" after \"") + before.value(n) + QLatin1Char('"');
    return found;
}
