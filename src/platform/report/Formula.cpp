/*
 * Parses report formula text into a tree of nodes, evaluates that tree against one record, and
 * turns what it can of a selection formula into SQL conditions with parameters. Formula::Parse
 * runs Parser, a recursive descent with one token of lookahead. Bind then gives each field its
 * record column, each named formula its text and each total a slot in the caller's totals; it must
 * come before Evaluate and PushDown, because an unbound field still holds column -1. Eval follows
 * Compare's "null as default" rules, and PushDownBuilder writes only conditions that keep at least
 * every row the formula keeps. Every error throws ReportError with kErrFormula.
 */
#include "platform/report/Formula.h"

#include "platform/db/Rounding.h"
#include "platform/report/Template.h"

#include <QLocale>
#include <algorithm>
#include <cmath>
#include <map>
#include <optional>

namespace report {

// Wraps a value in single quotes and doubles each quote inside it, so a'b becomes 'a''b'.
QString Quote(const QString& value)
{
    QString v = value;
    v.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + v + QLatin1Char('\'');
}

// Null stays Null, and integer or real values become numbers; every other kind becomes Text
// through toString, never Date.
FValue FValue::FromDb(const db::Value& v)
{
    switch (v.kind()) {
    case db::Value::Kind::Null: return Null();
    case db::Value::Kind::Integer:
    case db::Value::Kind::Real: return Number(v.toDouble());
    default: return Text(v.toString());
    }
}

// Null and any unlisted kind are false; a text is true when not empty, and a date only when valid.
bool FValue::truth() const
{
    switch (kind) {
    case Kind::Bool: return b;
    case Kind::Number: return num != 0;
    case Kind::Text: return !text.isEmpty();
    case Kind::Date: return date.isValid();
    default: return false;
    }
}

QString FValue::toText() const
{
    // Numbers go through NumberText (whole ones bare, others with two decimals). Dates use the C
    // locale, so the month abbreviation is English whatever the system locale is. Null gives an
    // empty text.
    switch (kind) {
    case Kind::Number: return NumberText(num);
    case Kind::Text: return text;
    case Kind::Date: return QLocale::c().toString(date, QStringLiteral("dd-MMM-yyyy"));
    case Kind::Bool: return b ? QStringLiteral("True") : QStringLiteral("False");
    default: return {};
    }
}

// ------------------------------------------------------------------ syntax tree

enum class Op { Literal, Field, Named, And, Or, Not, Eq, Ne, Lt, Gt, Le, Ge, In, Neg, Func, Add, Sub, Mul, Div, Concat, If, Agg };

// One node per literal, field, named formula, operator, function call or total. kids hold the
// operands in order: for If the condition, the Then value and an optional Else value; for In the
// tested value and then the list items; for Func and Agg the arguments.
struct Node {
    Op op = Op::Literal;
    FValue value;                 // literal; named formula value once bound
    QString table, field, name;   // field or named formula; function name
    // For a Field, the record index Bind found (-1 until then); for an Agg, the index of its slot
    // in the totals vector Bind appended to, which Eval passes to EvalContext::Total.
    int column = -1;              // bound column of a field; number of a total
    Aggregate::Kind agg = Aggregate::Kind::Sum;
    std::vector<std::unique_ptr<Node>> kids;
};

namespace {

enum class Tok { End, Number, Text, Field, Named, Ident, LParen, RParen, LBracket, RBracket, Comma, Op };

struct Token {
    Tok kind = Tok::End;
    QString text;     // identifier (as written), operator, text literal, field "T.F"
    double num = 0;
    // Offset of the token's first character in the formula; fail reports it one-based, so the $ in
    // "1 $" sits at offset 2 and is reported at position 3.
    int pos = 0;
};

// Precedence from loosest to tightest: Or, And, Not, one comparison or In, & (concatenation), +
// and -, * and /, unary sign, then primaries. Each binary level is left-associative, so 8 - 3 - 2
// is (8 - 3) - 2 = 3. Only one comparison is taken, so in a = b = c the second = is left unread
// and parseAll rejects it.
class Parser {
public:
    // The constructor reads the first token, so t_ always holds the token under consideration and
    // every parse step starts from it.
    explicit Parser(const QString& src) : s_(src) { next(); }

    std::unique_ptr<Node> parseAll()
    {
        // Any token left after a whole expression is an error, so trailing text is never silently
        // ignored.
        auto n = parseOr();
        if (t_.kind != Tok::End) fail(QStringLiteral("unexpected \"%1\"").arg(t_.text));
        return n;
    }

private:
    [[noreturn]] void fail(const QString& what) const
    {
        throw ReportError(kErrFormula, QStringLiteral("%1 at position %2").arg(what).arg(t_.pos + 1));
    }

    bool isKeyword(const char* kw) const
    {
        // Keywords are plain identifiers matched in any letter case, so And, AND and and all work.
        return t_.kind == Tok::Ident && t_.text.compare(QLatin1String(kw), Qt::CaseInsensitive) == 0;
    }

    void next()
    {
        const int n = s_.size();
        while (i_ < n && s_.at(i_).isSpace()) ++i_;
        // When only blanks remain the token stays End, and pos marks the end, which gives
        // "unexpected end of formula" its position.
        t_ = Token();
        t_.pos = i_;
        if (i_ >= n) return;
        const QChar c = s_.at(i_);
        if (c.isDigit() || (c == QLatin1Char('.') && i_ + 1 < n && s_.at(i_ + 1).isDigit())) {
            int j = i_;
            while (j < n && (s_.at(j).isDigit() || s_.at(j) == QLatin1Char('.'))) ++j;
            bool ok = false;
            t_.text = s_.mid(i_, j - i_);
            t_.num = t_.text.toDouble(&ok);
            if (!ok) fail(QStringLiteral("bad number \"%1\"").arg(t_.text));
            t_.kind = Tok::Number;
            i_ = j;
            return;
        }
        // Either quote opens a text and only the same quote closes it, so 'say "hi"' keeps its
        // double quotes as they are. A doubled closing quote stands for one, so 'it''s' reads
        // it's.
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            QString out;
            int j = i_ + 1;
            for (;;) {
                if (j >= n) fail(QStringLiteral("text not closed"));
                if (s_.at(j) == c) {
                    if (j + 1 < n && s_.at(j + 1) == c) { out += c; j += 2; continue; }
                    ++j;
                    break;
                }
                out += s_.at(j++);
            }
            t_.kind = Tok::Text;
            t_.text = out;
            i_ = j;
            return;
        }
        // Braces hold {@name} for a named formula or {Table.Field} for a field. A field is split
        // at the first dot and both sides are trimmed, so { T . F } becomes T.F, and the text ends
        // at the first closing brace. A missing dot, or a dot at either end, is an error.
        if (c == QLatin1Char('{')) {
            int close = s_.indexOf(QLatin1Char('}'), i_);
            if (close < 0) fail(QStringLiteral("field not closed"));
            QString inner = s_.mid(i_ + 1, close - i_ - 1).trimmed();
            i_ = close + 1;
            if (inner.startsWith(QLatin1Char('@'))) {
                t_.kind = Tok::Named;
                t_.text = inner.mid(1).trimmed();
                if (t_.text.isEmpty()) fail(QStringLiteral("empty formula name"));
                return;
            }
            int dot = inner.indexOf(QLatin1Char('.'));
            if (dot <= 0 || dot == inner.size() - 1) fail(QStringLiteral("bad field {%1}").arg(inner));
            t_.kind = Tok::Field;
            t_.text = inner.left(dot).trimmed() + QLatin1Char('.') + inner.mid(dot + 1).trimmed();
            return;
        }
        // Identifiers start with a letter or underscore and go on with letters, digits and
        // underscores. Keywords, True, False and function names all arrive as Ident, and the
        // parser tells them apart.
        if (c.isLetter() || c == QLatin1Char('_')) {
            int j = i_;
            while (j < n && (s_.at(j).isLetterOrNumber() || s_.at(j) == QLatin1Char('_'))) ++j;
            t_.kind = Tok::Ident;
            t_.text = s_.mid(i_, j - i_);
            i_ = j;
            return;
        }
        // The character is consumed before the switch, so every one-character token advances; <=,
        // <> and >= take one more character below.
        ++i_;
        switch (c.unicode()) {
        case '(': t_.kind = Tok::LParen; t_.text = QStringLiteral("("); return;
        case ')': t_.kind = Tok::RParen; t_.text = QStringLiteral(")"); return;
        case '[': t_.kind = Tok::LBracket; t_.text = QStringLiteral("["); return;
        case ']': t_.kind = Tok::RBracket; t_.text = QStringLiteral("]"); return;
        case ',': t_.kind = Tok::Comma; t_.text = QStringLiteral(","); return;
        case '=': t_.kind = Tok::Op; t_.text = QStringLiteral("="); return;
        case '-': t_.kind = Tok::Op; t_.text = QStringLiteral("-"); return;
        case '+': t_.kind = Tok::Op; t_.text = QStringLiteral("+"); return;
        case '*': t_.kind = Tok::Op; t_.text = QStringLiteral("*"); return;
        case '/': t_.kind = Tok::Op; t_.text = QStringLiteral("/"); return;
        case '&': t_.kind = Tok::Op; t_.text = QStringLiteral("&"); return;
        case '<':
            t_.kind = Tok::Op;
            if (i_ < n && (s_.at(i_) == QLatin1Char('=') || s_.at(i_) == QLatin1Char('>'))) {
                t_.text = QStringLiteral("<") + s_.at(i_++);
            } else {
                t_.text = QStringLiteral("<");
            }
            return;
        case '>':
            t_.kind = Tok::Op;
            if (i_ < n && s_.at(i_) == QLatin1Char('=')) { t_.text = QStringLiteral(">="); ++i_; }
            else t_.text = QStringLiteral(">");
            return;
        default:
            // The character goes into the token text so the message can quote it; the reported
            // position is the character's own offset.
            t_.text = QString(c);
            fail(QStringLiteral("unexpected character \"%1\"").arg(c));
        }
    }

