#pragma once
// One SQLite database file behind a small connection object.
//
// Outside values always travel as bound parameters ("?" placeholders).
// Errors surface as db::Error carrying SQLite's code and message.
// Transactions nest: the outermost level is a real transaction (BEGIN
// IMMEDIATE, so keys read inside it are safe against other writers), inner
// levels are savepoints. A level marked failed (by a query helper that
// trapped an error inside it) cannot be committed: CommitTrans rolls it back
// and throws, so a save never lands half a document. Once SQLite has ended
// the transaction by itself (a full disk, an I/O error), no level may begin,
// run a statement or commit until the outermost level is ended.
//
// The layer's rule: no write transaction stays open while a person answers
// a window. Ask first, then open the transaction and write. The window kit
// calls CheckNoWriteTransaction when a modal window opens; in a debug build
// a transaction still open on that thread is reported.
#include "platform/db/Value.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace db {

class Error : public std::runtime_error {
public:
    Error(int code, const QString& message, const QString& sql = {});
    int code() const { return code_; }              // SQLite's (extended) result code; 0 for our own errors
    QString message() const { return message_; }    // SQLite's text
    QString sql() const { return sql_; }
    // Another connection (another instance of the program) holds the lock:
    // the one test that tells a lock conflict from every other error.
    bool isBusy() const;
private:
    int code_;
    QString message_;
    QString sql_;
};

class Connection;
namespace detail { struct StmtCache; }

// Forward-only result of a query. Fields are found by name, ignoring case
// (the files spell NewId and NewID alike).
class Recordset {
public:
    Recordset() = default;
    Recordset(Recordset&&) noexcept;
    Recordset& operator=(Recordset&&) noexcept;
    Recordset(const Recordset&) = delete;
    Recordset& operator=(const Recordset&) = delete;
    ~Recordset();

    bool eof() const { return eof_; }
    void MoveNext();
    // Convenience loop form: while (rs.next()) { ... } reads each row once.
    bool next();

    int FieldCount() const { return names_ ? static_cast<int>(names_->size()) : 0; }
    QString FieldName(int i) const { return names_->at(i); }
    int FieldIndex(const QString& name) const;   // -1 when absent
    Value Field(int i) const;
    Value Field(const QString& name) const;      // throws db::Error for an unknown field
    Value operator[](const QString& name) const { return Field(name); }
    Value operator[](const char* name) const { return Field(name); }
    Value Field(const char* name) const;          // a name written in the code: found without a copy
    int FieldIndex(QLatin1StringView name) const;
    Value operator[](int i) const { return Field(i); }
    void Close();
    // The statement on the current row (null at eof), for a loop over many
    // rows that reads its columns by index with sqlite3_column_* instead of
    // making a Value of each. Valid until the next step or Close.
    sqlite3_stmt* Statement() const { return eof_ ? nullptr : st_; }

private:
    friend class Connection;
    Recordset(Connection* cn, sqlite3_stmt* st, const QString& sql);
    void step();

    Connection* cn_ = nullptr;
    sqlite3_stmt* st_ = nullptr;
    QString sql_;
    std::shared_ptr<const std::vector<QString>> names_;
    std::shared_ptr<detail::StmtCache> cache_;   // where the statement goes back when closed
    bool eof_ = true;
    bool started_ = false;   // for next(): the first call stays on the first row
};

enum class OpenMode {
    ReadWrite,   // created when missing, WAL journal
    // Another data folder's file, only read: never created or written, and
    // nothing left beside it. A file nobody holds open (no -wal or -shm
    // beside it: its last connection checkpointed it) is read as it stands,
    // taking no lock files; a file another connection holds is read through
    // that connection's -wal and -shm. A -wal without its -shm (a writer that
    // was killed) is refused: reading it would make the -shm.
    ReadOnly,
};

class Connection {
public:
    // Opens the file at path (ReadWrite: creating it when missing).
    explicit Connection(const QString& path, OpenMode mode = OpenMode::ReadWrite);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    const QString& path() const { return path_; }
    sqlite3* handle() const { return db_; }
    bool readOnly() const { return mode_ == OpenMode::ReadOnly; }

