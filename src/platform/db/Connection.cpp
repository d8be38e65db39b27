#include "platform/db/Connection.h"
#include "platform/db/Keys.h"

#include "platform/files/SafeFiles.h"

#include <sqlite3.h>

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>
#include <QHash>
#include <QtGlobal>
#include <algorithm>
#include <cmath>
#include <mutex>
#include <thread>

namespace db {

namespace detail {
// The connection's prepared statements, kept by SQL text: the windows run
// the same few statements over and over, and preparing costs more than
// running them. A statement in use by an open recordset is not shared; a
// second use of the same text meanwhile gets a statement of its own.
struct StmtCache {
    struct Entry {
        sqlite3_stmt* st = nullptr;
        bool inUse = false;
        int reprepares = -1;
        std::shared_ptr<const std::vector<QString>> names;
    };
    static constexpr int kMax = 200;
    QHash<QString, Entry> entries;
    bool open = true;
    // The entry last found, by the text's shared data: a loop running one
    // statement finds it without hashing the text three times a row.
    QString memoKey;
    Entry* memo = nullptr;

    Entry* find(const QString& sql)
    {
        if (memo && memoKey.constData() == sql.constData() && memoKey.size() == sql.size()) return memo;
        auto it = entries.find(sql);
        if (it == entries.end()) return nullptr;
        memoKey = sql;
        memo = &*it;
        return memo;
    }

    sqlite3_stmt* take(const QString& sql)
    {
        Entry* e = find(sql);
        if (!e || e->inUse) return nullptr;
        e->inUse = true;
        return e->st;
    }

    // Keeps a newly prepared statement when its text has no entry yet.
    void keep(const QString& sql, sqlite3_stmt* st)
    {
        if (entries.contains(sql)) return;
        if (entries.size() >= kMax) dropIdle();
        memo = nullptr;   // the table may move its entries
        Entry e;
        e.st = st;
        e.inUse = true;
        entries.insert(sql, e);
    }

    // A kept statement is reset for its next use; any other is finalized.
    void release(const QString& sql, sqlite3_stmt* st)
    {
        if (open) {
            Entry* e = find(sql);
            if (e && e->st == st) {
                sqlite3_reset(st);
                sqlite3_clear_bindings(st);
                e->inUse = false;
                return;
            }
        }
        sqlite3_finalize(st);
    }

    // The column names, read once per statement (again after SQLite re-prepared it).
    std::shared_ptr<const std::vector<QString>> namesOf(const QString& sql, sqlite3_stmt* st)
    {
        const int rep = sqlite3_stmt_status(st, SQLITE_STMTSTATUS_REPREPARE, 0);
        Entry* it = find(sql);
        const bool kept = it && it->st == st;
        if (kept && it->names && it->reprepares == rep) return it->names;
        auto v = std::make_shared<std::vector<QString>>();
        const int n = sqlite3_column_count(st);
        v->reserve(n);
        for (int i = 0; i < n; ++i) v->push_back(QString::fromUtf8(sqlite3_column_name(st, i)));
        if (kept) {
            it->names = v;
            it->reprepares = rep;
        }
        return v;
    }

    void dropIdle()
    {
        // Statements in use are only forgotten: their recordsets finalize them.
        for (const Entry& e : entries)
            if (!e.inUse) sqlite3_finalize(e.st);
        entries.clear();
        memo = nullptr;
        memoKey.clear();
    }

