/*
 * Reads SQLite columns into reused byte buffers in the forms db::Value would give, and writes rows
 * many to a statement through BatchWriter. ASCII text is trimmed and cut directly on its bytes;
 * any other text goes through QString. BatchWriter collects cells into a chunk. Once a chunk holds
 * kChunk rows, it is swapped to a background thread that binds and steps it kBatch rows at a time,
 * while the caller fills the next chunk. Finish hands off the remainder, joins the thread and
 * rethrows any error the thread stored; the destructor stops the thread and drops any chunk it has
 * not taken.
 */
#include "books/RawRows.h"

#include <charconv>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <sqlite3.h>
#include <thread>

namespace books::raw {

namespace {

bool isAscii(const char* p, size_t n)
{
    // ORing every byte leaves the high bit set if any byte has it; an empty range gives 0 and
    // counts as ASCII.
    unsigned char any = 0;
    for (size_t i = 0; i < n; ++i) any |= static_cast<unsigned char>(p[i]);
    return any < 0x80;
}

// QChar::isSpace below 128.
bool asciiSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

} // namespace

std::string_view AsciiTrimmed(const std::string& s)
{
    // An all-blank string gives an empty view; the view points into s and lives only as long as s.
    size_t b = 0, e = s.size();
    while (b < e && asciiSpace(s[b])) ++b;
    while (e > b && asciiSpace(s[e - 1])) --e;
    return std::string_view(s).substr(b, e - b);
}

void Assign(Text& t, const QString& q)
{
    const QByteArray u = q.toUtf8();
    t.s.assign(u.constData(), static_cast<size_t>(u.size()));
    // The flag is recomputed, so later Trimmed and Left calls take the byte path whenever the
    // converted text is plain ASCII.
    t.ascii = isAscii(t.s.data(), t.s.size());
}

QString QStr(const Text& t) { return QString::fromUtf8(t.s.data(), static_cast<qsizetype>(t.s.size())); }

void Put(std::string& out, const QString& q)
{
    const QByteArray u = q.toUtf8();
    out.assign(u.constData(), static_cast<size_t>(u.size()));
}

void TrimmedLeft(const Text& t, int n, std::string& out)
{
    // For ASCII text one byte is one UTF-16 unit, so cutting n bytes matches QString::left(n); an
    // n past the end keeps the whole text.
    if (t.ascii) out.assign(AsciiTrimmed(t.s).substr(0, static_cast<size_t>(n)));
    else Put(out, QStr(t).trimmed().left(n));
}

void Trimmed(const Text& t, std::string& out)
{
    if (t.ascii) out.assign(AsciiTrimmed(t.s));
    else Put(out, QStr(t).trimmed());
}

void Left(const Text& t, int n, std::string& out)
{
    if (t.ascii) out.assign(std::string_view(t.s).substr(0, static_cast<size_t>(n)));
    else Put(out, QStr(t).left(n));
}

db::Value ColumnValue(sqlite3_stmt* st, int i)
{
    switch (sqlite3_column_type(st, i)) {
    case SQLITE_NULL: return {};
    case SQLITE_INTEGER: return db::Value(static_cast<long long>(sqlite3_column_int64(st, i)));
    case SQLITE_FLOAT: return db::Value(sqlite3_column_double(st, i));
    case SQLITE_BLOB: {
        const void* p = sqlite3_column_blob(st, i);
        return db::Value(QByteArray(static_cast<const char*>(p), sqlite3_column_bytes(st, i)));
    }
    default: {
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st, i));
        // The default branch handles SQLITE_TEXT.
        return db::Value(QString::fromUtf8(p, sqlite3_column_bytes(st, i)));
    }
    }
}

