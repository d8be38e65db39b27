/*
 * Runs a report template against SQLite data files and lays its output out in pages. DataReader
 * attaches each data file read-only to one in-memory connection, finds the template's tables and
 * columns, and builds a single SELECT with LEFT JOINs and an ORDER BY. RunPart binds a template's
 * fields, formulas and selection to its reader. Layouter walks the records, places group headers
 * and footers when group keys change, keeps counts, sums and totals per level, and hands each
 * finished Page to a sink. ReportRun binds the main part and every subreport, and TextPageWriter
 * turns pages into CR LF text lines at ten characters an inch.
 */
#include "platform/report/Engine.h"

#include "platform/db/Connection.h"
#include "platform/print/TextPrintFile.h"

#include <QRegularExpression>
#include <QFileInfo>
#include <QLocale>
#include <QUrl>
#include <algorithm>
#include <cmath>

namespace report {

namespace {

// Quotes an SQL identifier, doubling any double quote inside: my"tab becomes "my""tab".
QString Ident(const QString& name)
{
    QString n = name;
    n.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + n + QLatin1Char('"');
}

} // namespace

// ------------------------------------------------------------------ DataReader

DataReader::DataReader(const Template& t, const std::vector<QString>& dataFiles)
{
    // Every data file is attached to this one in-memory database, so a join can span tables of
    // different files.
    cn_ = std::make_unique<db::Connection>(QStringLiteral(":memory:"));
    // A file named twice, by any path that leads to it, is attached once and its tables share one
    // schema alias.
    std::map<QString, QString> aliasOfFile;   // canonical path -> schema alias
    std::vector<QString> tableAlias, tableSchema, tableName;
    for (size_t i = 0; i < t.tables.size(); ++i) {
        const QString& table = t.tables[i].name;
        // The i-th data file belongs to the i-th template table; a missing or blank entry throws.
        const QString path = i < dataFiles.size() ? dataFiles[i].trimmed() : QString();
        if (path.isEmpty())
            throw ReportError(kErrDataFile, QStringLiteral("The report template %1 reads table %2 from data file %3, which is not given.")
                                                .arg(t.fileName, table).arg(i));
        // Backslashes become slashes, so Windows-style paths are looked up the same way.
        QFileInfo fi(QString(path).replace(QLatin1Char('\\'), QLatin1Char('/')));
        if (!fi.isFile())
            throw ReportError(kErrDataFile, QStringLiteral("The data file %1 of the report template %2 was not found.").arg(path, t.fileName));
        const QString canon = fi.canonicalFilePath();
        QString alias;
        auto it = aliasOfFile.find(canon);
        if (it == aliasOfFile.end()) {
            // Aliases f0, f1, ... follow the count of files attached so far, so each distinct file
            // gets its own schema name.
            alias = QStringLiteral("f%1").arg(aliasOfFile.size());
            // Read only: a report never writes into the books.
            const QString uri = QUrl::fromLocalFile(canon).toString(QUrl::FullyEncoded) + QStringLiteral("?mode=ro");
            cn_->Execute(QStringLiteral("ATTACH DATABASE ? AS %1").arg(alias), {uri});
            aliasOfFile.emplace(canon, alias);
        } else {
            alias = it->second;
        }
        // The table or view is matched without regard to case; the spelling stored in the file is
        // used from then on.
        db::Recordset rs = cn_->Query(QStringLiteral("SELECT name FROM %1.sqlite_master WHERE type IN ('table','view') AND upper(name) = upper(?)").arg(alias), {table});
        if (rs.eof())
            throw ReportError(kErrDataFile, QStringLiteral("The data file %1 holds no table %2 (report template %3).").arg(path, table, t.fileName));
        const QString realName = rs[0].toString();
        rs.Close();
        tableName.push_back(realName);
        tableSchema.push_back(alias);
        // Query aliases t0, t1, ... follow the template's table order, so two tables of one file
        // still get distinct names.
        tableAlias.push_back(QStringLiteral("t%1").arg(i));
        db::Recordset cols = cn_->Query(QStringLiteral("PRAGMA %1.table_info(%2)").arg(alias, Ident(realName)));
        while (cols.next()) {
            const QString field = cols["name"].toString();
            // A column's index in columns_ is also its position in the SELECT list and in each
            // record that Next fills.
            columns_.push_back({t.tables[i].alias, field, tableAlias.back() + QLatin1Char('.') + Ident(field), cols["type"].toString()});
        }
    }
    // From here on the connection refuses writes for the rest of the run.
    cn_->Execute(QStringLiteral("PRAGMA query_only = 1"));

    auto tableIndex = [&](const QString& table) {
        for (size_t i = 0; i < t.tables.size(); ++i)
            if (t.tables[i].alias.compare(table, Qt::CaseInsensitive) == 0) return static_cast<int>(i);
        return -1;
    };
    // Resolves "table.field" to its SQL; upTo limits the tables a reference may name, so the join
    // condition of table i can only use tables 0 to i: a join of t2 naming the third table's alias
    // throws.
    auto colSql = [&](const QString& ref, size_t upTo) {
        const int dot = ref.indexOf(QLatin1Char('.'));
        const QString table = ref.left(dot), field = ref.mid(dot + 1);
        const int ti = tableIndex(table);
        const int ci = Resolve(table, field);
        if (ti < 0 || ti > static_cast<int>(upTo) || ci < 0)
            throw ReportError(kErrTemplate, QStringLiteral("The report template %1 names an unknown field %2 (join, sort or group).").arg(t.fileName, ref));
        return columns_[static_cast<size_t>(ci)].sql;
    };

    QStringList select;
    for (const Column& c : columns_) select << c.sql;
    // Without sort keys the records come in the tables' own order, also
    // when an index selects them: each table's row id, kept after the
    // record's columns.
    QStringList rowOrder, rowOrderByNumber;
    // Row ids are added only when the template has neither groups nor sort keys.
    if (t.groups.empty() && t.sort.empty()) {
        bool haveRowIds = true;
        for (size_t i = 0; i < t.tables.size() && haveRowIds; ++i) {
            try {
                // The LIMIT 0 probe reads no rows; a table or view without a rowid makes it throw,
                // and then no row order is used for any table.
                cn_->Query(QStringLiteral("SELECT rowid FROM %1.%2 LIMIT 0").arg(tableSchema[i], Ident(tableName[i]))).Close();
            } catch (const db::Error&) {
                haveRowIds = false;
            }
        }
        for (size_t i = 0; haveRowIds && i < t.tables.size(); ++i) {
            select << tableAlias[i] + QStringLiteral(".rowid");
            rowOrder << tableAlias[i] + QStringLiteral(".rowid");
            // Row-id columns come after the record's columns as 1-based result numbers: with 5
            // columns and two tables they are 6 and 7.
            rowOrderByNumber << QString::number(columns_.size() + i + 1);
        }
    }
    // The first table is the FROM; every later one is LEFT JOINed, so a record without a match
    // still comes, with that table's columns null.
    QString sql = QStringLiteral("SELECT ") + select.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") +
                  tableSchema[0] + QLatin1Char('.') + Ident(tableName[0]) + QLatin1Char(' ') + tableAlias[0];
    for (size_t i = 1; i < t.tables.size(); ++i) {
        QStringList on;
        for (const auto& [l, r] : t.tables[i].on) on << colSql(l, i) + QStringLiteral(" = ") + colSql(r, i);
        sql += QStringLiteral(" LEFT JOIN ") + tableSchema[i] + QLatin1Char('.') + Ident(tableName[i]) + QLatin1Char(' ') +
               tableAlias[i] + QStringLiteral(" ON ") + on.join(QStringLiteral(" AND "));
    }
    // select_ holds the query without WHERE or ORDER BY; Sql() adds those according to the filter.
    select_ = sql;
    QStringList order, byNumber;
    // Each key is kept twice: as a column expression for the single query and as a result column
    // number for the UNION ALL form, whose ORDER BY takes numbers. colSql has already thrown for
    // an unknown field, so Resolve + 1 is a valid number.
    auto addOrder = [&](const QString& table, const QString& field, bool desc) {
        order << colSql(table + QLatin1Char('.') + field, t.tables.size()) + (desc ? QStringLiteral(" DESC") : QString());
        byNumber << QString::number(Resolve(table, field) + 1) + (desc ? QStringLiteral(" DESC") : QString());
    };
    // Group keys order first, in group order and always ascending, then the sort keys.
    for (const Group& g : t.groups) addOrder(g.table, g.field, false);
    for (const SortKey& s : t.sort) addOrder(s.table, s.field, s.descending);
    if (order.isEmpty()) {
        order = rowOrder;
        byNumber = rowOrderByNumber;
    }
    if (!order.isEmpty()) {
        order_ = QStringLiteral(" ORDER BY ") + order.join(QStringLiteral(", "));
        orderByNumber_ = QStringLiteral(" ORDER BY ") + byNumber.join(QStringLiteral(", "));
    }
}

DataReader::~DataReader()
{
    rs_.reset();
    cn_.reset();
}

// Linear search, case-insensitive on both names; the first match wins, and -1 means no such
// column.
int DataReader::Resolve(const QString& table, const QString& field) const
{
    for (size_t i = 0; i < columns_.size(); ++i)
        if (columns_[i].table.compare(table, Qt::CaseInsensitive) == 0 && columns_[i].field.compare(field, Qt::CaseInsensitive) == 0)
            return static_cast<int>(i);
    return -1;
}

Formula::ColumnSql DataReader::ColumnSql(int column) const
{
    // A column out of range gives an empty ColumnSql.
    if (column < 0 || column >= ColumnCount()) return {};
    const Column& c = columns_[static_cast<size_t>(column)];
    return {c.sql, c.type};
}

void DataReader::SetFilter(Formula::Pushed filter)
{
    filter_ = std::move(filter);
}

QString DataReader::Sql() const
{
    // Without branches: a WHERE only when the filter has a condition, then the ORDER BY on column
    // expressions.
    if (filter_.branches.empty())
        return select_ + (filter_.where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + filter_.where) + order_;
    // One index range per branch, read as one result.
    QStringList parts;
    // Each branch becomes a whole SELECT with the shared condition ANDed in front; two branches
    // give two SELECTs joined by UNION ALL, ordered by result column numbers.
    for (const auto& [branch, values] : filter_.branches)
        parts << select_ + QStringLiteral(" WHERE ") + (filter_.where.isEmpty() ? QString() : filter_.where + QStringLiteral(" AND ")) + branch;
    return parts.join(QStringLiteral(" UNION ALL ")) + orderByNumber_;
}

db::Params DataReader::Params() const
{
    // The parameters must follow the placeholder order of Sql(): for each branch the shared
    // parameters, then that branch's values.
    if (filter_.branches.empty()) return filter_.params;
    db::Params all;
    for (const auto& [branch, values] : filter_.branches) {
        all.insert(all.end(), filter_.params.begin(), filter_.params.end());
        all.insert(all.end(), values.begin(), values.end());
    }
    return all;
}

QString DataReader::QueryPlan() const
{
    QStringList steps;
    // Runs the same SQL and parameters as Start and collects SQLite's plan steps, one per line.
    db::Recordset rs = cn_->Query(QStringLiteral("EXPLAIN QUERY PLAN ") + Sql(), Params());
    while (rs.next()) steps << rs["detail"].toString();
    return steps.join(QLatin1Char('\n'));
}

void DataReader::Start()
{
    // Any earlier result is dropped first, so Start can be called again to read from the first
    // record.
    rs_.reset();
    try {
        rs_ = std::make_unique<db::Recordset>(cn_->Query(Sql(), Params()));
    } catch (const db::Error& e) {
        // A database error while querying becomes a data-file report error with the database's
        // message.
        throw ReportError(kErrDataFile, QStringLiteral("The report data cannot be read: %1.").arg(e.message()));
    }
}

bool DataReader::Next(std::vector<db::Value>& rec)
{
    // False before Start and at the end; rec is left unchanged then.
    if (!rs_ || !rs_->next()) return false;
    // Only the record's columns are read; the row-id columns after them are ignored.
    rec.resize(columns_.size());
    for (size_t i = 0; i < columns_.size(); ++i) rec[i] = rs_->Field(static_cast<int>(i));
    return true;
}

// ------------------------------------------------------------------ run parts

// The main report or one subreport, bound to its data.
struct RunPart {
    const Template* t = nullptr;
    QString label;                         // the template (and subreport) for messages
    QString selectionText;
    std::map<QString, QString> formulas;   // upper-cased name -> value
    std::unique_ptr<DataReader> data;
    Formula selection;
    std::vector<Aggregate> totals;         // Sum() and Count() of its expressions
    std::vector<int> sumCols;              // columns of its {sum:...} pieces

