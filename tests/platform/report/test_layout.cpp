// Layout constructs driven through the report control as the windows do:
// a subreport with its own selection, formulas and data files; suppressed
// sections, rows and cells; a page per group; expressions in cells; the
// control's other members. Output read back from PDF and text files.
#include "platform/db/Connection.h"
#include "platform/report/Engine.h"
#include "platform/report/OutputFile.h"
#include "platform/report/ReportControl.h"
#include "platform/report/Template.h"
#include "support/Fixture.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <climits>

namespace {

QString PdfText(const QString& path)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    p.waitForFinished(30000);
    EXPECT_EQ(p.exitCode(), 0);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Statement lines: PLStd (run 7: two rows of the trading account, one of
// another run); terms of bills: SPTerm per bill (bill 12: two terms).
const char* kStatement = R"T(title    Statement
page     A4
margins  10 10 10 10
formula  CompName
formula  FrmCall "1"
table    PLStd
sort     PLStd.SrNo

[report header]
suppress if {@FrmCall} = '2'
row
  cell 0 100 "Trial Balance of {@CompName}"
[detail]
row
  cell 0 80 "{PLStd.Head}"
  cell 80 30 right "{=If {PLStd.Amt} >= 0 Then {PLStd.Amt} Else 0:0.00}" suppress if {PLStd.Amt} <= 0
  cell 110 30 right "{=Abs({PLStd.Amt}):0.00}" suppress if {PLStd.Amt} >= 0
row
  suppress if {PLStd.Note} = ''
  cell 0 100 "Note: {PLStd.Note}"
[report footer]
row
  cell 0 80 "{=If Sum({PLStd.Amt}) >= 0 Then 'Gross Profit' Else 'Gross Loss'}"
  cell 80 30 right "{=Abs(Sum({PLStd.Amt})):0.00}"
row
  cell 0 80 "Left {=Sum(If {PLStd.Side} = 'L' Then {PLStd.Amt} Else 0):0.00} right {=Sum(If {PLStd.Side} = 'R' Then {PLStd.Amt} Else 0):0.00}"
row
  cell 0 80 "Terms below"
subreport subRptTerm
row
  cell 0 80 "End of statement"

begin subreport subRptTerm
formula  Caption
table    SPTerm
join     TermMst on SPTerm.TermId = TermMst.TermId
sort     SPTerm.SrNo
[report header]
row
  cell 0 100 "{@Caption}"
[detail]
row
  cell 5 100 "{count}. {TermMst.TermName} (line {SPTerm.SrNo})"
[report footer]
row
  cell 5 100 "{count} terms"
end subreport
)T";

class ReportLayout : public FolderTest {
protected:
    void SetUp() override
    {
        FolderTest::SetUp();
        db::Connection w(file("W.sdb"));
        w.ExecuteScript(
            "CREATE TABLE PLStd (PLStdId INTEGER, SrNo INTEGER, Head TEXT, Side TEXT, Amt REAL, Note TEXT);"
            "INSERT INTO PLStd VALUES (7, 1, 'Sales', 'R', 1000, '');"
            "INSERT INTO PLStd VALUES (7, 2, 'Purchase', 'L', -1200.5, 'at cost');"
            "INSERT INTO PLStd VALUES (8, 3, 'Other run', 'L', 99, '');");
        db::Connection m(file("M.sdb"));
        m.ExecuteScript(
            "CREATE TABLE TermMst (TermId INTEGER PRIMARY KEY, TermName TEXT);"
            "INSERT INTO TermMst VALUES (1, 'Goods once sold');"
            "INSERT INTO TermMst VALUES (2, 'Interest at 18%');"
            "INSERT INTO TermMst VALUES (3, 'Subject to Surat');");
        db::Connection t(file("T.sdb"));
        t.ExecuteScript(
            "CREATE TABLE SPTerm (SPId INTEGER, SrNo INTEGER, TermId INTEGER);"
            "INSERT INTO SPTerm VALUES (12, 1, 2);"
            "INSERT INTO SPTerm VALUES (12, 2, 3);"
            "INSERT INTO SPTerm VALUES (13, 1, 1);");
    }

