/*
 * Implements RowSet. Open reads every row of a query into memory, column names first, and the set
 * then works without the connection. One position, pos_, is the current row, the bookmark and the
 * start of each search: Find advances it and Field reads through it. Failures throw db::Error with
 * fixed numbers and messages.
 */
#include "common/RowSet.h"

#include <QRegularExpression>
#include <functional>

RowSet RowSet::Open(db::Connection& cn, const QString& sql, const db::Params& params)
{
    db::Recordset rs = cn.Query(sql, params);
    QStringList cols;
    // Column names are taken before the loop, so each row holds exactly cols.size() values in
    // column order.
    for (int i = 0; i < rs.FieldCount(); ++i) cols << rs.FieldName(i);
    std::vector<std::vector<db::Value>> rows;
    while (!rs.eof()) {
        std::vector<db::Value> row;
        row.reserve(cols.size());
        for (int i = 0; i < cols.size(); ++i) row.push_back(rs.Field(i));
        rows.push_back(std::move(row));
        rs.MoveNext();
    }
    return RowSet(cols, std::move(rows));
}

RowSet::RowSet(QStringList columns, std::vector<std::vector<db::Value>> rows)
    : columns_(std::move(columns)), rows_(std::move(rows))
{
}

void RowSet::SetBookmark(int bookmark)
{
    // The bookmark is clamped to 0..RecordCount, and RecordCount itself means EOF: a bookmark of 7
    // in a set of 5 rows leaves the set at EOF.
    pos_ = bookmark < 0 ? 0 : (bookmark > RecordCount() ? RecordCount() : bookmark);
}

int RowSet::ColumnIndex(const QString& name) const
{
    // The asked name is trimmed but stored names are not; when names repeat, the first match wins.
    for (int i = 0; i < columns_.size(); ++i)
        if (columns_.at(i).compare(name.trimmed(), Qt::CaseInsensitive) == 0) return i;
    return -1;
}

db::Value RowSet::Field(const QString& name) const
{
    const int c = ColumnIndex(name);
    // The column is checked before the position, so an unknown name reports 3265 even at EOF.
    if (c < 0) throw db::Error(3265, QStringLiteral("Item cannot be found in the collection corresponding to the requested name or ordinal."));
    if (EOF_()) throw db::Error(3021, QStringLiteral("Either BOF or EOF is True, or the current record has been deleted."));
    return rows_[static_cast<size_t>(pos_)][static_cast<size_t>(c)];
}

namespace {

db::Error badCondition()
{
    return db::Error(3001, QStringLiteral("Arguments are of the wrong type, are out of acceptable range, or are in conflict with one another."));
}

// Text Like a pattern with * or % for any run and ? or _ for one character, ignoring case.
bool likeMatch(const QString& text, const QString& pattern)
{
    // Each pattern character becomes its own regex piece, and everything other than a wildcard is
    // escaped: "A.B*" matches a literal dot followed by anything.
    QString rx;
    for (const QChar ch : pattern) {
        if (ch == QLatin1Char('*') || ch == QLatin1Char('%')) rx += QStringLiteral(".*");
        else if (ch == QLatin1Char('?') || ch == QLatin1Char('_')) rx += QLatin1Char('.');
        else rx += QRegularExpression::escape(QString(ch));
    }
    // The pattern is anchored, so the whole text must match, and DotMatchesEverything lets * span
    // line breaks.
    const QRegularExpression re(QRegularExpression::anchoredPattern(rx),
                                QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    return re.match(text).hasMatch();
}

} // namespace

bool RowSet::Find(const QString& condition)
{
    // Captures the column (word characters, optionally in brackets), the operator and the trimmed
    // rest. Two-character operators come before =, < and >, so "<=" is not read as "<"; like needs
    // word boundaries.
    static const QRegularExpression head(QStringLiteral("^\\s*\\[?(\\w+)\\]?\\s*(<>|<=|>=|=|<|>|\\blike\\b)\\s*(.*?)\\s*$"),
                                         QRegularExpression::CaseInsensitiveOption);
    const auto m = head.match(condition);
    if (!m.hasMatch()) throw badCondition();
    const int col = ColumnIndex(m.captured(1));
    if (col < 0) throw db::Error(3265, QStringLiteral("Item cannot be found in the collection corresponding to the requested name or ordinal."));
    const QString op = m.captured(2).toLower();
    QString raw = m.captured(3);

    enum class Kind { Number, Text } kind;
    QString text;
    double number = 0;
    // Quoted text: 'it''s' gives it's.
    if (raw.size() >= 2 && raw.startsWith(QLatin1Char('\'')) && raw.endsWith(QLatin1Char('\''))) {
        const QString inner = raw.mid(1, raw.size() - 2);
        // A lone apostrophe inside ends the text early: the condition is malformed.
        if (QString(inner).replace(QStringLiteral("''"), QString()).contains(QLatin1Char('\''))) throw badCondition();
        text = QString(inner).replace(QStringLiteral("''"), QStringLiteral("'"));
        kind = Kind::Text;
    } else if (raw.size() >= 2 && raw.startsWith(QLatin1Char('#')) && raw.endsWith(QLatin1Char('#'))) {
        // A #date# must be ISO yyyy-MM-dd and is compared as its ISO text against the column's
        // text.
        const QDate d = QDate::fromString(raw.mid(1, raw.size() - 2).trimmed(), Qt::ISODate);
        if (!d.isValid()) throw badCondition();
        text = d.toString(Qt::ISODate);
        kind = Kind::Text;
    } else {
        bool ok = false;
        // Anything else must read fully as a number; a bare word throws.
        number = raw.toDouble(&ok);
        if (!ok) throw badCondition();
        kind = Kind::Number;
    }
    // Like accepts only quoted text or a date, never a number.
    if (op == QLatin1String("like") && kind != Kind::Text) throw badCondition();

    const auto meets = [&](const db::Value& v) {
        if (op == QLatin1String("like")) return !v.isNull() && likeMatch(v.toString(), text);
        // A null meets no comparison, <> included, and like rejects nulls the same way.
        if (v.isNull()) return false;
        int cmp;
        if (kind == Kind::Number) {
            const double x = v.toDouble();
            // A numeric comparison gives -1, 0 or 1; for example, a value of 5 against 7 gives -1,
            // which meets <, <= and <>.
            cmp = x < number ? -1 : (x > number ? 1 : 0);
        } else {
            cmp = v.toString().compare(text, Qt::CaseInsensitive);
        }
        if (op == QLatin1String("=")) return cmp == 0;
        if (op == QLatin1String("<>")) return cmp != 0;
        if (op == QLatin1String("<")) return cmp < 0;
        if (op == QLatin1String(">")) return cmp > 0;
        if (op == QLatin1String("<=")) return cmp <= 0;
        // >= is the only operator left at this point.
        return cmp >= 0;
    };
    // The search starts at the current row, not after it, so a second Find with no MoveNext
    // returns the same row. When nothing is found, pos_ ends at RecordCount, which is EOF.
    for (; pos_ < RecordCount(); ++pos_)
        if (meets(rows_[static_cast<size_t>(pos_)][static_cast<size_t>(col)])) return true;
    return false;
}