    void Bind(Template& t, const std::map<QString, QString>& given, const std::vector<QString>& dataFiles, const QString& selection);
};

void RunPart::Bind(Template& tpl, const std::map<QString, QString>& given, const std::vector<QString>& dataFiles, const QString& selectionText_)
{
    t = &tpl;
    // A label set before Bind, as ReportRun does for subreports, is kept.
    if (label.isEmpty()) label = tpl.fileName;
    selectionText = selectionText_;
    // Names are upper-cased so lookups ignore case; a given value wins over a declared default.
    for (const auto& [k, v] : given) formulas[k.toUpper()] = v;
    // Declared formulas not given print their defaults.
    for (const NamedFormula& f : tpl.formulas)
        if (!formulas.count(f.name.toUpper())) formulas[f.name.toUpper()] = f.defaultValue;

    // The reader comes first: every field and formula below resolves against its columns.
    data = std::make_unique<DataReader>(tpl, dataFiles);
    auto bindField = [&](const QString& table, const QString& field, const QString& where) {
        const int c = data->Resolve(table, field);
        if (c < 0)
            throw ReportError(kErrTemplate, QStringLiteral("The report template %1 shows an unknown field {%2.%3} (%4).").arg(label, table, field, where));
        return c;
    };
    auto resolve = [&](const QString& table, const QString& field) { return data->Resolve(table, field); };
    // Answers a formula's name with its value, ignoring case; false when it was neither given nor
    // declared.
    auto named = [&](const QString& name, QString* value) {
        auto it = formulas.find(name.toUpper());
        if (it == formulas.end()) return false;
        *value = it->second;
        return true;
    };
    // An empty formula is skipped; binding errors are rethrown with the template line and the
    // formula text.
    auto bindFormula = [&](TemplateFormula& f) {
        if (!f) return;
        try {
            // totals collects the Sum() and Count() aggregates of all the part's formulas; their
            // indexes are what Scope::Total reads.
            f.formula->Bind(resolve, named, &totals);
        } catch (const ReportError& e) {
            throw ReportError(kErrFormula, QStringLiteral("Error in a formula of the report template %1 (line %2): %3.\nFormula: %4")
                                               .arg(label).arg(f.line).arg(e.message(), f.text));
        }
    };
    // Group columns are resolved before the sections; an unknown group field throws with the word
    // "group".
    for (Group& g : tpl.groups) g.column = bindField(g.table, g.field, QStringLiteral("group"));
    for (Section* s : tpl.Sections()) {
        bindFormula(s->suppress);
        for (Row& r : s->rows) {
            bindFormula(r.suppress);
            for (Cell& c : r.cells) {
                bindFormula(c.suppress);
                for (Piece& p : c.pieces) {
                    // sumCols gets each summed column once, in first-seen order; expand finds a
                    // piece's sums slot by its position there.
                    if (p.kind == Piece::Kind::Field || p.kind == Piece::Kind::Sum) p.column = bindField(p.table, p.field, QStringLiteral("cell"));
                    if (p.kind == Piece::Kind::Sum && std::find(sumCols.begin(), sumCols.end(), p.column) == sumCols.end())
                        sumCols.push_back(p.column);
                    if (p.kind == Piece::Kind::Expr) bindFormula(p.expr);
                }
            }
        }
    }

    try {
        // A selection error, in parsing, binding or pushing down, is rethrown with the template's
        // label and the selection text.
        selection = Formula::Parse(selectionText);
        selection.Bind(resolve, named);
        // What the database can select itself it does, with the indexes of
        // the data files; the formula still decides about every row.
        data->SetFilter(selection.PushDown([&](int column) { return data->ColumnSql(column); }));
    } catch (const ReportError& e) {
        throw ReportError(kErrFormula, QStringLiteral("Error in the selection formula of the report template %1: %2.\nFormula: %3")
                                           .arg(label, e.message(), selectionText));
    }
}

// ------------------------------------------------------------------ layout

namespace {

// The running state of one part while it is laid out: counts and totals
// per level (0 the report, g the g-th group), the previous record.
struct Scope : EvalContext {
    // levels is the group count plus one: with two groups, level 0 is the report, 1 and 2 the
    // groups, and the detail uses the deepest.
    explicit Scope(const RunPart& p) : part(p)
    {
        levels = 1 + p.t->groups.size();
        counts.assign(levels, 0);
        sums.assign(levels, std::vector<double>(p.sumCols.size(), 0.0));
        totals.assign(levels, std::vector<double>(p.totals.size(), 0.0));
        // A record of nulls, used for sections laid out with no record, such as the report header.
        empty.assign(static_cast<size_t>(p.data->ColumnCount()), db::Value());
    }
    // Total reads the aggregate at the level that evaluate sets just before each formula runs.
    double Total(int aggregate) const override { return totals[level][static_cast<size_t>(aggregate)]; }
    const std::vector<db::Value>& Record(const std::vector<db::Value>* rec) const { return rec ? *rec : empty; }

