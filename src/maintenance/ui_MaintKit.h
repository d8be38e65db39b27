#pragma once
// What the year-end and data windows share: placing named controls, and a
// progress bar that a long step moves (repainted now and then, the
// person's input held back meanwhile).
#include "maintenance/YearEnd.h"
#include "platform/ui/Kit.h"

#include <QString>
#include <QWidget>

class QProgressBar;

namespace maintui {

template <class W> W* Make(QWidget* parent, const char* name, int left, int top, int width, int height, int index = -1)
{
    auto* w = new W(parent);
    kit::Name(w, QString::fromLatin1(name), index);
    kit::Place(w, left, top, width, height);
    return w;
}

// Shows the bar with the step's maximum, moves it and hides it at the end.
yearend::Progress BarProgress(QProgressBar* bar);
// Sets the bar to value of maximum (showing it).
void MoveBar(QProgressBar* bar, int value, int maximum);
// Paints what changed; clicks and keys wait until the work is done.
void Repaint();

} // namespace maintui

namespace kit { class FolderChooser; }
class QLabel;
class QPushButton;
class QTreeView;

namespace maintui {

// The layout frmBackUp and frmRestore share: the label over the drive and
// folder lists, the action button and "&Cancel".
class FolderWindow : public QWidget {
    Q_OBJECT
public:
    QLabel* Label1 = nullptr;
    QComboBox* Drive1 = nullptr;
    QLabel* lblFolder = nullptr;   // the folder chosen, in full
    QTreeView* Dir1 = nullptr;
    QPushButton* cmdBackUp = nullptr;
    QPushButton* cmdCancel = nullptr;
    kit::FolderChooser* Folders = nullptr;
    // The chosen folder (Dir1's current entry).
    QString Folder() const;

protected:
    FolderWindow(const char* name, const char* caption, const char* label, const char* action);
    virtual void act() = 0;
};

} // namespace maintui