    void Write(const QString& name, QString text)
    {
        QFile f(file(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text.toUtf8());
    }

    // The statement for run 7 with the terms of bill 12, to PDF.
    void Prepare(report::ReportControl& cr, const QString& tpl)
    {
        Write("RptStmt.rpt", tpl);
        cr.Reset();
        SetReportWindow(cr);
        cr.ReportFileName = Ctx().ProgramFolder + "\\RptStmt.rpt";
        cr.Destination = report::ToFile;
        cr.PrintFileName = "stmt.pdf";
        cr.SelectionFormula = "{PLStd.PLStdId} = 7";
        cr.Formulas(0) = "CompName= 'Ram''s Traders'";
        cr.DataFiles(0) = file("W.sdb");
        cr.SubreportToChange = "subRptTerm";
        cr.Password = QString(QChar(10)) + "pw";
        cr.SelectionFormula = "{SPTerm.SPId} = 12";
        cr.Formulas(0) = "Caption= 'Terms and conditions'";
        cr.DataFiles(0) = file("T.sdb");
        cr.DataFiles(1) = file("M.sdb");
        cr.SubreportToChange = "";
    }

    static QString Template() { return QString::fromLatin1(kStatement).replace("(line {SPTerm.SrNo})", "(line {SPTerm.SrNo})"); }
};

} // namespace

TEST_F(ReportLayout, SubreportSuppressionAndExpressionsRenderToPdf)
{
    report::ReportControl cr;
    Prepare(cr, Template());
    // The main report's values are its own again after the subreport's.
    EXPECT_EQ(cr.SelectionFormula.value(), "{PLStd.PLStdId} = 7");
    ASSERT_EQ(cr.PrintReport(), 0) << cr.LastError().toStdString();
    const QString text = PdfText(outFile("stmt.pdf")).simplified();

    EXPECT_TRUE(text.contains("Trial Balance of Ram's Traders")) << text.toStdString();
    // Dr / Cr columns: an amount shows on one side only, the other blank.
    EXPECT_TRUE(text.contains("Sales 1000.00 Note") || text.contains("Sales 1000.00 Purchase")) << text.toStdString();
    EXPECT_TRUE(text.contains("Purchase 1200.50 Note: at cost")) << text.toStdString();
    EXPECT_FALSE(text.contains("Sales 1000.00 0.00"));
    EXPECT_FALSE(text.contains("Note: Sales")) << "a row with an empty note is suppressed";
    EXPECT_FALSE(text.contains("Other run"));
    EXPECT_TRUE(text.contains("Gross Loss 200.50")) << text.toStdString();
    EXPECT_TRUE(text.contains("Left -1200.50 right 1000.00")) << text.toStdString();
    // The subreport: its own caption, selection, join and counts, in place.
    EXPECT_TRUE(text.contains("Terms below Terms and conditions 1. Interest at 18% (line 1) 2. Subject to Surat (line 2) 2 terms End of statement"))
        << text.toStdString();
    EXPECT_FALSE(text.contains("Goods once sold"));

    // The schedule form: the report header suppressed by FrmCall = '2'.
    cr.Formulas(1) = "FrmCall = '2'";
    cr.PrintFileName = "stmt2.pdf";
    ASSERT_EQ(cr.PrintReport(), 0) << cr.LastError().toStdString();
    const QString schedule = PdfText(outFile("stmt2.pdf")).simplified();
    EXPECT_FALSE(schedule.contains("Trial Balance of"));
    EXPECT_TRUE(schedule.contains("Gross Loss 200.50"));
}

TEST_F(ReportLayout, SubreportErrorsNameTemplateSubreportAndFormula)
{
    struct Case {
        std::function<void(report::ReportControl&)> change;
        QString tpl;
        int code;
        QStringList words;
    };
    const QString good = Template();
    const std::vector<Case> cases = {
        {[](auto& c) { c.SubreportToChange = "subRptNone"; c.SelectionFormula = "1 = 1"; c.SubreportToChange = ""; }, good, report::kErrTemplate,
         {"RptStmt.rpt", "no subreport", "subRptNone"}},
        {[](auto& c) { c.SubreportToChange = "SUBRPTTERM"; c.SelectionFormula = "{SPTerm.Nothing} = 12"; c.SubreportToChange = ""; }, good,
         report::kErrFormula, {"subRptTerm", "{SPTerm.Nothing} = 12"}},
        {[](auto& c) { c.SubreportToChange = "subRptTerm"; c.Formulas(3) = "CompName= 'x'"; c.SubreportToChange = ""; }, good,
         report::kErrFormula, {"subRptTerm", "CompName"}},
        {[](auto& c) { c.SubreportToChange = "subRptTerm"; c.SelectionFormula = "{SPTerm.SPId} = Date(2024,13,1)"; c.SubreportToChange = ""; }, good,
         report::kErrFormula, {"subRptTerm", "Date(2024,13,1) is not a date"}},
        {[](auto& c) { c.SelectionFormula = "{PLStd.Amt} * 'x' > 0"; }, good, report::kErrFormula, {"RptStmt.rpt", "{PLStd.Amt} * 'x'"}},
        // An impossible date stops the run; it never selects every record.
        {[](auto& c) { c.SelectionFormula = "{PLStd.PLStdId} = 7 And {PLStd.Head} <= Date(2024,13,1)"; }, good, report::kErrFormula,
         {"RptStmt.rpt", "Date(2024,13,1) is not a date", "{PLStd.Head} <= Date(2024,13,1)"}},
        {[](auto& c) { c.SelectionFormula = "Month({PLStd.Head}) = 4 Or {PLStd.Head} <= Date(2024,2,30)"; }, good, report::kErrFormula,
         {"RptStmt.rpt", "Date(2024,2,30) is not a date"}},
        {[](auto&) {}, QString(good).replace("{=Abs({PLStd.Amt}):0.00}", "{=Abs({PLStd.Head}):0.00}"), report::kErrFormula,
         {"RptStmt.rpt", "Abs({PLStd.Head})", "needs a number"}},
        {[](auto&) {}, QString(good).replace("subreport subRptTerm\nrow", "subreport subRptOther\nrow"), report::kErrTemplate,
         {"RptStmt.rpt", "subRptOther", "not defined"}},
        {[](auto&) {}, QString(good).replace("end subreport", ""), report::kErrTemplate, {"RptStmt.rpt", "no end subreport"}},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        report::ReportControl cr;
        Prepare(cr, cases[i].tpl);
        cases[i].change(cr);
        EXPECT_EQ(cr.PrintReport(), cases[i].code) << cr.LastError().toStdString();
        for (const QString& w : cases[i].words) EXPECT_TRUE(cr.LastError().contains(w)) << cr.LastError().toStdString();
        EXPECT_FALSE(QFile::exists(outFile("stmt.pdf")));
    }
}

TEST_F(ReportLayout, EachGroupCanBeginANewPage)
{
    // One reminder letter per debtor: three debtors, three pages, each
    // with its own header and total; a group of one line stays one page.
    {
        db::Connection w(file("W.sdb"));
        w.ExecuteScript(
            "CREATE TABLE RemLet (RemLetId INTEGER, ActName TEXT, DocNo INTEGER, Amt REAL);"
            "INSERT INTO RemLet VALUES (3, 'Asha', 1, 100); INSERT INTO RemLet VALUES (3, 'Asha', 2, 50);"
            "INSERT INTO RemLet VALUES (3, 'Bharat', 3, 70); INSERT INTO RemLet VALUES (3, 'Chand', 4, 10);");
    }
    const QString tpl = R"T(page 8x6inch
margins 10 10 10 10
table RemLet
sort RemLet.DocNo
group RemLet.ActName newpage
[page header]
row
  cell 0 100 "Page {page}"
[group header 1]
row
  cell 0 100 "Dear {RemLet.ActName},"
[detail]
row
  cell 0 50 "Bill {RemLet.DocNo}"
  cell 50 30 right "{RemLet.Amt:0.00}"
[group footer 1]
row
  cell 0 100 "Total due {=Sum({RemLet.Amt}):0.00}"
)T";
    Write("RptRemLet.rpt", tpl);
    report::ReportControl cr;
    cr.ReportFileName = file("RptRemLet.rpt");
    cr.Destination = report::ToFile;
    cr.PrintFileName = "letters.pdf";
    cr.SelectionFormula = "{RemLet.RemLetId} = 3";
    cr.DataFiles(0) = file("W.sdb");
    ASSERT_EQ(cr.PrintReport(), 0) << cr.LastError().toStdString();
    EXPECT_EQ(cr.LastPageCount(), 3);
    const QStringList pages = PdfText(outFile("letters.pdf")).split(QChar('\f'), Qt::SkipEmptyParts);
    ASSERT_GE(pages.size(), 3);
    EXPECT_EQ(pages[0].simplified(), "Page 1 Dear Asha, Bill 1 100.00 Bill 2 50.00 Total due 150.00");
    EXPECT_EQ(pages[1].simplified(), "Page 2 Dear Bharat, Bill 3 70.00 Total due 70.00");
    EXPECT_EQ(pages[2].simplified(), "Page 3 Dear Chand, Bill 4 10.00 Total due 10.00");
}