    const RunPart& part;
    size_t levels = 1;
    std::vector<long long> counts;
    std::vector<std::vector<double>> sums;
    std::vector<std::vector<double>> totals;
    std::vector<db::Value> prev, empty;
    bool havePrev = false;
    mutable size_t level = 0;   // the level of the section being laid out
};

class Layouter {
public:
    Layouter(const RunPart& main, const std::vector<std::unique_ptr<RunPart>>& subs, const PageSink& sink, int totalPages)
        : t_(*main.t), main_(main), subs_(subs), sink_(sink), totalPages_(totalPages)
    {
        // bottom_ is where the page footer starts, in mm: page height minus bottom margin minus
        // footer height.
        bottom_ = t_.pageMm.height() - t_.marginBottom - t_.pageFooter.Height();
        // The date is taken once per layout, so every page shows the same day.
        today_ = QDate::currentDate();
    }

    int Run()
    {
        Scope s(main_);
        mainScope_ = &s;
        startPage();
        runPart(s);
        finishPage();
        mainScope_ = nullptr;
        // The number of pages laid out.
        return pageNo_;
    }

private:
    void runPart(Scope& s)
    {
        const Template& t = *s.part.t;
        // The report header comes before any record is read, so its fields print empty.
        place(s, t.reportHeader, nullptr, 0);
        DataReader& data = *s.part.data;
        data.Start();
        std::vector<db::Value> rec;
        while (data.Next(rec)) {
            bool keep;
            try {
                // Every record is still checked by the selection formula, also when part of it was
                // pushed into the SQL.
                keep = s.part.selection.Matches(rec);
            } catch (const ReportError& e) {
                throw ReportError(kErrFormula, QStringLiteral("Error in the selection formula of the report template %1: %2.\nFormula: %3")
                                                   .arg(s.part.label, e.message(), s.part.selectionText));
            }
            if (keep) add(s, rec);
        }
        // At the end, open group footers close innermost first with the last record, then the
        // report footer; with no record kept, no group footer prints.
        if (s.havePrev)
            for (size_t g = t.groups.size(); g-- > 0;) place(s, t.groups[g].footer, &s.prev, g + 1);
        place(s, t.reportFooter, s.havePrev ? &s.prev : nullptr, 0);
    }

