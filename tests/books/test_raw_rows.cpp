// The batch writer of the work-table builders: every row lands once and in
// order whatever the count (below a batch, across batches, across the
// chunks a second thread writes), and a failure or an abandoned writer
// leaves nothing once the caller rolls back.
#include "books/RawRows.h"
#include "support/Fixture.h"

#include <string>

using books::raw::BatchWriter;

namespace {

struct BatchWriterTest : FolderTest {
    std::unique_ptr<db::Connection> cn;
    void SetUp() override
    {
        FolderTest::SetUp();
        cn = std::make_unique<db::Connection>(file("w.sdb"));
        cn->ExecuteScript("CREATE TABLE T (RunId INTEGER, RowNo INTEGER, Txt TEXT, Amt REAL, Opt INTEGER)");
    }
    // Writes rows 1..n of run id; the text of row i grows with i, so that
    // a row bound to another row's bytes shows.
    void write(BatchWriter& w, int id, int n)
    {
        for (int i = 1; i <= n; ++i) {
            const std::string t = "row " + std::to_string(i) + std::string(static_cast<size_t>(i % 7), '.');
            w.Int(id).Int(i).Str(t).Real(i * 0.25);
            if (i % 3 == 0) w.Null();
            else w.Int(i);
            w.EndRow();
        }
    }
    long long num(const QString& sql, const db::Params& p = {})
    {
        db::Recordset rs = cn->Query(sql, p);
        return rs.eof() ? -1 : rs.Field(0).toLongLong();
    }
};

const char* kHead = "INSERT INTO T (RunId, RowNo, Txt, Amt, Opt) VALUES ";

} // namespace

TEST_F(BatchWriterTest, EveryRowLandsOnceInOrderAcrossBatchesAndChunks)
{
    const int chunk = BatchWriter::kChunk, batch = BatchWriter::kBatch;
    const int counts[] = {0, 1, batch - 1, batch, batch + 1, chunk - 1, chunk, chunk + 1, 3 * chunk + batch + 5};
    int id = 0;
    for (int n : counts) {
        ++id;
        db::Transaction tx(*cn);
        BatchWriter w(*cn, kHead, 5);
        write(w, id, n);
        w.Finish();
        tx.Commit();
        EXPECT_EQ(w.Rows(), n);
        EXPECT_EQ(num("SELECT COUNT(*) FROM T WHERE RunId = ?", {id}), n) << n;
        // Row i holds its own values, in insertion order.
        EXPECT_EQ(num("SELECT COUNT(*) FROM T WHERE RunId = ? AND (Txt <> 'row ' || RowNo || substr('......', 1, RowNo % 7) "
                      "OR Amt <> RowNo * 0.25 OR (RowNo % 3 = 0) <> (Opt IS NULL) OR (Opt IS NOT NULL AND Opt <> RowNo))",
                      {id}),
                  0)
            << n;
        EXPECT_EQ(num("SELECT COUNT(*) FROM (SELECT RowNo, rowid - MIN(rowid) OVER () + 1 AS k FROM T WHERE RunId = ?) "
                      "WHERE RowNo <> k",
                      {id}),
                  0)
            << n;
    }
}

TEST_F(BatchWriterTest, AFailureReachesTheCallerAndTheRollbackKeepsNothing)
{
    // Refused in the first chunk and deep in the run, both written by the
    // second thread: the error comes out of a later row or out of Finish.
    for (int failAt : {5, 2 * BatchWriter::kChunk + 7}) {
        cn->Execute(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON T WHEN NEW.RowNo = %1 "
                                   "BEGIN SELECT RAISE(ABORT, 'disk is full'); END").arg(failAt));
        {
            db::Transaction tx(*cn);
            bool thrown = false;
            try {
                BatchWriter w(*cn, kHead, 5);
                write(w, 1, 4 * BatchWriter::kChunk);
                w.Finish();
            } catch (const db::Error& e) {
                thrown = true;
                EXPECT_TRUE(e.message().contains("disk is full")) << e.message().toStdString();
            }
            EXPECT_TRUE(thrown) << failAt;
        }
        EXPECT_FALSE(cn->InTrans());
        EXPECT_EQ(num("SELECT COUNT(*) FROM T"), 0);
        cn->Execute("DROP TRIGGER refuse");
    }
}

TEST_F(BatchWriterTest, AWriterAbandonedMidRunStopsItsThreadAndLeavesNothing)
{
    {
        db::Transaction tx(*cn);
        BatchWriter w(*cn, kHead, 5);
        write(w, 1, 5 * BatchWriter::kChunk + 3);   // no Finish: the caller gave up
    }
    EXPECT_FALSE(cn->InTrans());
    EXPECT_EQ(num("SELECT COUNT(*) FROM T"), 0);
    // The connection serves the next run as usual.
    db::Transaction tx(*cn);
    BatchWriter w(*cn, kHead, 5);
    write(w, 2, BatchWriter::kChunk + 1);
    w.Finish();
    tx.Commit();
    EXPECT_EQ(num("SELECT COUNT(*) FROM T WHERE RunId = 2"), BatchWriter::kChunk + 1);
}