TEST_F(ReportLayout, TxtNamesWriteTextAndPrinterSetupChoosesThePrinter)
{
    report::ReportControl cr;
    Prepare(cr, Template());
    cr.PrintFileName = "TaxReg.Txt";
    ASSERT_EQ(cr.PrintReport(), 0) << cr.LastError().toStdString();
    QFile f(cr.EffectiveExportFolder() + "/TaxReg.Txt");
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromLocal8Bit(f.readAll());
    EXPECT_FALSE(text.startsWith("%PDF"));
    EXPECT_TRUE(text.contains("Gross Loss")) << text.toStdString();
    EXPECT_TRUE(text.contains("2. Subject to Surat"));

    // The set-up call: a choice becomes the printer, a cancel keeps it.
    bool accept = true;
    report::SetPrinterSetupHandler([&](QString* name) {
        if (accept) *name = "Accounts-Laser";
        return accept;
    });
    cr.PrinterName = "Old";
    EXPECT_EQ(cr.PrinterSetup(), 0);
    EXPECT_EQ(cr.PrinterName, "Accounts-Laser");
    accept = false;
    cr.PrinterName = "Old";
    EXPECT_EQ(cr.PrinterSetup(), report::kErrCancelled);
    EXPECT_EQ(cr.PrinterName, "Old");
    report::SetPrinterSetupHandler(nullptr);
    cr.ReadDataAnew = true;   // the extra switch: every run reads anew
    cr.Reset();
    EXPECT_FALSE(cr.ReadDataAnew);
    cr.SubreportToChange = "subRptTerm";
    EXPECT_TRUE(cr.SelectionFormula.value().isEmpty());
}

