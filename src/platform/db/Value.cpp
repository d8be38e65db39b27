#include "platform/db/Value.h"

#include <charconv>
#include <cmath>

namespace db {

Value Value::FromVariant(const QVariant& v)
{
    // An invalid or null variant becomes Null, whatever its type.
    if (!v.isValid() || v.isNull()) return {};
    switch (v.typeId()) {
    case QMetaType::Int: case QMetaType::LongLong: case QMetaType::UInt:
    case QMetaType::ULongLong: case QMetaType::Short: case QMetaType::UShort:
        return Value(v.toLongLong());
    case QMetaType::Bool: return Value(v.toBool());
    case QMetaType::Double: case QMetaType::Float: return Value(v.toDouble());
    case QMetaType::QDate: return Value(v.toDate());
    // The time of day is dropped; dates are kept only as ISO date text.
    case QMetaType::QDateTime: return Value(v.toDateTime().date());
    case QMetaType::QByteArray: return Value(v.toByteArray());
    default: return Value(v.toString());
    }
}

double Val(const QString& text)
{
    // Leading blanks, an optional sign, digits with one decimal point, and an
    // optional exponent; anything after that ends the number.
    const int n = text.size();
    int i = 0;
    while (i < n && (text[i] == QLatin1Char(' ') || text[i] == QLatin1Char('\t'))) ++i;
    int start = i;
    if (i < n && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+'))) ++i;
    bool digits = false, point = false;
    while (i < n) {
        QChar c = text[i];
        // Only ASCII digits count: other Unicode digits end the number.
        if (c.isDigit() && c.unicode() < 128) { digits = true; ++i; }
        else if (c == QLatin1Char('.') && !point) { point = true; ++i; }
        else break;
    }
    // No digit at all, as in "", "-" or ".", gives 0; ".5" still reads 0.5.
    if (!digits) return 0.0;
    int end = i;
    if (i < n && (text[i] == QLatin1Char('e') || text[i] == QLatin1Char('E'))) {
        int j = i + 1;
        if (j < n && (text[j] == QLatin1Char('-') || text[j] == QLatin1Char('+'))) ++j;
        int k = j;
        while (k < n && text[k].isDigit() && text[k].unicode() < 128) ++k;
        // An exponent counts only with at least one digit: "2e" or "2e+" ends before the e and
        // reads 2.
        if (k > j) end = k;
    }
    // Parsed from a small buffer of its Latin-1 characters (amounts are read
    // back from every grid cell and box, many times per calculation).
    const int len = end - start;
    char buf[64];
    if (len < static_cast<int>(sizeof buf)) {
        int b = 0;
        for (int k = start; k < end; ++k)
            if (text[k] != QLatin1Char('+')) buf[b++] = static_cast<char>(text[k].unicode());
        double d = 0.0;
        const auto r = std::from_chars(buf, buf + b, d);
        if (r.ec == std::errc() && std::isfinite(d)) return d;
    }
    bool ok = false;
    double d = text.mid(start, len).toDouble(&ok);
    return ok && std::isfinite(d) ? d : 0.0;
}

QString Value::toString() const
{
    switch (kind()) {
    case Kind::Null: return {};
    case Kind::Integer: return QString::number(std::get<std::int64_t>(v_));
    case Kind::Real: {
        double d = std::get<double>(v_);
        // Whole reals below 1e15 print without a point, so 3.0 gives "3"; others use 15
        // significant digits.
        if (d == std::floor(d) && std::fabs(d) < 1e15) return QString::number(static_cast<qint64>(d));
        return QString::number(d, 'g', 15);
    }
    case Kind::Text: return std::get<QString>(v_);
    case Kind::Blob: return QString::fromUtf8(std::get<QByteArray>(v_));
    }
    return {};
}

double Value::toDouble() const
{
    switch (kind()) {
    case Kind::Null: return 0.0;
    case Kind::Integer: return static_cast<double>(std::get<std::int64_t>(v_));
    case Kind::Real: return std::get<double>(v_);
    // Text and blob go through the Val rule, so "12/5" gives 12.
    default: return Val(toString());
    }
}

std::int64_t Value::toLongLong() const
{
    if (kind() == Kind::Integer) return std::get<std::int64_t>(v_);
    double d = toDouble();
    if (!std::isfinite(d)) return 0;
    // Rounds to nearest, halves away from zero: 2.5 gives 3, -2.5 gives -3.
    return static_cast<std::int64_t>(std::llround(d));
}

QDate Value::toDate() const
{
    if (kind() != Kind::Text) return {};
    const QString& s = std::get<QString>(v_);
    // Only the first ten characters are read, so text with a time after the date still gives its
    // date.
    return QDate::fromString(s.left(10), Qt::ISODate);
}

QByteArray Value::toBlob() const
{
    if (kind() == Kind::Blob) return std::get<QByteArray>(v_);
    return toString().toUtf8();
}

QVariant Value::toVariant() const
{
    switch (kind()) {
    case Kind::Null: return {};
    case Kind::Integer: return QVariant::fromValue<qlonglong>(std::get<std::int64_t>(v_));
    case Kind::Real: return std::get<double>(v_);
    case Kind::Text: return std::get<QString>(v_);
    case Kind::Blob: return std::get<QByteArray>(v_);
    }
    return {};
}

} // namespace db