    void add(Scope& s, const std::vector<db::Value>& rec)
    {
        const Template& t = *s.part.t;
        // changed is the outermost group whose key differs; the group count means none changed,
        // and the first record opens every group.
        size_t changed = t.groups.size();
        if (!s.havePrev) changed = 0;
        else {
            for (size_t g = 0; g < t.groups.size(); ++g) {
                const size_t col = static_cast<size_t>(t.groups[g].column);
                if (!(rec[col] == s.prev[col])) { changed = g; break; }
            }
        }
        if (s.havePrev) {
            // Footers of the changed levels close innermost first, then at most one page break if
            // any restarting group asks for one.
            for (size_t g = t.groups.size(); g-- > changed;) place(s, t.groups[g].footer, &s.prev, g + 1);
            for (size_t g = changed; g < t.groups.size(); ++g)
                if (t.groups[g].newPage) { newPage(); break; }
        }
        // Counts and sums are reset before the header is placed, so a {count} or {sum} in a group
        // header prints 0.
        for (size_t g = changed; g < t.groups.size(); ++g) {
            s.counts[g + 1] = 0;
            std::fill(s.sums[g + 1].begin(), s.sums[g + 1].end(), 0.0);
            std::fill(s.totals[g + 1].begin(), s.totals[g + 1].end(), 0.0);
            place(s, t.groups[g].header, &rec, g + 1);
        }
        std::vector<double> values(s.part.totals.size());
        for (size_t k = 0; k < s.part.totals.size(); ++k) {
            const Aggregate& a = s.part.totals[k];
            FValue v;
            try {
                v = Formula::EvaluateArg(a, rec);
            } catch (const ReportError& e) {
                throw ReportError(kErrFormula, QStringLiteral("Error in a total of the report template %1: %2.").arg(s.part.label, e.message()));
            }
            // Count adds 1 for each non-null value; Sum adds numbers, text read by db::Val, and 0
            // for anything else.
            if (a.kind == Aggregate::Kind::Count) values[k] = v.kind == FValue::Kind::Null ? 0 : 1;
            else values[k] = v.kind == FValue::Kind::Number ? v.num : (v.kind == FValue::Kind::Text ? db::Val(v.text) : 0);
        }
        // Each record adds to every level, the report's and each group's.
        for (size_t l = 0; l < s.levels; ++l) {
            ++s.counts[l];
            for (size_t k = 0; k < s.part.sumCols.size(); ++k) s.sums[l][k] += rec[static_cast<size_t>(s.part.sumCols[k])].toDouble();
            for (size_t k = 0; k < values.size(); ++k) s.totals[l][k] += values[k];
        }
        place(s, t.detail, &rec, s.levels - 1);
        s.prev = rec;
        s.havePrev = true;
    }

