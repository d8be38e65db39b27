#include "common/LibProc01.h"

#include "platform/ui/FlexGrid.h"
#include "platform/ui/Kit.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QRadioButton>
#include <QScrollArea>
#include <QTabBar>
#include <QTableWidget>
#include <QTextEdit>
#include <functional>

namespace {

// A control whose inner widgets are its own business (the line edit of a
// combo box, the viewport of a grid): handled as one control.
bool isLeafControl(const QWidget* w)
{
    if (qobject_cast<const QScrollArea*>(w)) return false;
    return qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QLineEdit*>(w)
        || qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const QComboBox*>(w)
        || qobject_cast<const QAbstractScrollArea*>(w) || qobject_cast<const QLabel*>(w)
        || qobject_cast<const QAbstractSlider*>(w) || qobject_cast<const QProgressBar*>(w)
        || qobject_cast<const QTabBar*>(w);
}

// Lines and shapes: bare frames drawn for looks, holding no controls.
bool isLineOrShape(const QWidget* w)
{
    if (w->metaObject() != &QFrame::staticMetaObject) return false;
    return w->findChildren<QWidget*>(Qt::FindDirectChildrenOnly).isEmpty();
}

// A container: frames and group boxes that hold controls, tab pages, plain widgets.
bool isContainer(const QWidget* w)
{
    return !isLeafControl(w) && !isLineOrShape(w);
}

// Every control of the window in its order, containers included, without
// the windows it owns (dialogs, pop-ups).
void forEachControl(QWidget* parent, const std::function<void(QWidget*)>& fn)
{
    for (QObject* o : parent->children()) {
        QWidget* w = qobject_cast<QWidget*>(o);
        if (!w || w->isWindow()) continue;
        fn(w);
        if (!isLeafControl(w)) forEachControl(w, fn);
    }
}

void uncheckOption(QRadioButton* opt)
{
    QButtonGroup* group = opt->group();
    const bool groupExclusive = group && group->exclusive();
    const bool autoExclusive = opt->autoExclusive();
    if (groupExclusive) group->setExclusive(false);
    opt->setAutoExclusive(false);
    opt->setChecked(false);
    opt->setAutoExclusive(autoExclusive);
    if (groupExclusive) group->setExclusive(true);
}

// Text, combo, list, check and option controls; true when the control was one of them.
bool clearInput(QWidget* w)
{
    if (auto* t = qobject_cast<QLineEdit*>(w)) { t->clear(); return true; }
    if (auto* t = qobject_cast<QPlainTextEdit*>(w)) { t->clear(); return true; }
    if (auto* t = qobject_cast<QTextEdit*>(w)) { t->clear(); return true; }
    if (auto* c = qobject_cast<QComboBox*>(w)) { c->setCurrentIndex(-1); return true; }
    if (auto* l = qobject_cast<QListWidget*>(w)) {
        l->clearSelection();
        l->setCurrentRow(-1);
        return true;
    }
    if (auto* o = qobject_cast<QRadioButton*>(w)) { uncheckOption(o); return true; }
    if (auto* c = qobject_cast<QCheckBox*>(w)) { c->setCheckState(Qt::Unchecked); return true; }
    return false;
}

QString tagOf(const QWidget* w)
{
    return kit::Tag(w);
}

} // namespace

void EnableControls(QWidget* form)
{
    if (!form) return;
    forEachControl(form, [](QWidget* w) {
        if (!isLineOrShape(w)) w->setEnabled(true);
    });
}

void ClearControls(QWidget* form)
{
    if (!form) return;
    forEachControl(form, [](QWidget* w) {
        if (clearInput(w)) return;
        if (auto* grid = qobject_cast<QTableWidget*>(w)) {
            if (grid->objectName() != QLatin1String("fgExt")) {
                // The heading row stays, every data row goes, one empty row is added.
                if (auto* fg = qobject_cast<FlexGrid*>(grid)) {
                    fg->SetRows(1);
                    fg->SetRows(2);
                } else {
                    grid->setRowCount(1);
                    grid->setRowCount(2);
                }
            }
            return;
        }
        if (auto* lbl = qobject_cast<QLabel*>(w)) {
            if (tagOf(lbl).toUpper().remove(QLatin1Char(' ')) == QLatin1String("VAL")) lbl->clear();
        }
    });
}

void ClearLockControls(QWidget* form)
{
    if (!form) return;
    forEachControl(form, [](QWidget* w) {
        clearInput(w);
        // Containers stay enabled so that their labels keep looking enabled;
        // every control inside them is locked one by one.
        if (qobject_cast<QLabel*>(w) || isLineOrShape(w) || isContainer(w)) return;
        w->setEnabled(false);
    });
}
