// Every writer of a company file under a second instance acting between its
// read and its save (rows in rows_*.cpp), and the check that no source file
// writes without a row.
#include "writers/WriterTable.h"

#include "support/Fixture.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <ostream>

namespace {

std::vector<WriterRowsFn>& Registry()
{
    static std::vector<WriterRowsFn> fns;
    return fns;
}

} // namespace

bool RegisterWriterRows(WriterRowsFn fn)
{
    Registry().push_back(fn);
    return true;
}

// A row as the test's name and its failures show it.
void PrintTo(const WriterRow& r, std::ostream* os) { *os << (r.writer + QStringLiteral(": ") + r.act).toStdString(); }

std::vector<WriterRow> AllWriterRows()
{
    std::vector<WriterRow> all;
    for (WriterRowsFn fn : Registry())
        for (WriterRow& r : fn()) all.push_back(std::move(r));
    return all;
}

namespace {

// Source files that write only outside the company's files, or only as a
// part of a writer whose row names its own file; each with its reason.
struct Exempt { const char* file; const char* why; };
const Exempt kExempt[] = {
    {"platform/db/Connection.cpp", "the database layer itself"},
    {"platform/db/Schema.cpp", "creates and upgrades files on opening, before any window reads"},
    // shell
    {"shell/Setup.cpp", "first start of a folder that holds no installation: makes the default company's files, the system "
                        "database under a staging name and put in place last; until it is in place no instance can open a "
                        "company, so no window has shown anything these writes could pass over"},
    {"shell/ShellStart.cpp", "start-up template seeding of Settings.mdb: each template name is tested again inside the write "
                             "transaction before it is listed, and a template's record is replaced whole (delete and insert of "
                             "one name in one transaction); another instance seeding at once leaves one row a name, and no "
                             "window shows or edits these rows"},
    // Reports: their work rows, under a run id of their own (RunHold), in
    // the work database DataWork; nothing a save or another report reads.
    {"books/ReportRun.cpp", "a report's run: its rows and its RunHold id in DataWork, or in the year file for the ER-1 return's "
                            "own work rows (ER1), which no writer of the books reads"},
    {"books/LedgerBuild.cpp", "the ledger's work rows (ActLedg, DataWork)"},
    {"books/RegisterBuild.cpp", "the registers' and day book's work rows (JVTempReg, DayBook, DataWork)"},
    {"books/RptRmndLtr.cpp", "the reminder letters' work rows (RemLet, DataWork)"},
    {"excise/TaxRegister.cpp", "the tax registers' work rows (TaxLine, TempTax, DataWork)"},
    {"excise/TradeReports.cpp", "the trade reports' work rows (PrdAdv, SPTmp, DataWork)"},
    {"accounts/BillWiseReports.cpp", "the bill-wise reports' work rows (TmpBW, DataWork)"},
};

QString SourceRoot() { return QStringLiteral(ORVELD_SOURCE_DIR "/src"); }

// Files that open a write transaction or carry SQL that writes.
QStringList WritingSources()
{
    static const QRegularExpression writes(
        QStringLiteral("db::Transaction|BeginTrans\\(|\"\\s*(insert\\s+into|update\\s+\\w+\\s+set|delete\\s+from)\\b"),
        QRegularExpression::CaseInsensitiveOption);
    QStringList found;
    const QDir root(SourceRoot());
    QDirIterator it(SourceRoot(), {QStringLiteral("*.cpp")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) continue;
        if (QString::fromUtf8(f.readAll()).contains(writes)) found << root.relativeFilePath(path);
    }
    found.sort();
    return found;
}

class EveryWriter : public CompanyTest, public ::testing::WithParamInterface<WriterRow> {};

TEST_P(EveryWriter, RefusesOrHoldsWhenAnotherInstanceActsBetweenReadAndSave)
{
    const WriterRow& row = GetParam();
    SCOPED_TRACE((row.writer + QStringLiteral(": ") + row.act).toStdString());
    WriterWorld world{boxes, folder()};
    row.run(world);
}

std::string RowName(const ::testing::TestParamInfo<WriterRow>& info)
{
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

GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(EveryWriter);
INSTANTIATE_TEST_SUITE_P(Writers, EveryWriter, ::testing::ValuesIn(AllWriterRows()), RowName);

TEST(EveryWriterList, EverySourceThatWritesHasItsRow)
{
    QSet<QString> named;
    for (const WriterRow& r : AllWriterRows())
        for (const QString& s : r.sources) named.insert(s);
    for (const Exempt& e : kExempt) named.insert(QString::fromLatin1(e.file));
    const QStringList writing = WritingSources();
    ASSERT_FALSE(writing.isEmpty()) << "no source found under " << SourceRoot().toStdString();
    for (const QString& s : writing)
        EXPECT_TRUE(named.contains(s)) << s.toStdString() << " writes, and no row of the writers' table names it";
    // A row or an exemption that names a file that no longer writes is stale.
    for (const QString& s : named)
        EXPECT_TRUE(QFile::exists(SourceRoot() + QLatin1Char('/') + s)) << s.toStdString() << " is named but does not exist";
}

} // namespace
