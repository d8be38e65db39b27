#pragma once
// Backup and restore of the program's data files (every *.mdb and *.sdb of
// the program folder, in any letter case).
//
// A backup copies each file by SQLite's online backup and checks the copy,
// every file held under a write lock, taken in the program's one lock order
// (year files, then masters, then the rest), from before the first copy to
// after the last: the copies are the books of one moment. Another
// instance's save meanwhile waits its busy time and is refused with its
// lock message. The whole set is then put in place in the chosen folder
// (see BackupData).
//
// A restore is refused while another instance of the program holds a file;
// from its automatic backup until its last check before the swap it holds
// the present files as a backup does, so a save of an instance started
// meanwhile waits and is refused, never lost.
// It first copies every current file into a new "AutoBack-" folder named by
// the date and time (which undoes the restore), then copies the chosen
// folder's files under temporary names and checks each; the current files
// stay untouched until every restored one passes. Only then are this
// program's connections closed and the files swapped (the old ones back if
// a new one fails to open). A restore killed during the swap is undone at
// the next start. Afterwards nobody is logged in and no company is open.
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>

namespace backup {

// What a long copy tells its window: the file being copied and how far.
using Progress = std::function<void(const QString& file, int value, int maximum)>;

enum class Restored { Done, Refused, Failed };

// How a backup or restore ended and the message that says so (shown by
// the window once its "Please wait" window is gone).
struct Report {
    Restored status = Restored::Done;
    QString text;
    int style = 0;
    QString title;
    bool done() const { return status == Restored::Done; }
    void Show() const;
};

// Backup into folder: Done when every file was copied. The files are
// copied into a staging folder there (".backup-new"), checked, listed
// (BackupListName, with each file's size and SHA-256) and only then put in
// place of the earlier backup's, whose files wait in ".backup-old" until
// the list comes last: a failed backup leaves the earlier one whole. A
// backup killed while it put its files in place is mended by the next
// backup or restore of the folder, before anything else: the earlier
// backup is put back whole (or, when the new list was in place, the new
// one is kept). The work folders are made fresh, this user's own; links of
// their names are removed as links, never followed. Refused, nothing
// copied, when another instance keeps a lock on a file past the busy time.
Report BackupData(const QString& folder, const Progress& progress = {});
// The list a backup writes last into its folder.
QString BackupListName();

// "AutoBack-dd-MMM-yyyy-HHmmss".
QString AutoBackupName(const QDateTime& when);

// Restore from folder: only the files its list names, and only when they
// are the files listed (a folder without a list is restored when the user
// says so; a list that names no file restores nothing and says so). Every
// name is checked first (the folder's file names and the year files its
// KVSYSDB.MDB lists, none of which may be one of the program's own files),
// and the files take the program's own spelling of their names. Only
// regular files are read (the list one of a list's size): a link, a pipe
// or a device is refused. The folder is read without writing to it, except
// that a backup into it that stopped half way is mended first (the
// message says so). On
// Done the working context's
// connections are closed except the system and document-definition
// databases: the caller logs out and asks for the company. Otherwise the
// company and year open before are open again.
Report RestoreData(const QString& folder, const Progress& progress = {});

// Tests: called after each file a backup puts in place in its folder.
void SetPlaceStepHook(const std::function<void(const QString& name)>& hook);
// Tests: called after each file a backup or restore has copied.
void SetCopyStepHook(const std::function<void(const QString& name)>& hook);

// At start-up, before any data file is opened: a restore that a killed run
// left half done is undone (the message says so).
void RecoverInterruptedRestore(const QString& programFolder);

} // namespace backup
