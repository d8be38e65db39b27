#pragma once
// A loosely typed database value: Null, integer, real, text or blob.
// Converts to text (Null gives "") and to numbers by the Val rule (the
// leading number of the text, 0 when none), as the windows read amounts.
#include <QByteArray>
#include <QDate>
#include <QString>
#include <QVariant>
#include <cstdint>
#include <variant>
#include <vector>

namespace db {

class Value {
public:
    enum class Kind { Null, Integer, Real, Text, Blob };

    Value() = default;
    Value(std::nullptr_t) {}
    Value(int v) : v_(static_cast<std::int64_t>(v)) {}
    Value(unsigned v) : v_(static_cast<std::int64_t>(v)) {}
    Value(long v) : v_(static_cast<std::int64_t>(v)) {}
    Value(long long v) : v_(static_cast<std::int64_t>(v)) {}
    Value(bool v) : v_(static_cast<std::int64_t>(v ? 1 : 0)) {}
    Value(double v) : v_(v) {}
    Value(const QString& v) : v_(v) {}
    Value(const char* v) : v_(QString::fromUtf8(v)) {}
    Value(const QByteArray& v) : v_(v) {}
    // Dates are stored as ISO text so that text order is date order.
    Value(const QDate& d) { if (d.isValid()) v_ = d.toString(Qt::ISODate); }

    static Value FromVariant(const QVariant& v);

    Kind kind() const { return static_cast<Kind>(v_.index()); }
    bool isNull() const { return v_.index() == 0; }
    bool isNumber() const { return kind() == Kind::Integer || kind() == Kind::Real; }

    QString toString() const;          // Null -> ""
    double toDouble() const;           // Val rule on text
    std::int64_t toLongLong() const;   // nearest whole number (integers as they are)
    int toInt() const { return static_cast<int>(toLongLong()); }
    bool toBool() const { return toDouble() != 0.0; }
    QDate toDate() const;              // ISO text (date part); invalid when not a date
    QByteArray toBlob() const;
    QVariant toVariant() const;

    bool operator==(const Value& o) const { return v_ == o.v_; }

    const std::variant<std::monostate, std::int64_t, double, QString, QByteArray>& raw() const { return v_; }

private:
    std::variant<std::monostate, std::int64_t, double, QString, QByteArray> v_;
};

using Params = std::vector<Value>;

// The Val rule: the number a text begins with ("12/5" gives 12, "" gives 0,
// " -3.5abc" gives -3.5, "1e3" gives 1000).
double Val(const QString& text);

} // namespace db