TEST_F(ReportLayout, PageHeaderRowsCanBeSuppressed)
{
    // A heading line of empty formulas (a company without an address)
    // takes no room; the filled one stays.
    {
        db::Connection w(file("W.sdb"));
        w.ExecuteScript("CREATE TABLE RemLet (RemLetId INTEGER, ActName TEXT); INSERT INTO RemLet VALUES (3, 'Asha');");
    }
    Write("RptHead.rpt", R"T(page A4
margins 10 10 10 10
formula CompCity
formula CompPin
formula CompName
table RemLet
[page header]
row
  cell 0 100 "{@CompName}"
row suppress if Trim({@CompCity}) = '' And Trim({@CompPin}) = ''
  cell 0 100 "{@CompCity} - {@CompPin}"
[detail]
row
  cell 0 50 "{RemLet.ActName}"
)T");
    report::ReportControl cr;
    cr.ReportFileName = file("RptHead.rpt");
    cr.Destination = report::ToFile;
    cr.PrintFileName = "head.pdf";
    cr.Formulas(0) = "CompName= 'Ram'";
    cr.Formulas(1) = "CompCity= ''";
    cr.Formulas(2) = "CompPin= ' '";
    cr.DataFiles(0) = file("W.sdb");
    ASSERT_EQ(cr.PrintReport(), 0) << cr.LastError().toStdString();
    EXPECT_EQ(PdfText(outFile("head.pdf")).simplified(), "Ram Asha");
}

