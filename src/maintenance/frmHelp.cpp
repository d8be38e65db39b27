/*
 * Builds the fixed help window for Generate Year: an information icon beside a word-wrapped label
 * holding the help lines joined with newlines, and an Ok button that closes the window. The window
 * registers itself with the window registry, and Ok closes the enclosing MDI sub-window when there
 * is one, otherwise just this widget.
 */
#include "maintenance/frmHelp.h"

#include "maintenance/ui_MaintKit.h"
#include "platform/ui/WindowRegistry.h"

#include <QApplication>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QStyle>

REGISTER_WINDOW(frmHelp);

using maintui::Make;

frmHelp::frmHelp(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmHelp"));
    setWindowTitle(QStringLiteral("Help of Generate Year"));
    kit::Place(this, 1200, 600, 9000, 5700);
    kit::SetFixedBorder(this);
    auto* picture = Make<QLabel>(this, "Image1", 120, 120, 900, 900);
    // The picture is the current style's standard information icon, not an image file, with its
    // pixel size taken from kit::Tw(720).
    picture->setPixmap(QApplication::style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(kit::Tw(720)));
    const char* lines[] = {
        " Thid Module Generates either Next or Previous financial year.",
        " 1.Can generate Next Financial Year.",
        " 2.Can generate Previuos Financial Year.",
        " 3.You can carry current year Closing Balance as Opening balance of next year.",
        " 4.You can carry current year Closing Stock as Opening Stock of next year.",
        "",
        "'Generate Next Financial Year' option will generate next financial year.",
        "'Generate Previous Financial Year' option will generate previous financial year.",
        "If overwrite existing option is not checked and year is already generated then message of 'Year already generated' will "
        "be displayed.",
        "otherwise selected option year will be generated.",
        "if Overwrite existing is checked and year is already generated then existing data for new year will be lost if exist.",
        "",
        "Carry Balances/Stock is enabled only for 'Generate Next Financial Year' option",
        "Carry Account Balances: Closing account balance of current year is carried as opening account balance of next financial "
        "year.",
        "Carry Product Stock : Closing product stock of current year is carried as opening product stock of next financial year.",
    };
    QStringList text;
    // Each line is read as Latin-1; the empty entries become the blank lines between paragraphs
    // once the list is joined with newlines.
    for (const char* l : lines) text << QString::fromLatin1(l);
    lbl1 = Make<QLabel>(this, "lbl1", 1150, 120, 7700, 4800);
    // Word wrap lets the longer lines break inside the label's fixed width instead of running past
    // it.
    lbl1->setWordWrap(true);
    lbl1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lbl1->setText(text.join(QLatin1Char('\n')));
    CmdOk = Make<QPushButton>(this, "CmdOk", 7700, 5100, 1150, 400);
    CmdOk->setText(QStringLiteral("&Ok"));
    // As the default button, Ok also answers the Enter key.
    CmdOk->setDefault(true);
    connect(CmdOk, &QPushButton::clicked, this, [this] {
        // Inside an MDI area the parent is the QMdiSubWindow frame, and closing only this widget
        // would leave an empty frame behind, so the frame is closed instead.
        if (auto* s = qobject_cast<QMdiSubWindow*>(parentWidget())) s->close();
        else close();
    });
    kit::InstallFormKeys(this);
}
