// The shared writers under the engines: a new key through the table's
// high-water mark (GetNextId, db::NextKey) and the checked copy of a whole
// database file (backup, restore, year generation), each with another
// instance writing the same file between this one's read and its save.
#include "writers/WriterTable.h"

#include "common/LibFun01.h"
#include "platform/context/WorkContext.h"
#include "platform/db/DataFiles.h"
#include "platform/db/Keys.h"
#include "platform/db/Schema.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

long long terms(db::Connection& cn, long long id)
{
    return cn.Query(QStringLiteral("SELECT COUNT(*) FROM TermMst WHERE TermId = ?"), {id}).Field(0).toLongLong();
}

long long mark(db::Connection& cn, const QString& table)
{
    db::Recordset rs = cn.Query(QStringLiteral("SELECT LastKey FROM KeyMark WHERE TblName = ?"), {table});
    return rs.eof() ? 0 : rs.Field(0).toLongLong();
}

std::vector<WriterRow> platformRows()
{
    std::vector<WriterRow> rows;

    // This instance has read the table (the number a window proposes); the
    // other takes the next key, saves a row under it and deletes it again.
    // The save's key is a new one: the deleted row's key is never handed
    // out twice, and the mark stands at the key given.
    rows.push_back({QStringLiteral("New key of a table (GetNextId)"),
                    QStringLiteral("another instance takes a key and deletes its row between the read and the save"),
                    {QStringLiteral("common/LibFun01.cpp")}, [](WriterWorld& world) {
                        db::ConnPtr mine = db::OpenDatabase(Ctx().strMstDb, db::DbKind::Masters);
                        db::ConnPtr other = db::OpenDatabase(Ctx().strMstDb, db::DbKind::Masters);
                        const QString sql = QStringLiteral("select max(TermId) from TermMst");
                        const long long shown = db::PeekKey(*mine, QStringLiteral("TermMst"), QStringLiteral("TermId"));

                        const long long theirs = GetNextId(*other, sql);
                        EXPECT_EQ(theirs, shown);
                        other->Execute(QStringLiteral("INSERT INTO TermMst (TermId, TermName) VALUES (?, 'Theirs')"), {theirs});
                        other->Execute(QStringLiteral("DELETE FROM TermMst WHERE TermId = ?"), {theirs});

                        db::Transaction tx(*mine);
                        const long long key = GetNextId(*mine, sql);
                        mine->Execute(QStringLiteral("INSERT INTO TermMst (TermId, TermName) VALUES (?, 'Mine')"), {key});
                        tx.Commit();
                        EXPECT_EQ(key, theirs + 1);
                        EXPECT_EQ(terms(*other, theirs), 0);
                        EXPECT_EQ(terms(*other, key), 1);
                        EXPECT_EQ(mark(*other, QStringLiteral("TermMst")), key);
                        EXPECT_TRUE(world.boxes.Texts().isEmpty()) << world.boxes.Texts().join(QLatin1Char('|')).toStdString();
                    }});

    // The other instance has written the file and not yet committed while
    // the copy reads it, then commits: the copy holds the state committed
    // when it began, whole and checked; a copy made after the commit holds
    // the row (read through the other instance's -wal).
    rows.push_back({QStringLiteral("Checked copy of a whole file (backup, restore, year generation)"),
                    QStringLiteral("another instance writes the file while it is copied"),
                    {QStringLiteral("platform/db/DataFiles.cpp")}, [](WriterWorld& world) {
                        db::ConnPtr other = db::OpenDatabase(Ctx().strMstDb, db::DbKind::Masters);
                        const QString copy = world.folder + QStringLiteral("/Copy.mdb");
                        other->BeginTrans();
                        other->Execute(QStringLiteral("INSERT INTO TermMst (TermId, TermName) VALUES (900, 'Uncommitted')"));
                        ASSERT_NO_THROW(db::CopyDatabaseChecked(Ctx().strMstDb, copy));
                        other->CommitTrans();
                        EXPECT_EQ(db::IntegrityCheck(copy), QStringLiteral("ok"));
                        {
                            db::Connection read(copy, db::OpenMode::ReadOnly);
                            EXPECT_EQ(terms(read, 900), 0);
                        }
                        ASSERT_NO_THROW(db::CopyDatabaseChecked(Ctx().strMstDb, copy));
                        {
                            db::Connection read(copy, db::OpenMode::ReadOnly);
                            EXPECT_EQ(terms(read, 900), 1);
                        }
                        EXPECT_FALSE(QFile::exists(copy + QStringLiteral(".tmp")));
                    }});
    return rows;
}
ORVELD_WRITER_ROWS(platformRows);

} // namespace
