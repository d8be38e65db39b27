/*
 * Lays a text box or combo over a grid cell and seeds its text from the key that opened it, and
 * hides such editors once the focus moves to another control of their form.
 */
#include "platform/ui/CellEditors.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <algorithm>

namespace kit {

void OpenTextEditor(QLineEdit* box, const QRect& cell, int key, const QString& cellText, const QString& typed, bool amount)
{
    box->setGeometry(cell);
    box->show();
    box->raise();
    box->setFocus();
    // Key 32 is Space and 8 is BackSpace: "123" becomes "12". Codes 46 to 57 are ".", "/" and the
    // digits.
    if (key == 32) {
        box->setText(cellText);
        box->selectAll();
        return;
    }
    if (key == 8) box->setText(cellText.left(cellText.size() - 1));
    else if (amount && !(key >= 46 && key <= 57)) box->clear();
    else box->setText(typed);
    // This puts the cursor after the text with nothing selected.
    box->end(false);
}

void PlaceOverCell(QWidget* editor, const QRect& cell)
{
    editor->setGeometry(cell.x(), cell.y(), cell.width(), std::max(cell.height(), editor->sizeHint().height()));
}

void OpenListEditor(QComboBox* box, const QRect& cell, int key, const QString& cellText, const QString& typed, long long currentData)
{
    PlaceOverCell(box, cell);
    box->show();
    box->raise();
    const int i = box->findData(currentData);
    // With no item holding currentData the combo keeps its current item.
    if (i >= 0) box->setCurrentIndex(i);
    box->setFocus();
    // A pick-only list keeps its choice: the key is not written into it.
    if (!box->lineEdit()) return;
    box->setEditText(key == 32 ? cellText : key == 8 ? cellText.left(cellText.size() - 1) : typed);
    box->lineEdit()->end(false);
}

void HideEditorsOnLeave(QWidget* form, const QList<QWidget*>& editors)
{
    QObject::connect(qApp, &QApplication::focusChanged, form, [form, editors](QWidget* old, QWidget* now) {
        // Focus going to nothing or outside the form, such as to a message box, leaves the editors
        // open.
        if (!old || !now || !form->isAncestorOf(now)) return;
        for (QWidget* ed : editors)
            if ((old == ed || ed->isAncestorOf(old)) && ed->isVisible() && now != ed && !ed->isAncestorOf(now)) ed->hide();
    });
}

} // namespace kit
