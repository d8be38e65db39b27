#pragma once
// Selection formulas: a small expression language over record fields.
//
//   {File1.DocDate} >= Date(2024,4,1) And ({File1.DocId}='15' Or {File1.DocId}='67')
//
// Field references {Table.Field}, named formulas {@Name}, the comparisons
// = <> < > <= >=, In [list], And / Or / Not (any letter case), parentheses,
// text in '...' or "..." (a doubled quote stands for itself), numbers,
// Date(y,m,d), DateTime(y,m,d[,h,n,s]), Left(x,n), Right(x,n), Trim(x),
// UCase(x). Blanks between tokens are optional ("5and{", "date( 2024,04, 10)").
#include "platform/db/Value.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <stdexcept>
#include <variant>
#include <vector>

namespace report {

// A failure of a report run; code follows the report engine's numbering.
class ReportError : public std::runtime_error {
public:
    ReportError(int code, const QString& message) : std::runtime_error(message.toStdString()), code_(code), message_(message) {}
    int code() const { return code_; }
    QString message() const { return message_; }
private:
    int code_;
    QString message_;
};

// Result codes of a run (PrintReport); 0 is success.
enum ErrorCode : int {
    kOk = 0,
    kErrTemplateMissing = 20507,   // the template file does not exist
    kErrTemplate = 20510,          // the template text is not valid
    kErrFormula = 20515,           // a selection or named formula is not valid
    kErrDataFile = 20520,          // a data file or one of its tables cannot be read
    kErrOutputRefused = 20525,     // the output file name is refused
    kErrCancelled = 20526,         // the user declined (overwrite)
    kErrOutput = 20530,            // printer, preview or file output failed
};

// The one quoting helper for values put into formula texts: the value in
// single quotes with every quote doubled, so "Ram's Traders" stays itself.
QString Quote(const QString& value);

// A value while a formula is evaluated.
struct FValue {
    enum class Kind { Null, Number, Text, Date, Bool };
    Kind kind = Kind::Null;
    double num = 0;
    QString text;
    QDate date;
    bool b = false;

    static FValue Null() { return {}; }
    static FValue Number(double d) { FValue v; v.kind = Kind::Number; v.num = d; return v; }
    static FValue Text(const QString& t) { FValue v; v.kind = Kind::Text; v.text = t; return v; }
    static FValue Date(const QDate& d) { FValue v; v.kind = Kind::Date; v.date = d; return v; }
    static FValue Bool(bool x) { FValue v; v.kind = Kind::Bool; v.b = x; return v; }
    static FValue FromDb(const db::Value& v);
    bool truth() const;
    QString toText() const;
};

struct Node;

// A parsed formula. Field references are bound to column numbers by Bind
// before the formula is evaluated against records.
class Formula {
public:
    Formula();
    ~Formula();
    Formula(Formula&&) noexcept;
    Formula& operator=(Formula&&) noexcept;

    // Parses text; throws ReportError(kErrFormula) with the position on a
    // syntax error. An empty or blank text selects every record.
    static Formula Parse(const QString& text);

    bool empty() const { return !root_; }
    // Every {Table.Field} named, as "Table.Field", in order of appearance.
    QStringList Fields() const;
    QStringList NamedFormulas() const;

    // Binds each field to a column: resolve returns the column number or -1
    // (unknown field: ReportError naming the field). named gives a named
    // formula's value (unknown names: ReportError).
    void Bind(const std::function<int(const QString& table, const QString& field)>& resolve,
              const std::function<bool(const QString& name, QString* value)>& named);

    // Evaluates against one record (column values in bound order).
    FValue Evaluate(const std::vector<db::Value>& record) const;
    bool Matches(const std::vector<db::Value>& record) const { return empty() || Evaluate(record).truth(); }

private:
    std::unique_ptr<Node> root_;
};

} // namespace report
