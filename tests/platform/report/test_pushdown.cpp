// Selections read by the database: the terms the query does itself must
// keep exactly the records the formula alone keeps, over values where the
// two could differ (text against number, dates at the bounds and in odd
// forms, empty texts, Null, a joined table without a partner); and a
// register's query uses the data file's index.
#include "platform/db/Connection.h"
#include "platform/report/Engine.h"
#include "support/Fixture.h"

namespace {

const char* kTemplate = R"(table T
join P on T.PId = P.PId
sort T.Id
[detail]
row
  cell 0 50 "{T.Id}"
)";

class PushDown : public FolderTest {
protected:
    void SetUp() override
    {
        FolderTest::SetUp();
        db::Connection cn(file("D.sdb"));
        cn.ExecuteScript(
            "CREATE TABLE T (Id INTEGER PRIMARY KEY, DocId TEXT, NewId INTEGER, Amt REAL, DocDate TEXT, Code TEXT, PId INTEGER);"
            "CREATE TABLE P (PId INTEGER, Name TEXT, Kind INTEGER);"
            "INSERT INTO P VALUES (1, 'one', 2); INSERT INTO P VALUES (2, 'two', 0); INSERT INTO P VALUES (3, '', NULL);");
        const db::Value null;
        const std::vector<std::vector<db::Value>> rows = {
            {"15", 1, 100.5, "2024-04-01", "A", 1},          // the lower bound
            {"67", 1, 100.4999999999, "2024-04-30", "", 2},  // the upper bound, an amount within the tolerance
            {"015", 2, -3, "2024-04-30 10:15:00", null, 9},   // a time after the last day; no partner
            {" 15", null, 0, "2024-05-01", "a", null},        // the day after
            {"", "", 7, "20240415", "B", 3},                  // the compact form; an empty text in a number column
            {null, 2, null, " 2024-04-20", "A", 1},           // a leading blank
            {"15", 1, 1e3, "", "A", 2},                       // no date
            {"67", 3, 5, null, "b", 3},
            {"15.0", 1, 2, "garbage", "A", 1},
            {"15", 1, 2, "2024-03-31", "A", 1},               // the day before
            {"67", 2, 2, "2024-13-45", "A", 2},               // an impossible date
            {"15", 1.0000000000000002, 3.0000000000000004, "2024-06-01", "A", 1},   // numbers within the tolerance
            {"67", "1 (old)", "1 (old)", "2024-06-02", "A", 1},                      // texts in number columns, read by Val
            {"15", 3, "-5 (adj)", QStringLiteral("\u00a02024-04-20"), "A", 1},       // a date led by a non-breaking space
            {"15", 1, 2.9999999999999996, QStringLiteral("\u30002024-04-21"), "A", 2},   // ... by an ideographic space
        };
        db::Transaction tx(cn);
        for (size_t i = 0; i < rows.size(); ++i) {
            db::Params p = {static_cast<int>(i + 1)};
            p.insert(p.end(), rows[i].begin(), rows[i].end());
            cn.Execute("INSERT INTO T VALUES (?, ?, ?, ?, ?, ?, ?)", p);
        }
        tx.Commit();
    }

    // The ids a formula keeps: read all and let the formula decide, or
    // let the database do what it can first. *pushed: the query had a WHERE.
    std::vector<int> Ids(const QString& selection, bool pushDown, bool* pushed = nullptr)
    {
        report::Template t = report::Template::Parse(kTemplate, "RptT.rpt");
        report::DataReader data(t, {file("D.sdb"), file("D.sdb")});
        report::Formula f = report::Formula::Parse(selection);
        f.Bind([&](const QString& tb, const QString& fl) { return data.Resolve(tb, fl); }, [](const QString&, QString* v) {
            *v = "15";
            return true;
        });
        if (pushDown) data.SetFilter(f.PushDown([&](int c) { return data.ColumnSql(c); }));
        if (pushed) *pushed = data.Sql().contains(" WHERE ");
        std::vector<int> ids;
        std::vector<db::Value> rec;
        data.Start();
        while (data.Next(rec))
            if (f.Matches(rec)) ids.push_back(rec[0].toInt());
        return ids;
    }
};

} // namespace

