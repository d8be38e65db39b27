// The report control end to end: a template with groups and totals read
// from two data files, rendered to PDF and read back with pdftotext; text
// output; the file destination's refusals; errors that name the template.
#include "platform/db/Connection.h"
#include "platform/report/OutputFile.h"
#include "platform/report/ReportControl.h"
#include "support/FileSizeLimit.h"
#include "support/Fixture.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>

namespace {

// The template is read line by line. Header lines name the page, margins, font, formulas with
// optional defaults, the first table, a join, the sort and the group field. Bracketed sections
// hold rows of cells, each with a start and width followed by alignment, style and text;
// {field:format}, {count}, {sum:field:format}, {page} and {pages} are filled in per section.
const char* kTemplate = R"(# accounts by group with totals
title    Balances
page     8x6inch
margins  10 10 10 10
font     10
formula  CompName
formula  RptTitle "Balances"
table    ActMst
join     ActGrpMst on ActMst.ActGrpId = ActGrpMst.ActGrpId
sort     ActMst.ActName
group    ActGrpMst.ActGrpName

[report header]
row 8
  cell 0 183 center bold 14 "{@CompName}"
[page header]
row
  cell 0 183 center "{@RptTitle}"
rule
[group header 1]
row
  cell 0 100 bold "Group: {ActGrpMst.ActGrpName}"
[detail]
row
  cell 0 15 right "{count}"
  cell 20 100 "{ActMst.ActName}"
  cell 120 30 right "{ActMst.Amt:#########0.00}"
  cell 150 33 right "{ActMst.OpDate:dd-MMM-yyyy}"
[group footer 1]
row
  cell 20 100 "Total of {ActGrpMst.ActGrpName}: {count} accounts"
  cell 120 30 right bold "{sum:ActMst.Amt:#########0.00}"
[report footer]
rule
row
  cell 20 100 "Grand total"
  cell 120 30 right bold "{sum:ActMst.Amt:#########0.00}"
[page footer]
row
  cell 0 183 right "Page {page} of {pages}"
)";

// Collapses each run of blanks and line ends into one space, so the column gaps of a -layout read
// compare as single spaces.
QString Simplified(const QString& s) { return s.simplified(); }

// Reads the PDF back as text. It fails the test on a non-zero exit or on anything pdftotext writes
// to stderr, which would mean a malformed file.
QString PdfText(const QString& path)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    p.waitForFinished(30000);
    EXPECT_EQ(p.exitCode(), 0);
    EXPECT_TRUE(p.readAllStandardError().isEmpty());   // no syntax complaints
    return QString::fromUtf8(p.readAllStandardOutput());
}

class ReportEngine : public FolderTest {
protected:
    // Builds two data files and the template in the test folder. M9 holds ActMst and G9 holds
    // ActGrpMst, so the join in the template needs both.
    void SetUp() override
    {
        FolderTest::SetUp();
        {
            db::Connection m(file("M9.sdb"));
            // NewId is 1 on every row; only the twice-joined table test below uses it.
            m.ExecuteScript("CREATE TABLE ActMst (ActId INTEGER PRIMARY KEY, ActName TEXT, ActGrpId INTEGER, Amt REAL, OpDate TEXT, NewId INTEGER);");
            db::Transaction tx(m);
            // 30 debtors and 25 creditors; amounts i * 10.25.
            for (int i = 1; i <= 55; ++i)
                m.Execute("INSERT INTO ActMst VALUES (?, ?, ?, ?, ?, 1)",
                          {i, QString("Acct %1").arg(i, 2, 10, QChar('0')), i <= 30 ? 4 : 5, i * 10.25, QDate(2024, 4, 1).addDays(i)});
            // All 55 rows are committed in one transaction.
            tx.Commit();
        }
        {
            db::Connection g(file("G9.sdb"));
            // Group ids 4 and 5 match the ActGrpId given above: accounts 1 to 30 are debtors and
            // 31 to 55 are creditors.
            g.ExecuteScript("CREATE TABLE ActGrpMst (ActGrpId INTEGER PRIMARY KEY, ActGrpName TEXT);"
                            "INSERT INTO ActGrpMst VALUES (4, 'Sundry Debtors');"
                            "INSERT INTO ActGrpMst VALUES (5, 'Sundry Creditors');");
        }
        QFile t(file("RptBal.rpt"));
        ASSERT_TRUE(t.open(QIODevice::WriteOnly));
        // The file is closed when `t` goes out of scope at the end of SetUp, before any test opens
        // it.
        t.write(kTemplate);
    }

