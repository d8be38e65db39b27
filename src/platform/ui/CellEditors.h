#pragma once
// The editors a grid window lays over its cells (a text box, a combo, a
// date picker), opened by a key typed on the grid.
#include <QList>
#include <QRect>
#include <QString>

class QComboBox;
class QLineEdit;
class QWidget;

namespace kit {

// Opens the text box over cell as the key typed on the grid asks: Space
// edits the cell's text, all selected; BackSpace the text less its last
// character; another key starts the text with that key, except that an
// amount cell starts empty on anything but ".", "/" and the digits.
void OpenTextEditor(QLineEdit* box, const QRect& cell, int key, const QString& cellText, const QString& typed, bool amount);

// Opens an editable list box over cell, on the item whose data is
// currentData (when there is one), its text as the key typed asks (Space:
// the cell's text; BackSpace: the text less its last character; another
// key: that key), the cursor at the end. A pick-only list (not editable)
// opens on its item alone.
void OpenListEditor(QComboBox* box, const QRect& cell, int key, const QString& cellText, const QString& typed, long long currentData);

// Lays an editor over cell, at least as high as the editor wants.
void PlaceOverCell(QWidget* editor, const QRect& cell);

// An editor of form that loses the focus to another control of form (not
// to a message box over it, nor to its own list) just hides.
void HideEditorsOnLeave(QWidget* form, const QList<QWidget*>& editors);

} // namespace kit
