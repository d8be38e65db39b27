#pragma once
// Backup and restore of the program's data files (every *.mdb and *.sdb of
// the program folder, in any letter case).
//
// A backup copies each file by SQLite's online backup (a consistent state
// even while other connections write) and checks the copy; the whole set
// is then put in place in the chosen folder (see BackupData).
//
// A restore is refused while another instance of the program holds a file.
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
// copied into a staging folder there, checked, listed (BackupListName, with
// each file's size and SHA-256) and only then put in place of the earlier
// backup's, the list last: a failed backup leaves the earlier one whole.
Report BackupData(const QString& folder, const Progress& progress = {});
// The list a backup writes last into its folder.
QString BackupListName();

// "AutoBack-dd-MMM-yyyy-HHmmss".
QString AutoBackupName(const QDateTime& when);

// Restore from folder: only the files its list names, and only when they
// are the files listed (a folder without a list is restored when the user
// says so). Every name is checked first (the folder's file names and the
// year files its KVSYSDB.MDB lists), and the files take the program's own
// spelling of their names. The folder is read without writing to it. On
// Done the working context's
// connections are closed except the system and document-definition
// databases: the caller logs out and asks for the company. Otherwise the
// company and year open before are open again.
Report RestoreData(const QString& folder, const Progress& progress = {});

// At start-up, before any data file is opened: a restore that a killed run
// left half done is undone (the message says so).
void RecoverInterruptedRestore(const QString& programFolder);

} // namespace backup