    void newPage()
    {
        // At the top of a page nothing happens, so a group break right after a page break leaves
        // no empty page.
        if (y_ <= contentTop_ + 1e-6) return;   // already at the top of a page
        finishPage();
        startPage();
    }

    void startPage()
    {
        ++pageNo_;
        page_ = Page();
        page_.number = pageNo_;
        page_.sizeMm = t_.pageMm;
        y_ = t_.marginTop;
        Scope& m = *mainScope_;
        // The page header uses the main part's scope and last record, even while a subreport is
        // being laid out.
        for (const Row& r : t_.pageHeader.rows)
            if (!suppressed(m, r.suppress, m.havePrev ? &m.prev : nullptr, 0)) placeRow(m, r, m.havePrev ? &m.prev : nullptr, 0);
        // contentTop_ marks where the body starts; place and newPage compare y_ with it to know
        // whether the page is still empty.
        contentTop_ = y_;
    }

    void finishPage()
    {
        // The footer is pinned at bottom_, however far the body got.
        y_ = bottom_;
        Scope& m = *mainScope_;
        for (const Row& r : t_.pageFooter.rows) placeRow(m, r, m.havePrev ? &m.prev : nullptr, 0);
        // An empty sink, as in the counting pass, only counts pages.
        if (sink_) sink_(page_);
    }

