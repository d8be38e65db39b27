/*
 * Builds an empty borderless child window set in a frameless MdiFrame, 2500 from the left. Its
 * whole background is filled with one fixed colour, and it has no controls.
 */
#include "shell/frmWallPaper.h"

#include "platform/ui/WindowRegistry.h"
#include "shell/ShellUi.h"

REGISTER_WINDOW(frmWallPaper);

frmWallPaper::frmWallPaper(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmWallPaper"));
    new shellui::MdiFrame(this, 2500, 0, shellui::MdiFrame::Frameless);
    setWindowTitle(QStringLiteral("Form1"));
    setWindowFlags(Qt::FramelessWindowHint);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0xFF, 0xC0, 0xFF));
    setPalette(pal);
    setGeometry(shellui::Px(2500), 0, shellui::Px(9400), shellui::Px(7260));
}