    // Sets the control up for one run to balances.pdf. Reset comes first so nothing from an
    // earlier run on the same control carries over.
    void Prepare(report::ReportControl& cr)
    {
        cr.Reset();
        SetReportWindow(cr);
        // The path is given with a Windows separator; the control has to resolve it to the file
        // written in SetUp.
        cr.ReportFileName = Ctx().ProgramFolder + "\\RptBal.rpt";
        cr.Destination = report::ToFile;
        cr.PrintFileName = "balances.pdf";
        // The password is passed with a line feed character in front of the database password from
        // the context.
        cr.Password = QString(QChar(10)) + Ctx().strDbPwd;
        // Quote makes the value a text literal; the apostrophe in the name must survive it.
        cr.Formulas(1) = "CompName= " + report::Quote("Ram's Traders");
        // The index order matches the template: 0 for the table line (ActMst), 1 for the join
        // (ActGrpMst).
        cr.DataFiles(0) = file("M9.sdb");
        cr.DataFiles(1) = file("G9.sdb");
    }
};

} // namespace

TEST_F(ReportEngine, GroupsAndTotalsRenderToPdf)
{
    report::ReportControl cr;
    Prepare(cr);
    // PrintReport returns 0 on success and an error code otherwise, with the text in LastError.
    ASSERT_EQ(cr.PrintReport(), 0) << cr.LastError().toStdString();
    const QString text = Simplified(PdfText(outFile("balances.pdf")));
    ASSERT_FALSE(text.isEmpty());

    EXPECT_TRUE(text.contains("Ram's Traders")) << text.left(300).toStdString();
    EXPECT_TRUE(text.contains("Group: Sundry Creditors"));
    EXPECT_TRUE(text.contains("Group: Sundry Debtors"));
    // Creditors (31..55) sort before debtors by group name.
    EXPECT_LT(text.indexOf("Sundry Creditors"), text.indexOf("Sundry Debtors"));
    // The count restarts in each group, so account 31 is number 1 among the creditors. Its amount
    // is 31 × 10.25 = 317.75, and 1 April 2024 plus 31 days is 2 May 2024.
    EXPECT_TRUE(text.contains("1 Acct 31 317.75 02-May-2024"));
    double debtors = 0, creditors = 0;
    // Debtors total 10.25 × 465 = 4766.25 and creditors 10.25 × 1075 = 11018.75, for a grand total
    // of 15785.00.
    for (int i = 1; i <= 30; ++i) debtors += i * 10.25;
    for (int i = 31; i <= 55; ++i) creditors += i * 10.25;
    EXPECT_TRUE(text.contains(QString("Total of Sundry Debtors: 30 accounts %1").arg(debtors, 0, 'f', 2))) << text.toStdString();
    EXPECT_TRUE(text.contains(QString("Total of Sundry Creditors: 25 accounts %1").arg(creditors, 0, 'f', 2)));
    EXPECT_TRUE(text.contains(QString("Grand total %1").arg(debtors + creditors, 0, 'f', 2)));
    // Prepare sets only CompName, so RptTitle prints its default from the template.
    EXPECT_TRUE(text.contains("Balances"));   // the declared default of a formula not set

    const int pages = cr.LastPageCount();
    EXPECT_GE(pages, 3);
    const QString raw = PdfText(outFile("balances.pdf"));
    // pdftotext ends every page with a form feed, so the count of form feeds equals the page count
    // the control reports.
    EXPECT_EQ(raw.count(QChar('\f')), pages);
    EXPECT_TRUE(text.contains(QString("Page %1 of %1").arg(pages)));
    EXPECT_TRUE(text.contains(QString("Page 1 of %1").arg(pages)));
}

TEST_F(ReportEngine, TextBeyondWindowsAnsiIsKept)
{
    report::ReportControl cr;
    Prepare(cr);
    // The long i and the rupee sign lie outside Windows-1252.
    cr.Formulas(1) = "CompName= " + report::Quote(QString::fromUtf8("Shr\u012B Traders \u20B9"));
    ASSERT_EQ(cr.PrintReport(), 0) << cr.LastError().toStdString();
    const QString text = Simplified(PdfText(outFile("balances.pdf")));
    EXPECT_TRUE(text.contains(QString::fromUtf8("Shr\u012B Traders \u20B9"))) << text.left(200).toStdString();
    EXPECT_TRUE(text.contains("Grand total"));
}

