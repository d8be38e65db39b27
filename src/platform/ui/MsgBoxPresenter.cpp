/*
 * Puts Qt dialogs behind the MsgBox and InputBox calls by registering two presenter functions with
 * the message module. A message box is built from the style word: its low bits choose the buttons,
 * other bits the icon, and DefaultAnswer picks the default button. Each button is kept beside the
 * answer code it stands for, so the clicked button maps straight back to that answer. The input
 * presenter returns the typed text, or no value when the dialog is not accepted.
 */
#include "platform/ui/MsgBoxPresenter.h"

#include "platform/msg/MsgBox.h"
#include "platform/ui/Kit.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QSpacerItem>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>
#include <vector>

namespace kit {

// CrLf must be replaced before a lone CR, or each CrLf would become two line breaks; for example
// "a\r\nb\rc" becomes "a\nb\nc".
QString MessageLines(const QString& text)
{
    QString t = text;
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return t;
}

namespace {

struct ButtonSpec {
    QMessageBox::StandardButton button;
    int answer;
};

std::vector<ButtonSpec> buttonsOf(int style)
{
    // Any value of these bits not listed falls back to a single OK button.
    switch (style & 0x0f) {
    case vb::OKCancel: return {{QMessageBox::Ok, vb::OK}, {QMessageBox::Cancel, vb::Cancel}};
    case vb::AbortRetryIgnore: return {{QMessageBox::Abort, vb::Abort}, {QMessageBox::Retry, vb::Retry}, {QMessageBox::Ignore, vb::Ignore}};
    case vb::YesNoCancel: return {{QMessageBox::Yes, vb::Yes}, {QMessageBox::No, vb::No}, {QMessageBox::Cancel, vb::Cancel}};
    case vb::YesNo: return {{QMessageBox::Yes, vb::Yes}, {QMessageBox::No, vb::No}};
    case vb::RetryCancel: return {{QMessageBox::Retry, vb::Retry}, {QMessageBox::Cancel, vb::Cancel}};
    default: return {{QMessageBox::Ok, vb::OK}};
    }
}

QMessageBox::Icon iconOf(int style)
{
    switch (style & 0x70) {
    case vb::Critical: return QMessageBox::Critical;
    case vb::Question: return QMessageBox::Question;
    case vb::Exclamation: return QMessageBox::Warning;
    case vb::Information: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
    }
}

// A message box is at least as wide as its title, which the window
// manager would otherwise cut short ("Confirmation ...").
void fitTitle(QMessageBox& box)
{
    QFont f = box.font();
    f.setBold(true);
    // The title bar also holds the window's icon and its buttons.
    const int wanted = QFontMetrics(f).horizontalAdvance(box.windowTitle()) + 160;
    // A spacer spanning every column in a new last row forces the box's minimum width; a layout
    // that is not a grid is left unchanged.
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout()))
        grid->addItem(new QSpacerItem(wanted, 0, QSizePolicy::Minimum, QSizePolicy::Fixed), grid->rowCount(), 0, 1,
                      std::max(1, grid->columnCount()));
}

int present(const QString& text, int style, const QString& title)
{
    // With no active window the box has no parent and shows as a top-level window.
    QMessageBox box(QApplication::activeWindow());
    box.setObjectName(QStringLiteral("MsgBox"));
    // Plain text shows any markup-like characters in the message literally.
    box.setTextFormat(Qt::PlainText);
    box.setIcon(iconOf(style));
    box.setWindowTitle(title.isEmpty() ? QCoreApplication::applicationName() : title);
    box.setText(MessageLines(text));
    const auto specs = buttonsOf(style);
    std::vector<QAbstractButton*> made;
    // made[i] always belongs to specs[i], which the default, Escape and answer lookups below rely
    // on.
    for (const auto& s : specs) made.push_back(box.addButton(s.button));
    const int def = DefaultAnswer(style);
    // When no button carries the default answer, no default button is set here.
    for (size_t i = 0; i < specs.size(); ++i)
        if (specs[i].answer == def) box.setDefaultButton(static_cast<QPushButton*>(made[i]));
    // Escape answers Cancel where there is one, OK on a lone OK button.
    for (size_t i = 0; i < specs.size(); ++i)
        if (specs[i].answer == vb::Cancel || specs.size() == 1) box.setEscapeButton(made[i]);
    fitTitle(box);
    RefuseTypedAhead(&box);
    box.exec();
    QAbstractButton* clicked = box.clickedButton();
    for (size_t i = 0; i < specs.size(); ++i)
        if (made[i] == clicked) return specs[i].answer;
    // Closed without a button (no Cancel to answer): the default answer.
    return def;
}

std::optional<QString> presentInput(const QString& prompt, const QString& title, const QString& def)
{
    QInputDialog dlg(QApplication::activeWindow());
    dlg.setObjectName(QStringLiteral("InputBox"));
    dlg.setWindowTitle(title.isEmpty() ? QCoreApplication::applicationName() : title);
    dlg.setLabelText(MessageLines(prompt));
    dlg.setTextValue(def);
    RefuseTypedAhead(&dlg);
    // Cancel or closing the dialog gives no value; an accepted empty box gives an empty string.
    if (dlg.exec() != QDialog::Accepted) return std::nullopt;
    return dlg.textValue();
}

} // namespace
} // namespace kit

void InstallMessageBoxPresenter()
{
    msgbox::SetPresenter(&kit::present);
    msgbox::SetInputPresenter(&kit::presentInput);
}
