#pragma once
// Switching an entry window between its states: every input control
// enabled, every input control cleared, or cleared and locked.
//
// The routines walk the window's controls in their order, by kind: text
// boxes (QLineEdit, QTextEdit, QPlainTextEdit), combo and list boxes
// (QComboBox, QListWidget), check boxes and option buttons (QCheckBox,
// QRadioButton), flex grids (QTableWidget), date pickers (QDateEdit),
// labels (QLabel), lines and shapes (bare QFrames). Containers (frames,
// group boxes, tab pages) are walked into.
class QWidget;

// Every control except lines and shapes is enabled.
void EnableControls(QWidget* form);
// Text boxes emptied, combo and list boxes without a selection, check
// boxes and option buttons cleared, every flex grid except "fgExt" cut to
// its heading row and one empty row, labels tagged "VAL" emptied. Date
// pickers and other controls stay as they are.
void ClearControls(QWidget* form);
// Text, combo, list, check and option controls cleared as above, then
// every control except labels, lines and shapes disabled.
void ClearLockControls(QWidget* form);
