#pragma once
// Whole database files: the copies that backup, restore and year generation
// make, their check, whether another connection holds a file, and the swap
// of a set of files that a killed run never leaves half done.
//
// Copies go through SQLite's online backup: a copy holds one committed state
// of its source even while other connections write to it. A copy is written
// under a temporary name, checked (PRAGMA integrity_check) and only then
// renamed into place, so a failed or interrupted copy never replaces a file.
#include "platform/db/Connection.h"

#include <QString>
#include <QStringList>
#include <functional>

namespace db {

// The database files of a folder: *.mdb and *.sdb in any letter case, not
// those of its subfolders, ordered by name.
QStringList DataFileNames(const QString& folder);

// Copies the database at source into target (created or replaced as it
// stands, 0600, out of WAL mode; no check). A source outside the program
// folder (outside) is read without writing beside it: as it stands when
// no -wal or -shm file lies beside it, so that a backup on a medium that
// cannot be written reads. Throws db::Error saying why.
void BackupDatabase(const QString& source, const QString& target, bool outside = false);
// "ok" when PRAGMA integrity_check passes, else its first complaint (or why
// the file could not be read).
QString IntegrityCheck(const QString& path);
// BackupDatabase into target + ".tmp", the check, then the rename over
// target (whose stale -wal and -shm go first). Throws db::Error saying
// which step failed; target is untouched then and the temporary file gone.
void CopyDatabaseChecked(const QString& source, const QString& target, bool outside = false);

// Another connection holds the file open: another instance of the program,
// or a connection of this one. A missing file is held by nobody.
bool HeldOpen(const QString& path);

// Removes a database file together with its -wal, -shm and -journal files;
// false when one of them stays.
bool RemoveDatabaseFile(const QString& path);
// Moves a database file and its companion files; false when the file did not move.
bool MoveDatabaseFile(const QString& from, const QString& to);

// Puts the files of `staging` named in `names` in place in `folder`. The
// files they replace move aside first, and a journal in `folder` records
// the swap, so that a run killed in between is undone by RecoverFileSwap at
// the next start. Every name must be a plain data file name. check(path) then runs on each new file in place; when it
// throws, every file goes back as it was and the error passes on (db::Error
// for a failed move too). Nobody may hold the files meanwhile.
void SwapInFiles(const QString& folder, const QString& staging, const QStringList& names,
                 const std::function<void(const QString& path)>& check);
// Undoes a swap that a killed run left half done, or clears one that had
// finished; true when there was one, with what was done in *what. It
// touches only the files the journal names (plain data file names), the
// folder's aside folder and its own staging folder (RestoreStagingFolder);
// a journal holding anything else throws db::Error and nothing changes.
bool RecoverFileSwap(const QString& folder, QString* what = nullptr);
// Name of the swap journal in the folder (nothing else may use it).
QString SwapJournalName();
// The program's own staging folder in folder for the files a restore puts in place.
QString RestoreStagingFolder(const QString& folder);
// Tests: called after each file the swap puts in place.
void SetSwapStepHook(const std::function<void(const QString& name)>& hook);

} // namespace db