TEST_F(ReportEngine, OwnPdfWriterEscapesBracketsBackslashesAndWindowsAnsi)
{
    // Brackets (also unbalanced), backslashes and Windows ANSI characters
    // beyond ASCII stay in the quick writer and come back as typed.
    const QString name = QString::fromUtf8("Shah (Bros) \\ Co ) ( caf\u00E9 \u20AC 5 \u2013 \u201CA\u201D C:\\");
    report::ReportControl cr;
    Prepare(cr);
    cr.Formulas(1) = "CompName= " + report::Quote(name);
    cr.WindowTitle = "Title (with) \\ brackets";
    ASSERT_EQ(cr.PrintReport(), 0) << cr.LastError().toStdString();
    const QString text = Simplified(PdfText(outFile("balances.pdf")));
    EXPECT_TRUE(text.contains(name)) << text.left(200).toStdString();
    EXPECT_TRUE(text.contains("Grand total"));

    QProcess p;
    // pdfinfo reads the document info; an empty stderr means it found no fault in the file.
    p.start("pdfinfo", {outFile("balances.pdf")});
    p.waitForFinished(30000);
    const QString info = QString::fromUtf8(p.readAllStandardOutput());
    EXPECT_TRUE(p.readAllStandardError().isEmpty());
    EXPECT_TRUE(info.contains(QRegularExpression("Producer:\\s+Orveld-ERP\\n"))) << info.toStdString();   // not the fallback
    EXPECT_TRUE(info.contains("Title (with) \\ brackets")) << info.toStdString();
}

TEST_F(ReportEngine, NoRecordStillPrintsItsHeadingsAndZeroTotals)
{
    report::ReportControl cr;
    Prepare(cr);
    // No account has an id above 1000. The run still gives one page with the report header and a
    // grand total of 0.00, but no group header at all.
    cr.SelectionFormula = "{ActMst.ActId} > 1000";
    ASSERT_EQ(cr.PrintReport(), 0) << cr.LastError().toStdString();
    EXPECT_EQ(cr.LastPageCount(), 1);
    const QString text = Simplified(PdfText(outFile("balances.pdf")));
    EXPECT_TRUE(text.contains("Ram's Traders")) << text.toStdString();
    EXPECT_TRUE(text.contains("Grand total 0.00")) << text.toStdString();
    EXPECT_FALSE(text.contains("Group:"));
}

