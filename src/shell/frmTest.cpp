/*
 * Builds a registered window with a date box, a text box, four labels and a default OK button.
 * When shown, it hides itself and opens the About window instead, so none of its controls ever
 * stay visible.
 */
#include "shell/frmTest.h"

#include "platform/ui/WindowRegistry.h"
#include "shell/ShellUi.h"

#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

using shellui::Make;
using shellui::Place;

REGISTER_WINDOW(frmTest);

frmTest::frmTest(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmTest"));
    setWindowTitle(QStringLiteral("Test"));
    auto* dtp = Make<QDateEdit>(this, "dtpDate");
    dtp->setDisplayFormat(QStringLiteral("dd-MMM-yyyy"));
    dtp->setDate(QDate::currentDate());
    Place(dtp, 240, 240, 1800, 330);
    Place(Make<QLineEdit>(this, "txtTest"), 240, 720, 1800, 330);
    int top = 1200;
    // The labels stack 360 apart: tops 1200, 1560, 1920, 2280.
    for (const char* n : {"lblOp", "lblRct", "lblIsu", "lblValue"}) {
        Place(Make<QLabel>(this, n), 240, top, 1800, 300);
        top += 360;
    }
    auto* ok = Make<QPushButton>(this, "cmdOk");
    ok->setText(QStringLiteral("&Ok"));
    ok->setDefault(true);
    Place(ok, 2400, 240, 1200, 400);
}

void frmTest::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // The test window only hides itself and shows the About box.
    QTimer::singleShot(0, this, [this] {
        // Inside an MDI area the sub-window frame is hidden; otherwise the widget itself is.
        if (auto* s = qobject_cast<QMdiSubWindow*>(parentWidget())) s->hide();
        else hide();
        kit::OpenWindow(QStringLiteral("frmAbout"));
    });
}

