#pragma once
// What a person sees of a window's texts: captions and headings cut short,
// controls lying over each other, list cells that do not show whole.
#include <QStringList>

class QTreeWidget;
class QWidget;

// The captions of window (labels, options, check boxes) wider than their
// controls, the list and grid headings wider than their columns, and the
// controls lying over a neighbour (a caption by the place its text takes),
// and captions and headings that show a doubled "&" as it is; each as a
// line that names it.
QStringList CutTexts(QWidget* window);
// The cells of a list whose text (in its own font) is wider than its column.
QStringList CutCells(const QTreeWidget* list);
