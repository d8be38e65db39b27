// Every writer of a company file under a second instance acting between its
// read and its save (rows in rows_*.cpp), and the check that no source file
// writes without a row.
#include "writers/WriterTable.h"
#include "writers/WriterScan.h"

#include "support/Fixture.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QFileInfo>
#include <ostream>
#include <set>

namespace {

// A function-local static is built on first call, so registrations from other files' initialisers
// find it ready whatever order those files are initialised in.
std::vector<WriterRowsFn>& Registry()
{
    static std::vector<WriterRowsFn> fns;
    return fns;
}

} // namespace

bool RegisterWriterRows(WriterRowsFn fn)
{
    // Functions are kept in call order; one registered twice has its rows listed twice by
    // AllWriterRows.
    Registry().push_back(fn);
    return true;
}

// A row as the test's name and its failures show it.
void PrintTo(const WriterRow& r, std::ostream* os) { *os << (r.writer + QStringLiteral(": ") + r.act).toStdString(); }

// Every call runs each registered function again and moves its fresh rows out, so each caller gets
// rows of its own.
std::vector<WriterRow> AllWriterRows()
{
    std::vector<WriterRow> all;
    for (WriterRowsFn fn : Registry())
        for (WriterRow& r : fn()) all.push_back(std::move(r));
    return all;
}

