/*
 * Base for the id picker dialogs. A subclass builds lvwDoc, calls wirePicker, and sets filled_
 * once its rows are in. From then on, the current row's id column updates choice_. Ok, or Enter on
 * the list, stores choice_ in lngSrchId and accepts; done() writes 0 on every other exit.
 */
#include "billing/ui_SrchIdPicker.h"

#include "platform/context/WorkContext.h"
#include "platform/ui/Kit.h"
#include "platform/ui/Views.h"

#include <QKeyEvent>
#include <QPushButton>

SrchIdPicker::SrchIdPicker(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint)
{
    setModal(true);
}

void SrchIdPicker::wirePicker(int idCol)
{
    kit::SetTag(lvwDoc, QStringLiteral("NOENTER"));
    lvwDoc->installEventFilter(this);
    MakePickButtons(this, cmdDoc0, cmdDoc1);
    connect(cmdDoc0, &QPushButton::clicked, this, [this] { cmdDoc_Click(0); });
    connect(cmdDoc1, &QPushButton::clicked, this, [this] { cmdDoc_Click(1); });
    connect(lvwDoc, &QTreeWidget::currentItemChanged, this, [this, idCol](QTreeWidgetItem* it, QTreeWidgetItem*) {
        // filled_ keeps current-row changes that fire while the list is being filled from setting
        // the choice.
        if (it && filled_) choice_ = it->text(idCol).toLong();
    });
}

void SrchIdPicker::nothingToChoose()
{
    lvwDoc->setEnabled(false);
    cmdDoc0->setEnabled(false);
    cmdDoc1->setFocus();
}

void SrchIdPicker::cmdDoc_Click(int index)
{
    if (index == 0) {
        // Enter on the list comes here too, so the check stops it once nothingToChoose has
        // disabled Ok.
        if (!cmdDoc0->isEnabled()) return;
        Ctx().lngSrchId = choice_;
        accept();
        return;
    }
    reject();
}

void SrchIdPicker::done(int r)
{
    // Every way out but Ok (Cancel, Escape, the close box) answers 0.
    if (r != QDialog::Accepted) Ctx().lngSrchId = 0;
    QDialog::done(r);
}

bool SrchIdPicker::eventFilter(QObject* o, QEvent* e)
{
    if (o == lvwDoc && e->type() == QEvent::KeyPress) {
        auto* ke = static_cast<QKeyEvent*>(e);
        if (ke->key() == Qt::Key_Return || ke->key() == Qt::Key_Enter) {
            cmdDoc_Click(0);
            // Enter is consumed here so the list does not handle it as well.
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}