void ColumnText(sqlite3_stmt* st, int i, Text& t)
{
    const int type = sqlite3_column_type(st, i);
    // Null reads as empty ASCII text, as Value::toString gives it.
    if (type == SQLITE_NULL) {
        t.s.clear();
        t.ascii = true;
        return;
    }
    if (type == SQLITE_TEXT) {
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st, i));
        const auto n = static_cast<size_t>(sqlite3_column_bytes(st, i));
        // Non-ASCII text skips the number handling below and reaches ColumnValue, which yields a
        // text whose Assign clears the ascii flag.
        if (isAscii(p, n)) {
            t.s.assign(p, n);
            t.ascii = true;
            return;
        }
    }
    // Whole numbers (document numbers are stored as reals) print as
    // Value::toString prints them, without going through QString.
    long long whole = 0;
    bool isWhole = type == SQLITE_INTEGER;
    if (isWhole) whole = sqlite3_column_int64(st, i);
    else if (type == SQLITE_FLOAT) {
        const double d = sqlite3_column_double(st, i);
        // 1234.0 becomes "1234", while 12.5 falls through to toString. NaN fails the first test
        // and infinity the second, and the 1e15 bound keeps the cast inside long long.
        if (d == std::floor(d) && std::fabs(d) < 1e15) {
            whole = static_cast<long long>(d);
            isWhole = true;
        }
    }
    if (isWhole) {
        char buf[24];
        // 24 bytes hold any long long, which needs at most 20 characters with its sign.
        const auto r = std::to_chars(buf, buf + sizeof buf, whole);
        t.s.assign(buf, r.ptr);
        t.ascii = true;
        return;
    }
    Assign(t, ColumnValue(st, i).toString());
}

long long ColumnInt(sqlite3_stmt* st, int i)
{
    switch (sqlite3_column_type(st, i)) {
    case SQLITE_INTEGER: return sqlite3_column_int64(st, i);
    case SQLITE_FLOAT: {
        const double d = sqlite3_column_double(st, i);
        // The value rounds half away from zero, so 2.5 gives 3 and -2.5 gives -3; NaN and infinity
        // give 0.
        return std::isfinite(d) ? static_cast<long long>(std::llround(d)) : 0;
    }
    default: return ColumnValue(st, i).toLongLong();
    }
}

double ColumnReal(sqlite3_stmt* st, int i)
{
    switch (sqlite3_column_type(st, i)) {
    case SQLITE_FLOAT: return sqlite3_column_double(st, i);
    case SQLITE_INTEGER: return static_cast<double>(sqlite3_column_int64(st, i));
    // Null reads as 0.0, as db::Value does.
    case SQLITE_NULL: return 0.0;
    default: return ColumnValue(st, i).toDouble();
    }
}

bool ColumnNull(sqlite3_stmt* st, int i) { return sqlite3_column_type(st, i) == SQLITE_NULL; }

int ColumnEffect(sqlite3_stmt* st, int i, Text& scratch, std::string& trimmed)
{
    // Nearly always the one character "1" or "2" as stored.
    if (sqlite3_column_type(st, i) == SQLITE_TEXT && sqlite3_column_bytes(st, i) == 1) {
        // Any other single byte, a blank included, gives 0, which is also what the trimmed path
        // gives, since one blank trims to empty.
        const char c = *reinterpret_cast<const char*>(sqlite3_column_text(st, i));
        return c == '1' ? 1 : c == '2' ? 2 : 0;
    }
    // This path handles forms such as " 1 ", the integer 2, or the real 1.0, which ColumnText
    // prints as "1".
    ColumnText(st, i, scratch);
    Trimmed(scratch, trimmed);
    if (trimmed == "1") return 1;
    if (trimmed == "2") return 2;
    return 0;
}

// --------------------------------------------------------------- BatchWriter

// The writing thread and the chunk handed to it. The caller fills one
// chunk while the thread writes another; a chunk taken by the thread leaves
// in its place the one it wrote before, emptied, for the caller to fill.
struct BatchWriter::Background {
    std::thread thread;
    std::mutex mx;
    std::condition_variable cv;
    Chunk pending;               // handed over, not yet taken
    bool hasPending = false;
    bool stopping = false;
    bool failed = false;
    int code = 0;
    QString message;
};

BatchWriter::BatchWriter(db::Connection& cn, std::string head, int columns) : cn_(cn), head_(std::move(head)), columns_(columns)
{
    reserve(fill_);
}

