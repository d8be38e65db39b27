// Reused prepared statements: the same text run again, nested, after a
// schema change, with non-ASCII text, and a recordset outliving its connection.
#include "platform/db/Connection.h"
#include "support/Fixture.h"

using db::Connection;

namespace {
using StmtCache = FolderTest;
}

TEST_F(StmtCache, SameTextNestedAndAgainGivesIndependentResults)
{
    Connection cn(file("c.sdb"));
    cn.ExecuteScript("CREATE TABLE T (Id INTEGER PRIMARY KEY, Name TEXT)");
    const QString ins = QStringLiteral("INSERT INTO T (Id, Name) VALUES (?, ?)");
    for (int i = 1; i <= 3; ++i) cn.Execute(ins, {i, QStringLiteral("n%1").arg(i)});
    cn.Execute(ins, {4, QStringLiteral("Śrī Gaṇeśa Traders")});
    const QString sel = QStringLiteral("SELECT Id, Name FROM T WHERE Id >= ? ORDER BY Id");
    db::Recordset outer = cn.Query(sel, {1});
    QStringList seen;
    while (outer.next()) {
        // The same text while the outer recordset is still open.
        db::Recordset inner = cn.Query(sel, {outer["Id"].toInt()});
        ASSERT_FALSE(inner.eof());
        seen << outer["Name"].toString() + QLatin1Char('/') + inner["Name"].toString();
    }
    EXPECT_EQ(seen, (QStringList{"n1/n1", "n2/n2", "n3/n3", QStringLiteral("Śrī Gaṇeśa Traders/Śrī Gaṇeśa Traders")}));
    // Parameters of an earlier run do not leak into the next.
    db::Recordset again = cn.Query(sel, {3});
    ASSERT_TRUE(again.next());
    EXPECT_EQ(again["Id"].toInt(), 3);
    // A failing run leaves the statement usable.
    EXPECT_THROW(cn.Execute(ins, {1, QStringLiteral("dup")}), db::Error);
    EXPECT_EQ(cn.Execute(ins, {5, QStringLiteral("n5")}), 1);
    EXPECT_THROW(cn.Query(sel, {}), db::Error);   // wrong parameter count
    EXPECT_FALSE(cn.Query(sel, {5}).eof());
}

TEST_F(StmtCache, SchemaChangeShowsNewColumnsAndRecordsetOutlivesConnection)
{
    auto cn = std::make_unique<Connection>(file("c.sdb"));
    cn->ExecuteScript("CREATE TABLE T (Id INTEGER PRIMARY KEY, Name TEXT)");
    cn->Execute("INSERT INTO T VALUES (1, 'a')");
    const QString all = QStringLiteral("SELECT * FROM T");
    EXPECT_EQ(cn->Query(all).FieldCount(), 2);
    // A table dropped and made again while its statements are kept.
    const QString ins = QStringLiteral("INSERT INTO T (Id, Name) VALUES (?, ?)");
    cn->Execute(ins, {2, QStringLiteral("b")});
    cn->ExecuteScript("DROP TABLE T; CREATE TABLE T (Id INTEGER PRIMARY KEY, Name TEXT)");
    EXPECT_EQ(cn->Execute(ins, {7, QStringLiteral("c")}), 1);
    EXPECT_EQ(cn->Query(QStringLiteral("SELECT count(*) AS n FROM T"))["n"].toInt(), 1);
    cn->ExecuteScript("ALTER TABLE T ADD COLUMN Amt REAL DEFAULT 2.5");
    db::Recordset rs = cn->Query(all);
    ASSERT_EQ(rs.FieldCount(), 3);
    EXPECT_DOUBLE_EQ(rs["Amt"].toDouble(), 2.5);
    cn.reset();
    rs.Close();   // after the connection went: no crash
    SUCCEED();
}
