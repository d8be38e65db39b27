#include "platform/report/Engine.h"

#include "platform/db/Connection.h"

#include <QFileInfo>
#include <QLocale>
#include <algorithm>
#include <cmath>

namespace report {

namespace {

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
    cn_ = std::make_unique<db::Connection>(QStringLiteral(":memory:"));
    std::map<QString, QString> aliasOfFile;   // canonical path -> schema alias
    std::vector<QString> tableAlias, tableSchema, tableName;
    for (size_t i = 0; i < t.tables.size(); ++i) {
        const QString& table = t.tables[i].name;
        const QString path = i < dataFiles.size() ? dataFiles[i].trimmed() : QString();
        if (path.isEmpty())
            throw ReportError(kErrDataFile, QStringLiteral("The report template %1 reads table %2 from data file %3, which is not given.")
                                                .arg(t.fileName, table).arg(i));
        QFileInfo fi(QString(path).replace(QLatin1Char('\\'), QLatin1Char('/')));
        if (!fi.isFile())
            throw ReportError(kErrDataFile, QStringLiteral("The data file %1 of the report template %2 was not found.").arg(path, t.fileName));
        const QString canon = fi.canonicalFilePath();
        QString alias;
        auto it = aliasOfFile.find(canon);
        if (it == aliasOfFile.end()) {
            alias = QStringLiteral("f%1").arg(aliasOfFile.size());
            cn_->Execute(QStringLiteral("ATTACH DATABASE ? AS %1").arg(alias), {canon});
            aliasOfFile.emplace(canon, alias);
        } else {
            alias = it->second;
        }
        db::Recordset rs = cn_->Query(QStringLiteral("SELECT name FROM %1.sqlite_master WHERE type IN ('table','view') AND upper(name) = upper(?)").arg(alias), {table});
        if (rs.eof())
            throw ReportError(kErrDataFile, QStringLiteral("The data file %1 holds no table %2 (report template %3).").arg(path, table, t.fileName));
        const QString realName = rs[0].toString();
        rs.Close();
        tableName.push_back(realName);
        tableSchema.push_back(alias);
        tableAlias.push_back(QStringLiteral("t%1").arg(i));
        db::Recordset cols = cn_->Query(QStringLiteral("PRAGMA %1.table_info(%2)").arg(alias, Ident(realName)));
        while (cols.next()) columns_.push_back({t.tables[i].alias, cols["name"].toString()});
    }

    auto tableIndex = [&](const QString& table) {
        for (size_t i = 0; i < t.tables.size(); ++i)
            if (t.tables[i].alias.compare(table, Qt::CaseInsensitive) == 0) return static_cast<int>(i);
        return -1;
    };
    auto colSql = [&](const QString& ref, size_t upTo) {
        const int dot = ref.indexOf(QLatin1Char('.'));
        const QString table = ref.left(dot), field = ref.mid(dot + 1);
        const int ti = tableIndex(table);
        const int ci = Resolve(table, field);
        if (ti < 0 || ti > static_cast<int>(upTo) || ci < 0)
            throw ReportError(kErrTemplate, QStringLiteral("The report template %1 names an unknown field %2 (join, sort or group).").arg(t.fileName, ref));
        return tableAlias[static_cast<size_t>(ti)] + QLatin1Char('.') + Ident(columns_[static_cast<size_t>(ci)].field);
    };