    void close()
    {
        dropIdle();
        open = false;
    }
};
} // namespace detail

namespace {
// Connections with a write transaction open, and the thread that opened it.
struct OpenWrites {
    std::mutex mx;
    std::vector<std::pair<const Connection*, std::thread::id>> list;
    WriteLockHandler handler;
};
OpenWrites& openWrites()
{
    static OpenWrites w;
    return w;
}
void noteWriteBegun(const Connection* cn)
{
    OpenWrites& w = openWrites();
    std::lock_guard<std::mutex> lock(w.mx);
    w.list.emplace_back(cn, std::this_thread::get_id());
}
void noteWriteEnded(const Connection* cn)
{
    OpenWrites& w = openWrites();
    std::lock_guard<std::mutex> lock(w.mx);
    w.list.erase(std::remove_if(w.list.begin(), w.list.end(), [cn](const auto& e) { return e.first == cn; }), w.list.end());
}
} // namespace

QStringList OpenWriteTransactions()
{
    OpenWrites& w = openWrites();
    std::lock_guard<std::mutex> lock(w.mx);
    QStringList out;
    for (const auto& e : w.list)
        if (e.second == std::this_thread::get_id()) out << e.first->path();
    return out;
}

WriteLockHandler SetWriteLockHandler(WriteLockHandler handler)
{
    OpenWrites& w = openWrites();
    std::lock_guard<std::mutex> lock(w.mx);
    std::swap(w.handler, handler);
    return handler;
}

void CheckNoWriteTransaction(const QString& window)
{
    const QStringList files = OpenWriteTransactions();
    if (files.isEmpty()) return;
    WriteLockHandler h;
    {
        OpenWrites& w = openWrites();
        std::lock_guard<std::mutex> lock(w.mx);
        h = w.handler;
    }
    if (h) {
        h(window, files);
        return;
    }
#ifndef NDEBUG
    qWarning("Window %s opened while a write transaction is open on %s: other writers wait until it is answered",
             qUtf8Printable(window), qUtf8Printable(files.join(QStringLiteral(", "))));
#endif
}

Error::Error(int code, const QString& message, const QString& sql)
    : std::runtime_error(message.toStdString()), code_(code), message_(message), sql_(sql) {}

bool Error::isBusy() const
{
    int primary = code_ & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

// ---------------------------------------------------------------- Recordset

Recordset::Recordset(Connection* cn, sqlite3_stmt* st, const QString& sql)
    : cn_(cn), st_(st), sql_(sql), cache_(cn->cache_)
{
    eof_ = false;
    step();
    // Names after the first step: a statement SQLite re-prepared may have new columns.
    names_ = cache_->namesOf(sql_, st_);
}

Recordset::Recordset(Recordset&& o) noexcept { *this = std::move(o); }

Recordset& Recordset::operator=(Recordset&& o) noexcept
{
    if (this != &o) {
        Close();
        cn_ = o.cn_; st_ = o.st_; sql_ = std::move(o.sql_); names_ = std::move(o.names_);
        cache_ = std::move(o.cache_);
        eof_ = o.eof_; started_ = o.started_;
        o.st_ = nullptr; o.eof_ = true;
    }
    return *this;
}

Recordset::~Recordset() { Close(); }

void Recordset::Close()
{
    if (st_) {
        if (cache_) cache_->release(sql_, st_);
        else sqlite3_finalize(st_);
    }
    st_ = nullptr;
    eof_ = true;
}

void Recordset::step()
{
    if (!st_) { eof_ = true; return; }
    int rc = sqlite3_step(st_);
    if (rc == SQLITE_ROW) return;
    eof_ = true;
    if (rc != SQLITE_DONE) {
        int code = sqlite3_extended_errcode(cn_->handle());
        QString msg = QString::fromUtf8(sqlite3_errmsg(cn_->handle()));
        Close();
        cn_->MarkFailed(msg, code);
        throw Error(code, msg, sql_);
    }
}

void Recordset::MoveNext()
{
    if (eof_) return;
    step();
}

bool Recordset::next()
{
    if (!started_) { started_ = true; return !eof_; }
    MoveNext();
    return !eof_;
}

int Recordset::FieldIndex(QLatin1StringView name) const
{
    if (!names_) return -1;
    const auto& names = *names_;
    const int n = static_cast<int>(names.size());
    for (int i = 0; i < n; ++i)
        if (names[i].size() == name.size() && names[i] == name) return i;
    for (int i = 0; i < n; ++i)
        if (names[i].compare(name, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

Value Recordset::Field(const char* name) const
{
    const int i = FieldIndex(QLatin1StringView(name));
    if (i < 0) return Field(QString::fromLatin1(name));   // the error names the field
    return Field(i);
}

int Recordset::FieldIndex(const QString& name) const
{
    if (!names_) return -1;
    const auto& names = *names_;
    const int n = static_cast<int>(names.size());
    for (int i = 0; i < n; ++i)
        if (names[i] == name) return i;
    for (int i = 0; i < n; ++i)
        if (names[i].compare(name, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

Value Recordset::Field(int i) const
{
    if (eof_ || !st_) throw Error(0, QStringLiteral("Either BOF or EOF is True, or the current record has been deleted."), sql_);
    if (i < 0 || i >= FieldCount())
        throw Error(0, QStringLiteral("Item cannot be found in the collection corresponding to the requested name or ordinal."), sql_);
    switch (sqlite3_column_type(st_, i)) {
    case SQLITE_NULL: return {};
    case SQLITE_INTEGER: return Value(static_cast<long long>(sqlite3_column_int64(st_, i)));
    case SQLITE_FLOAT: return Value(sqlite3_column_double(st_, i));
    case SQLITE_BLOB: {
        const void* p = sqlite3_column_blob(st_, i);
        int n = sqlite3_column_bytes(st_, i);
        return Value(QByteArray(static_cast<const char*>(p), n));
    }
    default: {
        const unsigned char* t = sqlite3_column_text(st_, i);
        int n = sqlite3_column_bytes(st_, i);
        return Value(QString::fromUtf8(reinterpret_cast<const char*>(t), n));
    }
    }
}

Value Recordset::Field(const QString& name) const
{
    int i = FieldIndex(name);
    if (i < 0)
        throw Error(0, QStringLiteral("Item cannot be found in the collection corresponding to the requested name or ordinal. (%1)").arg(name), sql_);
    return Field(i);
}

// --------------------------------------------------------------- Connection

bool MakeDataFolder(const QString& folder) { return files::MakeOwnFolder(folder); }

Connection::Connection(const QString& path, OpenMode mode)
    : path_(path), mode_(mode), cache_(std::make_shared<detail::StmtCache>())
{
    // A data file the program makes is readable by its owner alone (SQLite
    // gives its -wal and -shm files the same rights).
    if (mode != OpenMode::ReadOnly && !path.isEmpty() && !path.startsWith(QLatin1Char(':')) && !path.startsWith(QLatin1String("file:")) && !QFileInfo::exists(path))
        files::CreateOwnFile(path);
    // One thread uses a connection at a time: SQLite's own per-call mutex
    // is not needed (it cost a tenth of every row read).
    QByteArray name = path.toUtf8();
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    if (mode == OpenMode::ReadOnly) {
        if (!QFileInfo(path).isFile())
            throw Error(SQLITE_CANTOPEN, QStringLiteral("Could not open %1: the file is not there.").arg(path));
        const bool wal = QFileInfo::exists(path + QStringLiteral("-wal"));
        const bool shm = QFileInfo::exists(path + QStringLiteral("-shm"));
        if (wal && !shm)
            throw Error(SQLITE_CANTOPEN, QStringLiteral("%1 was not closed properly (its -wal file lies there without its -shm "
                                                        "file): open it once in the program of its folder first.")
                                             .arg(path));
        // Nobody holds the file: read it as it stands, making no lock files.
        QUrl url = QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath());
        url.setQuery(wal ? QStringLiteral("mode=ro") : QStringLiteral("mode=ro&immutable=1"));
        name = url.toEncoded();
        flags = SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX;
    }
    int rc = sqlite3_open_v2(name.constData(), &db_, flags, nullptr);
    if (rc != SQLITE_OK) {
        QString msg = db_ ? QString::fromUtf8(sqlite3_errmsg(db_)) : QStringLiteral("out of memory");
        if (db_) sqlite3_close(db_);
        db_ = nullptr;
        throw Error(rc, QStringLiteral("Could not open %1: %2").arg(path, msg));
    }
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, 5000);
    if (mode == OpenMode::ReadOnly) {
        ExecuteScript(QStringLiteral("PRAGMA query_only=ON; PRAGMA cache_size=-32768;"));
    } else {
        // synchronous=FULL: a save that has been reported as done survives a
        // power cut (in WAL mode NORMAL may lose the last commits).
        ExecuteScript(QStringLiteral("PRAGMA journal_mode=WAL; PRAGMA foreign_keys=OFF; PRAGMA synchronous=FULL; PRAGMA cache_size=-32768;"));
    }
    RegisterFunctions();
}

Connection::~Connection()
{
    cache_->close();
    if (!levels_.empty()) noteWriteEnded(this);
    if (db_) {
        if (!levels_.empty()) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close_v2(db_);
    }
}

void Connection::SetBusyTimeout(int ms)
{
    if (db_) sqlite3_busy_timeout(db_, ms);
}

void Connection::ensureLive(const QString& sql)
{
    // SQLite rolls a whole transaction back by itself after some errors (a
    // full disk, an I/O error). A statement, a savepoint or a commit after
    // that would land on its own, outside the save it belongs to.
    if (!levels_.empty() && sqlite3_get_autocommit(db_)) {
        const QString why = QStringLiteral("The transaction was rolled back by the database after an error.");
        MarkFailed(why, SQLITE_ABORT);
        throw Error(SQLITE_ABORT, why, sql);
    }
}

void Connection::raise(int rc, const QString& sql) const
{
    int code = db_ ? sqlite3_extended_errcode(db_) : rc;
    if (code == SQLITE_OK) code = rc;
    throw Error(code, db_ ? QString::fromUtf8(sqlite3_errmsg(db_)) : QStringLiteral("connection closed"), sql);
}

sqlite3_stmt* Connection::prepare(const QString& sql, const Params& params)
{
    if (!db_) throw Error(SQLITE_MISUSE, QStringLiteral("Operation is not allowed when the object is closed."), sql);
    ensureLive(sql);
    sqlite3_stmt* st = cache_->take(sql);
    if (!st) {
        QByteArray utf8 = sql.toUtf8();
        int rc = sqlite3_prepare_v3(db_, utf8.constData(), static_cast<int>(utf8.size()), SQLITE_PREPARE_PERSISTENT, &st, nullptr);
        if (rc != SQLITE_OK) raise(rc, sql);
        if (!st) throw Error(SQLITE_MISUSE, QStringLiteral("Empty SQL statement."), sql);
        cache_->keep(sql, st);
    }
    const int expected = sqlite3_bind_parameter_count(st);
    if (expected != static_cast<int>(params.size())) {
        release(sql, st);
        throw Error(SQLITE_RANGE, QStringLiteral("Statement expects %1 parameters, %2 given.").arg(expected).arg(params.size()), sql);
    }
    for (int i = 0; i < expected; ++i) {
        const Value& v = params[i];
        int brc = SQLITE_OK;
        switch (v.kind()) {
        case Value::Kind::Null: brc = sqlite3_bind_null(st, i + 1); break;
        case Value::Kind::Integer: brc = sqlite3_bind_int64(st, i + 1, std::get<std::int64_t>(v.raw())); break;
        case Value::Kind::Real: brc = sqlite3_bind_double(st, i + 1, std::get<double>(v.raw())); break;
        case Value::Kind::Text: {
            // Plain ASCII text (codes, names, ISO dates) goes through a
            // buffer on the stack; other text is converted to UTF-8.
            const QString& q = std::get<QString>(v.raw());
            const qsizetype n = q.size();
            if (n <= 256) {
                char buf[256];
                const char16_t* u = reinterpret_cast<const char16_t*>(q.utf16());
                qsizetype k = 0;
                while (k < n && u[k] < 0x80) { buf[k] = static_cast<char>(u[k]); ++k; }
                if (k == n) {
                    brc = sqlite3_bind_text(st, i + 1, buf, static_cast<int>(n), SQLITE_TRANSIENT);
                    break;
                }
            }
            QByteArray t = q.toUtf8();
            brc = sqlite3_bind_text(st, i + 1, t.constData(), static_cast<int>(t.size()), SQLITE_TRANSIENT);
            break;
        }
        case Value::Kind::Blob: {
            const QByteArray& b = std::get<QByteArray>(v.raw());
            brc = sqlite3_bind_blob(st, i + 1, b.constData(), static_cast<int>(b.size()), SQLITE_TRANSIENT);
            break;
        }
        }
        if (brc != SQLITE_OK) {
            const int code = sqlite3_extended_errcode(db_);
            const QString msg = QString::fromUtf8(sqlite3_errmsg(db_));
            release(sql, st);
            throw Error(code ? code : brc, msg, sql);
        }
    }
    return st;
}

void Connection::release(const QString& sql, sqlite3_stmt* st) { cache_->release(sql, st); }

int Connection::Execute(const QString& sql, const Params& params)
{
    try {
        return executeNow(sql, params);
    } catch (const Error& e) {
        MarkFailed(e.message(), e.code());
        throw;
    }
}

int Connection::executeNow(const QString& sql, const Params& params)
{
    sqlite3_stmt* st = prepare(sql, params);
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {}
    if (rc != SQLITE_DONE) {
        int code = sqlite3_extended_errcode(db_);
        QString msg = QString::fromUtf8(sqlite3_errmsg(db_));
        release(sql, st);
        throw Error(code, msg, sql);
    }
    release(sql, st);
    return sqlite3_changes(db_);
}

void Connection::ExecuteScript(const QString& sql)
{
    if (!db_) throw Error(SQLITE_MISUSE, QStringLiteral("Operation is not allowed when the object is closed."), sql);
    char* err = nullptr;
    int rc = sqlite3_exec(db_, sql.toUtf8().constData(), nullptr, nullptr, &err);
    if (rc != SQLITE_OK) {
        QString msg = err ? QString::fromUtf8(err) : QString();
        sqlite3_free(err);
        throw Error(sqlite3_extended_errcode(db_), msg, sql);
    }
}

Recordset Connection::Query(const QString& sql, const Params& params)
{
    try {
        sqlite3_stmt* st = prepare(sql, params);
        return Recordset(this, st, sql);
    } catch (const Error& e) {
        MarkFailed(e.message(), e.code());
        throw;
    }
}

std::int64_t Connection::LastInsertRowId() const { return sqlite3_last_insert_rowid(db_); }

void Connection::BeginTrans()
{
    if (levels_.empty()) {
        ExecuteScript(QStringLiteral("BEGIN IMMEDIATE"));
        noteWriteBegun(this);
    } else {
        const QString sql = QStringLiteral("SAVEPOINT lvl%1").arg(levels_.size());
        ensureLive(sql);
        try {
            ExecuteScript(sql);
        } catch (const Error& e) {
            MarkFailed(e.message(), e.code());
            throw;
        }
    }
    levels_.push_back({});
}

void Connection::endOutermost()
{
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    levels_.clear();
    heldMarks_.clear();
    noteWriteEnded(this);
}

void Connection::CommitTrans()
{
    if (levels_.empty()) throw Error(0, QStringLiteral("No transaction is active."));
    if (levels_.back().failed) {
        const Level gone = levels_.back();
        RollbackTrans();
        // The enclosing save cannot land without this part either.
        MarkFailed(gone.why, gone.code);
        throw Error(gone.code, QStringLiteral("The save was cancelled because an earlier step failed: %1").arg(gone.why));
    }
    if (sqlite3_get_autocommit(db_)) {
        // SQLite ended the transaction itself: nothing of any level is kept,
        // and the enclosing levels may not commit either.
        const QString why = QStringLiteral("The transaction was rolled back by the database after an error.");
        levels_.pop_back();
        if (levels_.empty()) {
            heldMarks_.clear();
            noteWriteEnded(this);
        } else {
            MarkFailed(why, SQLITE_ABORT);
        }
        throw Error(SQLITE_ABORT, QStringLiteral("The save was cancelled because an earlier step failed: %1").arg(why));
    }
    if (levels_.size() == 1) {
        try {
            writeHeldMarks();
            ExecuteScript(QStringLiteral("COMMIT"));
        } catch (const Error&) {
            // A commit that cannot land leaves nothing half-written.
            endOutermost();
            throw;
        }
        levels_.pop_back();
        heldMarks_.clear();
        noteWriteEnded(this);
        return;
    }
    const QString release = QStringLiteral("RELEASE SAVEPOINT lvl%1").arg(levels_.size() - 1);
    try {
        ExecuteScript(release);
    } catch (const Error& e) {
        RollbackTrans();
        MarkFailed(e.message(), e.code());
        throw;
    }
    levels_.pop_back();
}

void Connection::RollbackTrans()
{
    if (levels_.empty()) return;
    levels_.pop_back();
    if (levels_.empty()) {
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        heldMarks_.clear();
        noteWriteEnded(this);
    } else {
        QByteArray n = QByteArray::number(static_cast<qulonglong>(levels_.size()));
        sqlite3_exec(db_, ("ROLLBACK TO SAVEPOINT lvl" + n + "; RELEASE SAVEPOINT lvl" + n).constData(),
                     nullptr, nullptr, nullptr);
    }
}

void Connection::MarkFailed(const QString& why, int code)
{
    if (levels_.empty()) return;
    Level& l = levels_.back();
    if (!l.failed) { l.failed = true; l.why = why; l.code = code; }
}

bool Connection::LevelFailed() const { return !levels_.empty() && levels_.back().failed; }

// ---------------------------------------------------------------- functions

namespace {
// yyyyMMdd text of a stored ISO date, for queries that compare dates as
// "yyyyMMdd" text.
void fnYmd(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) { sqlite3_result_null(ctx); return; }
    QString s = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(argv[0])));
    QDate d = QDate::fromString(s.left(10), Qt::ISODate);
    if (!d.isValid()) { sqlite3_result_null(ctx); return; }
    QByteArray r = d.toString(QStringLiteral("yyyyMMdd")).toLatin1();
    sqlite3_result_text(ctx, r.constData(), static_cast<int>(r.size()), SQLITE_TRANSIENT);
}
// Val(): the leading number of a text, 0 when none.
void fnVal(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    switch (sqlite3_value_type(argv[0])) {
    case SQLITE_NULL: sqlite3_result_double(ctx, 0); return;
    case SQLITE_INTEGER: sqlite3_result_int64(ctx, sqlite3_value_int64(argv[0])); return;
    case SQLITE_FLOAT: sqlite3_result_double(ctx, sqlite3_value_double(argv[0])); return;
    default: break;
    }
    QString s = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(argv[0])));
    sqlite3_result_double(ctx, Val(s));
}
} // namespace

void Connection::RegisterFunctions()
{
    sqlite3_create_function_v2(db_, "ymd", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, fnYmd, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db_, "val", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, fnVal, nullptr, nullptr, nullptr);
}

long long NextKey(Connection& cn, const QString& table, const QString& column) { return NextKeyAtLeast(cn, table, column, 1); }

namespace {
bool plainName(const QString& name)
{
    if (name.isEmpty() || !(name[0].isLetter() || name[0] == QLatin1Char('_'))) return false;
    return std::all_of(name.begin(), name.end(), [](QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_'); });
}

bool hasKeyMarks(Connection& cn)
{
    // The look-up reads the schema in memory.
    return cn.handle() &&
           sqlite3_table_column_metadata(cn.handle(), "main", "KeyMark", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr) == SQLITE_OK;
}

// A file of no kind (a scratch file) gets the mark table here, as every
// kind's schema defines it.
void ensureKeyMarks(Connection& cn)
{
    if (!hasKeyMarks(cn))
        cn.Execute(QStringLiteral("CREATE TABLE IF NOT EXISTS KeyMark (TblName TEXT NOT NULL PRIMARY KEY COLLATE NOCASE, "
                                  "LastKey INTEGER NOT NULL DEFAULT 0)"));
}

long long largestKey(Connection& cn, const QString& table, const QString& column)
{
    Recordset rs = cn.Query(QStringLiteral("SELECT MAX(%1) FROM %2").arg(column, table));
    return rs.eof() ? 0 : rs.Field(0).toLongLong();
}
} // namespace

long long PeekKey(Connection& cn, const QString& table, const QString& column)
{
    if (!plainName(table) || !plainName(column)) throw Error(0, QStringLiteral("Not a table or column name: %1.%2").arg(table, column));
    long long top = largestKey(cn, table, column);
    if (hasKeyMarks(cn)) {
        Recordset rs = cn.Query(QStringLiteral("SELECT LastKey FROM KeyMark WHERE TblName = ?"), {table});
        if (!rs.eof()) top = std::max<long long>(top, rs.Field(0).toLongLong());
    }
    if (const auto it = cn.heldMarks_.constFind(table.toLower()); it != cn.heldMarks_.cend()) top = std::max(top, it->key);
    return top + 1;
}

long long NextKeyAtLeast(Connection& cn, const QString& table, const QString& column, long long atLeast)
{
    if (!plainName(table) || !plainName(column)) throw Error(0, QStringLiteral("Not a table or column name: %1.%2").arg(table, column));
    const QString name = table.toLower();
    // A later key of the table in the same write transaction: one more than
    // the last one it handed out and the table's largest key; the mark takes
    // the last at the commit (writeHeldMarks), under the same write lock.
    if (cn.InTrans()) {
        const auto it = cn.heldMarks_.find(name);
        if (it != cn.heldMarks_.end()) {
            it->key = std::max({it->key + 1, largestKey(cn, table, column) + 1, atLeast});
            return it->key;
        }
    }
    // Outside a transaction the key is taken and kept in one of its own, so
    // that reading the mark and advancing it cannot be split by another writer.
    std::unique_ptr<Transaction> own;
    if (!cn.InTrans() && cn.handle() && sqlite3_get_autocommit(cn.handle())) own = std::make_unique<Transaction>(cn);
    ensureKeyMarks(cn);
    // The table's largest key (its primary key's last entry) and the mark,
    // advanced together in one statement, then the mark read back. No
    // RETURNING clause: SQLite runs one as a trigger, which gives every key
    // a statement journal of its own (a copy of the mark's page, and a
    // chunk of memory taken and given back at each key).
    cn.Execute(QStringLiteral("INSERT INTO KeyMark (TblName, LastKey) VALUES (?, max(COALESCE((SELECT MAX(%1) FROM %2), 0) + 1, ?)) "
                              "ON CONFLICT (TblName) DO UPDATE SET LastKey = max(KeyMark.LastKey + 1, excluded.LastKey)")
                   .arg(column, table),
               {table, atLeast});
    long long key = 0;
    {
        Recordset rs = cn.Query(QStringLiteral("SELECT LastKey FROM KeyMark WHERE TblName = ?"), {table});
        if (rs.eof()) throw Error(0, QStringLiteral("No new key for ") + table);
        key = rs.Field(0).toLongLong();
    }
    if (own) own->Commit();
    else if (cn.InTrans()) cn.heldMarks_.insert(name, {table, key});
    return key;
}

// The marks of the keys handed out in the transaction, written before it
// commits. A mark is only ever raised: a savepoint rolled back after its
// keys were handed out keeps them given.
void Connection::writeHeldMarks()
{
    if (heldMarks_.isEmpty()) return;
    ensureKeyMarks(*this);
    for (const HeldMark& m : std::as_const(heldMarks_))
        Execute(QStringLiteral("INSERT INTO KeyMark (TblName, LastKey) VALUES (?, ?) "
                               "ON CONFLICT (TblName) DO UPDATE SET LastKey = max(KeyMark.LastKey, excluded.LastKey)"),
                {m.table, m.key});
}

// -------------------------------------------------------------- Transaction

ReadSnapshot::ReadSnapshot(Connection& cn) : cn_(cn)
{
    if (cn_.InTrans() || !cn_.handle() || !sqlite3_get_autocommit(cn_.handle())) return;
    cn_.ExecuteScript(QStringLiteral("BEGIN DEFERRED"));
    open_ = true;
}

ReadSnapshot::~ReadSnapshot()
{
    // Only reads ran: ending it cannot lose anything.
    if (open_ && cn_.handle() && !sqlite3_get_autocommit(cn_.handle()) &&
        sqlite3_exec(cn_.handle(), "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
        sqlite3_exec(cn_.handle(), "ROLLBACK", nullptr, nullptr, nullptr);
}

Transaction::~Transaction()
{
    if (!done_ && cn_.TransLevel() >= level_) {
        while (cn_.TransLevel() > level_) cn_.RollbackTrans();
        cn_.RollbackTrans();
    }
}

void Transaction::Commit()
{
    done_ = true;
    cn_.CommitTrans();
}

void Transaction::Rollback()
{
    if (done_) return;
    done_ = true;
    cn_.RollbackTrans();
}

} // namespace db