// Text output never cuts a date or a column heading: every shipped template
// gives a date field and the heading text of a table row the characters
// they need at the text writer's pitch, with a blank before the next column.
TEST(TemplateText, DatesAndHeadingsFitTheirColumns)
{
    const QDir dir(QStringLiteral(ORVELD_SOURCE_TEMPLATES));
    const QStringList files = dir.entryList({QStringLiteral("*.rpt"), QStringLiteral("*.Rpt")}, QDir::Files);
    ASSERT_GT(files.size(), 30);
    int dates = 0;
    for (const QString& f : files) {
        const report::Template t = report::Template::Load(dir.filePath(f));
        for (const report::Section* s : t.Sections()) {
            for (const report::Row& row : s->rows) {
                for (const report::Cell& c : row.cells) {
                    // The text the cell needs whole: its literals and its dates.
                    QString text;
                    bool date = false, checked = true;
                    for (const report::Piece& p : c.pieces) {
                        if (p.kind == report::Piece::Kind::Literal) text += p.text;
                        else if (p.kind == report::Piece::Kind::Field && p.format.contains(QStringLiteral("yy"))) {
                            text += report::FormatValue(db::Value(QDate(2025, 4, 25)), p.format);
                            date = true;
                        } else checked = false;
                    }
                    if (!checked || (!date && row.cells.size() < 2)) continue;
                    dates += date;
                    const int col = report::TextColumns(t.marginLeft + c.x);
                    const int width = std::max(1, report::TextColumns(c.w));
                    const QString where = f + QStringLiteral(": \"") + text + QLatin1Char('"');
                    EXPECT_LE(text.size(), width) << where.toStdString();
                    if (c.align != report::Align::Left) continue;
                    int next = INT_MAX;
                    for (const report::Cell& o : row.cells) {
                        const int oc = report::TextColumns(t.marginLeft + o.x);
                        if (oc > col) next = std::min(next, oc);
                    }
                    EXPECT_GT(next, col + text.size()) << where.toStdString() << " runs into the next column";
                }
            }
        }
    }
    EXPECT_GT(dates, 20);
}

namespace {
// The company's address and phone as the windows hand them to a report
// (CompAdd1, CompCity, CompPin, CompState, CompPhone1, Address, City, ...):
// a company made without an address leaves every one of them empty.
bool companyDetail(const QString& name)
{
    static const QRegularExpression address(QStringLiteral("^(Comp)?(Add\\d*|Address|City|Pin|State|Country|Phone\\d*)$"),
                                            QRegularExpression::CaseInsensitiveOption);
    return address.match(name).hasMatch();
}

// The value of a template formula with every named formula empty; false
// when it reads anything else (a field, a total) or names another formula.
bool emptyCompanyValue(const report::TemplateFormula& tf, report::FValue* out)
{
    try {
        report::Formula f = report::Formula::Parse(tf.text);
        if (!f.Fields().isEmpty()) return false;
        for (const QString& n : f.NamedFormulas())
            if (!companyDetail(n)) return false;
        std::vector<report::Aggregate> totals;
        f.Bind([](const QString&, const QString&) { return -1; },
               [](const QString&, QString* v) { v->clear(); return true; }, &totals);
        if (!totals.empty()) return false;
        *out = f.Evaluate({});
        return true;
    } catch (const report::ReportError&) {
        return false;
    }
}
} // namespace