    QStringList select;
    for (size_t c = 0; c < columns_.size(); ++c) {
        const int ti = tableIndex(columns_[c].table);
        select << tableAlias[static_cast<size_t>(ti)] + QLatin1Char('.') + Ident(columns_[c].field);
    }
    QString sql = QStringLiteral("SELECT ") + select.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") +
                  tableSchema[0] + QLatin1Char('.') + Ident(tableName[0]) + QLatin1Char(' ') + tableAlias[0];
    for (size_t i = 1; i < t.tables.size(); ++i) {
        QStringList on;
        for (const auto& [l, r] : t.tables[i].on) on << colSql(l, i) + QStringLiteral(" = ") + colSql(r, i);
        sql += QStringLiteral(" LEFT JOIN ") + tableSchema[i] + QLatin1Char('.') + Ident(tableName[i]) + QLatin1Char(' ') +
               tableAlias[i] + QStringLiteral(" ON ") + on.join(QStringLiteral(" AND "));
    }
    QStringList order;
    for (const Group& g : t.groups) order << colSql(g.table + QLatin1Char('.') + g.field, t.tables.size());
    for (const SortKey& s : t.sort)
        order << colSql(s.table + QLatin1Char('.') + s.field, t.tables.size()) + (s.descending ? QStringLiteral(" DESC") : QString());
    if (!order.isEmpty()) sql += QStringLiteral(" ORDER BY ") + order.join(QStringLiteral(", "));
    sql_ = sql;
}

DataReader::~DataReader()
{
    rs_.reset();
    cn_.reset();
}

int DataReader::Resolve(const QString& table, const QString& field) const
{
    for (size_t i = 0; i < columns_.size(); ++i)
        if (columns_[i].table.compare(table, Qt::CaseInsensitive) == 0 && columns_[i].field.compare(field, Qt::CaseInsensitive) == 0)
            return static_cast<int>(i);
    return -1;
}

void DataReader::Start()
{
    rs_.reset();
    try {
        rs_ = std::make_unique<db::Recordset>(cn_->Query(sql_));
    } catch (const db::Error& e) {
        throw ReportError(kErrDataFile, QStringLiteral("The report data cannot be read: %1.").arg(e.message()));
    }
}

bool DataReader::Next(std::vector<db::Value>& rec)
{
    if (!rs_ || !rs_->next()) return false;
    rec.resize(columns_.size());
    for (size_t i = 0; i < columns_.size(); ++i) rec[i] = rs_->Field(static_cast<int>(i));
    return true;
}

// ------------------------------------------------------------------ layout

namespace {

class Layouter {
public:
    Layouter(const Template& t, const std::map<QString, QString>& formulas, const PageSink& sink, int totalPages)
        : t_(t), formulas_(formulas), sink_(sink), totalPages_(totalPages)
    {
        levels_ = 1 + t.groups.size();
        auto collect = [&](const Section& s) {
            for (const Row& r : s.rows)
                for (const Cell& c : r.cells)
                    for (const Piece& p : c.pieces)
                        if (p.kind == Piece::Kind::Sum && std::find(sumCols_.begin(), sumCols_.end(), p.column) == sumCols_.end())
                            sumCols_.push_back(p.column);
        };
        for (const Section* s : {&t.reportHeader, &t.pageHeader, &t.detail, &t.reportFooter, &t.pageFooter}) collect(*s);
        for (const Group& g : t.groups) { collect(g.header); collect(g.footer); }
        counts_.assign(levels_, 0);
        sums_.assign(levels_, std::vector<double>(sumCols_.size(), 0.0));
        bottom_ = t.pageMm.height() - t.marginBottom - t.pageFooter.Height();
        today_ = QDate::currentDate();
    }

    void Begin()
    {
        startPage();
        place(t_.reportHeader, nullptr, 0);
    }

    void Add(const std::vector<db::Value>& rec)
    {
        size_t changed = t_.groups.size();
        if (!havePrev_) changed = 0;
        else {
            for (size_t g = 0; g < t_.groups.size(); ++g) {
                const int col = t_.groups[g].column;
                if (!(rec[static_cast<size_t>(col)] == prev_[static_cast<size_t>(col)])) { changed = g; break; }
            }
        }
        if (havePrev_) {
            for (size_t g = t_.groups.size(); g-- > changed;) place(t_.groups[g].footer, &prev_, g + 1);
        }
        for (size_t g = changed; g < t_.groups.size(); ++g) {
            counts_[g + 1] = 0;
            std::fill(sums_[g + 1].begin(), sums_[g + 1].end(), 0.0);
            place(t_.groups[g].header, &rec, g + 1);
        }
        for (size_t l = 0; l < levels_; ++l) {
            ++counts_[l];
            for (size_t k = 0; k < sumCols_.size(); ++k) sums_[l][k] += rec[static_cast<size_t>(sumCols_[k])].toDouble();
        }
        place(t_.detail, &rec, levels_ - 1);
        prev_ = rec;
        havePrev_ = true;
    }

