#pragma once
class QWidget;
// Flips the per-index state (1 / 2) of indexes 1, 2, 5, 6, 26 and 27 and
// paints the form's label lblStts green (state 1) or red (state 2).
// Returns the new state, 0 for an index it ignores.
int ToggleStatusLabel(QWidget* form, int index);