// A company made without an address prints no stray separators: a line
// of the company's details shows nothing, or is left out, when they are
// all empty ("-", ", , .", "Phone:  /" on a page are not text).
TEST(TemplateText, CompanyLinesOfEmptyDetailsShowNothing)
{
    const QDir dir(QStringLiteral(ORVELD_SOURCE_TEMPLATES));
    const QStringList files = dir.entryList({QStringLiteral("*.rpt"), QStringLiteral("*.Rpt")}, QDir::Files);
    int lines = 0;
    for (const QString& f : files) {
        const report::Template t = report::Template::Load(dir.filePath(f));
        for (const report::Section* s : t.Sections()) {
            for (const report::Row& row : s->rows) {
                report::FValue gone;
                if (row.suppress && (!emptyCompanyValue(row.suppress, &gone) || gone.truth())) continue;
                for (const report::Cell& c : row.cells) {
                    QString text;
                    bool company = false, checked = true;
                    for (const report::Piece& p : c.pieces) {
                        if (p.kind == report::Piece::Kind::Literal) text += p.text;
                        else if (p.kind == report::Piece::Kind::Named && companyDetail(p.text)) company = true;
                        else if (p.kind == report::Piece::Kind::Expr) {
                            report::FValue v;
                            if (!emptyCompanyValue(p.expr, &v)) { checked = false; break; }
                            company = company || !report::Formula::Parse(p.expr.text).NamedFormulas().isEmpty();
                            text += v.toText();
                        } else {
                            checked = false;
                            break;
                        }
                    }
                    if (!checked || !company) continue;
                    if (c.suppress && (!emptyCompanyValue(c.suppress, &gone) || gone.truth())) continue;
                    ++lines;
                    EXPECT_TRUE(text.trimmed().isEmpty()) << (f + QStringLiteral(": \"") + text + QLatin1Char('"')).toStdString();
                }
            }
        }
    }
    EXPECT_GT(lines, 30);
}

// Columns never run together: text set to the right of its cell keeps a
// gap before the next cell's text that begins at that cell's left edge,
// on the page ("AmountAssets", "203500.00Cash-in-Hand") and in the text
// output.
TEST(TemplateText, RightAlignedColumnsKeepAGapBeforeTheNext)
{
    const QDir dir(QStringLiteral(ORVELD_SOURCE_TEMPLATES));
    const QStringList files = dir.entryList({QStringLiteral("*.rpt"), QStringLiteral("*.Rpt")}, QDir::Files);
    for (const QString& f : files) {
        const report::Template t = report::Template::Load(dir.filePath(f));
        for (const report::Section* s : t.Sections()) {
            for (const report::Row& row : s->rows) {
                for (const report::Cell& a : row.cells) {
                    if (a.align != report::Align::Right) continue;
                    const double end = a.x + a.w;
                    for (const report::Cell& b : row.cells) {
                        if (b.align != report::Align::Left || b.x <= a.x || b.pieces.empty()) continue;
                        const QString where = QStringLiteral("%1: cell at %2 and the one at %3").arg(f).arg(a.x).arg(b.x);
                        EXPECT_GE(b.x, end + 1.5) << where.toStdString();
                        EXPECT_GT(report::TextColumns(t.marginLeft + b.x), report::TextColumns(t.marginLeft + end)) << where.toStdString();
                    }
                }
            }
        }
    }
}