    int End()
    {
        if (havePrev_)
            for (size_t g = t_.groups.size(); g-- > 0;) place(t_.groups[g].footer, &prev_, g + 1);
        place(t_.reportFooter, havePrev_ ? &prev_ : nullptr, 0);
        finishPage();
        return pageNo_;
    }

private:
    void startPage()
    {
        ++pageNo_;
        page_ = Page();
        page_.number = pageNo_;
        page_.sizeMm = t_.pageMm;
        y_ = t_.marginTop;
        for (const Row& r : t_.pageHeader.rows) placeRow(r, havePrev_ ? &prev_ : nullptr, 0);
        contentTop_ = y_;
    }

    void finishPage()
    {
        y_ = bottom_;
        for (const Row& r : t_.pageFooter.rows) placeRow(r, havePrev_ ? &prev_ : nullptr, 0);
        if (sink_) sink_(page_);
    }

    void place(const Section& s, const std::vector<db::Value>* rec, size_t level)
    {
        for (const Row& r : s.rows) {
            if (y_ + r.height > bottom_ + 1e-6 && y_ > contentTop_ + 1e-6) {
                finishPage();
                startPage();
            }
            placeRow(r, rec, level);
        }
    }

    void placeRow(const Row& r, const std::vector<db::Value>* rec, size_t level)
    {
        if (r.rule) {
            PageItem it;
            it.kind = PageItem::Kind::Rule;
            it.rect = QRectF(t_.marginLeft + r.ruleX, y_ + r.height / 2, r.ruleW, 0);
            page_.items.push_back(std::move(it));
        }
        for (const Cell& c : r.cells) {
            PageItem it;
            it.rect = QRectF(t_.marginLeft + c.x, y_, c.w, r.height);
            it.text = expand(c, rec, level);
            it.align = c.align;
            it.bold = c.bold;
            it.size = c.size > 0 ? c.size : t_.fontSize;
            if (!it.text.isEmpty()) page_.items.push_back(std::move(it));
        }
        y_ += r.height;
    }

    QString expand(const Cell& c, const std::vector<db::Value>* rec, size_t level) const
    {
        QString out;
        for (const Piece& p : c.pieces) {
            switch (p.kind) {
            case Piece::Kind::Literal: out += p.text; break;
            case Piece::Kind::Field:
                if (rec) out += FormatValue((*rec)[static_cast<size_t>(p.column)], p.format);
                break;
            case Piece::Kind::Named: {
                auto it = formulas_.find(p.text.toUpper());
                if (it != formulas_.end()) out += it->second;
                break;
            }
            case Piece::Kind::Page: out += QString::number(pageNo_); break;
            case Piece::Kind::Pages: out += QString::number(totalPages_ > 0 ? totalPages_ : pageNo_); break;
            case Piece::Kind::Count: out += QString::number(counts_[level]); break;
            case Piece::Kind::Today: out += QLocale::c().toString(today_, p.format); break;
            case Piece::Kind::Sum: {
                const size_t k = static_cast<size_t>(std::find(sumCols_.begin(), sumCols_.end(), p.column) - sumCols_.begin());
                const double v = sums_[level][k];
                out += p.format.isEmpty() ? FormatNumber(v, QStringLiteral("0.00")) : FormatNumber(v, p.format);
                break;
            }
            }
        }
        return out;
    }

