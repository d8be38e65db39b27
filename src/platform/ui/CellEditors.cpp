#include "platform/ui/CellEditors.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>

namespace kit {

void OpenTextEditor(QLineEdit* box, const QRect& cell, int key, const QString& cellText, const QString& typed, bool amount)
{
    box->setGeometry(cell);
    box->show();
    box->raise();
    box->setFocus();
    if (key == 32) {
        box->setText(cellText);
        box->selectAll();
        return;
    }
    if (key == 8) box->setText(cellText.left(cellText.size() - 1));
    else if (amount && !(key >= 46 && key <= 57)) box->clear();
    else box->setText(typed);
    box->end(false);
}

void HideEditorsOnLeave(QWidget* form, const QList<QWidget*>& editors)
{
    QObject::connect(qApp, &QApplication::focusChanged, form, [form, editors](QWidget* old, QWidget* now) {
        if (!old || !now || !form->isAncestorOf(now)) return;
        for (QWidget* ed : editors)
            if ((old == ed || ed->isAncestorOf(old)) && ed->isVisible() && now != ed && !ed->isAncestorOf(now)) ed->hide();
    });
}

} // namespace kit