TEST_F(ReportEngine, SelectionAndTextFileAndRunsStandAlone)
{
    report::ReportControl cr;
    Prepare(cr);
    // The selection formula has "and" glued to the braces and mixed-case keywords; it must pick
    // ids 29 to 32, which span both groups.
    cr.SelectionFormula = "{ActMst.ActId} >= 29and{ActMst.ActId}<= 32 And {ActGrpMst.ActGrpName} <> 'x'";
    cr.PrintFileName = "sel.txt";
    cr.PrintFileType = report::FileText;
    ASSERT_EQ(cr.PrintReport(), 0) << cr.LastError().toStdString();
    QFile f(outFile("sel.txt"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromLocal8Bit(f.readAll());
    // A text export uses CR LF line ends.
    EXPECT_TRUE(text.contains("\r\n"));
    const QString s = Simplified(text);
    // 29 × 10.25 = 297.25 and 32 × 10.25 = 328.00; the grand total is 122 × 10.25 = 1250.50.
    EXPECT_TRUE(s.contains("Acct 29 297.25")) << s.toStdString();
    EXPECT_TRUE(s.contains("Acct 32 328.00"));
    EXPECT_FALSE(s.contains("Acct 28"));
    EXPECT_TRUE(s.contains(QString("Grand total %1").arg((29 + 30 + 31 + 32) * 10.25, 0, 'f', 2)));
    EXPECT_TRUE(s.contains("Page 1 of 1"));

    // The next run is set up anew: no selection, no formulas of the last.
    cr.Reset();
    // This run sets no formulas, so CompName prints empty.
    cr.ReportFileName = file("RptBal.rpt");
    cr.Destination = report::ToFile;
    cr.PrintFileName = "all.txt";
    cr.PrintFileType = report::FileText;
    cr.DataFiles(0) = file("M9.sdb");
    cr.DataFiles(1) = file("G9.sdb");
    ASSERT_EQ(cr.PrintReport(), 0) << cr.LastError().toStdString();
    QFile all(outFile("all.txt"));
    ASSERT_TRUE(all.open(QIODevice::ReadOnly));
    const QString a = Simplified(QString::fromLocal8Bit(all.readAll()));
    EXPECT_TRUE(a.contains("Acct 01"));
    EXPECT_TRUE(a.contains("Acct 55"));
    EXPECT_FALSE(a.contains("Ram's Traders"));
}

// A text export that meets a full disk (a file size limit of 16 bytes,
// below the export's size) while it is written: the earlier export of
// that name stays whole, and the person is told the file could not be
// written; nothing claims it was.
TEST_F(ReportEngine, ATextExportOnAFullDiskKeepsTheEarlierFileAndSaysItWasNotWritten)
{
    report::ReportControl cr;
    Prepare(cr);
    cr.PrintFileName = "sel.txt";
    cr.PrintFileType = report::FileText;
    cr.SelectionFormula = "{ActMst.ActId} = 29";
    // The first export of account 29 alone must be larger than 16 bytes, so the size limit below
    // cuts the second write short.
    ASSERT_EQ(cr.PrintReport(), 0) << cr.LastError().toStdString();
    const QString path = outFile("sel.txt");
    QFile earlierFile(path);
    ASSERT_TRUE(earlierFile.open(QIODevice::ReadOnly));
    const QByteArray earlier = earlierFile.readAll();
    earlierFile.close();
    ASSERT_GT(earlier.size(), 16);

    // The data files stay open meanwhile, as another window would keep them.
    db::Connection m(file("M9.sdb")), g(file("G9.sdb"));
    m.Query("SELECT COUNT(*) FROM ActMst");
    g.Query("SELECT COUNT(*) FROM ActGrpMst");
    // The same selection is not set again, so this export is larger than the earlier one.
    Prepare(cr);
    cr.PrintFileName = "sel.txt";
    cr.PrintFileType = report::FileText;
    boxes.Clear();
    boxes.Answer(vb::Yes);   // replace the earlier file
    int rc = 0;
    {
        // The limit holds only inside this block, so the checks after it can read files freely.
        const testsupport::FileSizeLimit full(16);
        ASSERT_TRUE(full.set());
        rc = cr.PrintReport();
    }
    EXPECT_NE(rc, 0);
    // The error names the full output path.
    EXPECT_TRUE(cr.LastError().contains(QStringLiteral("The file %1 cannot be written: ").arg(path))) << cr.LastError().toStdString();
    QFile after(path);
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    // The earlier export must be byte for byte unchanged after the failed write.
    EXPECT_EQ(after.readAll(), earlier);
    for (const auto& b : boxes.Shown()) EXPECT_FALSE(b.text.startsWith(QStringLiteral("The report is written"))) << b.text.toStdString();
}

TEST_F(ReportEngine, PaperSizes)
{
    // Each case gives the page line and the size pdfinfo must report. The cases expect a single
    // inch value to set the height with a width of 720 points, while WxH sets both: 5x6inch gives
    // 360 by 432 points.
    const struct { const char* page; const char* pdfSize; } cases[] = {
        {"A4", "595.28 x 841.89 pts"},
        {"A4 landscape", "841.89 x 595.28 pts"},
        {"Letter", "612 x 792 pts"},
        {"12inch", "720 x 864 pts"},
        {"15x12inch", "1080 x 864 pts"},
        {"5x6inch", "360 x 432 pts"},
    };
    for (const auto& c : cases) {
        QFile t(file("RptPage.rpt"));
        ASSERT_TRUE(t.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The smallest template: a page size, one table and a detail row.
        t.write(QByteArray("page ") + c.page + "\ntable ActMst\n[detail]\nrow\n  cell 0 40 \"{ActMst.ActName}\"\n");
        t.close();
        report::ReportControl cr;
        cr.ReportFileName = file("RptPage.rpt");
        cr.Destination = report::ToFile;
        cr.PrintFileName = "page.pdf";
        cr.DataFiles(0) = file("M9.sdb");
        // Removed before each run, so pdfinfo reads only this case's output.
        QFile::remove(outFile("page.pdf"));
        ASSERT_EQ(cr.PrintReport(), 0) << cr.LastError().toStdString();
        QProcess p;
        p.start("pdfinfo", {outFile("page.pdf")});
        p.waitForFinished(30000);
        const QString info = QString::fromUtf8(p.readAllStandardOutput());
        EXPECT_TRUE(info.contains(c.pdfSize)) << c.page << ": " << info.toStdString();
    }
}

TEST_F(ReportEngine, ATableTwiceUnderAnotherName)
{
    QFile t(file("RptTwice.rpt"));
    ASSERT_TRUE(t.open(QIODevice::WriteOnly));
    // The join brings ActMst in a second time as Grp. NewId is 1 on every row, so the match rests
    // on the group id equalling Grp.ActId.
    t.write("table ActMst\n"
            "join ActMst as Grp on ActMst.NewId = Grp.NewId and ActMst.ActGrpId = Grp.ActId\n"
            "sort ActMst.ActId\n"
            "[detail]\nrow\n  cell 0 40 \"{ActMst.ActName}\"\n  cell 50 40 \"[{Grp.ActName}]\"\n");
    t.close();
    // The group ids 4 and 5 are also account ids: "Grp" is the account of that id.
    report::ReportControl cr;
    cr.ReportFileName = file("RptTwice.rpt");
    cr.Destination = report::ToFile;
    cr.PrintFileName = "twice.txt";
    cr.PrintFileType = report::FileText;
    cr.DataFiles(0) = file("M9.sdb");
    // Both indexes name M9, since both tables in the template are ActMst.
    cr.DataFiles(1) = file("M9.sdb");
    cr.SelectionFormula = "{ActMst.ActId} = 3 or {ActMst.ActId} = 40";
    ASSERT_EQ(cr.PrintReport(), 0) << cr.LastError().toStdString();
    QFile out(outFile("twice.txt"));
    ASSERT_TRUE(out.open(QIODevice::ReadOnly));
    const QString s = QString::fromLocal8Bit(out.readAll()).simplified();
    // Account 3 is in group 4, so Grp is Acct 04; account 40 is in group 5, so Grp is Acct 05.
    EXPECT_EQ(s, "Acct 03 [Acct 04] Acct 40 [Acct 05]");
}

TEST_F(ReportEngine, ErrorsNameTheTemplateAndTheFormula)
{
    report::ReportControl cr;
    struct Case {
        std::function<void(report::ReportControl&)> change;
        int code;
        QStringList says;
    };
    // Each case changes one setting of a sound run and gives the expected code and the texts the
    // error must contain. The cases cover an unknown field, a syntax error, a misspelt formula
    // name, a missing template, an empty data file, an absent data file and a data file without
    // the joined table.
    const std::vector<Case> cases = {
        {[](auto& c) { c.SelectionFormula = "{ActMst.Nothing} = 1"; }, report::kErrFormula,
         {"RptBal.rpt", "unknown field {ActMst.Nothing}", "{ActMst.Nothing} = 1"}},
        {[](auto& c) { c.SelectionFormula = "{ActMst.ActId} = = 1"; }, report::kErrFormula, {"RptBal.rpt", "{ActMst.ActId} = = 1"}},
        {[](auto& c) { c.Formulas(2) = "CompNam= 'x'"; }, report::kErrFormula, {"RptBal.rpt", "CompNam"}},
        {[this](auto& c) { c.ReportFileName = file("Nothing.rpt"); }, report::kErrTemplateMissing, {"Nothing.rpt"}},
        {[](auto& c) { c.DataFiles(1) = QString(); }, report::kErrDataFile, {"RptBal.rpt", "ActGrpMst"}},
        {[this](auto& c) { c.DataFiles(1) = file("absent.sdb"); }, report::kErrDataFile, {"absent.sdb"}},
        {[this](auto& c) { c.DataFiles(1) = file("M9.sdb"); }, report::kErrDataFile, {"ActGrpMst", "RptBal.rpt"}},
    };
    for (const Case& c : cases) {
        Prepare(cr);
        c.change(cr);
        EXPECT_EQ(cr.PrintReport(), c.code) << cr.LastError().toStdString();
        for (const QString& s : c.says) EXPECT_TRUE(cr.LastError().contains(s)) << cr.LastError().toStdString() << " lacks " << s.toStdString();
        // No failed run leaves an output file behind.
        EXPECT_FALSE(QFile::exists(outFile("balances.pdf")));
    }
    // A printer that is not installed is an error, not a silent success.
    Prepare(cr);
    cr.Destination = report::ToPrinter;
    cr.PrinterName = "NoSuchPrinter";
    // kErrOutput, with the printer's name in the message.
    EXPECT_EQ(cr.PrintReport(), report::kErrOutput);
    EXPECT_TRUE(cr.LastError().contains("NoSuchPrinter")) << cr.LastError().toStdString();
    // A template with a bad line names the file and the line.
    QFile bad(file("Bad.rpt"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("table ActMst\n[detail]\nrow\n  cell 0 20 \"{ActMst.ActName}\"\n  cel 0 20 \"x\"\n");
    bad.close();
    Prepare(cr);
    cr.ReportFileName = file("Bad.rpt");
    EXPECT_EQ(cr.PrintReport(), report::kErrTemplate);
    EXPECT_TRUE(cr.LastError().contains("Bad.rpt")) << cr.LastError().toStdString();
    EXPECT_TRUE(cr.LastError().contains("line 5"));
    // After the failures a sound run works.
    Prepare(cr);
    EXPECT_EQ(cr.PrintReport(), 0) << cr.LastError().toStdString();
}

TEST_F(ReportEngine, FileDestinationRefusesDataFilesAndFolders)
{
    report::ReportControl cr;
    // Refused names include any folder part or parent reference, the program's database names in
    // any case, data and template files, a database side file, "..", a blank name, and a
    // drive-relative name.
    const QStringList refused = {"../x.pdf", "sub/x.pdf", "..\\x.pdf", "KVSYSDB.MDB", "kvsysdb.mdb", "M1.sdb",
                                 "RptBal.rpt", "M9.sdb", "M9.sdb-wal", "..", "  ", "c:x.pdf"};
    for (const QString& name : refused) {
        Prepare(cr);
        cr.PrintFileName = name;
        EXPECT_EQ(cr.PrintReport(), report::kErrOutputRefused) << name.toStdString();
    }
    // A full path into the export folder stands for the bare name; one
    // elsewhere is refused.
    Prepare(cr);
    ASSERT_TRUE(QDir().mkpath(report::OutputFolder()));
    // A full path into the export folder, written with a backslash, is accepted as the bare name
    // Full.pdf.
    cr.PrintFileName = report::OutputFolder() + "\\Full.pdf";
    EXPECT_EQ(cr.PrintReport(), 0) << cr.LastError().toStdString();
    EXPECT_TRUE(QFile::exists(outFile("Full.pdf")));
    // On success exactly one message box names the full path of the file written.
    ASSERT_EQ(boxes.Shown().size(), 1u);   // the person is told where the file went
    EXPECT_TRUE(boxes.Last()->text.contains(outFile("Full.pdf")));
    boxes.Clear();
    Prepare(cr);
    // A parent reference out of the program folder is refused, as is a program database named by
    // its full path.
    cr.PrintFileName = Ctx().ProgramFolder + "/../Outside.pdf";
    EXPECT_EQ(cr.PrintReport(), report::kErrOutputRefused);
    Prepare(cr);
    cr.PrintFileName = Ctx().ProgramFolder + "/KVSYSDB.MDB";
    EXPECT_EQ(cr.PrintReport(), report::kErrOutputRefused);
    // A database under a harmless name is refused as well, and so is a link
    // in the output folder that leads to a data file of the program.
    ASSERT_TRUE(QDir().mkpath(cr.EffectiveExportFolder()));
    // `plain` is a byte copy of a data file, so it is refused by what it holds and not by its
    // name.
    QFile::copy(file("M9.sdb"), cr.EffectiveExportFolder() + "/plain");
    Prepare(cr);
    cr.PrintFileName = "plain";
    EXPECT_EQ(cr.PrintReport(), report::kErrOutputRefused);
    // Snapshot of the data file, to prove the link below is never written through.
    const QByteArray before = [&] { QFile m(file("M9.sdb")); m.open(QIODevice::ReadOnly); return m.readAll(); }();
    ASSERT_TRUE(QFile::link(file("M9.sdb"), cr.EffectiveExportFolder() + "/linked.pdf"));
    Prepare(cr);
    cr.PrintFileName = "linked.pdf";
    boxes.Answer(vb::Yes);   // "replace it?" is not even asked
    EXPECT_EQ(cr.PrintReport(), report::kErrOutputRefused) << cr.LastError().toStdString();
    QFile m(file("M9.sdb"));
    ASSERT_TRUE(m.open(QIODevice::ReadOnly));
    EXPECT_EQ(m.readAll(), before);
    // Refusal comes before the replace question, so no box is shown.
    EXPECT_TRUE(boxes.Shown().empty());

    // Output goes to the chosen export folder.
    Prepare(cr);
    // With ExportFolder set, the file lands there and not in the default output folder.
    cr.ExportFolder = file("out");
    cr.PrintFileName = "b.pdf";
    ASSERT_EQ(cr.PrintReport(), 0) << cr.LastError().toStdString();
    EXPECT_TRUE(QFile::exists(file("out/b.pdf")));
    EXPECT_FALSE(QFile::exists(outFile("b.pdf")));
    boxes.Clear();

    // An existing file is replaced only when the user agrees.
    QFile keep(file("out/keep.pdf"));
    ASSERT_TRUE(keep.open(QIODevice::WriteOnly));
    keep.write("mine");
    keep.close();
    Prepare(cr);
    cr.ExportFolder = file("out");
    cr.PrintFileName = "keep.pdf";
    // Answering No gives kErrCancelled after one Yes/No box naming the file, and leaves its bytes
    // as they were; answering Yes lets the next run replace it with a PDF.
    boxes.Answer(vb::No);
    EXPECT_EQ(cr.PrintReport(), report::kErrCancelled);
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Last()->buttons(), vb::YesNo);
    EXPECT_TRUE(boxes.Last()->text.contains("keep.pdf"));
    QFile k1(file("out/keep.pdf"));
    ASSERT_TRUE(k1.open(QIODevice::ReadOnly));
    EXPECT_EQ(k1.readAll(), QByteArray("mine"));
    k1.close();
    boxes.Answer(vb::Yes);
    EXPECT_EQ(cr.PrintReport(), 0);
    QFile k2(file("out/keep.pdf"));
    ASSERT_TRUE(k2.open(QIODevice::ReadOnly));
    EXPECT_TRUE(k2.readAll().startsWith("%PDF"));
}

TEST_F(ReportEngine, LineBreaksInAFieldPrintAsBlanks)
{
    {
        db::Connection n(file("N9.sdb"));
        n.ExecuteScript("CREATE TABLE Narr (Id INTEGER PRIMARY KEY, Rmk TEXT);");
        // The field holds CR LF, LF and CR line breaks; each must print as a single blank.
        n.Execute("INSERT INTO Narr VALUES (1, ?)", {QStringLiteral("Rent of April\r\npaid by cheque\nno. 12\rtoday")});
    }
    QFile t(file("RptNarr.rpt"));
    ASSERT_TRUE(t.open(QIODevice::WriteOnly));
    t.write("table Narr\n[detail]\nrow\n  cell 0 180 \"{Narr.Rmk}\"\n");
    t.close();
    // The same record is checked in a text export and in a PDF.
    for (const char* out : {"narr.txt", "narr.pdf"}) {
        report::ReportControl cr;
        cr.Reset();
        cr.ReportFileName = file("RptNarr.rpt");
        cr.Destination = report::ToFile;
        cr.PrintFileName = QString::fromLatin1(out);
        if (QString::fromLatin1(out).endsWith(".txt")) cr.PrintFileType = report::FileText;
        cr.DataFiles(0) = file("N9.sdb");
        ASSERT_EQ(cr.PrintReport(), 0) << cr.LastError().toStdString();
        QString text;
        if (QString::fromLatin1(out).endsWith(".txt")) {
            QFile f(outFile(out));
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            text = QString::fromLocal8Bit(f.readAll());
        } else {
            text = PdfText(outFile(out));
        }
        EXPECT_TRUE(text.contains("Rent of April paid by cheque no. 12 today")) << out << ": " << text.toStdString();
    }
}
