#pragma once
// The drive list and folder list of a window as one chooser: Drive1 offers
// the places a person keeps data (the home folder, first and chosen at the
// start, and mounted media) and then the file system's root, Dir1 the
// folders of the chosen drive. Hidden folders (the program's own data
// folder among them) show while chkHidden ("Show hidden folders") is
// ticked. The chosen folder is Dir1's current entry (the drive itself
// while none is chosen). Windows place the lists and the check box where
// their designs put them; a test or a program chooses a folder with
// SetFolder (a hidden one ticks chkHidden).
#include <QObject>
#include <QString>

class QCheckBox;
class QComboBox;
class QFileSystemModel;
class QTreeView;
class QWidget;

namespace kit {

class FolderChooser : public QObject {
    Q_OBJECT
public:
    // Makes Drive1 and Dir1 as children of parent.
    explicit FolderChooser(QWidget* parent);

    QComboBox* Drive1 = nullptr;
    QTreeView* Dir1 = nullptr;
    QCheckBox* chkHidden = nullptr;

    QString Folder() const;
    // Moves both lists to the folder; false (nothing moved) when it is no folder.
    bool SetFolder(const QString& path);
    // Shows or hides the hidden folders (ticks chkHidden).
    void ShowHidden(bool on);

signals:
    // The chosen folder changed (by the person or by SetFolder).
    void FolderChanged(const QString& path);

private:
    void driveChosen(const QString& drive);
    QFileSystemModel* dirs_ = nullptr;
    QString root_;
};

} // namespace kit
