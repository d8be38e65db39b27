#pragma once
// Report templates: our own plain-text format (templates/README.md).
//
// A template names its tables (the i-th table reads data file i), how they
// join, the sort and groups, the named formulas it shows, the page size,
// and its sections (report and page headers and footers, group headers
// and footers, detail), each a list of rows of positioned cells.
#include "platform/report/Formula.h"

#include <QSizeF>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

namespace report {

enum class Align { Left, Right, Center };

// A formula written in the template (a cell expression or a suppression
// condition): its text for messages and the parsed formula, bound to the
// record's columns when a run starts.
struct TemplateFormula {
    QString text;
    int line = 0;
    std::shared_ptr<Formula> formula;
    explicit operator bool() const { return static_cast<bool>(formula); }
};

// One piece of a cell's text.
struct Piece {
    enum class Kind { Literal, Field, Named, Page, Pages, Sum, Count, Today, Expr };
    Kind kind = Kind::Literal;
    QString text;            // literal text; named formula name
    QString table, field;    // Field and Sum
    QString format;          // "#########0.00", "dd-MMM-yyyy", ...
    int column = -1;         // bound record column (Field, Sum)
    TemplateFormula expr;    // Expr: {=expression} or {=expression:format}
};

struct Cell {
    double x = 0, w = 0;     // millimetres from the left margin
    Align align = Align::Left;
    bool bold = false;
    double size = 0;         // points; 0 = the template's font size
    std::vector<Piece> pieces;
    TemplateFormula suppress;   // the cell prints nothing when true
};

struct Row {
    double height = 0;       // millimetres
    bool rule = false;       // a horizontal line across [ruleX, ruleX + ruleW]
    double ruleX = 0, ruleW = 0;
    std::vector<Cell> cells;
    TemplateFormula suppress;   // the row takes no room when true
    QString subreport;       // a subreport placed here (the row has no height of its own)
};

struct Section {
    std::vector<Row> rows;
    TemplateFormula suppress;   // the whole section is left out when true
    double Height() const;
    bool empty() const { return rows.empty(); }
};

struct TableRef {
    QString name;            // the table in its data file
    QString alias;           // the name fields use ({Alias.Field}); the table's name unless "as" gives one
    // Join to the tables before it: pairs of "Table.Field" (left, right).
    std::vector<std::pair<QString, QString>> on;
};

struct SortKey {
    QString table, field;
    bool descending = false;
};

struct Group {
    QString table, field;
    int column = -1;
    bool newPage = false;    // each group after the first begins a new page
    Section header, footer;
};

struct NamedFormula {
    QString name;
    QString defaultValue;
};

struct Template {
    QString fileName;        // the template's file name, for messages
    QString title;
    QSizeF pageMm{210, 297};
    double marginLeft = 10, marginTop = 10, marginRight = 10, marginBottom = 10;
    double fontSize = 10;
    std::vector<TableRef> tables;
    std::vector<SortKey> sort;
    std::vector<Group> groups;
    std::vector<NamedFormula> formulas;
    Section reportHeader, pageHeader, detail, reportFooter, pageFooter;
    bool usesPageCount = false;   // some cell shows {pages}
    // Subreports: templates of their own (tables, joins, selection,
    // formulas, data files), placed by "subreport NAME" rows.
    std::vector<std::shared_ptr<Template>> subreports;
    const Template* FindSubreport(const QString& name) const;
    // Every section, the groups' included.
    std::vector<Section*> Sections();
    std::vector<const Section*> Sections() const;

    double ContentWidth() const { return pageMm.width() - marginLeft - marginRight; }
    const NamedFormula* FindFormula(const QString& name) const;

    // Reads a template file: ReportError kErrTemplateMissing when the file
    // does not exist, kErrTemplate (with the line) when its text is wrong.
    static Template Load(const QString& path);
    static Template Parse(const QString& text, const QString& fileName);
};

// Page sizes by name: "A4", "Letter", the continuous stationery "12inch"
// (10 x 12 inches), "15x12inch", "8x6inch", "5x6inch", or "WxHmm".
// Returns an invalid size for an unknown name.
QSizeF PageSizeByName(const QString& name);

// Formats a value: numbers by "#########0.00"-style patterns (decimals
// after the point, "," for grouping), dates by "dd-MMM-yyyy"-style ones.
QString FormatValue(const db::Value& v, const QString& format);
QString FormatNumber(double d, const QString& format);

} // namespace report
