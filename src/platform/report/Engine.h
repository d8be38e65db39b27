#pragma once
// The report engine: reads a template's records from the data files, keeps
// those the selection formula passes, and lays them out into pages of
// positioned texts and rules (plain data, in millimetres). Pages are handed
// out one at a time, so a long report never holds more than one page.
#include "platform/report/Template.h"

#include <QHash>
#include <QRectF>
#include <functional>
#include <map>
#include <memory>

namespace db { class Connection; class Recordset; }

namespace report {

struct PageItem {
    enum class Kind { Text, Rule };
    Kind kind = Kind::Text;
    QRectF rect;             // millimetres from the page's top-left corner
    QString text;
    Align align = Align::Left;
    bool bold = false;
    double size = 10;        // points
};

struct Page {
    int number = 0;
    QSizeF sizeMm;
    std::vector<PageItem> items;
};

using PageSink = std::function<void(const Page&)>;

// Reads the records of a template: the first table joined (left join) with
// the others on their keys, every table from its own data file (opened for
// reading only), ordered by the groups and then the sort keys. A record is
// one value per column.
class DataReader {
public:
    // dataFiles[i] is the file of the template's i-th table.
    DataReader(const Template& t, const std::vector<QString>& dataFiles);
    ~DataReader();

    // The column of Table.Field (any letter case), or -1.
    int Resolve(const QString& table, const QString& field) const;
    int ColumnCount() const { return static_cast<int>(columns_.size()); }
    // The SQL of a column and its declared type.
    Formula::ColumnSql ColumnSql(int column) const;

    // Keeps only the rows the pushed-down part of a selection keeps.
    void SetFilter(Formula::Pushed filter);
    QString Sql() const;
    // How the database reads the rows (its query plan, one step a line).
    QString QueryPlan() const;

    // Starts reading from the first record; Next fills rec, false at the end.
    void Start();
    bool Next(std::vector<db::Value>& rec);

private:
    db::Params Params() const;
    struct Column { QString table, field, sql, type; };
    std::unique_ptr<db::Connection> cn_;
    std::unique_ptr<db::Recordset> rs_;
    std::vector<Column> columns_;
    QString select_, order_, orderByNumber_;
    Formula::Pushed filter_;
};

// What a subreport is given: named formulas, data files and selection.
struct SubreportValues {
    std::map<QString, QString> formulas;
    std::vector<QString> dataFiles;
    QString selection;
};

struct RunPart;

// A prepared run: template, named formula values, data and selection bound,
// and the same for every subreport the template holds.
class ReportRun {
public:
    ReportRun(Template t, std::map<QString, QString> formulas, const std::vector<QString>& dataFiles, const QString& selection,
              const std::map<QString, SubreportValues>& subreports = {});
    ~ReportRun();

    const Template& tpl() const { return t_; }
    // The main report's reader (the subreport's with a name).
    const DataReader& Data(const QString& subreport = {}) const;
    // Lays out every page and hands each to sink in order; reads the data
    // again for a template that shows the page count. Returns the pages.
    int Render(const PageSink& sink);

private:
    int layout(const PageSink& sink, int totalPages);
    Template t_;
    std::unique_ptr<RunPart> main_;
    std::vector<std::unique_ptr<RunPart>> subs_;
};

// Plain text of pages: one text line per row, cells at 10 characters an
// inch, rules as dashes, CR LF line ends. A cell's text is cut to its width:
// templates give every date and heading the room it needs (a test holds
// them to it).
class TextPageWriter {
public:
    void Add(const Page& page);
    QString Text() const { return out_; }
private:
    QString out_;
};
// The character column of a position, and the characters of a width, in
// millimetres from the left margin, as the text writer places them.
int TextColumns(double mm);

} // namespace report
