/*
 * Reads a line-based report template into a Template and supplies the value formatting and page
 * sizes its output uses. Load reads the file as UTF-8, and Parse hands its lines to ParseLines,
 * which keeps a current section and row. Bracketed lines choose a section; row, rule, subreport
 * and cell lines fill it; other words set the page, tables, joins, sorting, groups and named
 * formulas. A begin subreport block is parsed recursively into a child Template. Each fault throws
 * ReportError with the file and a line number, and a final pass fills computed sizes and checks
 * cross-references.
 */
#include "platform/report/Template.h"

#include "platform/db/Rounding.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <cmath>

namespace report {

// Sums the row heights. The final pass of ParseLines has already filled in rows given no height,
// and a placed subreport row counts as zero.
double Section::Height() const
{
    double h = 0;
    for (const Row& r : rows) h += r.height;
    return h;
}

// The name is trimmed and compared without case, which matches ReportControl keying subreports
// upper-cased; the first match is returned.
const Template* Template::FindSubreport(const QString& name) const
{
    for (const auto& sub : subreports)
        if (sub->fileName.compare(name.trimmed(), Qt::CaseInsensitive) == 0) return sub.get();
    return nullptr;
}

// The five fixed sections come first, then each group's header and footer in the order the groups
// were declared. The const overload below must list the same sections.
std::vector<Section*> Template::Sections()
{
    std::vector<Section*> all = {&reportHeader, &pageHeader, &detail, &reportFooter, &pageFooter};
    for (Group& g : groups) { all.push_back(&g.header); all.push_back(&g.footer); }
    return all;
}

std::vector<const Section*> Template::Sections() const
{
    std::vector<const Section*> all = {&reportHeader, &pageHeader, &detail, &reportFooter, &pageFooter};
    for (const Group& g : groups) { all.push_back(&g.header); all.push_back(&g.footer); }
    return all;
}

// The comparison ignores case, and the first declared formula of that name wins.
const NamedFormula* Template::FindFormula(const QString& name) const
{
    for (const NamedFormula& f : formulas)
        if (f.name.compare(name, Qt::CaseInsensitive) == 0) return &f;
    return nullptr;
}

// Sizes are in millimetres, and inch sizes are multiplied by 25.4, so letter is 215.9 by 279.4.
// The name is trimmed and lowered, so "A4" and "210X148MM" both match.
QSizeF PageSizeByName(const QString& name)
{
    const QString n = name.trimmed().toLower();
    constexpr double in = 25.4;
    if (n == QLatin1String("a4")) return {210, 297};
    if (n == QLatin1String("letter")) return {8.5 * in, 11 * in};
    if (n == QLatin1String("12inch")) return {10 * in, 12 * in};
    if (n == QLatin1String("15x12inch")) return {15 * in, 12 * in};
    if (n == QLatin1String("8x6inch")) return {8 * in, 6 * in};
    if (n == QLatin1String("5x6inch")) return {5 * in, 6 * in};
    // A free size is written WIDTHxHEIGHTmm; for example, "210x148mm" gives 210 by 148.
    static const QRegularExpression mm(QStringLiteral("^(\\d+(?:\\.\\d+)?)x(\\d+(?:\\.\\d+)?)mm$"));
    auto m = mm.match(n);
    if (m.hasMatch()) return {m.captured(1).toDouble(), m.captured(2).toDouble()};
    // An unknown name gives an invalid size, which the page line refuses. "0x0mm" is valid here
    // and is refused instead by the margins check at the end of ParseLines.
    return {};
}

QString FormatNumber(double d, const QString& format)
{
    // The decimals are the run of '0' or '#' right after the first '.': "#,##0.00" gives 2, "0.0#"
    // also gives 2, and a format without '.' gives 0.
    int decimals = 0;
    const int point = format.indexOf(QLatin1Char('.'));
    if (point >= 0) {
        for (int i = point + 1; i < format.size() && (format.at(i) == QLatin1Char('0') || format.at(i) == QLatin1Char('#')); ++i)
            ++decimals;
    }
    // The program's one rounding rule (half away from zero on the decimal).
    const double r = db::RoundTo(d, decimals);
    QString text = QString::number(r, 'f', decimals);
    // Any ',' turns on grouping, which the C locale leaves off by default, hence the reset
    // options. So 1234.5 with "#,##0.00" gives "1,234.50", and with "0.00" it gives "1234.50".
    if (format.contains(QLatin1Char(','))) {
        QLocale c = QLocale::c();
        c.setNumberOptions(QLocale::DefaultNumberOptions);
        text = c.toString(r, 'f', decimals);
    }
    return text;
}

QString FormatValue(const db::Value& v, const QString& format)
{
    // A null value prints as nothing, whatever the format.
    if (v.isNull()) return {};
    if (format.isEmpty()) {
        if (v.kind() == db::Value::Kind::Real) {
            const double d = v.toDouble();
            // Without a format, a whole real below 1e15 prints without decimals (12.0 as "12");
            // other reals show up to 15 significant digits.
            if (d == std::floor(d) && std::fabs(d) < 1e15) return QString::number(static_cast<long long>(d));
            return QString::number(d, 'g', 15);
        }
        return v.toString();
    }
    // A format with any of these letters is treated as a date format, so a number format must
    // avoid them.
    static const QRegularExpression dateLetters(QStringLiteral("[dMyhHms]"));
    if (format.contains(dateLetters)) {
        QDate d = v.toDate();
        // A value that is not a date may still be an eight-character text in yyyyMMdd form. When
        // neither reading works, the value's own text is shown.
        if (!d.isValid()) {
            const QString t = v.toString().trimmed();
            if (t.size() == 8) d = QDate::fromString(t, QStringLiteral("yyyyMMdd"));
        }
        return d.isValid() ? QLocale::c().toString(d, format) : v.toString();
    }
    // Blank text under a number format prints as nothing rather than being formatted as a number.
    if (v.kind() == db::Value::Kind::Text && v.toString().trimmed().isEmpty()) return {};
    return FormatNumber(v.toDouble(), format);
}

namespace {

// Never returns; the faults found while parsing go through here so that the message names the file
// and the line.
[[noreturn]] void Fail(const QString& file, int line, const QString& what)
{
    throw ReportError(kErrTemplate, QStringLiteral("The report template %1 is not valid (line %2): %3.").arg(file).arg(line).arg(what));
}

// Splits a template line into words; "quoted text" is one word ("" inside
// stands for a quote).
QStringList Words(const QString& line, bool* ok)
{
    QStringList out;
    *ok = true;
    int i = 0;
    const int n = line.size();
    while (i < n) {
        while (i < n && line.at(i).isSpace()) ++i;
        if (i >= n) break;
        // A quote opens a quoted word only at the start of a word; in abc"d" the quotes are part
        // of a bare word.
        if (line.at(i) == QLatin1Char('"')) {
            QString w;
            ++i;
            bool closed = false;
            while (i < n) {
                if (line.at(i) == QLatin1Char('"')) {
                    // A doubled quote stands for one quote and does not close the word.
                    if (i + 1 < n && line.at(i + 1) == QLatin1Char('"')) { w += QLatin1Char('"'); i += 2; continue; }
                    ++i;
                    closed = true;
                    break;
                }
                w += line.at(i++);
            }
            // An unclosed quote still yields the word, but *ok turns false so that the caller can
            // refuse the line.
            if (!closed) *ok = false;
            // Example: cell 0 40 "Total ""A""" bold gives cell, 0, 40, the marker followed by
            // Total "A", and bold; an empty "" gives the marker alone.
            out << QStringLiteral("\"") + w;   // marks a quoted word
            continue;
        }
        int j = i;
        while (j < n && !line.at(j).isSpace()) ++j;
        out << line.mid(i, j - i);
        i = j;
    }
    return out;
}

// Splits at the first dot, which must be neither first nor last, so "A.b.c" gives table A and
// field "b.c". Both parts are trimmed and must stay non-empty.
bool SplitField(const QString& ref, QString* table, QString* field)
{
    const int dot = ref.indexOf(QLatin1Char('.'));
    if (dot <= 0 || dot == ref.size() - 1) return false;
    *table = ref.left(dot).trimmed();
    *field = ref.mid(dot + 1).trimmed();
    return !table->isEmpty() && !field->isEmpty();
}

// Refuses text that is not a number and any negative value; zero passes.
double Number(const QString& w, const QString& file, int line)
{
    bool ok = false;
    const double d = w.toDouble(&ok);
    if (!ok || d < 0) Fail(file, line, QStringLiteral("\"%1\" is not a number").arg(w));
    return d;
}

// Consecutive literal characters collect in lit and are flushed as one piece before each field. So
// "Page {page} of {pages}" gives four pieces: "Page ", page, " of ", pages.
std::vector<Piece> ParsePieces(const QString& text, const QString& file, int line, bool* usesPages)
{
    std::vector<Piece> out;
    QString lit;
    auto flush = [&] {
        if (!lit.isEmpty()) {
            Piece p;
            p.text = lit;
            out.push_back(p);
            lit.clear();
        }
    };
    int i = 0;
    while (i < text.size()) {
        const QChar c = text.at(i);
        // Scanning starts at the expression's own brace, so depth is 1 inside it; field braces
        // raise the depth, and only a ':' at depth 1 splits off the format. Example: {={Acc.Bal} *
        // 2:#,##0.00} gives the expression {Acc.Bal} * 2 and the format #,##0.00. Single and
        // double quotes both hide braces and colons.
        if (c == QLatin1Char('{') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('=')) {
            // {=expression[:format]}: braces of fields nest, quotes hide both.
            int depth = 0, j = i, colon = -1;
            QChar quote;
            for (; j < text.size(); ++j) {
                const QChar x = text.at(j);
                if (!quote.isNull()) { if (x == quote) quote = QChar(); continue; }
                if (x == QLatin1Char('\'') || x == QLatin1Char('"')) { quote = x; continue; }
                if (x == QLatin1Char('{')) ++depth;
                else if (x == QLatin1Char('}') && --depth == 0) break;
                else if (x == QLatin1Char(':') && depth == 1) colon = j;
            }
            // Reaching the end of the text means the opening brace never closed.
            if (j >= text.size()) Fail(file, line, QStringLiteral("an expression is not closed with }"));
            flush();
            Piece p;
            p.kind = Piece::Kind::Expr;
            const int end = colon >= 0 ? colon : j;
            p.expr.text = text.mid(i + 2, end - i - 2).trimmed();
            p.expr.line = line;
            if (colon >= 0) p.format = text.mid(colon + 1, j - colon - 1).trimmed();
            try {
                p.expr.formula = std::make_shared<Formula>(Formula::Parse(p.expr.text));
            } catch (const ReportError& e) {
                Fail(file, line, QStringLiteral("the expression %1: %2").arg(p.expr.text, e.message()));
            }
            // A formula that parses to nothing, as in {=} or {= }, is refused.
            if (p.expr.formula->empty()) Fail(file, line, QStringLiteral("an expression {=} is empty"));
            out.push_back(std::move(p));
            i = j + 1;
            continue;
        }
        if (c == QLatin1Char('{')) {
            // {{ stands for a literal '{'. A plain field has no nesting and ends at the first '}'.
            if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('{')) { lit += c; i += 2; continue; }
            const int close = text.indexOf(QLatin1Char('}'), i);
            if (close < 0) Fail(file, line, QStringLiteral("a field is not closed with }"));
            const QString inner = text.mid(i + 1, close - i - 1).trimmed();
            i = close + 1;
            flush();
            Piece p;
            QString ref = inner, fmt;
            const QString lower = inner.toLower();
            // {@Name} shows a named formula. Whether it is declared is checked only after the
            // whole template is read, so its formula line may come later.
            if (inner.startsWith(QLatin1Char('@'))) {
                p.kind = Piece::Kind::Named;
                p.text = inner.mid(1).trimmed();
            } else if (lower == QLatin1String("page")) {
                p.kind = Piece::Kind::Page;
            } else if (lower == QLatin1String("pages")) {
                // Marks the template as needing the total page count; ParseLines also passes a
                // subreport's mark up to its parent.
                p.kind = Piece::Kind::Pages;
                *usesPages = true;
            } else if (lower == QLatin1String("count")) {
                p.kind = Piece::Kind::Count;
            } else if (lower.startsWith(QLatin1String("today"))) {
                p.kind = Piece::Kind::Today;
                const int colon = inner.indexOf(QLatin1Char(':'));
                // Without a format, {today} uses dd-MMM-yyyy; with one, the text after the first
                // ':' is used as it stands.
                p.format = colon >= 0 ? inner.mid(colon + 1) : QStringLiteral("dd-MMM-yyyy");
            } else {
                // Example: {sum:Inv.Amt:0.00} is a Sum over table Inv, field Amt, with format
                // 0.00; without sum: the same text is a plain Field.
                if (lower.startsWith(QLatin1String("sum:"))) {
                    p.kind = Piece::Kind::Sum;
                    ref = inner.mid(4);
                } else {
                    p.kind = Piece::Kind::Field;
                }
                const int colon = ref.indexOf(QLatin1Char(':'));
                if (colon >= 0) { fmt = ref.mid(colon + 1); ref = ref.left(colon); }
                if (!SplitField(ref, &p.table, &p.field)) Fail(file, line, QStringLiteral("bad field {%1}").arg(inner));
                p.format = fmt;
            }
            out.push_back(p);
            continue;
        }
        // }} stands for a literal '}'; a lone '}' is kept as text too.
        if (c == QLatin1Char('}') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('}')) { lit += c; i += 2; continue; }
        lit += c;
        ++i;
    }
    flush();
    return out;
}

// Reads "Name [as Alias]" from word i; returns the index of the next word.
int tableName(const QStringList& w, int i, TableRef* r, const QString& file, int line)
{
    // A quoted word cannot be a table name. The alias is the name itself unless "as" (in any case)
    // follows, so "Acc as A" returns the index after A.
    if (i >= w.size() || w.at(i).startsWith(QLatin1Char('"'))) Fail(file, line, QStringLiteral("a table name is missing"));
    r->name = w.at(i);
    r->alias = r->name;
    if (i + 1 < w.size() && w.at(i + 1).compare(QLatin1String("as"), Qt::CaseInsensitive) == 0) {
        if (i + 2 >= w.size()) Fail(file, line, QStringLiteral("as needs a name"));
        r->alias = w.at(i + 2);
        return i + 3;
    }
    return i + 1;
}

} // namespace

