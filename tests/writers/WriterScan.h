#pragma once
// The scan behind the writers' table: every way a source file under a root
// (src/, or a copy of it) writes a company file.
//
// A file writes when its code, its comments taken out, does one of these:
//  - opens a write transaction (db::Transaction, BeginTrans, BEGIN ...);
//  - carries SQL that writes: INSERT (OR ...) INTO, REPLACE INTO, UPDATE ...
//    SET, DELETE FROM, CREATE / DROP / ALTER, ATTACH, VACUUM, the pragmas
//    that change a file; in one string or in pieces joined by the compiler
//    or by +, the table written or a run-time name (%1, an expression);
//  - calls a helper that writes for its caller (kHelpers in WriterScan.cpp:
//    the trade row writers, the key high-water mark, the report runs' work
//    rows, merge's row writers, the whole-file copies and swaps);
//  - copies, renames or removes a database file.
// Each write names the table it writes: its name, kRunTimeTable when the
// name is made at run time, kWholeFile for a whole file, none for a
// transaction opened.
#include <QString>
#include <QStringList>
#include <set>
#include <vector>

namespace writerscan {

inline const QString kRunTimeTable = QStringLiteral("*");
inline const QString kWholeFile = QStringLiteral("(file)");

struct Write {
    QString how;     // "INSERT", "trade::AddRow", "db::Transaction", ...
    QString table;   // see above; empty for a transaction opened
    int line = 0;
};

// The writes of one source text (C++).
std::vector<Write> Writes(const QString& source);

struct WritingFile {
    QString file;    // relative to the root, "books/LedgerBuild.cpp"
    std::vector<Write> writes;
};
// Every .cpp and .h file under root that writes, sorted by name.
std::vector<WritingFile> WritingSources(const QString& root);

// A file that writes only outside the company's files, or only as a part of
// a writer whose row names its own file: the tables it may write (space
// separated, kRunTimeTable and kWholeFile included where it writes them;
// empty when it only opens a transaction) and why.
struct Exempt {
    const char* file;
    const char* tables;
    const char* why;
};

// What the writers' table misses under root: a file that writes and is
// neither named by a row (named) nor exempt; an exempt file writing a table
// its exemption does not name; an exemption for a file that is not there,
// no longer writes, or names a table the file no longer writes. One text a
// fault, naming the file.
QStringList Faults(const QString& root, const std::set<QString>& named, const std::vector<Exempt>& exempt);

} // namespace writerscan