void BatchWriter::reserve(Chunk& c) const
{
    c.cells.reserve(static_cast<size_t>(kChunk * columns_));
    c.arena.reserve(static_cast<size_t>(kChunk) * 64);
}

BatchWriter::~BatchWriter()
{
    stop(true);
    // The thread is joined by stop first, so no statement is still in use when it is finalized.
    sqlite3_finalize(one_);
    sqlite3_finalize(many_);
}

BatchWriter& BatchWriter::Null()
{
    fill_.cells.push_back({});
    return *this;
}

BatchWriter& BatchWriter::Int(long long v)
{
    Cell c;
    c.kind = Cell::kInt;
    c.i = v;
    fill_.cells.push_back(c);
    return *this;
}

BatchWriter& BatchWriter::Real(double v)
{
    Cell c;
    c.kind = Cell::kReal;
    c.d = v;
    fill_.cells.push_back(c);
    return *this;
}

BatchWriter& BatchWriter::Str(std::string_view v)
{
    Cell c;
    c.kind = Cell::kText;
    // The cell stores an offset rather than a pointer, so the arena may reallocate as it grows
    // without invalidating earlier cells.
    c.off = fill_.arena.size();
    c.len = static_cast<std::uint32_t>(v.size());
    fill_.arena.append(v);
    fill_.cells.push_back(c);
    return *this;
}

void BatchWriter::EndRow()
{
    ++rows_;
    // rows_ counts every row, while fill_.rows counts only the current chunk; the 256th row of a
    // chunk starts the hand-off.
    if (++fill_.rows == kChunk) handOff();
}

void BatchWriter::handOff()
{
    // Only the first hand-off starts the thread; later ones reuse bg_.
    if (!bg_) {
        // Both statements are prepared here, before the thread exists.
        if (!many_) many_ = prepare(kBatch);
        if (!one_) one_ = prepare(1);
        bg_ = std::make_unique<Background>();
        Background& b = *bg_;
        b.thread = std::thread([this, &b] {
            Chunk work;
            for (;;) {
                {
                    std::unique_lock<std::mutex> lock(b.mx);
                    // When a chunk is still pending at stop, it is taken first, so stop(false)
                    // lets it be written.
                    b.cv.wait(lock, [&] { return b.hasPending || b.stopping; });
                    if (!b.hasPending) return;
                    std::swap(work, b.pending);
                    b.hasPending = false;
                }
                // This wakes a caller waiting in handOff for the pending slot to free up.
                b.cv.notify_all();
                int code = 0;
                QString message;
                try {
                    write(work);
                    // Clearing here makes the chunk later swapped back to the caller arrive empty.
                    work.clear();
                    continue;
                } catch (const db::Error& e) {
                    code = e.code();
                    message = e.message();
                } catch (const std::exception& e) {
                    message = QString::fromLocal8Bit(e.what());
                }
                // The error is stored and the thread ends; the caller's next handOff or Finish
                // throws it.
                std::lock_guard<std::mutex> lock(b.mx);
                b.failed = true;
                b.code = code;
                b.message = message;
                b.cv.notify_all();
                return;
            }
        });
    }
    Background& b = *bg_;
    std::unique_lock<std::mutex> lock(b.mx);
    // At most one chunk waits here, so the caller is never more than one chunk ahead of the
    // writer.
    b.cv.wait(lock, [&] { return !b.hasPending || b.failed; });
    // After a failure, the rows in fill_ are never written.
    if (b.failed) throw db::Error(b.code, b.message);
    std::swap(b.pending, fill_);
    b.hasPending = true;
    // What comes back is the chunk the thread wrote before (or, the first
    // time, an empty one): room for a whole chunk again, so that filling it
    // never moves its cells.
    fill_.clear();
    reserve(fill_);
    lock.unlock();
    b.cv.notify_all();
}