TEST_F(PushDown, TheQueryKeepsWhatTheFormulaAloneKeeps)
{
    struct Case { const char* formula; bool pushed; };
    const Case cases[] = {
        {"{T.DocDate} >= Date(2024,4,1) And {T.DocDate} <= Date(2024,4,30)", true},
        {"{T.DocDate} >= DateTime( 2024,04,01) and {T.DocDate} <= DateTime( 2024,04, 30) and {T.NewId} = 1", true},
        {"{T.DocDate} = Date(2024,4,30)", true},
        {"{T.DocDate} > Date(2024,4,15)", true},
        {"{T.DocDate} < Date(2024,4,15)", false},          // no date passes as the least: left to the formula
        {"{T.DocDate} >= Date(2024,5,1) And {T.DocDate} <= Date(2024,4,1)", true},
        {"({T.DocId}='15' OR {T.DocId}='67') and {T.NewId}=1", true},
        {"{T.DocId} In ['15', '67', '015']", true},
        {"{T.DocId} = 15", false},                         // text against a number: Val decides
        {"{T.DocId} = ''", false},                         // an empty text matches Null too
        {"{T.DocId} = {@Named}", true},
        {"{T.NewId} = '1'", true},                         // number against a text that is one
        {"{T.NewId} = 0", false},                          // Null and "" count as 0
        {"{T.NewId} <> 1", false},
        {"{T.NewId} In [1, 3]", true},
        {"{T.NewId} >= 2", true},
        {"{T.Amt} = 100.5", true},
        {"{T.Amt} >= 100.5", true},
        {"{T.Amt} < 3", false},
        {"{T.Code} = 'A' And Not ({T.NewId} = 1)", true},
        {"{P.Kind} = 2", true},                            // rows without a partner are not 2
        {"{P.Kind} < 1", false},                           // ... but are below 1
        {"{P.Name} = ''", false},
        {"{T.DocId} = '15' Or {T.Amt} > 6", true},
        {"{T.DocId} = '15' Or Trim({T.Code}) = 'a'", false},
        {"Month({T.DocDate}) = 4 And {T.NewId} = 1", true},
        {"{T.Amt} = 3", true},
        {"{T.Amt} In [1, 3]", true},
        {"{T.Amt} < -3", true},
        {"{T.Amt} <= -4.5", true},
        {"{T.Amt} > 2", true},
        {"{T.Amt} >= 3", true},
        {"{T.NewId} = 1 And {T.Amt} = 3", true},
        {"{T.Amt} = 3 Or {T.Code} = 'B'", true},
        {"{T.DocDate} >= Date(2024,4,15)", true},
        {"{T.DocDate} >= Date(2024,4,1) And {T.DocDate} <= Date(2024,4,30) And {T.NewId} = 1 And {T.DocId} = '15'", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.formula);
        bool pushed = false;
        const std::vector<int> both = Ids(c.formula, true, &pushed);
        EXPECT_EQ(both, Ids(c.formula, false));
        EXPECT_EQ(pushed, c.pushed);
    }
    // The bounds themselves, the time on the last day, the compact and
    // the blank-led forms are in; the days around and the odd texts out.
    EXPECT_EQ(Ids("{T.DocDate} >= Date(2024,4,1) And {T.DocDate} <= Date(2024,4,30)", true),
              (std::vector<int>{1, 2, 3, 5, 6, 14, 15}));
    // Numbers within the evaluator's tolerance and texts read by Val are in.
    EXPECT_EQ(Ids("{T.Amt} = 3", true), (std::vector<int>{12, 15}));
    EXPECT_EQ(Ids("{T.NewId} = 1 And {T.Amt} In [1, 3]", true), (std::vector<int>{12, 13, 15}));
    EXPECT_EQ(Ids("{T.Amt} < -3", true), (std::vector<int>{14}));
}

TEST_F(PushDown, ARegisterReadsItsRowsThroughTheIndex)
{
    {
        db::Connection cn(file("D.sdb"));
        cn.ExecuteScript("CREATE INDEX ixT ON T (NewId, DocId, DocDate); CREATE INDEX ixP ON P (PId);");
    }
    report::Template t = report::Template::Parse(kTemplate, "RptT.rpt");
    report::DataReader data(t, {file("D.sdb"), file("D.sdb")});
    report::Formula f = report::Formula::Parse(
        "{T.DocDate} >= date( 2024,04,01) and {T.DocDate} <= date( 2024,04,30) and ({T.DocId}='15' OR {T.DocId}='67') and {T.NewId}=1");
    f.Bind([&](const QString& tb, const QString& fl) { return data.Resolve(tb, fl); }, [](const QString&, QString*) { return false; });
    data.SetFilter(f.PushDown([&](int c) { return data.ColumnSql(c); }));
    const QString plan = data.QueryPlan();
    EXPECT_TRUE(plan.contains("USING INDEX ixT (NewId=? AND DocId=? AND DocDate>? AND DocDate<?)")) << plan.toStdString();
    EXPECT_FALSE(plan.contains("SCAN t0")) << plan.toStdString();
}

TEST_F(PushDown, WithoutSortKeysRecordsKeepTheTablesOrder)
{
    // An index on the date would hand the rows over by date; a template
    // without sort keys still gets them in the table's order.
    {
        db::Connection cn(file("D.sdb"));
        cn.ExecuteScript("CREATE INDEX ixTDate ON T (DocDate); INSERT INTO T (Id, DocDate) VALUES (50, '2024-04-02');");
    }
    const QString unsorted = QString::fromLatin1(kTemplate).replace("sort T.Id\n", "");
    report::Template t = report::Template::Parse(unsorted, "RptT.rpt");
    report::DataReader data(t, {file("D.sdb"), file("D.sdb")});
    report::Formula f = report::Formula::Parse("{T.DocDate} >= Date(2024,4,1) And {T.DocDate} <= Date(2024,4,30)");
    f.Bind([&](const QString& tb, const QString& fl) { return data.Resolve(tb, fl); }, [](const QString&, QString*) { return false; });
    data.SetFilter(f.PushDown([&](int c) { return data.ColumnSql(c); }));
    std::vector<int> ids;
    std::vector<db::Value> rec;
    data.Start();
    while (data.Next(rec))
        if (f.Matches(rec)) ids.push_back(rec[0].toInt());
    EXPECT_EQ(ids, (std::vector<int>{1, 2, 3, 5, 6, 14, 15, 50}));
}

TEST_F(PushDown, DataFilesAreOpenedForReadingOnly)
{
    // Rows a window has just written on its open connection (still in the
    // write-ahead log) are read.
    db::Connection writer(file("D.sdb"));
    writer.Execute("INSERT INTO T (Id, DocId) VALUES (100, 'new')");
    report::Template t = report::Template::Parse(kTemplate, "RptT.rpt");
    report::DataReader data(t, {file("D.sdb"), file("D.sdb")});
    data.Start();
    std::vector<db::Value> rec;
    int last = 0;
    while (data.Next(rec)) last = rec[0].toInt();
    EXPECT_EQ(last, 100);
    // A writer is not blocked by the report's reading.
    data.Start();
    ASSERT_TRUE(data.Next(rec));
    EXPECT_NO_THROW(writer.Execute("UPDATE T SET Code = 'Z' WHERE Id = 1"));
}
