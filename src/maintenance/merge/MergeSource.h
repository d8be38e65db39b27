#pragma once
// The source of a merge: a company and one of its years in another data
// folder (a full set of the program's files). Its files are only read:
// never created, written or upgraded, and nothing is left beside them
// (OpenSourceFile).
#include "platform/db/Connection.h"

#include <QDate>
#include <QString>
#include <optional>

namespace merge {

// A file of the folder by its name in any letter case (files copied from
// another system keep their own); empty when there is none or the name is
// no plain file name (files::ExistingIn).
QString FileInFolder(const QString& folder, const QString& name);
// The folder's system database KVSYSDB.MDB; empty when there is none.
QString SystemDbIn(const QString& folder);
// Opens a file of a source folder, only to read it: nothing in the folder
// is written, not even a read mark in a -shm. A file with a -wal, -shm or
// -journal beside it is read from a private copy brought up to date (its
// committed rows in the -wal included); one larger than the room the
// temporary folder has for that copy is refused, the message naming it.
// Throws db::Error.
db::ConnPtr OpenSourceFile(const QString& path);

struct SourceYear {
    int oldId = 0;
    QDate from, to;
    QString dbName;
};

class Source {
public:
    // Opens the folder's system database and the company's masters file.
    // Throws db::Error (a file missing, unreadable or not closed properly).
    Source(const QString& folder, int newId, int oldId);

    const QString& folder() const { return folder_; }
    int newId() const { return newId_; }
    int oldId() const { return oldId_; }
    db::Connection& sys() { return *sys_; }
    db::Connection& mst() { return *mst_; }

    // What lblCompName shows: the company's name, two blanks, a line feed
    // and " (From <first day>  To <last day>)" of the chosen year.
    QString CompanyText();
    // The chosen year's OldMst row (company and year); none when missing.
    std::optional<SourceYear> Year();
    // The year's file, read only. Throws db::Error.
    db::ConnPtr OpenYear(const SourceYear& y);

private:
    QString folder_;
    int newId_ = 0, oldId_ = 0;
    db::ConnPtr sys_, mst_;
};

} // namespace merge
