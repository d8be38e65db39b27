#pragma once
// Run ids of the report work tables (ActLedg, RemLet and every later work
// table of the books and the final accounts).
//
// Each report window owns one ReportRun per work table it fills. A run is
// written with Write(), which in ONE transaction on the work connection
//   1. deletes this window's previous run (its rows and its held id),
//   2. reads the new id (the largest id of the table or of the held ids,
//      plus one) inside that write transaction, so two windows, also in two
//      program instances, never take the same id,
//   3. holds the id in RunHold, so it stays reserved while the window is
//      open even when the run wrote no row,
//   4. lets the caller write the rows,
// and commits. An exception from the caller rolls everything back: the
// previous run stays as it was and the exception goes on to the caller.
// Release() (also run by the destructor) deletes the window's own rows and
// held id and nothing else.
//
//   books::ReportRun run(*cnWork, "ActLedg", "ActLedgId");
//   run.Write([&](long long id) { ... insert rows with id ... });
//   lngActLedgId = run.Id();
#include "platform/db/Connection.h"

#include <QString>
#include <functional>

namespace books {

class ReportRun {
public:
    ReportRun(db::ConnPtr work, QString table, QString idColumn);
    ~ReportRun();
    ReportRun(const ReportRun&) = delete;
    ReportRun& operator=(const ReportRun&) = delete;

    // Writes a new run (see above); returns its id. Throws what writeRows or
    // the database throws, after rolling back.
    long long Write(const std::function<void(long long runId)>& writeRows);
    // Id of the last committed run, 0 before the first.
    long long Id() const { return id_; }
    // Deletes this window's rows and held id (one transaction). Errors pass
    // to the caller; the destructor swallows them.
    void Release();

    db::Connection& Work() { return *work_; }

private:
    db::ConnPtr work_;
    QString table_;
    QString idColumn_;
    long long id_ = 0;
};

} // namespace books
