/*
 * Flips a per-index state between 1 and 2 for six fixed indexes and paints the form's lblStts
 * label green for 1, red for 2; other indexes return 0.
 */
#include "shell/ToggleStatusLabel.h"

#include <QLabel>
#include <QWidget>
#include <map>

int ToggleStatusLabel(QWidget* form, int index)
{
    static std::map<int, int> state;
    switch (index) {
    case 1: case 2: case 5: case 6: case 26: case 27: break;
    default: return 0;
    }
    int& s = state[index];
    // A fresh index reads 0 from the map, so its first call gives 1.
    s = (s == 1) ? 2 : 1;
    if (form) {
        if (auto* lbl = form->findChild<QLabel*>(QStringLiteral("lblStts"))) {
            lbl->setAutoFillBackground(true);
            QPalette p = lbl->palette();
            p.setColor(QPalette::Window, s == 1 ? QColor(0, 255, 0) : QColor(255, 0, 0));
            lbl->setPalette(p);
        }
    }
    return s;
}
