#pragma once
// The list of a combo box drops down when the combo gets the focus (the F4
// key of the original). It opens once the focus change is complete, so that
// the validation of the box the focus came from runs first; a refused move
// leaves the list closed.
#include <QComboBox>
#include <QPointer>
#include <QTimer>

inline void DropDownOnFocus(QComboBox* combo)
{
    QPointer<QComboBox> c = combo;
    QTimer::singleShot(0, combo, [c] {
        if (c && c->hasFocus() && c->isEnabled() && c->isVisible() && c->count() > 0) c->showPopup();
    });
}