namespace {

using writerscan::Exempt;

// Source files that write only outside the company's files, or only as a
// part of a writer whose row names its own file; each with the tables it
// may write and its reason.
const std::vector<Exempt> kExempt = {
    // The database layer: the statements its callers hand it (seen in their
    // own files), the tables' key marks, a file's journal mode on opening.
    {"platform/db/Connection.cpp", "KeyMark (file)", "the database layer itself; the keys it hands out (KeyMark) are taken in "
                                                     "the caller's write transaction, whose file the scan sees calling db::NextKey"},
    {"platform/db/Connection.h", "", "the database layer itself: the transaction guard db::Transaction"},
    {"platform/db/Schema.cpp", "* (file)", "creates and upgrades files on opening, before any window reads"},
    {"platform/report/Engine.cpp", "(file)", "attaches a report's data files to its own in-memory database read-only "
                                             "(mode=ro, then query_only): nothing is written into them"},
    {"finalaccounts/FinalBalances.cpp", "", "takes the write lock for a moment (BEGIN IMMEDIATE, then ROLLBACK) only so that two "
                                            "read transactions start on one state; it writes nothing"},
    {"maintenance/merge/MergeSource.cpp", "(file)", "copies another folder's file held open by its program into a private "
                                                    "temporary folder and checkpoints the copy there; the source is only read"},
    // shell
    {"shell/Setup.cpp", "(file) KeyMark Files KVCompSettings NewMst OldMst FormDef",
     "first start of a folder that holds no installation: makes the default company's files, the system "
     "database under a staging name and put in place last; until it is in place no instance can open a "
     "company, so no window has shown anything these writes could pass over"},
    {"shell/ShellStart.cpp", "(file) KeyMark Files TplShip",
     "start-up template seeding of Settings.mdb: each template name is tested again inside the write "
     "transaction before it is listed, and a template's record is replaced whole (delete and insert of "
     "one name in one transaction); another instance seeding at once leaves one row a name, and no "
     "window shows or edits these rows; the template files are copied whole over the old (a failed copy leaves it)"},
    // Reports: their work rows, under a run id of their own (RunHold), in
    // the work database DataWork; nothing a save or another report reads.
    {"books/ReportRun.cpp", "* RunHold", "a report's run: its rows (in the table its caller names, seen there) and its RunHold "
                                         "id in DataWork, or in the year file for the ER-1 return's own work rows (ER1), which "
                                         "no writer of the books reads"},
    {"books/ui_BooksKit.cpp", "*", "opens a report's run (books::ReportRun) of the work table its caller names, seen there"},
    {"books/LedgerBuild.cpp", "ActLedg", "the ledger's work rows (ActLedg, DataWork)"},
    {"books/ui_ReportDialog.cpp", "ActLedg", "the ledger's run of work rows (ActLedg, DataWork)"},
    {"books/RegisterBuild.cpp", "JVTempReg DayBook", "the registers' and day book's work rows (JVTempReg, DayBook, DataWork)"},
    {"books/frmJVRegRpt.cpp", "JVTempReg", "the registers' run of work rows (JVTempReg, DataWork)"},
    {"books/rptDayBook.cpp", "DayBook", "the day book's run of work rows (DayBook, DataWork)"},
    {"books/RptRmndLtr.cpp", "RemLet", "the reminder letters' work rows (RemLet, DataWork)"},
    {"excise/TaxRegister.cpp", "TaxLine TempTax", "the tax registers' work rows (TaxLine, TempTax, DataWork)"},
    {"excise/RptTaxWIP.cpp", "TaxLine TempTax", "the tax registers' runs of work rows (TaxLine, TempTax, DataWork)"},
    {"excise/TradeReports.cpp", "PrdAdv SPTmp", "the trade reports' work rows (PrdAdv, SPTmp, DataWork)"},
    {"excise/RptPrdWseAdv.cpp", "PrdAdv", "the product-wise advice's run of work rows (PrdAdv, DataWork)"},
    {"excise/RptPendDC.cpp", "SPTmp", "the pending challans' run of work rows (SPTmp, DataWork)"},
    {"excise/RptDailyStock.cpp", "TmpDStock ExReg", "the daily stock account's runs of work rows (TmpDStock, ExReg, DataWork)"},
    {"excise/RptER1.cpp", "ER1", "the ER-1 return's run of its own work rows (ER1, in the year file), which no writer of the "
                                 "books reads"},
    {"accounts/BillWiseReports.cpp", "TmpBW", "the bill-wise reports' work rows (TmpBW, DataWork)"},
};

// The source directory macro is joined with "/src" as one string literal at compile time.
QString SourceRoot() { return QStringLiteral(ORVELD_SOURCE_DIR "/src"); }

// The source files the rows name.
std::set<QString> NamedSources()
{
    // The union of the sources over every row; a file named by several rows appears once.
    std::set<QString> named;
    for (const WriterRow& r : AllWriterRows())
        for (const QString& s : r.sources) named.insert(s);
    return named;
}

// CompanyTest supplies the message boxes and the folder handed to each row through WriterWorld.
class EveryWriter : public CompanyTest, public ::testing::WithParamInterface<WriterRow> {};

TEST_P(EveryWriter, RefusesOrHoldsWhenAnotherInstanceActsBetweenReadAndSave)
{
    const WriterRow& row = GetParam();
    // Failures inside the row's run are labelled with its writer and act.
    SCOPED_TRACE((row.writer + QStringLiteral(": ") + row.act).toStdString());
    WriterWorld world{boxes, folder()};
    row.run(world);
}

std::string RowName(const ::testing::TestParamInfo<WriterRow>& info)
{
    // Only ASCII letters and digits are kept, each one after a dropped character upper-cased. For
    // example "TR-6 challan" with act "its account deleted" gives "TR6ChallanItsAccountDeleted",
    // and the index, e.g. "_14", keeps two rows that differ only in dropped characters apart.
    QString name = info.param.writer + QLatin1Char('_') + info.param.act;
    QString out;
    bool upper = true;
    for (QChar c : name) {
        if (c.isLetterOrNumber() && c.unicode() < 128) {
            out += upper ? c.toUpper() : c;
            upper = false;
        } else {
            upper = true;
        }
    }
    return out.toStdString() + "_" + std::to_string(info.index);
}

// Keeps gtest from reporting the suite as a failure when the registry yields no rows.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(EveryWriter);
INSTANTIATE_TEST_SUITE_P(Writers, EveryWriter, ::testing::ValuesIn(AllWriterRows()), RowName);

TEST(EveryWriterList, EverySourceThatWritesHasItsRow)
{
    // An empty scan would make the next check pass for nothing, as when the source root is wrong.
    ASSERT_FALSE(writerscan::WritingSources(SourceRoot()).empty()) << "no source found under " << SourceRoot().toStdString();
    // Each fault is a writing source that no row names and that no exemption covers, or an exempt
    // source writing a table its exemption leaves out.
    const QStringList faults = writerscan::Faults(SourceRoot(), NamedSources(), kExempt);
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
}

} // namespace

