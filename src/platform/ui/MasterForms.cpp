/*
 * Builds the shared parts of a master's two windows: the list window with its list, five buttons
 * and hidden id label, and the entry dialog's Save and Cancel buttons with its own hidden id
 * label. The caller supplies the actions and receives the created widgets through reference
 * parameters, so it keeps the pointers it needs later. After filling the list, the caller calls
 * ListMasterFilled to pick the first row and set Edit and Delete. FocusOnShow attaches a filter
 * that, on each show of a dialog, moves the focus to a chosen edit box.
 */
#include "platform/ui/MasterForms.h"

#include "platform/ui/Kit.h"
#include "platform/ui/Views.h"

#include <QDialog>
#include <QEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

namespace kit {

void BuildListMaster(QWidget* form, const QStringList& headings, const QList<int>& widthsTw, const ListMasterLayout& layout,
                     const ListMasterActions& actions, ListView*& list, QPushButton* (&buttons)[5], QLabel*& idLabel)
{
    list = new ListView(form);
    Name(list, QStringLiteral("lvwTermMst"));
    Place(list, 120, 120, layout.listWidth, 4800);
    list->SetHeaders(headings, widthsTw);
    SetTag(list, QStringLiteral("NOENTER"));

    const char* captions[5] = {"&New", "&Edit", "&Delete", "&Print", "&Close"};
    for (int i = 0; i < 5; ++i) {
        buttons[i] = new QPushButton(QString::fromLatin1(captions[i]), form);
        Name(buttons[i], QStringLiteral("Command1"), i);
        Place(buttons[i], layout.buttonLeft + i * layout.buttonStep, 5100, layout.buttonWidth, 420);
    }
    // Close is marked not to cause validation, so it can leave the window while a field holds a
    // value its check would refuse.
    SetCausesValidation(buttons[4], false);
    idLabel = new QLabel(form);
    Name(idLabel, QStringLiteral("lblTermId"));
    idLabel->hide();

    const std::function<void()>* act[4] = {&actions.add, &actions.edit, &actions.remove, &actions.print};
    // connect keeps its own copy of each std::function, so the actions object need not outlive
    // this call; the form as context drops the connection when the form goes.
    for (int i = 0; i < 4; ++i) QObject::connect(buttons[i], &QPushButton::clicked, form, *act[i]);
    QObject::connect(buttons[4], &QPushButton::clicked, form, &QWidget::close);
    // A click on a column heading sorts by that column, ascending.
    list->header()->setSectionsClickable(true);
    ListView* lv = list;
    // Sorting is switched on only at the first heading click, so rows keep their filled order
    // until then.
    QObject::connect(list->header(), &QHeaderView::sectionClicked, form, [lv](int col) {
        lv->setSortingEnabled(true);
        lv->sortItems(col, Qt::AscendingOrder);
    });
    InstallFormKeys(form);
    // remove is captured by value for the same reason as above; the key counts as taken only when
    // the list itself has the focus, and every other key is passed on.
    SetKeyPreview(form, [form, lv, remove = actions.remove](QKeyEvent* e) {
        if (e->type() == QEvent::KeyPress && e->key() == Qt::Key_Delete && form->focusWidget() == lv) {
            remove();
            return true;
        }
        return false;
    });
}

void ListMasterFilled(ListView* list, QPushButton* const (&buttons)[5])
{
    const bool any = list->topLevelItemCount() > 0;
    // On an empty list no row is made current and both buttons end up disabled.
    if (any) list->setCurrentItem(list->topLevelItem(0));
    buttons[1]->setEnabled(any);
    buttons[2]->setEnabled(any);
}

QLabel* BuildEntryButtons(QDialog* dlg, int left, int top, std::function<void()> save, QPushButton* (&buttons)[2])
{
    auto* id = new QLabel(dlg);
    Name(id, QStringLiteral("lblTerm1Id"));
    id->hide();
    const char* captions[2] = {"&Save", "&Cancel"};
    for (int i = 0; i < 2; ++i) {
        buttons[i] = new QPushButton(QString::fromLatin1(captions[i]), dlg);
        Name(buttons[i], QStringLiteral("Command1"), i);
        // With left 1000, Save spans 1000 to 2150 and Cancel 2250 to 3400, leaving a 100 twip gap.
        Place(buttons[i], left + i * 1250, top, 1150, 400);
        // Without auto-default, Enter does not press whichever of the two buttons has the focus.
        buttons[i]->setAutoDefault(false);
    }
    SetCausesValidation(buttons[1], false);
    QObject::connect(buttons[0], &QPushButton::clicked, dlg, std::move(save));
    QObject::connect(buttons[1], &QPushButton::clicked, dlg, &QDialog::reject);
    InstallFormKeys(dlg);
    return id;
}

namespace {
class FocusOnShowFilter : public QObject {
public:
    // Parented to the dialog, the filter is deleted with it; FocusOnShow therefore keeps no
    // pointer.
    FocusOnShowFilter(QDialog* dlg, QLineEdit* box) : QObject(dlg), box_(box) { dlg->installEventFilter(this); }

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        // This runs on every show of the dialog, not only the first, so a dialog shown again also
        // reselects the box.
        if (e->type() == QEvent::Show && o == parent()) {
            QPointer<QLineEdit> b = box_;
            // Deferring to the event loop lets the show finish before the focus moves; the
            // QPointer skips the work if the box was deleted meanwhile.
            QTimer::singleShot(0, box_, [b] {
                if (!b) return;
                b->setFocus(Qt::OtherFocusReason);
                b->selectAll();
            });
        }
        // Returning false lets the dialog handle its own Show as usual.
        return false;
    }

private:
    QLineEdit* box_;
};
} // namespace

void FocusOnShow(QDialog* dlg, QLineEdit* box)
{
    new FocusOnShowFilter(dlg, box);
}

} // namespace kit
