#pragma once
// Enter moves the focus like Tab; a text box selects its whole text when
// it gets the focus. Windows call these from their key and focus handlers.
class QWidget;

// Enter (character code 13) moves the focus on from the active control,
// unless the control's tag is exactly "NOENTER". The key is not eaten.
void EnterToTab(QWidget* active, int keyAscii);
// The same for the key code of a key-down event, for date pickers only.
void DtpEnterToTab(QWidget* active, int keyCode);
// Selects the box's whole text.
void SelectAllText(QWidget* box);