    // Checks and consumes a required token; the message names the token wanted, not the one found.
    void expect(Tok k, const char* what)
    {
        if (t_.kind != k) fail(QStringLiteral("expected %1").arg(QLatin1String(what)));
        next();
    }

    static std::unique_ptr<Node> make(Op op)
    {
        auto n = std::make_unique<Node>();
        n->op = op;
        return n;
    }

    // a Or b Or c builds Or(Or(a, b), c), and And binds tighter, so a Or b And c is a Or (b And
    // c).
    std::unique_ptr<Node> parseOr()
    {
        auto left = parseAnd();
        while (isKeyword("or")) {
            next();
            auto n = make(Op::Or);
            n->kids.push_back(std::move(left));
            n->kids.push_back(parseAnd());
            left = std::move(n);
        }
        return left;
    }

    std::unique_ptr<Node> parseAnd()
    {
        auto left = parseNot();
        while (isKeyword("and")) {
            next();
            auto n = make(Op::And);
            n->kids.push_back(std::move(left));
            n->kids.push_back(parseNot());
            left = std::move(n);
        }
        return left;
    }

    std::unique_ptr<Node> parseNot()
    {
        // Not takes a whole Not-level operand, so Not Not x is allowed and Not a = b reads as Not
        // (a = b).
        if (isKeyword("not")) {
            next();
            auto n = make(Op::Not);
            n->kids.push_back(parseNot());
            return n;
        }
        return parseCompare();
    }

    bool isOp(const char* op) const { return t_.kind == Tok::Op && t_.text == QLatin1String(op); }

    std::unique_ptr<Node> parseCompare()
    {
        auto left = parseConcat();
        // The tokenizer has already joined <=, <> and >= into single tokens, so the order of this
        // table does not matter.
        static const struct { const char* text; Op op; } ops[] = {
            {"=", Op::Eq}, {"<>", Op::Ne}, {"<", Op::Lt}, {">", Op::Gt}, {"<=", Op::Le}, {">=", Op::Ge}};
        for (const auto& o : ops) {
            if (!isOp(o.text)) continue;
            next();
            auto n = make(o.op);
            n->kids.push_back(std::move(left));
            n->kids.push_back(parseConcat());
            return n;
        }
        // x In [a, b, ...]: each item is parsed at the concatenation level, so an item holding And
        // or Or needs parentheses. An empty list [] is allowed and makes the test always false; a
        // trailing comma is an error.
        if (isKeyword("in")) {
            next();
            expect(Tok::LBracket, "[");
            auto n = make(Op::In);
            n->kids.push_back(std::move(left));
            if (t_.kind != Tok::RBracket) {
                for (;;) {
                    n->kids.push_back(parseConcat());
                    if (t_.kind == Tok::Comma) { next(); continue; }
                    break;
                }
            }
            expect(Tok::RBracket, "]");
            return n;
        }
        return left;
    }

    std::unique_ptr<Node> binary(Op op, std::unique_ptr<Node> left, std::unique_ptr<Node> right)
    {
        auto n = make(op);
        n->kids.push_back(std::move(left));
        n->kids.push_back(std::move(right));
        return n;
    }

    std::unique_ptr<Node> parseConcat()
    {
        // & binds looser than + and -, so "n" & 1 + 2 adds first and gives n3.
        auto left = parseAdditive();
        while (isOp("&")) {
            next();
            left = binary(Op::Concat, std::move(left), parseAdditive());
        }
        return left;
    }

    std::unique_ptr<Node> parseAdditive()
    {
        auto left = parseMultiplicative();
        while (isOp("+") || isOp("-")) {
            const Op op = isOp("+") ? Op::Add : Op::Sub;
            next();
            left = binary(op, std::move(left), parseMultiplicative());
        }
        return left;
    }

    std::unique_ptr<Node> parseMultiplicative()
    {
        auto left = parseUnary();
        while (isOp("*") || isOp("/")) {
            const Op op = isOp("*") ? Op::Mul : Op::Div;
            next();
            left = binary(op, std::move(left), parseUnary());
        }
        return left;
    }

    std::unique_ptr<Node> parseUnary()
    {
        // A minus builds Neg and recurses, so - - x negates twice; a plus sign is dropped without
        // making a node.
        if (isOp("-")) {
            next();
            auto n = make(Op::Neg);
            n->kids.push_back(parseUnary());
            return n;
        }
        if (isOp("+")) {
            next();
            return parseUnary();
        }
        return parsePrimary();
    }

    // If cond Then x, with an optional Else y. There is no closing keyword and each part is a
    // whole Or-expression, so If a Then 1 Else 2 + 3 takes 2 + 3 as the Else value. An If followed
    // by more operators needs parentheses to end it.
    std::unique_ptr<Node> parseIf()
    {
        next();   // If
        auto n = make(Op::If);
        n->kids.push_back(parseOr());
        if (!isKeyword("then")) fail(QStringLiteral("expected Then"));
        next();
        n->kids.push_back(parseOr());
        if (isKeyword("else")) {
            next();
            n->kids.push_back(parseOr());
        }
        return n;
    }