Template Template::Load(const QString& path)
{
    const QString name = QFileInfo(path).fileName();
    QFile f(path);
    // A missing file and an unreadable one are both reported as kErrTemplateMissing. Only the
    // file's own name, not its path, goes into later messages.
    if (!QFileInfo(path).isFile())
        throw ReportError(kErrTemplateMissing, QStringLiteral("The report template %1 was not found.").arg(path));
    // Text mode turns Windows line ends into plain newlines, which Parse splits on.
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        throw ReportError(kErrTemplateMissing, QStringLiteral("The report template %1 cannot be read: %2.").arg(path, f.errorString()));
    return Parse(QString::fromUtf8(f.readAll()), name);
}

namespace {

// Splits "... suppress if FORMULA" (outside quotes) into the part before
// and the formula; *found tells whether there was one.
QString SplitSuppress(const QString& line, QString* formula, bool* found)
{
    *found = false;
    // Only double quotes hide the phrase here, so a suppress if inside a quoted cell text stays
    // part of that text.
    QChar quote;
    static const QRegularExpression word(QStringLiteral("^suppress\\s+if\\b"), QRegularExpression::CaseInsensitiveOption);
    for (int i = 0; i < line.size(); ++i) {
        const QChar c = line.at(i);
        if (!quote.isNull()) { if (c == quote) quote = QChar(); continue; }
        if (c == QLatin1Char('"')) { quote = c; continue; }
        // The phrase must begin a word, and the pattern needs a word end after "if", so "suppress
        // iffy" is not a condition. Example: row 6 suppress if {T.x} = 0 gives the line "row 6"
        // and the formula {T.x} = 0.
        if ((i == 0 || line.at(i - 1).isSpace()) && (c == QLatin1Char('s') || c == QLatin1Char('S'))) {
            const auto m = word.match(QStringView(line).mid(i));
            if (m.hasMatch()) {
                *found = true;
                *formula = line.mid(i + m.capturedLength()).trimmed();
                return line.left(i).trimmed();
            }
        }
    }
    return line;
}

TemplateFormula ParseCondition(const QString& text, const QString& file, int line)
{
    TemplateFormula f;
    f.text = text;
    f.line = line;
    // An empty formula after suppress if is refused before parsing.
    if (text.isEmpty()) Fail(file, line, QStringLiteral("suppress if needs a formula"));
    try {
        f.formula = std::make_shared<Formula>(Formula::Parse(text));
    } catch (const ReportError& e) {
        Fail(file, line, QStringLiteral("the formula %1: %2").arg(text, e.message()));
    }
    return f;
}

void ParseLines(Template& t, const QStringList& lines, int firstLine, bool isSubreport)
{
    const QString& fileName = t.fileName;
    // section and row are the parser's position, and row, rule and cell lines attach to them. A
    // section header resets row, while a setting word or a subreport block clears both.
    Section* section = nullptr;
    Row* row = nullptr;
    int lastLine = firstLine;
    for (int ln = 0; ln < lines.size(); ++ln) {
        // Subreport blocks are parsed with firstLine set to their own first line, so their
        // messages cite lines of the whole file.
        const int lineNo = firstLine + ln;
        lastLine = lineNo;
        const QString raw = lines.at(ln).trimmed();
        if (raw.isEmpty() || raw.startsWith(QLatin1Char('#'))) continue;
        if (raw.startsWith(QLatin1Char('['))) {
            if (!raw.endsWith(QLatin1Char(']'))) Fail(fileName, lineNo, QStringLiteral("a section name must end with ]"));
            // Spacing and case inside the brackets are free, so [ Group  Header 1 ] is the header
            // of group 1.
            const QString s = raw.mid(1, raw.size() - 2).simplified().toLower();
            row = nullptr;
            static const QRegularExpression grp(QStringLiteral("^group (header|footer) (\\d+)$"));
            auto m = grp.match(s);
            if (s == QLatin1String("report header")) section = &t.reportHeader;
            else if (s == QLatin1String("page header")) section = &t.pageHeader;
            else if (s == QLatin1String("detail")) section = &t.detail;
            else if (s == QLatin1String("report footer")) section = &t.reportFooter;
            else if (s == QLatin1String("page footer")) section = &t.pageFooter;
            else if (m.hasMatch()) {
                const int g = m.captured(2).toInt();
                // Groups are numbered from 1 in declaration order, so a group line must come
                // before its sections.
                if (g < 1 || g > static_cast<int>(t.groups.size()))
                    Fail(fileName, lineNo, QStringLiteral("group %1 is not defined before its section").arg(g));
                Group& gr = t.groups[static_cast<size_t>(g - 1)];
                section = m.captured(1) == QLatin1String("header") ? &gr.header : &gr.footer;
            } else Fail(fileName, lineNo, QStringLiteral("unknown section [%1]").arg(s));
            if (isSubreport && (section == &t.pageHeader || section == &t.pageFooter))
                Fail(fileName, lineNo, QStringLiteral("a subreport has no page header or footer; the report's own print on every page"));
            continue;
        }
        QString condition;
        bool hasCondition = false;
        const QString line = SplitSuppress(raw, &condition, &hasCondition);
        if (hasCondition && line.isEmpty()) {
            // "suppress if ..." on its own line: the current row, or the
            // section when no row has begun.
            if (!section) Fail(fileName, lineNo, QStringLiteral("suppress if belongs to a section or a row"));
            if (row) row->suppress = ParseCondition(condition, fileName, lineNo);
            else if (!section->rows.empty()) Fail(fileName, lineNo, QStringLiteral("suppress if of a section comes before its rows"));
            else section->suppress = ParseCondition(condition, fileName, lineNo);
            continue;
        }
        bool ok = true;
        const QStringList w = Words(line, &ok);
        if (!ok) Fail(fileName, lineNo, QStringLiteral("a quoted text is not closed"));
        // There is at least one word here, because the line is non-empty after trimming.
        const QString key = w.at(0).toLower();
        // The text after the first word, used by title and sort.
        auto rest = [&] { return line.mid(w.at(0).size()).trimmed(); };

        if (key == QLatin1String("begin")) {
            if (w.size() != 3 || w.at(1).compare(QLatin1String("subreport"), Qt::CaseInsensitive) != 0)
                Fail(fileName, lineNo, QStringLiteral("begin needs: begin subreport NAME"));
            if (isSubreport) Fail(fileName, lineNo, QStringLiteral("a subreport cannot hold another subreport"));
            if (t.FindSubreport(w.at(2))) Fail(fileName, lineNo, QStringLiteral("subreport %1 is defined twice").arg(w.at(2)));
            // The block runs to the next line reading end subreport, in any case and spacing;
            // everything between is handed to a recursive call with isSubreport set.
            int end = ln + 1;
            while (end < lines.size() && lines.at(end).simplified().compare(QLatin1String("end subreport"), Qt::CaseInsensitive) != 0) ++end;
            if (end >= lines.size()) Fail(fileName, lineNo, QStringLiteral("subreport %1 has no end subreport line").arg(w.at(2)));
            auto sub = std::make_shared<Template>();
            sub->fileName = w.at(2);
            // The subreport takes the page, margins and font the parent has at this point, so a
            // font or margins line after the block does not reach it.
            sub->pageMm = t.pageMm;
            sub->marginLeft = t.marginLeft;
            sub->marginTop = t.marginTop;
            sub->marginRight = t.marginRight;
            sub->marginBottom = t.marginBottom;
            sub->fontSize = t.fontSize;
            try {
                ParseLines(*sub, lines.mid(ln + 1, end - ln - 1), lineNo + 1, true);
            } catch (const ReportError& e) {
                // Faults inside the block are thrown again with the parent's file and the
                // subreport's name added.
                throw ReportError(kErrTemplate, QStringLiteral("The report template %1, subreport %2: %3").arg(fileName, sub->fileName, e.message()));
            }
            t.usesPageCount = t.usesPageCount || sub->usesPageCount;
            t.subreports.push_back(sub);
            // Parsing resumes after the end line with no current section, so the next content
            // needs a section header.
            ln = end;
            section = nullptr;
            row = nullptr;
            continue;
        }

        if (section) {
            if (key == QLatin1String("row")) {
                section->rows.push_back(Row());
                row = &section->rows.back();
                if (w.size() > 2) Fail(fileName, lineNo, QStringLiteral("row takes a height only"));
                // No height, or 0, leaves the height to the final pass, which sizes the row from
                // its fonts.
                row->height = w.size() > 1 ? Number(w.at(1), fileName, lineNo) : 0;
                if (hasCondition) row->suppress = ParseCondition(condition, fileName, lineNo);
                continue;
            }
            if (key == QLatin1String("rule")) {
                section->rows.push_back(Row());
                Row& r = section->rows.back();
                r.rule = true;
                // A rule is 2 high. Without both x and a width, its width is -1, which the final
                // pass replaces with the content width.
                r.height = 2;
                if (w.size() >= 3) { r.ruleX = Number(w.at(1), fileName, lineNo); r.ruleW = Number(w.at(2), fileName, lineNo); }
                else r.ruleW = -1;   // the whole width
                if (hasCondition) r.suppress = ParseCondition(condition, fileName, lineNo);
                row = &r;
                continue;
            }
            if (key == QLatin1String("subreport")) {
                if (isSubreport) Fail(fileName, lineNo, QStringLiteral("a subreport cannot hold another subreport"));
                if (w.size() != 2) Fail(fileName, lineNo, QStringLiteral("subreport needs a name"));
                if (section == &t.pageHeader || section == &t.pageFooter)
                    Fail(fileName, lineNo, QStringLiteral("a subreport cannot stand in the page header or footer"));
                section->rows.push_back(Row());
                Row& r = section->rows.back();
                r.subreport = w.at(1);
                if (hasCondition) r.suppress = ParseCondition(condition, fileName, lineNo);
                // A subreport row takes no cells: row is cleared, so a following cell line fails.
                row = nullptr;
                continue;
            }
            if (key == QLatin1String("cell")) {
                if (!row || row->rule) Fail(fileName, lineNo, QStringLiteral("a cell must follow a row"));
                if (w.size() < 4) Fail(fileName, lineNo, QStringLiteral("a cell needs x, width and a quoted text"));
                Cell c;
                c.x = Number(w.at(1), fileName, lineNo);
                c.w = Number(w.at(2), fileName, lineNo);
                bool haveText = false;
                // After x and width, each word is the one quoted text, an alignment, bold, or
                // otherwise a font size, which Number refuses if it is not a number.
                for (int i = 3; i < w.size(); ++i) {
                    const QString& word = w.at(i);
                    if (word.startsWith(QLatin1Char('"'))) {
                        if (haveText) Fail(fileName, lineNo, QStringLiteral("a cell takes one quoted text"));
                        c.pieces = ParsePieces(word.mid(1), fileName, lineNo, &t.usesPageCount);
                        haveText = true;
                    } else if (word.compare(QLatin1String("left"), Qt::CaseInsensitive) == 0) c.align = Align::Left;
                    else if (word.compare(QLatin1String("right"), Qt::CaseInsensitive) == 0) c.align = Align::Right;
                    else if (word.compare(QLatin1String("center"), Qt::CaseInsensitive) == 0) c.align = Align::Center;
                    else if (word.compare(QLatin1String("bold"), Qt::CaseInsensitive) == 0) c.bold = true;
                    else c.size = Number(word, fileName, lineNo);
                }
                if (!haveText) Fail(fileName, lineNo, QStringLiteral("a cell needs a quoted text"));
                if (hasCondition) c.suppress = ParseCondition(condition, fileName, lineNo);
                row->cells.push_back(std::move(c));
                continue;
            }
            // Any other word ends the sections: settings may follow.
        }
        // Reaching here with a condition means it was put on a setting line.
        if (hasCondition) Fail(fileName, lineNo, QStringLiteral("suppress if belongs to a section, a row or a cell"));
        // Any setting word ends the current section, so rows after it need a new section header.
        section = nullptr;
        row = nullptr;
        if (key == QLatin1String("title")) t.title = rest();
        else if (key == QLatin1String("page")) {
            if (isSubreport) Fail(fileName, lineNo, QStringLiteral("a subreport prints on the report's pages"));
            if (w.size() < 2) Fail(fileName, lineNo, QStringLiteral("page needs a size"));
            QSizeF sz = PageSizeByName(w.at(1));
            if (!sz.isValid()) Fail(fileName, lineNo, QStringLiteral("unknown page size %1").arg(w.at(1)));
            // landscape swaps the sides, so a4 landscape gives 297 by 210.
            if (w.size() > 2 && w.at(2).compare(QLatin1String("landscape"), Qt::CaseInsensitive) == 0) sz.transpose();
            t.pageMm = sz;
        } else if (key == QLatin1String("margins")) {
            if (isSubreport) Fail(fileName, lineNo, QStringLiteral("a subreport prints on the report's pages"));
            if (w.size() != 5) Fail(fileName, lineNo, QStringLiteral("margins needs left, top, right and bottom"));
            t.marginLeft = Number(w.at(1), fileName, lineNo);
            t.marginTop = Number(w.at(2), fileName, lineNo);
            t.marginRight = Number(w.at(3), fileName, lineNo);
            t.marginBottom = Number(w.at(4), fileName, lineNo);
        } else if (key == QLatin1String("font")) {
            if (w.size() != 2) Fail(fileName, lineNo, QStringLiteral("font needs a size in points"));
            t.fontSize = Number(w.at(1), fileName, lineNo);
        } else if (key == QLatin1String("table")) {
            // Only the first table comes from a table line; a second table line is refused, and
            // join adds the rest.
            if (!t.tables.empty()) Fail(fileName, lineNo, QStringLiteral("one table line names the first table; join adds the others"));
            TableRef r;
            const int next = tableName(w, 1, &r, fileName, lineNo);
            if (next != w.size()) Fail(fileName, lineNo, QStringLiteral("table needs: table Name [as Alias]"));
            t.tables.push_back(r);
        } else if (key == QLatin1String("join")) {
            // join T2 [as A2] on A.x = A2.y [and A.z = A2.w]
            TableRef r;
            // With no table yet, onAt is -1 and the join is refused. Example: join Cust as C on
            // A.CustId = C.Id and A.Br = C.Br reads two key pairs. The '=' must stand as its own
            // word, so A.CustId=C.Id fails.
            const int onAt = t.tables.empty() ? -1 : tableName(w, 1, &r, fileName, lineNo);
            if (onAt < 0 || w.size() < onAt + 4 || w.at(onAt).toLower() != QLatin1String("on"))
                Fail(fileName, lineNo, QStringLiteral("join needs: join Table [as Alias] on A.Field = Table.Field"));
            // Aliases must be unique, without regard to case.
            for (const TableRef& other : t.tables)
                if (other.alias.compare(r.alias, Qt::CaseInsensitive) == 0)
                    Fail(fileName, lineNo, QStringLiteral("table %1 is named twice; give it another name with as").arg(r.alias));
            int i = onAt + 1;
            for (;;) {
                if (i + 2 >= w.size() || w.at(i + 1) != QLatin1String("="))
                    Fail(fileName, lineNo, QStringLiteral("join needs: join Table on A.Field = Table.Field"));
                QString a, b, c, d;
                if (!SplitField(w.at(i), &a, &b) || !SplitField(w.at(i + 2), &c, &d))
                    Fail(fileName, lineNo, QStringLiteral("join keys are written Table.Field"));
                r.on.emplace_back(w.at(i), w.at(i + 2));
                i += 3;
                if (i >= w.size()) break;
                if (w.at(i).toLower() != QLatin1String("and")) Fail(fileName, lineNo, QStringLiteral("join keys are joined by and"));
                ++i;
            }
            t.tables.push_back(r);
        } else if (key == QLatin1String("sort")) {
            // Keys are separated by commas, each a Table.Field optionally followed by asc or desc.
            // Ascending is the default, and empty parts between commas are skipped.
            const QStringList keys = rest().split(QLatin1Char(','), Qt::SkipEmptyParts);
            for (const QString& k : keys) {
                const QStringList kw = k.simplified().split(QLatin1Char(' '));
                SortKey sk;
                if (!SplitField(kw.at(0), &sk.table, &sk.field)) Fail(fileName, lineNo, QStringLiteral("sort keys are written Table.Field"));
                if (kw.size() > 1) {
                    const QString dir = kw.at(1).toLower();
                    if (dir == QLatin1String("desc")) sk.descending = true;
                    else if (dir != QLatin1String("asc")) Fail(fileName, lineNo, QStringLiteral("sort order is asc or desc"));
                }
                t.sort.push_back(sk);
            }
        } else if (key == QLatin1String("group")) {
            Group g;
            // newpage is recognised only as the third word, and a subreport's groups may not use
            // it.
            const bool newPage = w.size() == 3 && w.at(2).compare(QLatin1String("newpage"), Qt::CaseInsensitive) == 0;
            if ((w.size() != 2 && !newPage) || !SplitField(w.at(1), &g.table, &g.field))
                Fail(fileName, lineNo, QStringLiteral("group needs Table.Field and may end with newpage"));
            if (newPage && isSubreport) Fail(fileName, lineNo, QStringLiteral("a subreport's groups cannot begin pages"));
            g.newPage = newPage;
            t.groups.push_back(g);
        } else if (key == QLatin1String("formula")) {
            // A formula line is formula Name or formula Name "default"; the default is stored
            // without its quote marker.
            if (w.size() < 2 || w.size() > 3 || w.at(1).startsWith(QLatin1Char('"'))) Fail(fileName, lineNo, QStringLiteral("formula needs a name and may have a quoted default"));
            NamedFormula f;
            f.name = w.at(1);
            if (w.size() == 3) {
                if (!w.at(2).startsWith(QLatin1Char('"'))) Fail(fileName, lineNo, QStringLiteral("a formula's default is quoted"));
                f.defaultValue = w.at(2).mid(1);
            }
            t.formulas.push_back(f);
        } else {
            Fail(fileName, lineNo, QStringLiteral("unknown word \"%1\"").arg(w.at(0)));
        }
    }
    // Checked once all lines are read, citing the last line seen; for a subreport, that is the
    // line before its end line.
    if (t.tables.empty()) Fail(fileName, lastLine, QStringLiteral("no table is named"));
    // Example: an A4 page 210 wide with margins of 10 and 10 passes. A page no wider than its left
    // and right margins together is refused, and the same holds for the height.
    if (!(t.pageMm.width() > t.marginLeft + t.marginRight) || !(t.pageMm.height() > t.marginTop + t.marginBottom))
        Fail(fileName, lastLine, QStringLiteral("the margins leave no room on the page"));

    // Rows without a height take one line of the font; named formulas
    // shown must be declared; placed subreports must exist.
    for (Section* sec : t.Sections()) {
        // A subreport may be placed before its begin block, since placement is checked only here;
        // a placed subreport row has height 0.
        for (Row& r : sec->rows) {
            if (!r.subreport.isEmpty()) {
                if (!t.FindSubreport(r.subreport))
                    Fail(fileName, lastLine, QStringLiteral("subreport %1 is placed but not defined").arg(r.subreport));
                r.height = 0;
                continue;
            }
            if (r.height <= 0) {
                double biggest = t.fontSize;
                for (const Cell& c : r.cells) biggest = std::max(biggest, c.size > 0 ? c.size : t.fontSize);
                // Points are turned into millimetres and multiplied by 1.45, so a 10-point font
                // gives about 5.12 mm.
                r.height = biggest * 25.4 / 72.0 * 1.45;
            }
            if (r.rule && r.ruleW < 0) r.ruleW = t.ContentWidth();
            for (const Cell& c : r.cells)
                for (const Piece& p : c.pieces)
                    if (p.kind == Piece::Kind::Named && !t.FindFormula(p.text))
                        Fail(fileName, lastLine, QStringLiteral("the formula {@%1} is shown but not declared").arg(p.text));
        }
    }
    // The page header, the page footer and one detail section must fit together in the usable
    // height; group and report sections are not counted in this check.
    const double usable = t.pageMm.height() - t.marginTop - t.marginBottom;
    if (t.pageHeader.Height() + t.pageFooter.Height() + t.detail.Height() > usable)
        Fail(fileName, lastLine, QStringLiteral("the page header, footer and detail do not fit on one page"));
}

} // namespace

Template Template::Parse(const QString& text, const QString& fileName)
{
    Template t;
    t.fileName = fileName;
    // Lines are numbered from 1 for messages.
    ParseLines(t, text.split(QLatin1Char('\n')), 1, false);
    return t;
}

} // namespace report