    bool suppressed(const Scope& s, const TemplateFormula& f, const std::vector<db::Value>* rec, size_t level) const
    {
        if (!f) return false;
        return evaluate(s, f, rec, level).truth();
    }

    FValue evaluate(const Scope& s, const TemplateFormula& f, const std::vector<db::Value>* rec, size_t level) const
    {
        // Set before evaluating, so a Sum() or Count() in the formula reads the totals of this
        // level.
        s.level = level;
        try {
            return f.formula->Evaluate(s.Record(rec), &s);
        } catch (const ReportError& e) {
            throw ReportError(kErrFormula, QStringLiteral("Error in a formula of the report template %1 (line %2): %3.\nFormula: %4")
                                               .arg(s.part.label).arg(f.line).arg(e.message(), f.text));
        }
    }

    void place(Scope& s, const Section& sec, const std::vector<db::Value>* rec, size_t level)
    {
        if (suppressed(s, sec.suppress, rec, level)) return;
        for (const Row& r : sec.rows) {
            if (suppressed(s, r.suppress, rec, level)) continue;
            if (!r.subreport.isEmpty()) {
                // A subreport row lays out the whole subreport here, on the same pages, instead of
                // a row.
                runSubreport(r.subreport);
                continue;
            }
            // A row that would pass bottom_ moves to the next page, except at the top of a page,
            // where even a row taller than the body prints, so no page is started endlessly.
            if (y_ + r.height > bottom_ + 1e-6 && y_ > contentTop_ + 1e-6) {
                finishPage();
                startPage();
            }
            placeRow(s, r, rec, level);
        }
    }

    void runSubreport(const QString& name)
    {
        for (const auto& p : subs_) {
            // The first subreport of the name, ignoring case; an unknown name prints nothing.
            if (p->t->fileName.compare(name, Qt::CaseInsensitive) != 0) continue;
            // A new scope each time, so its counts and totals start at zero for every run.
            Scope sub(*p);
            runPart(sub);
            return;
        }
    }