// Lets the thread write what it was handed and end; with drop, what it has
// not taken yet is dropped (the chunk it is writing is finished).
void BatchWriter::stop(bool drop)
{
    // A writer that never filled a whole chunk has no thread.
    if (!bg_) return;
    {
        std::lock_guard<std::mutex> lock(bg_->mx);
        bg_->stopping = true;
        // Dropping the pending chunk makes the woken thread find nothing and return.
        if (drop) bg_->hasPending = false;
    }
    bg_->cv.notify_all();
    if (bg_->thread.joinable()) bg_->thread.join();
}

void BatchWriter::Finish()
{
    if (bg_) {
        // The remainder goes through the thread, so it is written after every earlier chunk.
        if (fill_.rows > 0) handOff();
        stop(false);
        const bool failed = bg_->failed;
        const int code = bg_->code;
        const QString message = bg_->message;
        // Resetting before the throw leaves nothing for the destructor's stop to do.
        bg_.reset();
        if (failed) throw db::Error(code, message);
    } else {
        // Without a thread, every row is written here on the caller's thread.
        write(fill_);
    }
    fill_.clear();
}

void BatchWriter::write(const Chunk& c)
{
    // With 70 rows, two 32-row statements cover cells 0 to 64×columns, then six single-row
    // statements write the rest.
    int left = c.rows;
    size_t cell = 0;
    if (left >= kBatch && !many_) many_ = prepare(kBatch);
    for (; left >= kBatch; left -= kBatch, cell += static_cast<size_t>(kBatch * columns_)) {
        bindRows(many_, c, cell, kBatch);
        step(many_);
    }
    if (left > 0 && !one_) one_ = prepare(1);
    for (; left > 0; --left, cell += static_cast<size_t>(columns_)) {
        bindRows(one_, c, cell, 1);
        step(one_);
    }
}

sqlite3_stmt* BatchWriter::prepare(int rows)
{
    // For three columns and two rows, this gives head + "(?, ?, ?), (?, ?, ?)".
    std::string one = "(";
    for (int c = 0; c < columns_; ++c) one += c == 0 ? "?" : ", ?";
    one += ")";
    std::string sql = head_;
    for (int r = 0; r < rows; ++r) {
        if (r > 0) sql += ", ";
        sql += one;
    }
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(cn_.handle(), sql.c_str(), static_cast<int>(sql.size()), &st, nullptr) != SQLITE_OK) {
        sqlite3_finalize(st);
        fail();
    }
    return st;
}

// The chunk's arena stays as it is until the statement has run; every run
// binds every parameter again.
void BatchWriter::bindRows(sqlite3_stmt* st, const Chunk& ch, size_t firstCell, int rows)
{
    // Parameters are numbered from 1 in cell order, so each row must add exactly columns cells, in
    // the head's column order; EndRow does not count them.
    const size_t n = static_cast<size_t>(rows * columns_);
    for (size_t k = 0; k < n; ++k) {
        const Cell& c = ch.cells[firstCell + k];
        const int p = static_cast<int>(k) + 1;
        switch (c.kind) {
        case Cell::kNull: sqlite3_bind_null(st, p); break;
        case Cell::kInt: sqlite3_bind_int64(st, p, c.i); break;
        case Cell::kReal: sqlite3_bind_double(st, p, c.d); break;
        case Cell::kText: sqlite3_bind_text(st, p, ch.arena.data() + c.off, static_cast<int>(c.len), SQLITE_STATIC); break;
        }
    }
}

void BatchWriter::step(sqlite3_stmt* st)
{
    // A transaction SQLite ended by itself (a full disk) takes no further row.
    if (sqlite3_get_autocommit(cn_.handle())) throw db::Error(SQLITE_ABORT, QStringLiteral("The transaction of the run has ended."));
    // The statement is reset before fail throws, leaving it ready for reuse.
    if (sqlite3_step(st) != SQLITE_DONE) {
        sqlite3_reset(st);
        fail();
    }
    // The reset lets the next call rebind every parameter of the same prepared statement.
    sqlite3_reset(st);
}

void BatchWriter::fail()
{
    // The extended error code and the connection's message are carried in the db::Error.
    throw db::Error(sqlite3_extended_errcode(cn_.handle()), QString::fromUtf8(sqlite3_errmsg(cn_.handle())));
}

} // namespace books::raw