    // Runs one statement; returns the rows changed.
    int Execute(const QString& sql, const Params& params = {});
    // Runs a script of several statements without parameters (schema files).
    void ExecuteScript(const QString& sql);
    Recordset Query(const QString& sql, const Params& params = {});
    std::int64_t LastInsertRowId() const;

    // Nested transactions.
    void BeginTrans();
    void CommitTrans();     // throws db::Error when the level was marked failed (after rolling it back)
    void RollbackTrans();
    int TransLevel() const { return static_cast<int>(levels_.size()); }
    bool InTrans() const { return !levels_.empty(); }
    // The innermost level may no longer commit; code is the error's code
    // (kept, so that a refused commit still tells a lock conflict).
    void MarkFailed(const QString& why, int code = 0);
    bool LevelFailed() const;
    // Milliseconds a statement waits for another connection's lock.
    void SetBusyTimeout(int ms);

    // Registers the helper SQL functions the queries share (done on open).
    void RegisterFunctions();

private:
    friend class Recordset;
    sqlite3_stmt* prepare(const QString& sql, const Params& params);
    int executeNow(const QString& sql, const Params& params);
    [[noreturn]] void raise(int rc, const QString& sql) const;
    // Refuses work inside a transaction that SQLite has already ended.
    void ensureLive(const QString& sql);
    void endOutermost();

    // Prepared statements are kept by their SQL text and reused.
    void release(const QString& sql, sqlite3_stmt* st);

    // Keys handed out in the open write transaction (platform/db/Keys.h):
    // the last key of each table, by its name in lower case. The tables'
    // KeyMark rows take them when the transaction commits.
    struct HeldMark { QString table; long long key = 0; };
    QHash<QString, HeldMark> heldMarks_;
    void writeHeldMarks();
    friend long long NextKeyAtLeast(Connection& cn, const QString& table, const QString& column, long long atLeast);
    friend long long PeekKey(Connection& cn, const QString& table, const QString& column);

    struct Level { bool failed = false; QString why; int code = 0; };
    QString path_;
    OpenMode mode_ = OpenMode::ReadWrite;
    sqlite3* db_ = nullptr;
    std::vector<Level> levels_;
    std::shared_ptr<detail::StmtCache> cache_;
};

using ConnPtr = std::shared_ptr<Connection>;

// A new record's key, never handed out before in the file: one more than both
// the table's largest key and its high-water mark, which it advances (see
// platform/db/Keys.h). Read it on the writer's connection inside its write
// transaction. table and column are names written in the code, never outside
// values. Errors propagate (db::Error).
long long NextKey(Connection& cn, const QString& table, const QString& column);

// Makes a folder for data files when it is missing, readable by its owner
// alone; false when it cannot be made.
bool MakeDataFolder(const QString& folder);

// The files with a write transaction open on the calling thread.
QStringList OpenWriteTransactions();
// Reports a window about to wait for a person while a write transaction is
// open on this thread (the layer's rule above). The handler gets the
// window's name and the files; by default a debug build writes a warning
// and a release build does nothing. Returns the handler it replaces.
using WriteLockHandler = std::function<void(const QString& window, const QStringList& files)>;
WriteLockHandler SetWriteLockHandler(WriteLockHandler handler);
void CheckNoWriteTransaction(const QString& window);

// Guard for one transaction level: rolls back unless Commit() was called.
class Transaction {
public:
    explicit Transaction(Connection& cn) : cn_(cn) { cn_.BeginTrans(); level_ = cn_.TransLevel(); }
    ~Transaction();
    void Commit();
    void Rollback();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
private:
    Connection& cn_;
    int level_ = 0;
    bool done_ = false;
};

// Several queries that must see one state of the file, with no other
// connection's commit landing between them: a deferred transaction that
// only reads and takes no lock against writers (WAL). Inside a transaction
// already open it does nothing; that one holds the state.
class ReadSnapshot {
public:
    explicit ReadSnapshot(Connection& cn);
    ~ReadSnapshot();
    ReadSnapshot(const ReadSnapshot&) = delete;
    ReadSnapshot& operator=(const ReadSnapshot&) = delete;
private:
    Connection& cn_;
    bool open_ = false;
};

} // namespace db