    void placeRow(const Scope& s, const Row& r, const std::vector<db::Value>* rec, size_t level)
    {
        if (r.rule) {
            PageItem it;
            it.kind = PageItem::Kind::Rule;
            // A rule lies across the middle of its row: zero height, ruleW wide.
            it.rect = QRectF(t_.marginLeft + r.ruleX, y_ + r.height / 2, r.ruleW, 0);
            page_.items.push_back(std::move(it));
        }
        for (const Cell& c : r.cells) {
            if (suppressed(s, c.suppress, rec, level)) continue;
            PageItem it;
            it.rect = QRectF(t_.marginLeft + c.x, y_, c.w, r.height);
            it.text = expand(s, c, rec, level);
            // A cell prints on one line: the line breaks of a field typed on
            // several lines (a narration) print as blanks between its words.
            static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
            // The replacement runs only when the text holds a CR or LF.
            if (it.text.contains(QLatin1Char('\n')) || it.text.contains(QLatin1Char('\r'))) it.text.replace(lineBreak, QStringLiteral(" "));
            it.align = c.align;
            it.bold = c.bold;
            // A cell size of 0 or below takes the template's font size.
            it.size = c.size > 0 ? c.size : s.part.t->fontSize;
            // An empty text adds no item, but the row still takes its height.
            if (!it.text.isEmpty()) page_.items.push_back(std::move(it));
        }
        y_ += r.height;
    }

    QString expand(const Scope& s, const Cell& c, const std::vector<db::Value>* rec, size_t level) const
    {
        QString out;
        for (const Piece& p : c.pieces) {
            switch (p.kind) {
            case Piece::Kind::Literal: out += p.text; break;
            case Piece::Kind::Field:
                // Without a record a field piece prints nothing.
                if (rec) out += FormatValue((*rec)[static_cast<size_t>(p.column)], p.format);
                break;
            case Piece::Kind::Named: {
                auto it = s.part.formulas.find(p.text.toUpper());
                if (it != s.part.formulas.end()) out += it->second;
                break;
            }
            case Piece::Kind::Page: out += QString::number(pageNo_); break;
            // In the counting pass totalPages_ is 0, so the current page number stands in for the
            // total.
            case Piece::Kind::Pages: out += QString::number(totalPages_ > 0 ? totalPages_ : pageNo_); break;
            case Piece::Kind::Count: out += QString::number(s.counts[level]); break;
            case Piece::Kind::Today: out += QLocale::c().toString(today_, p.format); break;
            case Piece::Kind::Sum: {
                // Bind added every sum piece's column to sumCols, so the position found indexes
                // the level's sums.
                const size_t k = static_cast<size_t>(std::find(s.part.sumCols.begin(), s.part.sumCols.end(), p.column) - s.part.sumCols.begin());
                const double v = s.sums[level][k];
                // Sums without a format print with two decimals: 1234.5 as 1234.50.
                out += p.format.isEmpty() ? FormatNumber(v, QStringLiteral("0.00")) : FormatNumber(v, p.format);
                break;
            }
            case Piece::Kind::Expr: {
                const FValue v = evaluate(s, p.expr, rec, level);
                // A format applies to numbers, dates and texts; without one, or for other kinds,
                // the value prints as its text.
                if (v.kind == FValue::Kind::Number && !p.format.isEmpty()) out += FormatNumber(v.num, p.format);
                else if (v.kind == FValue::Kind::Date && !p.format.isEmpty()) out += QLocale::c().toString(v.date, p.format);
                else if (v.kind == FValue::Kind::Text && !p.format.isEmpty()) out += FormatValue(db::Value(v.text), p.format);
                else out += v.toText();
                break;
            }
            }
        }
        return out;
    }

