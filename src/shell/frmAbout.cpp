/*
 * The About window: a fixed-size frame showing the program caption, a short description, and an Ok
 * button that closes the window through the shell.
 */
#include "shell/frmAbout.h"

#include "platform/ui/WindowRegistry.h"
#include "shell/MDIQel2.h"
#include "shell/ShellUi.h"

#include <QLabel>
#include <QPushButton>

using shellui::Make;
using shellui::Place;

REGISTER_WINDOW(frmAbout);

frmAbout::frmAbout(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmAbout"));
    // A frame with only a close button; positions and sizes here and in Place are in the shell's
    // units, which Px turns into pixels.
    new shellui::MdiFrame(this, 1200, 1000, shellui::MdiFrame::CloseOnly);
    setWindowTitle(QStringLiteral("About"));
    setFixedSize(shellui::Px(9060), shellui::Px(7095));
    move(shellui::Px(1200), shellui::Px(1000));
    auto* title = Make<QLabel>(this, "lblTitle");
    title->setText(QString::fromLatin1(kMainCaption));
    QFont f = title->font();
    // The title font is six points larger than the label's default size, and bold.
    f.setPointSize(f.pointSize() + 6);
    f.setBold(true);
    title->setFont(f);
    Place(title, 600, 600, 7800, 600);
    auto* body = Make<QLabel>(this, "lblDescription");
    body->setWordWrap(true);
    body->setText(QStringLiteral("Accounting, billing and excise for small firms: vouchers, invoices, books, "
                                 "registers, final accounts and excise returns."));
    Place(body, 600, 1500, 7800, 1500);
    auto* ok = Make<QPushButton>(this, "cmdOk");
    ok->setText(QStringLiteral("&Ok"));
    ok->setDefault(true);
    Place(ok, 7300, 6000, 1300, 450);
    connect(ok, &QPushButton::clicked, this, [this] { shellui::CloseWindow(this); });
}

