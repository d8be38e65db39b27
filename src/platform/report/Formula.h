#pragma once
// Formulas: a small expression language over record fields, used for
// selection formulas, cell expressions and suppression conditions.
//
//   {File1.DocDate} >= Date(2024,4,1) And ({File1.DocId}='15' Or {File1.DocId}='67')
//   If Sum({PLStd.Amt}) >= 0 Then "Gross Profit" Else "Gross Loss"
//
// Field references {Table.Field}, named formulas {@Name}, the comparisons
// = <> < > <= >=, In [list], And / Or / Not (any letter case), parentheses,
// text in '...' or "..." (a doubled quote stands for itself), numbers,
// + - * / (dates: date - date gives days, date + n a later date; text +
// text joins), & (joins any two values as text), If c Then a Else b,
// Date(y,m,d), DateTime(y,m,d[,h,n,s]), Left(x,n), Right(x,n), Trim(x),
// UCase(x), Abs(x), Round(x[,n]), Month(d), Year(d), Day(d), ToText(x[,n]),
// Val(x), CDate(x), and the totals Sum(x) and Count() (cell expressions
// only). Blanks between tokens are optional ("5and{", "date( 2024,04, 10)").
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

// A total used inside an expression: Sum(x) or Count(). The layout keeps
// one running value per total and level and hands it back through the
// evaluation context.
struct Aggregate {
    enum class Kind { Sum, Count };
    Kind kind = Kind::Sum;
    const Node* arg = nullptr;   // Sum's expression
};

// What an expression needs beyond the record: the current values of its
// totals (at the level of the section being laid out).
class EvalContext {
public:
    virtual ~EvalContext() = default;
    virtual double Total(int aggregate) const = 0;
};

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
    // Totals (Sum, Count) are numbered into *totals; without it a total is
    // an error (a selection formula has none).
    void Bind(const std::function<int(const QString& table, const QString& field)>& resolve,
              const std::function<bool(const QString& name, QString* value)>& named,
              std::vector<Aggregate>* totals = nullptr);

    // Evaluates against one record (column values in bound order). A type
    // error (text times a number, an impossible date) throws
    // ReportError(kErrFormula).
    FValue Evaluate(const std::vector<db::Value>& record, const EvalContext* context = nullptr) const;
    bool Matches(const std::vector<db::Value>& record) const { return empty() || Evaluate(record).truth(); }
    // The value of a total's expression for one record.
    static FValue EvaluateArg(const Aggregate& a, const std::vector<db::Value>& record);

    // The parts of the formula that a database query can do itself: SQL
    // with bound values that keeps at least every record the formula keeps
    // (the formula still decides). column gives the SQL of a bound column
    // and its declared type. A date range becomes branches (dates written
    // yyyy-MM-dd, written yyyyMMdd, and texts led by anything but a digit),
    // and a number compared with a number column its exact rows plus
    // branches of the numbers within the formula's tolerance and of the
    // column's texts (read by Val); each branch an index range of its own,
    // none overlapping another, to be read one after the other.
    struct ColumnSql { QString expr; QString declaredType; };
    struct Pushed {
        QString where;                 // empty: every row
        db::Params params;
        std::vector<std::pair<QString, db::Params>> branches;   // ANDed with where, read as a union
    };
    Pushed PushDown(const std::function<ColumnSql(int column)>& column) const;

private:
    std::unique_ptr<Node> root_;
};

// Reads a date the way formulas do: ISO text (its date part), yyyyMMdd,
// dd/MM/yyyy, dd-MM-yyyy or dd-MMM-yyyy. Invalid when none fits.
QDate DateFromText(const QString& text);
// Text of a number as formulas show it: whole numbers without decimals,
// others rounded to two decimals by the program's rounding rule.
QString NumberText(double d);

} // namespace report