    const Template& t_;
    const RunPart& main_;
    const std::vector<std::unique_ptr<RunPart>>& subs_;
    const PageSink& sink_;
    Scope* mainScope_ = nullptr;
    int totalPages_ = 0;
    Page page_;
    int pageNo_ = 0;
    double y_ = 0, bottom_ = 0, contentTop_ = 0;
    QDate today_;
};

} // namespace

// ------------------------------------------------------------------ ReportRun

ReportRun::ReportRun(Template t, std::map<QString, QString> formulas, const std::vector<QString>& dataFiles, const QString& selection,
                     const std::map<QString, SubreportValues>& subreports)
    : t_(std::move(t))
{
    // Values given for a subreport the template does not have are refused before anything is
    // bound.
    for (const auto& [name, values] : subreports)
        if (!t_.FindSubreport(name))
            throw ReportError(kErrTemplate, QStringLiteral("The report template %1 has no subreport %2.").arg(t_.fileName, name));
    main_ = std::make_unique<RunPart>();
    main_->Bind(t_, formulas, dataFiles, selection);
    for (const auto& sub : t_.subreports) {
        auto part = std::make_unique<RunPart>();
        // The label is set before Bind, so messages name both the template and the subreport.
        part->label = t_.fileName + QStringLiteral(", subreport ") + sub->fileName;
        SubreportValues values;
        for (const auto& [name, v] : subreports)
            if (name.compare(sub->fileName, Qt::CaseInsensitive) == 0) values = v;
        part->Bind(*sub, values.formulas, values.dataFiles, values.selection);
        subs_.push_back(std::move(part));
    }
}

ReportRun::~ReportRun() = default;

const DataReader& ReportRun::Data(const QString& subreport) const
{
    if (!subreport.isEmpty())
        for (const auto& p : subs_)
            if (p->t->fileName.compare(subreport, Qt::CaseInsensitive) == 0) return *p->data;
    return *main_->data;
}

int ReportRun::layout(const PageSink& sink, int totalPages)
{
    Layouter lay(*main_, subs_, sink, totalPages);
    return lay.Run();
}

int ReportRun::Render(const PageSink& sink)
{
    int total = 0;
    // When the template prints the page count, a first pass without a sink only counts pages, so
    // the second can print the total.
    if (t_.usesPageCount) total = layout(PageSink(), 0);
    return layout(sink, total);
}

// ------------------------------------------------------------------ text

int TextColumns(double mm) { return static_cast<int>(std::lround(mm / 2.54)); }   // 10 characters an inch

void TextPageWriter::Add(const Page& page)
{
    // One line per distinct row top, in order down the page.
    std::vector<double> tops;
    for (const PageItem& it : page.items) {
        // A rule is filed 1 mm above its rectangle's top, and tops less than 0.5 mm apart make one
        // text line.
        const double top = it.kind == PageItem::Kind::Rule ? it.rect.top() - 1 : it.rect.top();
        bool seen = false;
        for (double t : tops)
            if (std::fabs(t - top) < 0.5) seen = true;
        if (!seen) tops.push_back(top);
    }
    // Lines follow each other top to bottom with no blank lines for vertical gaps; a page without
    // items adds nothing.
    std::sort(tops.begin(), tops.end());
    for (double top : tops) {
        QString line;
        auto put = [&](int col, const QString& text) {
            if (col < 0) col = 0;
            // The line is widened with blanks as needed; a later item overwrites an earlier one
            // where they overlap.
            if (line.size() < col + text.size()) line = line.leftJustified(col + static_cast<int>(text.size()), QLatin1Char(' '));
            line.replace(col, text.size(), text);
        };
        for (const PageItem& it : page.items) {
            const double itTop = it.kind == PageItem::Kind::Rule ? it.rect.top() - 1 : it.rect.top();
            if (std::fabs(itTop - top) >= 0.5) continue;
            const int col = TextColumns(it.rect.left());
            // Each field takes at least one column, and its text is cut to the field's width.
            const int width = std::max(1, TextColumns(it.rect.width()));
            if (it.kind == PageItem::Kind::Rule) { put(col, QString(width, QLatin1Char('-'))); continue; }
            // No printer code or line break of a name reaches the text.
            QString text = PrintableText(it.text).left(width);
            const int pad = width - static_cast<int>(text.size());
            int at = col;
            // Right and centre alignment shift the text by its padding: 3 characters in 10 columns
            // start 7 columns in when right-aligned, 3 when centred.
            if (it.align == Align::Right) at += pad;
            else if (it.align == Align::Center) at += pad / 2;
            put(at, text);
        }
        // Trailing blanks are cut before the CR LF.
        int end = static_cast<int>(line.size());
        while (end > 0 && line.at(end - 1).isSpace()) --end;
        out_ += QStringView(line).left(end);
        out_ += QStringLiteral("\r\n");
    }
}

} // namespace report
