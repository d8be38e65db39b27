#pragma once
// Rows copied from a query into a work table without passing through
// QString and db::Value: the builders of the ledger, register and day-book
// runs read thousands of rows straight off the statement and write them
// many to a statement.
//
// Texts travel as UTF-8 bytes. Plain ASCII (nearly every code, number and
// name) is trimmed and cut on the bytes; any other text goes through
// QString, so that trimming (Unicode blanks) and cutting (UTF-16 units)
// give what the QString forms give. A column reads as db::Value would give
// it (a whole real without ".0", Null as empty).
#include "platform/db/Connection.h"

#include <QString>
#include <memory>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3_stmt;

namespace books::raw {

struct Text {
    std::string s;
    bool ascii = true;
};

void Assign(Text& t, const QString& q);
// The bytes without ASCII white space (QChar::isSpace below 128) at either end.
std::string_view AsciiTrimmed(const std::string& s);
QString QStr(const Text& t);
void Put(std::string& out, const QString& q);
// out = t.trimmed().left(n)
void TrimmedLeft(const Text& t, int n, std::string& out);
// out = t.trimmed()
void Trimmed(const Text& t, std::string& out);
// out = t.left(n)
void Left(const Text& t, int n, std::string& out);

// A column as the db layer's Value would give it.
db::Value ColumnValue(sqlite3_stmt* st, int i);
// Value::toString, into a reused buffer.
void ColumnText(sqlite3_stmt* st, int i, Text& t);
// Value::toLongLong and Value::toDouble.
long long ColumnInt(sqlite3_stmt* st, int i);
double ColumnReal(sqlite3_stmt* st, int i);
bool ColumnNull(sqlite3_stmt* st, int i);
// A side "1" (debit) or "2" (credit), blanks trimmed, as 1 or 2; anything else 0.
int ColumnEffect(sqlite3_stmt* st, int i, Text& scratch, std::string& trimmed);

// Rows written kBatch to a statement. Each row is given cell by cell, in
// the order of the columns of the head ("INSERT INTO T (a, b) VALUES "),
// and ended with EndRow; texts are copied, so their buffers may change at
// once. Finish writes the rows still held; call it before the transaction
// commits, and use the connection for nothing else until then.
//
// A run of more than kChunk rows is written by a second thread while the
// caller goes on reading: the writing costs as much as the reading, and
// the two overlap. The connection is used by one thread at a time (the
// caller's thread does not touch it between the first EndRow and Finish).
// An error of the writing thread is thrown by the next EndRow or by
// Finish; a writer destroyed before Finish (an exception in the caller)
// stops the thread and drops what it held, and the caller's transaction
// rolls the rows back.
class BatchWriter {
public:
    static constexpr int kBatch = 32;
    static constexpr int kChunk = 8 * kBatch;

    BatchWriter(db::Connection& cn, std::string head, int columns);
    ~BatchWriter();
    BatchWriter(const BatchWriter&) = delete;
    BatchWriter& operator=(const BatchWriter&) = delete;

    BatchWriter& Null();
    BatchWriter& Int(long long v);
    BatchWriter& Real(double v);
    BatchWriter& Str(std::string_view v);     // an empty view is an empty text, not Null
    BatchWriter& StrOrNull(std::string_view v) { return v.empty() ? Null() : Str(v); }
    void EndRow();
    void Finish();
    int Rows() const { return rows_; }

private:
    // 16 bytes: a text's bytes stand in the chunk's arena.
    struct Cell {
        enum Kind : unsigned char { kNull, kInt, kReal, kText } kind = kNull;
        std::uint32_t len = 0;
        union {
            long long i = 0;
            double d;
            std::uint64_t off;
        };
    };
    struct Chunk {
        std::vector<Cell> cells;
        std::string arena;
        int rows = 0;
        void clear()
        {
            cells.clear();
            arena.clear();
            rows = 0;
        }
    };
    struct Background;

    void reserve(Chunk& c) const;
    sqlite3_stmt* prepare(int rows);
    void write(const Chunk& c);          // throws db::Error
    void bindRows(sqlite3_stmt* st, const Chunk& c, size_t firstCell, int rows);
    void step(sqlite3_stmt* st);
    [[noreturn]] void fail();
    void handOff();
    void stop(bool drop);

    db::Connection& cn_;
    std::string head_;
    int columns_;
    sqlite3_stmt* one_ = nullptr;
    sqlite3_stmt* many_ = nullptr;
    Chunk fill_;
    int rows_ = 0;
    std::unique_ptr<Background> bg_;
};

} // namespace books::raw