    std::unique_ptr<Node> parsePrimary()
    {
        switch (t_.kind) {
        case Tok::Number: {
            auto n = make(Op::Literal);
            n->value = FValue::Number(t_.num);
            next();
            return n;
        }
        case Tok::Text: {
            auto n = make(Op::Literal);
            n->value = FValue::Text(t_.text);
            next();
            return n;
        }
        // The tokenizer stored the field as T.F with the table before the first dot, so splitting
        // there again gives the table and field back.
        case Tok::Field: {
            auto n = make(Op::Field);
            int dot = t_.text.indexOf(QLatin1Char('.'));
            n->table = t_.text.left(dot);
            n->field = t_.text.mid(dot + 1);
            next();
            return n;
        }
        case Tok::Named: {
            auto n = make(Op::Named);
            n->name = t_.text;
            next();
            return n;
        }
        case Tok::LParen: {
            next();
            auto n = parseOr();
            expect(Tok::RParen, ")");
            return n;
        }
        case Tok::Ident: {
            // True and False are matched in any letter case and become truth-value literals.
            if (isKeyword("true") || isKeyword("false")) {
                auto n = make(Op::Literal);
                n->value = FValue::Bool(isKeyword("true"));
                next();
                return n;
            }
            if (isKeyword("if")) return parseIf();
            // Each known function with its least and greatest argument counts. The name is lowered
            // first, so Left and LEFT both match, and a word missing from the table is an unknown
            // word.
            static const struct { const char* name; int minArgs; int maxArgs; } funcs[] = {
                {"date", 3, 3}, {"datetime", 3, 6}, {"left", 2, 2}, {"right", 2, 2}, {"trim", 1, 1}, {"ucase", 1, 1},
                {"abs", 1, 1}, {"round", 1, 2}, {"month", 1, 1}, {"year", 1, 1}, {"day", 1, 1}, {"totext", 1, 2},
                {"val", 1, 1}, {"cdate", 1, 1}, {"sum", 1, 1}, {"count", 0, 1}};
            const QString name = t_.text.toLower();
            int minA = -1, maxA = -1;
            for (const auto& f : funcs)
                if (name == QLatin1String(f.name)) { minA = f.minArgs; maxA = f.maxArgs; }
            if (minA < 0) fail(QStringLiteral("unknown word \"%1\"").arg(t_.text));
            next();
            expect(Tok::LParen, "(");
            // Sum and Count become Agg nodes whose values come from totals; every other function
            // is a Func evaluated per record. agg is set on every node but read only for Agg ones.
            const bool total = name == QLatin1String("sum") || name == QLatin1String("count");
            auto n = make(total ? Op::Agg : Op::Func);
            n->name = name;
            n->agg = name == QLatin1String("sum") ? Aggregate::Kind::Sum : Aggregate::Kind::Count;
            // Arguments are full expressions, so comparisons and If may appear in them. Count()
            // with no argument passes the count check (0 to 1), and Bind records it with no
            // argument node.
            if (t_.kind != Tok::RParen) {
                for (;;) {
                    n->kids.push_back(parseOr());
                    if (t_.kind == Tok::Comma) { next(); continue; }
                    break;
                }
            }
            expect(Tok::RParen, ")");
            const int argc = static_cast<int>(n->kids.size());
            if (argc < minA || argc > maxA) fail(QStringLiteral("wrong number of arguments to %1").arg(name));
            return n;
        }
        // Reaching the end here means an operand is missing, as in "1 +".
        case Tok::End: fail(QStringLiteral("unexpected end of formula"));
        default: fail(QStringLiteral("unexpected \"%1\"").arg(t_.text));
        }
    }

