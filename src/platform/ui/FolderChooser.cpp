#include "platform/ui/FolderChooser.h"

#include "platform/ui/Kit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QStorageInfo>
#include <QTreeView>

namespace kit {

namespace {

// The places a person keeps data, first: the home folder and the media
// mounted for the user; then the roots of the machine's file systems.
QStringList drives()
{
    QStringList out;
    auto add = [&](const QString& p) {
        const QString clean = QDir::cleanPath(p);
        if (!clean.isEmpty() && QFileInfo(clean).isDir() && !out.contains(clean)) out << clean;
    };
    add(QDir::homePath());
    for (const QStorageInfo& v : QStorageInfo::mountedVolumes()) {
        const QString root = v.rootPath();
        if (v.isValid() && v.isReady() &&
            (root.startsWith(QLatin1String("/media/")) || root.startsWith(QLatin1String("/mnt/")) ||
             root.startsWith(QLatin1String("/run/media/"))))
            add(root);
    }
    for (const QFileInfo& d : QDir::drives()) add(d.absoluteFilePath());
    return out;
}

// A folder whose own name, or a folder's on its way from root, is hidden.
bool hiddenBelow(const QString& path, const QString& root)
{
    const QString rest = path.mid(root.size());
    for (const QString& part : rest.split(QLatin1Char('/'), Qt::SkipEmptyParts))
        if (part.startsWith(QLatin1Char('.'))) return true;
    return false;
}

bool inside(const QString& path, const QString& root)
{
    if (root == QLatin1String("/")) return path.startsWith(QLatin1Char('/'));
    return path == root || path.startsWith(root + QLatin1Char('/'));
}

} // namespace

FolderChooser::FolderChooser(QWidget* parent) : QObject(parent)
{
    Drive1 = new QComboBox(parent);
    Name(Drive1, QStringLiteral("Drive1"));
    Dir1 = new QTreeView(parent);
    Name(Dir1, QStringLiteral("Dir1"));
    dirs_ = new QFileSystemModel(this);
    dirs_->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot);
    dirs_->setRootPath(QString());
    Dir1->setModel(dirs_);
    for (int c = 1; c < dirs_->columnCount(); ++c) Dir1->hideColumn(c);
    Dir1->header()->hide();
    Dir1->setSortingEnabled(true);
    Dir1->sortByColumn(0, Qt::AscendingOrder);
    chkHidden = new QCheckBox(QStringLiteral("Show &hidden folders"), parent);
    Name(chkHidden, QStringLiteral("chkHidden"));
    connect(chkHidden, &QCheckBox::toggled, this, [this](bool on) { ShowHidden(on); });
    Drive1->addItems(drives());
    connect(Drive1, &QComboBox::currentTextChanged, this, [this](const QString& d) { driveChosen(d); });
    connect(Dir1->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex&, const QModelIndex&) { emit FolderChanged(Folder()); });
    driveChosen(Drive1->currentText());
}

void FolderChooser::driveChosen(const QString& drive)
{
    // A drive that is not ready leaves the folder list as it was.
    const QFileInfo f(drive);
    if (!f.isDir() || !f.isReadable()) return;
    root_ = QDir::cleanPath(drive);
    Dir1->setRootIndex(dirs_->index(root_));
    Dir1->setCurrentIndex(QModelIndex());
    emit FolderChanged(Folder());
}

QString FolderChooser::Folder() const
{
    const QModelIndex i = Dir1->currentIndex();
    return i.isValid() ? dirs_->filePath(i) : root_;
}

void FolderChooser::ShowHidden(bool on)
{
    if (chkHidden->isChecked() != on) {
        chkHidden->setChecked(on);   // comes back here through its signal
        return;
    }
    const QString keep = Folder();
    QDir::Filters f = QDir::AllDirs | QDir::NoDotAndDotDot;
    if (on) f |= QDir::Hidden;
    dirs_->setFilter(f);
    // The model filters its loaded folders again only on its next sort,
    // which it puts off to the event loop: until then a hidden folder has no
    // index. Sorted now, the folder asked for can be made current at once.
    dirs_->sort(Dir1->header()->sortIndicatorSection(), Dir1->header()->sortIndicatorOrder());
    // A hidden folder chosen stays chosen only while hidden folders show.
    if (on || !hiddenBelow(keep, root_)) SetFolder(keep);
    else driveChosen(root_);
}

bool FolderChooser::SetFolder(const QString& path)
{
    const QFileInfo f(path);
    if (!f.isDir()) return false;
    const QString target = QDir::cleanPath(f.absoluteFilePath());
    // A hidden folder asked for is shown, with its fellows.
    if (!chkHidden->isChecked() && hiddenBelow(target, QString())) chkHidden->setChecked(true);
    // The drive that holds it: the longest that does.
    int best = -1;
    for (int i = 0; i < Drive1->count(); ++i)
        if (inside(target, Drive1->itemText(i)) && (best < 0 || Drive1->itemText(i).size() > Drive1->itemText(best).size())) best = i;
    if (best < 0) {
        Drive1->addItem(target);
        best = Drive1->count() - 1;
    }
    if (Drive1->currentIndex() != best) Drive1->setCurrentIndex(best);
    else driveChosen(Drive1->currentText());
    if (target != root_) {
        const QModelIndex i = dirs_->index(target);
        for (QModelIndex p = i.parent(); p.isValid(); p = p.parent()) Dir1->expand(p);
        Dir1->setCurrentIndex(i);
        Dir1->scrollTo(i);
    }
    return true;
}

} // namespace kit
