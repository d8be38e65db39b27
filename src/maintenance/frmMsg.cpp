/*
 * Builds the "Please wait..." tool window: a bold caption, a label for the current file and a
 * progress bar without text. ShowWith creates one that deletes itself on close, centres it over
 * the active window and paints it before returning. Callers then report each file through Step and
 * close the window when they are done.
 */
#include "maintenance/frmMsg.h"

#include "maintenance/ui_MaintKit.h"
#include "platform/ui/WindowRegistry.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>

REGISTER_WINDOW(frmMsg);

using maintui::Make;

frmMsg::frmMsg(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmMsg"));
    setWindowTitle(QStringLiteral("Please wait..."));
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    kit::Place(this, 3000, 3000, 5400, 1500);
    setFixedSize(size());
    Label1 = Make<QLabel>(this, "Label1", 240, 180, 4900, 330);
    QFont f = Label1->font();
    f.setBold(true);
    Label1->setFont(f);
    Label1->setText(QStringLiteral("Please wait, now taking back up of data..."));
    lblFile = Make<QLabel>(this, "lblFile", 240, 600, 4900, 285);
    PrgBar = Make<QProgressBar>(this, "PrgBar", 240, 1000, 4900, 250);
    PrgBar->setTextVisible(false);
}

frmMsg* frmMsg::ShowWith(const QString& text)
{
    auto* m = new frmMsg;
    m->setAttribute(Qt::WA_DeleteOnClose);
    m->Label1->setText(text);
    if (QWidget* top = QApplication::activeWindow()) m->move(top->geometry().center() - m->rect().center());
    m->show();
    m->raise();
    // Events are processed once, without user input, so the window is drawn before the caller's
    // long blocking work begins.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    return m;
}

void frmMsg::Step(const QString& file, int value, int maximum)
{
    lblFile->setText(file);
    maintui::MoveBar(PrgBar, value, maximum);
}
