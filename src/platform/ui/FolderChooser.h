#pragma once
// The drive list and folder list of a window as one chooser: Drive1 offers
// the drives (the file system's root, the home folder and mounted media),
// Dir1 the folders of the chosen drive. The chosen folder is Dir1's current
// entry (the drive itself while none is chosen). Windows place the two
// lists where their designs put them; a test or a program chooses a folder
// with SetFolder.
#include <QObject>
#include <QString>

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

    QString Folder() const;
    // Moves both lists to the folder; false (nothing moved) when it is no folder.
    bool SetFolder(const QString& path);

signals:
    // The chosen folder changed (by the person or by SetFolder).
    void FolderChanged(const QString& path);

private:
    void driveChosen(const QString& drive);
    QFileSystemModel* dirs_ = nullptr;
    QString root_;
};

} // namespace kit