namespace {

// A copy of src/ under a temporary folder, for probes added to it.
QString CopySourceTree(const QTemporaryDir& dir)
{
    const QString root = dir.filePath(QStringLiteral("src"));
    const QDir from(SourceRoot());
    // Every .cpp and .h below src, so the copy scans as the tree does.
    QDirIterator it(SourceRoot(), {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString to = root + QLatin1Char('/') + from.relativeFilePath(path);
        QDir().mkpath(QFileInfo(to).path());
        QFile in(path), out(to);
        // A file that fails to open on either side is passed over and not copied.
        if (in.open(QIODevice::ReadOnly) && out.open(QIODevice::WriteOnly)) out.write(in.readAll());
    }
    return root;
}

void WriteProbe(const QString& root, const QString& file, const QString& text, bool append = false)
{
    QFile f(root + QLatin1Char('/') + file);
    // The probe's folder is made first, since a probe may sit in a folder the tree lacks (probe/).
    QDir().mkpath(QFileInfo(f).path());
    // Append adds to a file of the copy; otherwise the file is created or replaced whole.
    ASSERT_TRUE(f.open(append ? QIODevice::Append : QIODevice::WriteOnly)) << file.toStdString();
    f.write(text.toUtf8());
}

// The number of the last line of a file that ends with a line break.
int LastLine(const QString& root, const QString& file)
{
    QFile f(root + QLatin1Char('/') + file);
    // Counting line breaks gives the last line's number when the file ends with one: "a\nb\n" has
    // two, so it gives 2; a file that won't open gives 0.
    return f.open(QIODevice::ReadOnly) ? static_cast<int>(f.readAll().count('\n')) : 0;
}

struct Probe {
    const char* file;
    // The probe file's whole text, written as a new file in the copy.
    const char* code;
    const char* fault;   // what the scan's fault for the file says
};

// One writer of each kind the code uses, each in a file of its own that no
// row names; the scan names every one, with the table it writes.
const Probe kProbes[] = {
    {"probe/AddRow.cpp", "void f(db::Connection& cn, const trade::Columns& c) {\n"
                         "    trade::AddRow(cn, QStringLiteral(\"SPDet\"), QStringLiteral(\"SPDetId\"), c);\n}\n",
     "trade::AddRow of SPDet at line 2"},
    {"probe/HeldRow.cpp", "bool f(db::Connection& cn, const trade::HeldRow& r, long long& id) {\n"
                          "    return trade::WriteHeldRow(cn, r, id, {}, {});\n}\n",
     "trade::WriteHeldRow of * at line 2"},
    {"probe/OrReplace.cpp", "void f(db::Connection& cn) { cn.Execute(QStringLiteral(\"INSERT OR REPLACE INTO ActMst (ActId) VALUES (?)\"), {1}); }\n",
     "INSERT of ActMst at line 1"},
    {"probe/ReplaceInto.cpp", "void f(db::Connection& cn) { cn.Execute(QStringLiteral(\"REPLACE INTO ActMst (ActId) VALUES (?)\"), {1}); }\n",
     "REPLACE INTO of ActMst at line 1"},
    {"probe/RunTimeName.cpp", "void f(db::Connection& cn, const QString& t) {\n"
                              "    cn.Execute(QStringLiteral(\"UPDATE %1 SET Amt = 0\").arg(t));\n}\n",
     "UPDATE of * at line 2"},
    {"probe/Joined.cpp", "void f(db::Connection& cn, const QString& t) {\n"
                         "    cn.Execute(QStringLiteral(\"UPDATE \") + t + QStringLiteral(\" SET Amt = 0\"));\n}\n",
     "UPDATE of * at line 2"},
    {"probe/Pieces.cpp", "void f(db::Connection& cn) {\n"
                         "    cn.Execute(QStringLiteral(\"DELETE \")\n"
                         "               + QStringLiteral(\"FROM ActMst WHERE ActId = ?\"), {1});\n}\n",
     "DELETE of ActMst at line 2"},
    {"probe/Lines.cpp", "const char* const kSql = \"insert into \"\n"
                        "                         \"OpBal (OpBalId) values (?)\";\n",
     "INSERT of OpBal at line 1"},
    {"probe/Raw.cpp", "const char* const kSql = R\"(\n  DELETE FROM File2 WHERE File1Id = ?)\";\n", "DELETE of File2 at line 1"},
    {"probe/Script.cpp", "void f(sqlite3* h) { sqlite3_exec(h, \"BEGIN IMMEDIATE; DROP TABLE IF EXISTS TmpBW\", 0, 0, 0); }\n",
     "DROP of TmpBW at line 1"},
    {"probe/Create.cpp", "void f(db::Connection& cn) { cn.ExecuteScript(QStringLiteral(\"CREATE TABLE Extra (Id INTEGER)\")); }\n",
     "CREATE TABLE of Extra at line 1"},
    {"probe/Attach.cpp", "void f(db::Connection& cn, const QString& p) { cn.Execute(QStringLiteral(\"ATTACH DATABASE ? AS x\"), {p}); }\n",
     "ATTACH of (file) at line 1"},
    {"probe/Pragma.cpp", "void f(db::Connection& cn) { cn.ExecuteScript(QStringLiteral(\"PRAGMA user_version = 3\")); }\n",
     "PRAGMA of (file) at line 1"},
    {"probe/Transaction.cpp", "void f(db::Connection& cn) {\n    db::Transaction tx(cn);\n    tx.Commit();\n}\n",
     "db::Transaction at line 2"},
    {"probe/BeginTrans.cpp", "void f(db::Connection& cn) {\n    cn.BeginTrans();\n    cn.CommitTrans();\n}\n", "BeginTrans at line 2"},
    {"probe/Inline.h", "#pragma once\ninline void f(db::Connection& cn) { cn.Execute(QStringLiteral(\"delete from UserMst where UserId = ?\"), {1}); }\n",
     "DELETE of UserMst at line 2"},
    {"probe/NextId.cpp", "long long f(db::Connection& cn) { return GetNextId(cn, QStringLiteral(\"select max(ActId) from ActMst\")); }\n",
     "GetNextId of KeyMark at line 1"},
    {"probe/NextKey.cpp", "long long f(db::Connection& cn) { return db::NextKey(cn, QStringLiteral(\"ActMst\"), QStringLiteral(\"ActId\")); }\n",
     "db::NextKey of KeyMark at line 1"},
    {"probe/Run.cpp", "auto f(db::ConnPtr w) {\n"
                      "    return std::make_unique<books::ReportRun>(w, QStringLiteral(\"ActLedg\"), QStringLiteral(\"ActLedgId\"));\n}\n",
     "books::ReportRun of ActLedg at line 2"},
    {"probe/WorkRun.cpp", "auto f() { return OpenWorkRun(QStringLiteral(\"TmpBW\"), QStringLiteral(\"TmpBWId\")); }\n",
     "books::OpenWorkRun of TmpBW at line 1"},
    {"probe/MergeRow.cpp", "void f(db::Connection& cn, maint::FileTables& t) {\n    merge::RowWriter w(cn, t);\n"
                           "    w.Set(\"ActId\", 1).Insert(QStringLiteral(\"ActMst\"));\n}\n",
     "merge::RowWriter of * at line 2"},
    {"probe/MergeInsert.cpp", "void f(db::Connection& cn, maint::FileTables& t) {\n"
                              "    merge::FixedInsert ins(cn, t, QStringLiteral(\"File2\"), {QStringLiteral(\"File2Id\")});\n}\n",
     "merge::FixedInsert of File2 at line 2"},
    {"probe/MergeKeys.cpp", "long long f(db::Connection& cn) {\n    merge::Keys keys(cn);\n    return keys.Next(QStringLiteral(\"ActMst\"), QStringLiteral(\"ActId\"));\n}\n",
     "merge::Keys of KeyMark at line 2"},
    {"probe/Copy.cpp", "void f(const QString& a, const QString& b) { db::CopyDatabaseChecked(a, b); }\n",
     "db whole-file helper of (file) at line 1"},
    {"probe/Backup.cpp", "void f(sqlite3* d, sqlite3* s) { sqlite3_backup_init(d, \"main\", s, \"main\"); }\n",
     "sqlite3_backup of (file) at line 1"},
    {"probe/Rename.cpp", "bool f(const QString& a) { return QFile::rename(a + QStringLiteral(\".tmp\"), a); }\n",
     "file copy of (file) at line 1"},
    {"probe/Remove.cpp", "void f(const QString& a) { QFile::remove(a + QStringLiteral(\"-wal\")); }\n",
     "data file removed of (file) at line 1"},
};

// Reads, comments and the program's texts are no writes.
const char* const kReadsOnly =
    "// cn.Execute(QStringLiteral(\"DELETE FROM ActMst\"));\n"
    "/* db::Transaction tx(cn); INSERT INTO ActMst (ActId) VALUES (1);\n"
    "   trade::AddRow(cn, \"SP\", \"SPId\", {}); */\n"
    "long long f(db::Connection& cn) {\n"
    "    db::Recordset rs = cn.Query(QStringLiteral(\"SELECT ActId FROM ActMst WHERE ActId IN (SELECT ActId FROM OpBal)\"));\n"
    "    const char q = '\"'; (void)q;\n"
    "    MsgBox(QStringLiteral(\"Are you sure to delete this Voucher?\"));\n"
    "    MsgBox(QStringLiteral(\"Delete from the list?\"), QStringLiteral(\"Update Next Year Balances\"));\n"
    "    MsgBox(QStringLiteral(\"Begin\"), QStringLiteral(\"Do you want to replace it?\"));\n"
    "    QFile::remove(QStringLiteral(\"report.pdf\"));\n"
    "    return db::PeekKey(cn, QStringLiteral(\"ActMst\"), QStringLiteral(\"ActId\"));\n"
    "}\n";

TEST(EveryWriterList, ScanNamesEveryKindOfWriterInACopyOfTheTree)
{
    // The temporary folder and the copied tree are removed when `dir` leaves scope.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString root = CopySourceTree(dir);
    const std::set<QString> named = NamedSources();
    // The copy as it stands passes, as the tree does.
    const QStringList before = writerscan::Faults(root, named, kExempt);
    ASSERT_TRUE(before.isEmpty()) << before.join(QLatin1Char('\n')).toStdString();

    for (const Probe& p : kProbes) WriteProbe(root, QString::fromLatin1(p.file), QString::fromLatin1(p.code));
    // The read-only probe is left out of the loop below, so any fault it raised would stay in the
    // remainder and fail the last check.
    WriteProbe(root, QStringLiteral("probe/ReadsOnly.cpp"), QString::fromLatin1(kReadsOnly));
    // A file exempt for its work rows that writes a master as well.
    WriteProbe(root, QStringLiteral("books/LedgerBuild.cpp"),
               QStringLiteral("\nvoid probe(db::Connection& cn) { cn.Execute(QStringLiteral(\"UPDATE ActMst SET ActName = '' WHERE ActId = ?\"), {1}); }\n"),
               true);
    // A file named by a row writes what it likes.
    WriteProbe(root, QStringLiteral("accounts/AccountEngine.cpp"),
               QStringLiteral("\nvoid probe(db::Connection& cn) { cn.Execute(QStringLiteral(\"DELETE FROM OpBal\")); }\n"), true);

    QStringList faults = writerscan::Faults(root, named, kExempt);
    for (const Probe& p : kProbes) {
        const QString file = QString::fromLatin1(p.file);
        // Faults that start with the probe's path and a space; escape keeps the dots in the path
        // literal.
        const QStringList mine = faults.filter(QRegularExpression(QStringLiteral("^") + QRegularExpression::escape(file) + QStringLiteral(" ")));
        ASSERT_EQ(mine.size(), 1) << p.file << ": " << faults.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(mine.front().toStdString(), (file + QStringLiteral(" writes (") + QString::fromLatin1(p.fault) +
                                               QStringLiteral("), and no row of the writers' table names it, nor is it exempt"))
                                                  .toStdString());
        // Each matched fault is removed, so after the loop only faults of other files remain.
        faults.removeAll(mine.front());
    }
    // The one fault left must be LedgerBuild.cpp's update of ActMst, which its exemption (ActLedg
    // only) does not cover.
    EXPECT_EQ(faults.join(QLatin1Char('\n')).toStdString(),
              (QStringLiteral("books/LedgerBuild.cpp writes ActMst (UPDATE of ActMst at line ") +
               QString::number(LastLine(root, QStringLiteral("books/LedgerBuild.cpp"))) + QStringLiteral("), which its exemption does not name"))
                  .toStdString());
}

} // namespace