    const Template& t_;
    const std::map<QString, QString>& formulas_;
    const PageSink& sink_;
    int totalPages_ = 0;
    size_t levels_ = 1;
    std::vector<int> sumCols_;
    std::vector<long long> counts_;
    std::vector<std::vector<double>> sums_;
    std::vector<db::Value> prev_;
    bool havePrev_ = false;
    Page page_;
    int pageNo_ = 0;
    double y_ = 0, bottom_ = 0, contentTop_ = 0;
    QDate today_;
};

} // namespace

// ------------------------------------------------------------------ ReportRun

ReportRun::ReportRun(Template t, std::map<QString, QString> formulas, const std::vector<QString>& dataFiles, const QString& selection)
    : t_(std::move(t))
{
    for (auto& [k, v] : formulas) formulas_[k.toUpper()] = v;
    // Declared formulas not given print their defaults.
    for (const NamedFormula& f : t_.formulas)
        if (!formulas_.count(f.name.toUpper())) formulas_[f.name.toUpper()] = f.defaultValue;

    data_ = std::make_unique<DataReader>(t_, dataFiles);
    auto bindField = [&](const QString& table, const QString& field, const QString& where) {
        const int c = data_->Resolve(table, field);
        if (c < 0)
            throw ReportError(kErrTemplate, QStringLiteral("The report template %1 shows an unknown field {%2.%3} (%4).").arg(t_.fileName, table, field, where));
        return c;
    };
    for (Group& g : t_.groups) g.column = bindField(g.table, g.field, QStringLiteral("group"));
    std::vector<Section*> all = {&t_.reportHeader, &t_.pageHeader, &t_.detail, &t_.reportFooter, &t_.pageFooter};
    for (Group& g : t_.groups) { all.push_back(&g.header); all.push_back(&g.footer); }
    for (Section* s : all)
        for (Row& r : s->rows)
            for (Cell& c : r.cells)
                for (Piece& p : c.pieces)
                    if (p.kind == Piece::Kind::Field || p.kind == Piece::Kind::Sum) p.column = bindField(p.table, p.field, QStringLiteral("cell"));

    try {
        selection_ = Formula::Parse(selection);
        selection_.Bind([&](const QString& table, const QString& field) { return data_->Resolve(table, field); },
                        [&](const QString& name, QString* value) {
                            auto it = formulas_.find(name.toUpper());
                            if (it == formulas_.end()) return false;
                            *value = it->second;
                            return true;
                        });
    } catch (const ReportError& e) {
        throw ReportError(kErrFormula, QStringLiteral("Error in the selection formula of the report template %1: %2.\nFormula: %3")
                                           .arg(t_.fileName, e.message(), selection));
    }
}

ReportRun::~ReportRun() = default;

int ReportRun::layout(const PageSink& sink, int totalPages)
{
    Layouter lay(t_, formulas_, sink, totalPages);
    data_->Start();
    lay.Begin();
    std::vector<db::Value> rec;
    while (data_->Next(rec))
        if (selection_.Matches(rec)) lay.Add(rec);
    return lay.End();
}

int ReportRun::Render(const PageSink& sink)
{
    int total = 0;
    if (t_.usesPageCount) total = layout(PageSink(), 0);
    return layout(sink, total);
}

// ------------------------------------------------------------------ text

void TextPageWriter::Add(const Page& page)
{
    constexpr double charMm = 2.54;   // 10 characters an inch
    // One line per distinct row top, in order down the page.
    std::vector<double> tops;
    for (const PageItem& it : page.items) {
        const double top = it.kind == PageItem::Kind::Rule ? it.rect.top() - 1 : it.rect.top();
        bool seen = false;
        for (double t : tops)
            if (std::fabs(t - top) < 0.5) seen = true;
        if (!seen) tops.push_back(top);
    }
    std::sort(tops.begin(), tops.end());
    for (double top : tops) {
        QString line;
        auto put = [&](int col, const QString& text) {
            if (col < 0) col = 0;
            if (line.size() < col + text.size()) line = line.leftJustified(col + static_cast<int>(text.size()), QLatin1Char(' '));
            line.replace(col, text.size(), text);
        };
        for (const PageItem& it : page.items) {
            const double itTop = it.kind == PageItem::Kind::Rule ? it.rect.top() - 1 : it.rect.top();
            if (std::fabs(itTop - top) >= 0.5) continue;
            const int col = static_cast<int>(std::lround(it.rect.left() / charMm));
            const int width = std::max(1, static_cast<int>(std::lround(it.rect.width() / charMm)));
            if (it.kind == PageItem::Kind::Rule) { put(col, QString(width, QLatin1Char('-'))); continue; }
            QString text = it.text.left(width);
            const int pad = width - static_cast<int>(text.size());
            int at = col;
            if (it.align == Align::Right) at += pad;
            else if (it.align == Align::Center) at += pad / 2;
            put(at, text);
        }
        int end = static_cast<int>(line.size());
        while (end > 0 && line.at(end - 1).isSpace()) --end;
        out_ += QStringView(line).left(end);
        out_ += QStringLiteral("\r\n");
    }
}

} // namespace report