    QString s_;
    int i_ = 0;
    Token t_;
};

// Reads a date for Compare. A Date is used as it is; a text is read from its first ten characters
// in ISO form or, when it is exactly eight characters long, as yyyyMMdd. Other kinds and day-first
// texts give an invalid date, unlike in DateFromText.
QDate DateOf(const FValue& v)
{
    if (v.kind == FValue::Kind::Date) return v.date;
    if (v.kind == FValue::Kind::Text) {
        const QString t = v.text.trimmed();
        QDate d = QDate::fromString(t.left(10), Qt::ISODate);
        if (!d.isValid() && t.size() == 8) d = QDate::fromString(t, QStringLiteral("yyyyMMdd"));
        return d;
    }
    return {};
}

// Compares two values: <0, 0, >0. A Null takes the empty value of the other
// side's kind (text "", number 0), as the report engine's "null as default".
int Compare(FValue a, FValue b)
{
    using K = FValue::Kind;
    // Two Nulls are equal whatever the operator.
    if (a.kind == K::Null && b.kind == K::Null) return 0;
    // The empty value of each kind: number 0, false, an invalid date, and the empty text for text
    // and any other kind.
    auto defaultFor = [](K k) {
        switch (k) {
        case K::Number: return FValue::Number(0);
        case K::Bool: return FValue::Bool(false);
        case K::Date: return FValue::Date(QDate());
        default: return FValue::Text(QString());
        }
    };
    if (a.kind == K::Null) a = defaultFor(b.kind);
    if (b.kind == K::Null) b = defaultFor(a.kind);
    // A truth value on either side compares truths, false below true, so a text against True is
    // equal when the text is not empty.
    if (a.kind == K::Bool || b.kind == K::Bool) return int(a.truth()) - int(b.truth());
    // A date on either side: the other side is read by DateOf. An invalid date sorts below every
    // valid one and equals another invalid one, so a Null or an unreadable text is less than any
    // valid date.
    if (a.kind == K::Date || b.kind == K::Date) {
        const QDate x = DateOf(a), y = DateOf(b);
        if (!x.isValid() || !y.isValid()) return x.isValid() ? 1 : (y.isValid() ? -1 : 0);
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    // A number on either side: a text side is read by db::Val, and differences under 1e-9 count as
    // equal, so 0.1 + 0.2 = 0.3 holds.
    if (a.kind == K::Number || b.kind == K::Number) {
        const double x = a.kind == K::Number ? a.num : db::Val(a.text);
        const double y = b.kind == K::Number ? b.num : db::Val(b.text);
        const double diff = x - y;
        if (std::fabs(diff) < 1e-9) return 0;
        return diff < 0 ? -1 : 1;
    }
    // Two texts compare with QString::compare, which is case-sensitive and goes by character code.
    return a.text.compare(b.text);
}

// Turns Compare's three-way result into the truth of a comparison operator; any other operator
// gives false.
bool Holds(Op op, int c)
{
    switch (op) {
    case Op::Eq: return c == 0;
    case Op::Ne: return c != 0;
    case Op::Lt: return c < 0;
    case Op::Gt: return c > 0;
    case Op::Le: return c <= 0;
    case Op::Ge: return c >= 0;
    default: return false;
    }
}

// Kind names used in error messages.
const char* KindName(FValue::Kind k)
{
    switch (k) {
    case FValue::Kind::Number: return "a number";
    case FValue::Kind::Text: return "a text";
    case FValue::Kind::Date: return "a date";
    case FValue::Kind::Bool: return "a truth value";
    default: return "empty";
    }
}

[[noreturn]] void TypeError(const QString& what)
{
    throw ReportError(kErrFormula, what);
}

// A Null counts as 0. Unlike Neg and Val, a text is not converted: it raises an error, as a truth
// value or a date does.
double NumberOf(const FValue& v, const char* where)
{
    if (v.kind == FValue::Kind::Number) return v.num;
    if (v.kind == FValue::Kind::Null) return 0;
    TypeError(QStringLiteral("%1 needs a number, not %2").arg(QLatin1String(where), QLatin1String(KindName(v.kind))));
}

// A date for date arithmetic: a date, or a text holding one.
QDate DateFor(const FValue& v)
{
    // A text goes through DateFromText, so day-first forms count here too; any other kind gives an
    // invalid date.
    if (v.kind == FValue::Kind::Date) return v.date;
    if (v.kind == FValue::Kind::Text) return DateFromText(v.text);
    return {};
}

// Fields index rec by their bound column, so Bind must have run and rec must hold every bound
// column; ctx is needed only by totals.
FValue Eval(const Node& n, const std::vector<db::Value>& rec, const EvalContext* ctx)
{
    using K = FValue::Kind;
    switch (n.op) {
    case Op::Literal:
    case Op::Named: return n.value;
    case Op::Field: return FValue::FromDb(rec[static_cast<size_t>(n.column)]);
    // C++'s && and || stop early, so the right side is not evaluated when the left side decides,
    // and an error there (such as division by zero) is not raised.
    case Op::And: return FValue::Bool(Eval(*n.kids[0], rec, ctx).truth() && Eval(*n.kids[1], rec, ctx).truth());
    case Op::Or: return FValue::Bool(Eval(*n.kids[0], rec, ctx).truth() || Eval(*n.kids[1], rec, ctx).truth());
    case Op::Not: return FValue::Bool(!Eval(*n.kids[0], rec, ctx).truth());
    case Op::Neg: {
        FValue v = Eval(*n.kids[0], rec, ctx);
        // A non-number operand is read through db::Val of its text.
        return FValue::Number(-(v.kind == K::Number ? v.num : db::Val(v.toText())));
    }
    case Op::Eq:
    case Op::Ne:
    case Op::Lt:
    case Op::Gt:
    case Op::Le:
    case Op::Ge: return FValue::Bool(Holds(n.op, Compare(Eval(*n.kids[0], rec, ctx), Eval(*n.kids[1], rec, ctx))));
    // Compares the first kid with each item in turn by Compare and stops at the first match, so a
    // Null value matches an item of "" or 0.
    case Op::In: {
        const FValue v = Eval(*n.kids[0], rec, ctx);
        for (size_t i = 1; i < n.kids.size(); ++i)
            if (Compare(v, Eval(*n.kids[i], rec, ctx)) == 0) return FValue::Bool(true);
        return FValue::Bool(false);
    }
    case Op::If: {
        if (Eval(*n.kids[0], rec, ctx).truth()) return Eval(*n.kids[1], rec, ctx);
        // A false condition with no Else gives Null.
        return n.kids.size() > 2 ? Eval(*n.kids[2], rec, ctx) : FValue::Null();
    }
    // Both sides are turned to text, so a Null adds nothing and 2.5 & "%" gives 2.50%.
    case Op::Concat: return FValue::Text(Eval(*n.kids[0], rec, ctx).toText() + Eval(*n.kids[1], rec, ctx).toText());
    // Two Nulls give Null. A single Null becomes "" beside a text and 0 otherwise. Two numbers are
    // added or subtracted, two texts may be joined with +, and a date with a number moves by whole
    // days.
    case Op::Add:
    case Op::Sub: {
        FValue a = Eval(*n.kids[0], rec, ctx), b = Eval(*n.kids[1], rec, ctx);
        const bool add = n.op == Op::Add;
        if (a.kind == K::Null && b.kind == K::Null) return FValue::Null();
        if (a.kind == K::Null) a = b.kind == K::Text ? FValue::Text(QString()) : FValue::Number(0);
        if (b.kind == K::Null) b = a.kind == K::Text ? FValue::Text(QString()) : FValue::Number(0);
        if (a.kind == K::Number && b.kind == K::Number) return FValue::Number(add ? a.num + b.num : a.num - b.num);
        if (add && a.kind == K::Text && b.kind == K::Text) return FValue::Text(a.text + b.text);
        // The day count is rounded to the nearest whole number with halves away from zero, so a
        // date minus 1.5 is two days earlier. A number minus a date is an error, and an invalid
        // date gives Null.
        if ((a.kind == K::Date || b.kind == K::Date) && (a.kind == K::Number || b.kind == K::Number)) {
            if (a.kind == K::Number && !add) TypeError(QStringLiteral("a date cannot be taken from a number"));
            const QDate d = a.kind == K::Date ? a.date : b.date;
            const double days = a.kind == K::Number ? a.num : b.num;
            if (!d.isValid()) return FValue::Null();
            return FValue::Date(d.addDays(static_cast<qint64>(std::llround(add ? days : -days))));
        }
        // y.daysTo(x) counts from the right side to the left, so the later date minus the earlier
        // one is positive. A blank text or an invalid date on either side gives Null instead of an
        // error.
        if (!add && (a.kind == K::Date || b.kind == K::Date)) {
            // The days between two dates; a text side is read as a date.
            const QDate x = DateFor(a), y = DateFor(b);
            const bool blank = (a.kind == K::Text && a.text.trimmed().isEmpty()) || (b.kind == K::Text && b.text.trimmed().isEmpty());
            if (blank || (a.kind == K::Date && !a.date.isValid()) || (b.kind == K::Date && !b.date.isValid())) return FValue::Null();
            if (!x.isValid() || !y.isValid())
                TypeError(QStringLiteral("\"%1\" is not a date").arg(x.isValid() ? b.toText() : a.toText()));
            return FValue::Number(static_cast<double>(y.daysTo(x)));
        }
        // Every other pair of kinds is an error that names the right side first: a number plus a
        // truth value reads "a truth value cannot be added to a number".
        TypeError(QStringLiteral("%1 cannot be %2 %3").arg(QLatin1String(KindName(b.kind)), QLatin1String(add ? "added to" : "taken from"),
                                                               QLatin1String(KindName(a.kind))));
    }
    case Op::Mul:
    case Op::Div: {
        // Both sides go through NumberOf, so a Null counts as 0 and a text raises an error. A zero
        // divisor, Null included, raises an error rather than giving infinity.
        const double x = NumberOf(Eval(*n.kids[0], rec, ctx), n.op == Op::Mul ? "*" : "/");
        const double y = NumberOf(Eval(*n.kids[1], rec, ctx), n.op == Op::Mul ? "*" : "/");
        if (n.op == Op::Mul) return FValue::Number(x * y);
        if (y == 0) TypeError(QStringLiteral("division by zero"));
        return FValue::Number(x / y);
    }
    case Op::Agg: {
        // A total has a value only while a context is given; its slot number came from Bind.
        if (!ctx) TypeError(QStringLiteral("a total is not available here"));
        return FValue::Number(ctx->Total(n.column));
    }
    case Op::Func: {
        std::vector<FValue> a;
        for (const auto& k : n.kids) a.push_back(Eval(*k, rec, ctx));
        // num reads argument i as a number, converting a non-number by db::Val of its text. The
        // parser's argument counts make sure argument i exists wherever it is read.
        auto num = [&](size_t i) { return a[i].kind == K::Number ? a[i].num : db::Val(a[i].toText()); };
        const QString& f = n.name;
        // Only year, month and day are used: DateTime's time arguments are evaluated but do not
        // change the result. A fractional part or a value out of range, such as month 13, raises
        // an error.
        if (f == QLatin1String("date") || f == QLatin1String("datetime")) {
            const double y = num(0), m = num(1), d = num(2);
            const QDate date(static_cast<int>(y), static_cast<int>(m), static_cast<int>(d));
            if (!date.isValid() || y != std::floor(y) || m != std::floor(m) || d != std::floor(d))
                TypeError(QStringLiteral("%1(%2,%3,%4) is not a date").arg(f == QLatin1String("date") ? QStringLiteral("Date") : QStringLiteral("DateTime"))
                              .arg(NumberText(y), NumberText(m), NumberText(d)));
            return FValue::Date(date);
        }
        if (f == QLatin1String("abs")) return FValue::Number(std::fabs(NumberOf(a[0], "Abs")));
        // The places argument is cut toward zero by the cast and defaults to 0.
        if (f == QLatin1String("round"))
            return FValue::Number(db::RoundTo(NumberOf(a[0], "Round"), a.size() > 1 ? static_cast<int>(NumberOf(a[1], "Round")) : 0));
        if (f == QLatin1String("val")) return FValue::Number(a[0].kind == K::Number ? a[0].num : db::Val(a[0].toText()));
        // A number or truth value raises an error; a Null or an unreadable text gives 0 rather
        // than an error.
        if (f == QLatin1String("month") || f == QLatin1String("year") || f == QLatin1String("day")) {
            if (a[0].kind == K::Number || a[0].kind == K::Bool)
                TypeError(QStringLiteral("%1 needs a date, not %2").arg(f, QLatin1String(KindName(a[0].kind))));
            const QDate d = DateFor(a[0]);
            if (!d.isValid()) return FValue::Number(0);
            return FValue::Number(f == QLatin1String("month") ? d.month() : f == QLatin1String("year") ? d.year() : d.day());
        }
        // A date or Null passes through unchanged; a blank text gives Null, and an unreadable one
        // raises an error.
        if (f == QLatin1String("cdate")) {
            if (a[0].kind == K::Date || a[0].kind == K::Null) return a[0];
            if (a[0].kind != K::Text) TypeError(QStringLiteral("CDate needs a text, not %1").arg(QLatin1String(KindName(a[0].kind))));
            if (a[0].text.trimmed().isEmpty()) return FValue::Null();
            const QDate d = DateFromText(a[0].text);
            if (!d.isValid()) TypeError(QStringLiteral("\"%1\" is not a date").arg(a[0].text));
            return FValue::Date(d);
        }
        if (f == QLatin1String("totext")) {
            // With a second argument: a date is formatted by that Qt date pattern, or dd-MMM-yyyy
            // when the argument is not a text. A number with a numeric second argument gets that
            // many decimals, a negative count being 0, so ToText(3.14159, 2) gives 3.14. A text
            // pattern goes to FormatNumber.
            if (a.size() > 1) {
                const QString fmt = a[1].kind == K::Text ? a[1].text : QString();
                if (a[0].kind == K::Date) return FValue::Text(QLocale::c().toString(a[0].date, fmt.isEmpty() ? QStringLiteral("dd-MMM-yyyy") : fmt));
                const double x = NumberOf(a[0], "ToText");
                if (a[1].kind == K::Number) {
                    const int dec = std::max(0, static_cast<int>(a[1].num));
                    return FValue::Text(QString::number(db::RoundTo(x, dec), 'f', dec));
                }
                return FValue::Text(FormatNumber(x, fmt));
            }
            // With one argument, a number gets two decimals, so ToText(5) gives 5.00; anything
            // else gives its plain text.
            if (a[0].kind == K::Number) return FValue::Text(QString::number(db::RoundTo(a[0].num, 2), 'f', 2));
            return FValue::Text(a[0].toText());
        }
        // Only Trim, UCase, Left and Right reach this point, and for them a Null is the empty
        // text.
        const QString text = a[0].kind == K::Null ? QString() : a[0].toText();
        if (f == QLatin1String("trim")) return FValue::Text(text.trimmed());
        if (f == QLatin1String("ucase")) return FValue::Text(text.toUpper());
        // A negative count becomes 0, and a count past the end takes the whole text, so
        // Left("abc", 5) gives abc.
        const int count = std::max(0, static_cast<int>(num(1)));
        if (f == QLatin1String("left")) return FValue::Text(text.left(count));
        // Right is the only function left.
        return FValue::Text(text.right(count));
    }
    }
    return {};
}

// Visits a node before its kids, leftmost kid first, so Fields and NamedFormulas list names in the
// order they are written.
void Walk(Node& n, const std::function<void(Node&)>& f)
{
    f(n);
    for (auto& k : n.kids) Walk(*k, f);
}

// A node is constant when no field or total lies beneath it; named formulas count as constant
// because Bind fixes their value.
bool IsConstant(const Node& n)
{
    if (n.op == Op::Field || n.op == Op::Agg) return false;
    for (const auto& k : n.kids)
        if (!IsConstant(*k)) return false;
    return true;
}

// --------------------------------------------------------- push-down to SQL

Op Flip(Op op)
{
    // Mirrors a comparison for a constant on the left: 5 < f becomes f > 5. = and <> stay as they
    // are.
    switch (op) {
    case Op::Lt: return Op::Gt;
    case Op::Gt: return Op::Lt;
    case Op::Le: return Op::Ge;
    case Op::Ge: return Op::Le;
    default: return op;
    }
}

bool TextAffinity(const QString& declared)
{
    // Follows SQLite's order for column affinity: a declared type holding INT is integer even if
    // it also holds CHAR, and after that CHAR, CLOB or TEXT means text. So VARCHAR(20) is text and
    // BIGINT is not.
    const QString t = declared.toUpper();
    if (t.contains(QLatin1String("INT"))) return false;
    return t.contains(QLatin1String("CHAR")) || t.contains(QLatin1String("CLOB")) || t.contains(QLatin1String("TEXT"));
}

// A constant as a clean number: a number, or a text that is one.
bool CleanNumber(const FValue& v, double* out)
{
    // A text must be a number as a whole after trimming: " 12 " gives 12, and "12abc" fails.
    if (v.kind == FValue::Kind::Number) { *out = v.num; return true; }
    if (v.kind != FValue::Kind::Text) return false;
    bool ok = false;
    *out = v.text.trimmed().toDouble(&ok);
    return ok;
}

// Whole and under 9e15 in size, so the conversion to long long and back is exact; doubles hold
// every integer up to about 9.007e15.
bool Whole(double x) { return x == std::floor(x) && std::fabs(x) < 9e15; }

// INTEGER, REAL or NUMERIC affinity: numbers are kept as numbers.
bool NumericAffinity(const QString& declared)
{
    // An empty declared type, a BLOB type or a text type fails; DECIMAL or REAL passes.
    const QString t = declared.toUpper();
    return !t.trimmed().isEmpty() && !TextAffinity(t) && !t.contains(QLatin1String("BLOB"));
}

// A pushed term on a number column. The evaluator compares numbers with a
// tolerance of 1e-9 and reads a text in a number column by its Val, so the
// rows it keeps are the `exact` ones (index-friendly: an equality, an IN
// list or one range) and possibly some `odd` ones: values within the
// tolerance but not equal (1.0000000000000002 for 1), and texts. Each odd
// piece is one index range of its own, disjoint from the others.
struct NumberTerm {
    // The index-friendly condition; params holds its parameters in placeholder order.
    QString exact;
    db::Params params;
    // Each odd piece with its own parameters.
    std::vector<std::pair<QString, db::Params>> odd;

    // The whole term as one condition (a superset, not an index range).
    QString Any(db::Params* into) const
    {
        // Parameters are appended in placeholder order: those of the exact condition first, then
        // those of each odd piece.
        into->insert(into->end(), params.begin(), params.end());
        if (odd.empty()) return exact;
        QStringList parts{exact};
        for (const auto& [sql, p] : odd) {
            parts << sql;
            into->insert(into->end(), p.begin(), p.end());
        }
        return QStringLiteral("(") + parts.join(QStringLiteral(" OR ")) + QStringLiteral(")");
    }
};

// The evaluator's tolerance, with one step of the number type to spare at
// each end, so that the band keeps every number the evaluator finds equal.
constexpr double kEps = 1e-9;

// A condition few rows meet: said to the query planner, so that it reads the
// condition's index range rather than the whole table in the order wanted.
QString Rare(const QString& condition) { return QStringLiteral("likelihood(%1, 0.0001)").arg(condition); }
// The edges of the tolerance band: Below(x) is one representable step under x - 1e-9, and Above(x)
// one step over x + 1e-9.
double Below(double x) { return std::nextafter(x - kEps, -HUGE_VAL); }
double Above(double x) { return std::nextafter(x + kEps, HUGE_VAL); }

// Builds the pushed-down SQL for one formula tree. column_ refers to the caller's function, so a
// builder lives only inside one PushDown call.
class PushDownBuilder {
public:
    explicit PushDownBuilder(const std::function<Formula::ColumnSql(int)>& column) : column_(column) {}

    // where joins the pushed conditions with AND, and branches split the reading into disjoint
    // conditions. A root that is neither And, Or, In nor a field compared with a constant goes
    // through Term, which gives an empty where for any form it cannot push.
    Formula::Pushed Root(const Node& n)
    {
        Formula::Pushed out;
        std::vector<NumberTerm> numbers;
        std::optional<DateRange> range;
        // At the root, AndTerm collects number terms that have odd pieces, and the first date
        // range, instead of writing them into where, so that they can become index branches.
        if (n.op == Op::And || Comparison(n, nullptr, nullptr, nullptr) || n.op == Op::In || n.op == Op::Or) {
            out.where = AndTerm(n, &out.params, &numbers, &range);
        } else {
            out.where = Term(n, &out.params);
        }
        // The date range of one field: read as index ranges of its forms.
        std::vector<std::pair<QString, db::Params>> dates;
        if (range) DateBranches(column_(range->col).expr, range->lo, range->hi, &dates);
        // Without number terms, the branches are just the date forms, or none when there is no
        // date range.
        if (numbers.empty()) {
            out.branches = std::move(dates);
            return out;
        }
        // Every number term exact (with each date form), then for each term
        // in turn: the terms before it exact, each odd piece of it, the terms
        // after it whole. No row is read twice.
        auto exactOf = [&](size_t upTo, QStringList* parts, db::Params* p) {
            for (size_t i = 0; i < upTo; ++i) {
                *parts << numbers[i].exact;
                p->insert(p->end(), numbers[i].params.begin(), numbers[i].params.end());
            }
        };
        {
            // With terms A and B, where A has odd pieces a1 and a2 and B has b1, the branches are:
            // A and B exact; a1, not A, any of B; a2, not A, any of B; A exact, b1, not B.
            QStringList parts;
            db::Params p;
            exactOf(numbers.size(), &parts, &p);
            const QString all = parts.join(QStringLiteral(" AND "));
            // Without date forms one branch holds all exact terms; with them, there is one such
            // branch per date form.
            if (dates.empty()) out.branches.push_back({all, p});
            for (const auto& [sql, dp] : dates) {
                db::Params bp = p;
                bp.insert(bp.end(), dp.begin(), dp.end());
                out.branches.push_back({all + QStringLiteral(" AND ") + sql, bp});
            }
        }
        for (size_t i = 0; i < numbers.size(); ++i) {
            for (const auto& [piece, pp] : numbers[i].odd) {
                QStringList parts;
                db::Params p;
                exactOf(i, &parts, &p);
                parts << piece;
                p.insert(p.end(), pp.begin(), pp.end());
                // NOT of the term's exact condition keeps an odd branch off the rows the first
                // branch reads; its parameters are added again because the condition appears
                // twice.
                parts << QStringLiteral("NOT (") + numbers[i].exact + QStringLiteral(")");
                p.insert(p.end(), numbers[i].params.begin(), numbers[i].params.end());
                // Later terms go in whole through Any. A row that is odd in both term i and a
                // later term is read here and not again, because the later term's branches need
                // term i exact.
                for (size_t j = i + 1; j < numbers.size(); ++j) parts << numbers[j].Any(&p);
                if (range) {
                    // Odd branches take the date range as one superset filter, not split by form.
                    const QString d = DateFilter(range->col, range->lo, range->hi, &p);
                    if (!d.isEmpty()) parts << d;
                }
                out.branches.push_back({parts.join(QStringLiteral(" AND ")), p});
            }
        }
        return out;
    }

private:
    struct DateRange {
        int col = -1;
        QDate lo, hi;   // hi invalid: no upper bound
    };

    // SQL that keeps every record node is true for, or empty.
    QString Term(const Node& n, db::Params* params)
    {
        switch (n.op) {
        case Op::And: return AndTerm(n, params, nullptr, nullptr);
        // An Or first tries to be a set of equalities on one column; a number column's term then
        // goes in whole through Any.
        case Op::Or: {
            NumberTerm t;
            if (QString in = SameColumnSet(n, params, &t); !in.isEmpty()) return in;
            if (!t.exact.isEmpty()) return t.Any(params);
            // Otherwise both sides must be pushed. If either cannot be, the Or could keep rows the
            // SQL would drop, so the whole Or is left out, and resizing to the mark removes any
            // parameters the first side added.
            const size_t mark = params->size();
            const QString a = Term(*n.kids[0], params);
            const QString b = a.isEmpty() ? QString() : Term(*n.kids[1], params);
            if (a.isEmpty() || b.isEmpty()) { params->resize(mark); return {}; }
            return QStringLiteral("(") + a + QStringLiteral(" OR ") + b + QStringLiteral(")");
        }
        case Op::In: {
            NumberTerm t;
            const QString in = SameColumnSet(n, params, &t);
            // A text column gives the IN SQL, a number column its whole term through Any; the
            // result is empty when nothing can be pushed.
            return in.isEmpty() && !t.exact.isEmpty() ? t.Any(params) : in;
        }
        default: {
            int col;
            Op op;
            FValue v;
            if (!Comparison(n, &col, &op, &v)) return {};
            if (v.kind == FValue::Kind::Date) {
                // Only Eq, Ge and Gt are pushed for dates, since they give a lower bound. A record
                // without a valid date sorts below every date, so it passes Lt, Le and Ne, and an
                // upper bound alone cannot be pushed. Gt starts on the next day.
                if (op != Op::Eq && op != Op::Ge && op != Op::Gt) return {};
                const QDate lo = op == Op::Gt ? v.date.addDays(1) : v.date;
                return DateFilter(col, lo, op == Op::Eq ? v.date : QDate(), params);
            }
            NumberTerm t;
            const QString text = Leaf(col, op, v, params, &t);
            return text.isEmpty() && !t.exact.isEmpty() ? t.Any(params) : text;
        }
        }
    }

    // field op constant (either way round); the constant evaluated.
    bool Comparison(const Node& n, int* col, Op* op, FValue* v)
    {
        // Only the six comparisons qualify; In and Or are handled elsewhere.
        if (n.op != Op::Eq && n.op != Op::Ne && n.op != Op::Lt && n.op != Op::Gt && n.op != Op::Le && n.op != Op::Ge) return false;
        const Node* f = n.kids[0].get();
        const Node* c = n.kids[1].get();
        Op o = n.op;
        // When the field is on the right, the operands swap and the operator is mirrored.
        if (f->op != Op::Field) { std::swap(f, c); o = Flip(n.op); }
        if (f->op != Op::Field || !IsConstant(*c)) return false;
        // With col null the call only tests the shape, as Root does.
        if (!col) return true;
        *col = f->column;
        *op = o;
        *v = Eval(*c, {}, nullptr);
        // The constant was evaluated with an empty record and no context, which IsConstant allows;
        // an invalid date constant is not pushed.
        if (v->kind == FValue::Kind::Date && !v->date.isValid()) return false;
        return true;
    }

    // "f = a Or f = b", "f In [a, b]": one IN list. A text column gives the
    // SQL; a number column fills *number instead (empty SQL).
    QString SameColumnSet(const Node& n, db::Params* params, NumberTerm* number)
    {
        std::vector<const Node*> leaves;
        // Every leaf must be an In on a field with constant items, or a field = constant, all on
        // one column; any other leaf leaves the whole Or unpushed.
        std::function<void(const Node&)> flatten = [&](const Node& x) {
            if (x.op == Op::Or) { flatten(*x.kids[0]); flatten(*x.kids[1]); }
            else leaves.push_back(&x);
        };
        flatten(n);
        int column = -1;
        std::vector<FValue> values;
        for (const Node* leaf : leaves) {
            if (leaf->op == Op::In) {
                if (leaf->kids[0]->op != Op::Field) return {};
                if (column >= 0 && column != leaf->kids[0]->column) return {};
                column = leaf->kids[0]->column;
                for (size_t i = 1; i < leaf->kids.size(); ++i) {
                    if (!IsConstant(*leaf->kids[i])) return {};
                    values.push_back(Eval(*leaf->kids[i], {}, nullptr));
                }
                continue;
            }
            int col;
            Op op;
            FValue v;
            if (!Comparison(*leaf, &col, &op, &v) || op != Op::Eq || (column >= 0 && col != column)) return {};
            column = col;
            values.push_back(v);
        }
        if (column < 0 || values.empty()) return {};
        const Formula::ColumnSql c = column_(column);
        if (c.expr.isEmpty()) return {};
        for (const FValue& v : values)
            if (Holds(Op::Eq, Compare(FValue::Null(), v))) return {};   // the empty value passes: leave it to the formula
        if (TextAffinity(c.declaredType)) {
            // Every value of the column is text (or Null): text against text.
            QStringList marks;
            for (const FValue& v : values) {
                // A number constant against a text column is not pushed, because Compare reads the
                // column's text by db::Val, giving matches that an SQL text comparison would miss.
                if (v.kind != FValue::Kind::Text) return {};
                params->push_back(v.text);
                marks << QStringLiteral("?");
            }
            // A single value uses = rather than an IN list of one.
            if (marks.size() == 1) return QStringLiteral("%1 = ?").arg(c.expr);
            return QStringLiteral("%1 IN (%2)").arg(c.expr, marks.join(QStringLiteral(", ")));
        }
        // On a number column every value must be a clean number. The values are sorted and
        // duplicates dropped, so f = 2 Or f In [2, 1] reads 1 and 2 once each. The term goes to
        // *number, and the empty SQL is the signal for that.
        if (!NumericAffinity(c.declaredType)) return {};
        std::vector<double> xs;
        for (const FValue& v : values) {
            double x;
            if (!CleanNumber(v, &x)) return {};
            xs.push_back(x);
        }
        std::sort(xs.begin(), xs.end());
        xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
        *number = Numbers(c.expr, xs);
        return {};
    }

    // The rows a number column's values equal to one of xs (within the
    // tolerance): whole values exactly (an IN list), other values as a band,
    // and as odd pieces the numbers beside each whole value and the texts.
    static NumberTerm Numbers(const QString& c, const std::vector<double>& xs)
    {
        NumberTerm t;
        QStringList exact, marks;
        db::Params whole;
        for (double x : xs) {
            if (Whole(x)) {
                marks << QStringLiteral("?");
                whole.push_back(static_cast<long long>(x));
                t.odd.push_back({Rare(c + QStringLiteral(" >= ?")) + QStringLiteral(" AND ") + Rare(c + QStringLiteral(" < ?")),
                                 {Below(x), static_cast<long long>(x)}});
                t.odd.push_back({Rare(c + QStringLiteral(" > ?")) + QStringLiteral(" AND ") + Rare(c + QStringLiteral(" <= ?")),
                                 {static_cast<long long>(x), Above(x)}});
            }
        }
        if (marks.size() == 1) exact << QStringLiteral("%1 = ?").arg(c);
        else if (!marks.isEmpty()) exact << QStringLiteral("%1 IN (%2)").arg(c, marks.join(QStringLiteral(", ")));
        t.params = whole;
        // The bands come after the IN list, matching the order of t.params.
        for (double x : xs)
            if (!Whole(x)) {
                exact << QStringLiteral("%1 BETWEEN ? AND ?").arg(c);
                t.params.push_back(Below(x));
                t.params.push_back(Above(x));
            }
        t.exact = exact.size() == 1 ? exact.front() : QStringLiteral("(") + exact.join(QStringLiteral(" OR ")) + QStringLiteral(")");
        // Texts sort after every number.
        t.odd.push_back({Rare(c + QStringLiteral(" >= ''")), {}});
        return t;
    }

    // A conjunction: the date bounds of one field join into one range, so
    // that "date >= a And date <= b" reads only the rows between. With
    // numbers and range given (the root), number terms go to *numbers and
    // the first date range to *range instead of into the SQL.
    QString AndTerm(const Node& n, db::Params* params, std::vector<NumberTerm>* numbers, std::optional<DateRange>* range)
    {
        std::vector<const Node*> leaves;
        std::function<void(const Node&)> flatten = [&](const Node& x) {
            if (x.op == Op::And) { flatten(*x.kids[0]); flatten(*x.kids[1]); }
            else leaves.push_back(&x);
        };
        flatten(n);
        // Per column, the latest lower bound and the earliest upper bound found: d >= a And d >= b
        // keeps the later of a and b.
        struct Range { QDate lo, hi; bool haveLo = false, haveHi = false; };
        std::map<int, Range> ranges;
        QStringList parts;
        for (const Node* leaf : leaves) {
            int col;
            Op op;
            FValue v;
            // Lt moves to the previous day and Gt to the next, so every bound is inclusive; Ne
            // adds nothing.
            if (Comparison(*leaf, &col, &op, &v) && v.kind == FValue::Kind::Date) {
                Range& r = ranges[col];
                auto lower = [&](const QDate& d) { if (!r.haveLo || d > r.lo) r.lo = d; r.haveLo = true; };
                auto upper = [&](const QDate& d) { if (!r.haveHi || d < r.hi) r.hi = d; r.haveHi = true; };
                switch (op) {
                case Op::Eq: lower(v.date); upper(v.date); break;
                case Op::Ge: lower(v.date); break;
                case Op::Gt: lower(v.date.addDays(1)); break;
                case Op::Le: upper(v.date); break;
                case Op::Lt: upper(v.date.addDays(-1)); break;
                default: break;
                }
                continue;
            }
            NumberTerm t;
            QString sql;
            // Other leaves are tried as an Or or In set, then as a plain comparison, then through
            // Term. A leaf that gives no SQL is dropped, which only widens the conjunction, so the
            // SQL still keeps every row the formula keeps.
            if (leaf->op == Op::Or || leaf->op == Op::In) sql = SameColumnSet(*leaf, params, &t);
            else if (Comparison(*leaf, &col, &op, &v)) sql = Leaf(col, op, v, params, &t);
            if (sql.isEmpty() && !t.exact.isEmpty()) {
                // At the root, a number term with odd pieces is kept for branching; otherwise it
                // goes in whole through Any.
                if (numbers && !t.odd.empty()) numbers->push_back(std::move(t));
                else parts << t.Any(params);
                continue;
            }
            if (sql.isEmpty()) sql = Term(*leaf, params);
            if (!sql.isEmpty()) parts << sql;
        }
        // std::map keeps the ranges in column order, so the first range is the one on the lowest
        // column.
        for (const auto& [col, r] : ranges) {
            if (!r.haveLo) continue;   // records without a valid date pass an upper bound alone
            const Formula::ColumnSql c = column_(col);
            // Only text columns get date ranges; dates in other columns are left to the formula.
            if (c.expr.isEmpty() || !TextAffinity(c.declaredType)) continue;
            if (r.haveHi && r.hi < r.lo) {
                parts << QStringLiteral("0 = 1");   // nothing can match
                continue;
            }
            // At the root, the first range is kept for DateBranches instead of being written in.
            if (range && !*range) {
                *range = DateRange{col, r.lo, r.haveHi ? r.hi : QDate()};
                continue;
            }
            const QString t = DateFilter(col, r.lo, r.haveHi ? r.hi : QDate(), params);
            if (!t.isEmpty()) parts << t;
        }
        return parts.join(QStringLiteral(" AND "));
    }

    // The ISO and compact text forms of a date, the two forms the range SQL matches.
    static QString Iso(const QDate& d) { return d.toString(QStringLiteral("yyyy-MM-dd")); }
    static QString Compact(const QDate& d) { return d.toString(QStringLiteral("yyyyMMdd")); }

    // Dates kept as text, each form an index range of its own: yyyy-MM-dd
    // (with anything after), yyyyMMdd, and texts led by anything but a
    // digit (blanks of any kind, a non-breaking space among them, before
    // the date). The branches do not overlap.
    static void DateBranches(const QString& c, const QDate& lo, const QDate& hi, std::vector<std::pair<QString, db::Params>>* out)
    {
        if (hi.isValid()) {
            // Both forms end before the day after hi, so a text with a time after the ISO date of
            // the last day still sorts below the bound. The fifth character, '-' or a digit, keeps
            // the two branches apart.
            out->push_back({QStringLiteral("%1 >= ? AND %1 < ? AND substr(%1, 5, 1) = '-'").arg(c), {Iso(lo), Iso(hi.addDays(1))}});
            out->push_back({QStringLiteral("%1 >= ? AND %1 < ? AND substr(%1, 5, 1) <> '-'").arg(c), {Compact(lo), Compact(hi.addDays(1))}});
        } else {
            // Every digit-led text from the least date on; what is led by
            // anything above the digits comes with the last branch.
            out->push_back({QStringLiteral("%1 >= ? AND %1 < ':'").arg(c), {Iso(lo)}});
        }
        // Texts led by something other than a digit are read in two ranges of their own: below
        // '0', which takes empty and blank-led texts, and from ':', the character just after '9'.
        out->push_back({Rare(c + QStringLiteral(" < '0'")), {}});
        out->push_back({Rare(c + QStringLiteral(" >= ':'")), {}});
    }

    // The same as one filter (a superset of the forms).
    QString DateFilter(int col, const QDate& lo, const QDate& hi, db::Params* params)
    {
        // Gives no filter for a column without SQL or without text affinity.
        const Formula::ColumnSql c = column_(col);
        if (c.expr.isEmpty() || !TextAffinity(c.declaredType)) return {};
        params->push_back(Iso(lo));
        // With no upper bound, the filter runs from the ISO form of lo, plus blank-led texts.
        if (!hi.isValid()) return QStringLiteral("(%1 >= ? OR %1 < '0')").arg(c.expr);
        // With an upper bound, the compact form of the day after closes the range. It sorts above
        // every ISO text of its year, since '-' is below any digit, so both forms inside the range
        // pass; texts led by anything but a digit are added.
        params->push_back(Compact(hi.addDays(1)));
        return QStringLiteral("((%1 >= ? AND %1 < ?) OR %1 < '0' OR %1 >= ':')").arg(c.expr);
    }

    // A field against a constant. A text column gives the SQL; a number
    // column fills *number instead (empty SQL). Empty both: not pushed.
    QString Leaf(int col, Op op, const FValue& v, db::Params* params, NumberTerm* number)
    {
        const Formula::ColumnSql c = column_(col);
        // A column without an SQL expression is never pushed.
        if (c.expr.isEmpty()) return {};
        // Where the empty value (Null, "", a text that is no number) passes,
        // the formula decides alone.
        if (Holds(op, Compare(FValue::Null(), v))) return {};
        if (TextAffinity(c.declaredType)) {
            // Every value of the column is text (or Null): text against text.
            if (v.kind != FValue::Kind::Text || op != Op::Eq) return {};
            params->push_back(v.text);
            return QStringLiteral("%1 = ?").arg(c.expr);
        }
        double x;
        // A number column needs numeric affinity and a clean number.
        if (!NumericAffinity(c.declaredType) || !CleanNumber(v, &x)) return {};
        if (v.kind == FValue::Kind::Text && op != Op::Eq) return {};   // texts in the column compare as texts
        const QString texts = Rare(c.expr + QStringLiteral(" >= ''"));
        switch (op) {
        case Op::Eq: *number = Numbers(c.expr, {x}); return {};
        // Texts sort after every number: "greater" keeps them already.
        case Op::Gt: *number = {QStringLiteral("%1 > ?").arg(c.expr), {x}, {}}; return {};
        // Ge starts one band under x, because the evaluator finds values within 1e-9 under x
        // equal.
        case Op::Ge: *number = {QStringLiteral("%1 >= ?").arg(c.expr), {Below(x)}, {}}; return {};
        // c < x already keeps every number the evaluator finds less; texts, read by Val, may be
        // less too, so they come as an odd piece.
        case Op::Lt: *number = {QStringLiteral("%1 < ?").arg(c.expr), {x}, {{texts, {}}}}; return {};
        // Le reaches up to Above(x) for values equal within the tolerance, with texts as an odd
        // piece.
        case Op::Le: *number = {QStringLiteral("%1 <= ?").arg(c.expr), {Above(x)}, {{texts, {}}}}; return {};
        default: return {};
        }
    }

    const std::function<Formula::ColumnSql(int)>& column_;
};

} // namespace

// Tries ISO on the first ten characters, so a time after the date is ignored, then exactly eight
// characters as yyyyMMdd. After that it tries day-first forms with slashes or dashes and a numeric
// or English abbreviated month, read in the C locale, so with two numbers before the year the
// first is the day. Anything else gives an invalid date.
QDate DateFromText(const QString& text)
{
    const QString t = text.trimmed();
    QDate d = QDate::fromString(t.left(10), Qt::ISODate);
    if (d.isValid()) return d;
    if (t.size() == 8) {
        d = QDate::fromString(t, QStringLiteral("yyyyMMdd"));
        if (d.isValid()) return d;
    }
    for (const char* f : {"dd/MM/yyyy", "d/M/yyyy", "dd-MM-yyyy", "dd-MMM-yyyy", "d-MMM-yyyy"}) {
        d = QLocale::c().toDate(t, QLatin1String(f));
        if (d.isValid()) return d;
    }
    return {};
}

// Whole values under 1e15 in size show without decimals, so 42 shows as 42; others are rounded to
// two decimals by db::RoundTo, so 2.5 shows as 2.50.
QString NumberText(double d)
{
    if (d == std::floor(d) && std::fabs(d) < 1e15) return QString::number(static_cast<long long>(d));
    return QString::number(db::RoundTo(d, 2), 'f', 2);
}

// Defined here, where Node is complete, because unique_ptr<Node> needs the full type to destroy it
// or move-assign it.
Formula::Formula() = default;
Formula::~Formula() = default;
Formula::Formula(Formula&&) noexcept = default;
Formula& Formula::operator=(Formula&&) noexcept = default;

// Blank text gives a formula without a tree, which Evaluate treats as true and PushDown as nothing
// to push, so an empty selection keeps every record. A syntax error throws.
Formula Formula::Parse(const QString& text)
{
    Formula f;
    if (text.trimmed().isEmpty()) return f;
    Parser p(text);
    f.root_ = p.parseAll();
    return f;
}

// Each field as Table.Field in written order, with duplicates kept; empty when there is no tree.
QStringList Formula::Fields() const
{
    QStringList out;
    if (root_)
        Walk(*root_, [&](Node& n) { if (n.op == Op::Field) out << n.table + QLatin1Char('.') + n.field; });
    return out;
}

QStringList Formula::NamedFormulas() const
{
    QStringList out;
    if (root_)
        Walk(*root_, [&](Node& n) { if (n.op == Op::Named) out << n.name; });
    return out;
}

// resolve gives a column, or a negative number for an unknown field; named fills in the formula's
// text or returns false. Named formulas become Text values, so they compare with numbers through
// db::Val. Each total takes the next slot of *totals and points at its argument node inside this
// tree, so the formula must outlive those Aggregates; a null totals rejects totals. Binding twice
// appends the totals again.
void Formula::Bind(const std::function<int(const QString&, const QString&)>& resolve,
                   const std::function<bool(const QString&, QString*)>& named, std::vector<Aggregate>* totals)
{
    if (!root_) return;
    Walk(*root_, [&](Node& n) {
        if (n.op == Op::Field) {
            n.column = resolve(n.table, n.field);
            if (n.column < 0)
                throw ReportError(kErrFormula, QStringLiteral("unknown field {%1.%2}").arg(n.table, n.field));
        } else if (n.op == Op::Named) {
            QString v;
            if (!named(n.name, &v))
                throw ReportError(kErrFormula, QStringLiteral("unknown formula {@%1}").arg(n.name));
            n.value = FValue::Text(v);
        } else if (n.op == Op::Agg) {
            if (!totals) throw ReportError(kErrFormula, QStringLiteral("a total (%1) is not allowed here").arg(n.name));
            // A total inside a total is rejected by walking the total's arguments before its slot
            // is taken.
            for (const auto& k : n.kids)
                Walk(*k, [&](Node& inner) {
                    if (inner.op == Op::Agg) throw ReportError(kErrFormula, QStringLiteral("a total inside a total is not allowed"));
                });
            n.column = static_cast<int>(totals->size());
            totals->push_back({n.agg, n.kids.empty() ? nullptr : n.kids[0].get()});
        }
    });
}

FValue Formula::Evaluate(const std::vector<db::Value>& record, const EvalContext* context) const
{
    // A formula without a tree keeps every record.
    if (!root_) return FValue::Bool(true);
    return Eval(*root_, record, context);
}

FValue Formula::EvaluateArg(const Aggregate& a, const std::vector<db::Value>& record)
{
    // Count without an argument counts 1 for each record. An argument is evaluated without a
    // context, and Bind allows no total inside a total.
    if (!a.arg) return FValue::Number(1);
    return Eval(*a.arg, record, nullptr);
}

Formula::Pushed Formula::PushDown(const std::function<ColumnSql(int)>& column) const
{
    // Nothing to push: the Pushed is empty.
    if (!root_) return {};
    PushDownBuilder b(column);
    return b.Root(*root_);
}

} // namespace report
