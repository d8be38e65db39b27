#pragma once
// Two rules for every file the program touches, kept in one place.
//
// Names read from a file (a year's file name in OldMst, the names of a
// backup folder's files, another company's names in a merge) become a path
// only after NameRefusal passes: a plain file name, no folder separator,
// not "." or "..", no control character or line break.
//
// A year's file name (OldMst.DbName) is a plain data file name that is not
// the name of one of the program's own files (YearNameRefusal).
//
// Every file and folder the program makes is its owner's alone: files 0600
// and folders 0700, whatever the umask. Files written whole go through
// OpenOwnFile / CommitOwnFile (an OwnFile, whose temporary file has those
// rights from the start); folders through MakeOwnFolder.
//
// Nothing is written, made or cleared through a symbolic link: a file is
// never written through a link at its name (an OwnFile writes a file of
// its own making and renames it over the name; OpenOwnFile also refuses a
// link standing there when the write starts), a work folder
// is made fresh (MakeFreshFolder: a link of its name is removed as a link)
// and cleared without following a link inside it (RemoveTree). What is read
// from outside the program folder (a backup, another company's folder) is
// a regular file, never a link, a pipe or a device, opened without waiting
// (RegularFileRefusal, OpenRegularFile, ReadRegularFile).
#include "platform/files/OwnFile.h"

#include <QFileDevice>
#include <QString>

class QFile;

namespace files {

// ---------------------------------------------------------------- names

// Why name is not a plain file name, "" when it is.
QString NameRefusal(const QString& name);
inline bool IsPlainName(const QString& name) { return NameRefusal(name).isEmpty(); }
// A plain name of a database file of ours: ending in ".mdb" or ".sdb" in
// any letter case.
QString DataNameRefusal(const QString& name);
inline bool IsDataName(const QString& name) { return DataNameRefusal(name).isEmpty(); }
// A data file name that a year's file may have: not the name of one of
// the program's own files (ProgramFileName), whose file a year would
// replace when it is generated or restored.
QString YearNameRefusal(const QString& name);
inline bool IsYearName(const QString& name) { return YearNameRefusal(name).isEmpty(); }
// The name, in any letter case, is one of the program's own files: the
// system, document definition, settings and work databases, the empty year
// file, or a company's masters, settings, users or print format file
// (M, X, S or F and a number, ".sdb").
bool ProgramFileName(const QString& name);
// The name as a message may show it: control characters as "\xNN" or
// "\uNNNN", so that a crafted name cannot add lines to a message.
QString Shown(const QString& name);
// "The file name "<shown>" <where> is refused: <why>" where is e.g.
// "listed in KVSYSDB.MDB" (may be empty).
QString RefusedText(const QString& name, const QString& where, const QString& why);

// folder + "/" + name when name passes NameRefusal; else "" with *error
// set to RefusedText(name, where, why).
QString PathIn(const QString& folder, const QString& name, const QString& where = QString(), QString* error = nullptr);
// The same for a data file name (DataNameRefusal).
QString DataPathIn(const QString& folder, const QString& name, const QString& where = QString(), QString* error = nullptr);
// The existing file of that name in folder: the exact name, else the one
// whose name differs only in letter case; "" when the name is refused or
// no such file is there.
QString ExistingIn(const QString& folder, const QString& name);

// ---------------------------------------------------------------- rights

QFileDevice::Permissions OwnerFile();     // 0600
QFileDevice::Permissions OwnerFolder();   // 0700

// Gives an existing file 0600, a folder 0700 (a symbolic link is left as
// it is); false when the rights cannot be set.
bool SetOwnerOnly(const QString& path);
// Makes the folder and every missing folder above it, each new one 0700;
// an existing folder keeps its rights. False with *error set when a
// folder cannot be made.
bool MakeOwnFolder(const QString& path, QString* error = nullptr);
// Makes an empty file 0600 at path when nothing is there (a database file
// that SQLite then fills keeps those rights, and so do its -wal and -shm
// files). True when a file is there afterwards.
bool CreateOwnFile(const QString& path);

// Opens file (an OwnFile named with its target) for writing: its folder is
// made, and what is written goes into a temporary file that has 0600 from
// the start and is renamed over the name (a link standing there when the
// write starts is refused; one made later is replaced, never written
// through). False with *error set when it cannot.
bool OpenOwnFile(OwnFile& file, QString* error = nullptr);
// Puts the whole file in place; the file there has 0600.
bool CommitOwnFile(OwnFile& file, QString* error = nullptr);
// Opens a plain file for writing (truncated, or appended with
// QIODevice::Append) with 0600; for logs that grow line by line.
bool OpenOwnLog(QFile& file, QString* error = nullptr, bool append = false);
// Copies a file to target (replaced whole); the copy has 0600.
bool CopyOwnFile(const QString& source, const QString& target, QString* error = nullptr);

// ---------------------------------------------------------------- links

// path itself (not what it points to) is a symbolic link.
bool IsLink(const QString& path);
// Something (a file, a folder, a link, even one that leads nowhere) stands at path.
bool Exists(const QString& path);
// path is a folder, not a link to one, and it belongs to this user.
bool IsOwnFolder(const QString& path);
// Removes what stands at path without following a link: a link or a file
// is removed itself, a folder with everything in it (links inside removed
// as links). True when nothing stands there afterwards; else false with
// *error set.
bool RemoveTree(const QString& path, QString* error = nullptr);
// A new, empty folder of this user's own (0700) at path, its parent there:
// what stood at path (a link of its name too) is removed first with
// RemoveTree. False with *error set when the folder there afterwards is
// not a real folder owned by the user.
bool MakeFreshFolder(const QString& path, QString* error = nullptr);

// ---------------------------------------------------------------- one run at a time

// An exclusive lock on a lock file of its own (made 0600 when missing),
// held for the object's life, across the program's instances: the system
// drops it when the object goes or the process ends, however it ends. It
// is never taken through a link: a link standing at the name is removed
// as a link, and a name that is no regular file is refused. A second
// RunLock on the same file, in this process or another, is not held and
// says busy().
class RunLock {
public:
    explicit RunLock(const QString& path);
    ~RunLock();
    RunLock(const RunLock&) = delete;
    RunLock& operator=(const RunLock&) = delete;
    bool held() const { return fd_ >= 0; }
    // Another run holds it (else the lock file could not be made or opened).
    bool busy() const { return busy_; }

private:
    int fd_ = -1;
    bool busy_ = false;
};

// ---------------------------------------------------------------- reading from outside

// Why path is not a regular file to read: a link, a named pipe, a device,
// a folder, or larger than maxSize bytes (a negative maxSize sets no
// bound); "" when it is one. Nothing is opened: a pipe is never waited on.
QString RegularFileRefusal(const QString& path, qint64 maxSize = -1);
// Opens a regular file for reading (file names the path): never through a
// link, never waiting on a pipe or device. False with *error set.
bool OpenRegularFile(QFile& file, QString* error = nullptr, qint64 maxSize = -1);
// The whole text of a regular file of at most maxSize bytes. False with
// *error set ("<name> cannot be read: <why>").
bool ReadRegularFile(const QString& path, qint64 maxSize, QByteArray* out, QString* error = nullptr);

} // namespace files
