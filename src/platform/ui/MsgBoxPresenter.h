#pragma once
// The real message box and input box: installed at start-up so that MsgBox
// and InputBox show Qt dialogs (a test's script of answers still wins).

#include <QString>

// Installs the presenters of MsgBox and InputBox.
void InstallMessageBoxPresenter();

namespace kit {
// The text of a message as the dialog shows it: the original's CR and CrLf become line breaks.
QString MessageLines(const QString& text);
} // namespace kit
