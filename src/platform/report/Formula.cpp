#include "platform/report/Formula.h"

#include <cmath>

namespace report {

QString Quote(const QString& value)
{
    QString v = value;
    v.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + v + QLatin1Char('\'');
}

FValue FValue::FromDb(const db::Value& v)
{
    switch (v.kind()) {
    case db::Value::Kind::Null: return Null();
    case db::Value::Kind::Integer:
    case db::Value::Kind::Real: return Number(v.toDouble());
    default: return Text(v.toString());
    }
}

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
    switch (kind) {
    case Kind::Number: return QString::number(num, 'g', 15);
    case Kind::Text: return text;
    case Kind::Date: return date.toString(Qt::ISODate);
    case Kind::Bool: return b ? QStringLiteral("True") : QStringLiteral("False");
    default: return {};
    }
}

// ------------------------------------------------------------------ syntax tree

enum class Op { Literal, Field, Named, And, Or, Not, Eq, Ne, Lt, Gt, Le, Ge, In, Neg, Func };

struct Node {
    Op op = Op::Literal;
    FValue value;                 // literal; named formula value once bound
    QString table, field, name;   // field or named formula; function name
    int column = -1;              // bound column of a field
    std::vector<std::unique_ptr<Node>> kids;
};

namespace {

enum class Tok { End, Number, Text, Field, Named, Ident, LParen, RParen, LBracket, RBracket, Comma, Op };

struct Token {
    Tok kind = Tok::End;
    QString text;     // identifier (as written), operator, text literal, field "T.F"
    double num = 0;
    int pos = 0;
};

class Parser {
public:
    explicit Parser(const QString& src) : s_(src) { next(); }

    std::unique_ptr<Node> parseAll()
    {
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
        return t_.kind == Tok::Ident && t_.text.compare(QLatin1String(kw), Qt::CaseInsensitive) == 0;
    }

    void next()
    {
        const int n = s_.size();
        while (i_ < n && s_.at(i_).isSpace()) ++i_;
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
        if (c.isLetter() || c == QLatin1Char('_')) {
            int j = i_;
            while (j < n && (s_.at(j).isLetterOrNumber() || s_.at(j) == QLatin1Char('_'))) ++j;
            t_.kind = Tok::Ident;
            t_.text = s_.mid(i_, j - i_);
            i_ = j;
            return;
        }
        ++i_;
        switch (c.unicode()) {
        case '(': t_.kind = Tok::LParen; t_.text = QStringLiteral("("); return;
        case ')': t_.kind = Tok::RParen; t_.text = QStringLiteral(")"); return;
        case '[': t_.kind = Tok::LBracket; t_.text = QStringLiteral("["); return;
        case ']': t_.kind = Tok::RBracket; t_.text = QStringLiteral("]"); return;
        case ',': t_.kind = Tok::Comma; t_.text = QStringLiteral(","); return;
        case '=': t_.kind = Tok::Op; t_.text = QStringLiteral("="); return;
        case '-': t_.kind = Tok::Op; t_.text = QStringLiteral("-"); return;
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
            t_.text = QString(c);
            fail(QStringLiteral("unexpected character \"%1\"").arg(c));
        }
    }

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
        if (isKeyword("not")) {
            next();
            auto n = make(Op::Not);
            n->kids.push_back(parseNot());
            return n;
        }
        return parseCompare();
    }

    std::unique_ptr<Node> parseCompare()
    {
        auto left = parseUnary();
        if (t_.kind == Tok::Op && t_.text != QLatin1String("-")) {
            static const struct { const char* text; Op op; } ops[] = {
                {"=", Op::Eq}, {"<>", Op::Ne}, {"<", Op::Lt}, {">", Op::Gt}, {"<=", Op::Le}, {">=", Op::Ge}};
            Op op = Op::Eq;
            for (const auto& o : ops)
                if (t_.text == QLatin1String(o.text)) op = o.op;
            next();
            auto n = make(op);
            n->kids.push_back(std::move(left));
            n->kids.push_back(parseUnary());
            return n;
        }
        if (isKeyword("in")) {
            next();
            expect(Tok::LBracket, "[");
            auto n = make(Op::In);
            n->kids.push_back(std::move(left));
            if (t_.kind != Tok::RBracket) {
                for (;;) {
                    n->kids.push_back(parseUnary());
                    if (t_.kind == Tok::Comma) { next(); continue; }
                    break;
                }
            }
            expect(Tok::RBracket, "]");
            return n;
        }
        return left;
    }

    std::unique_ptr<Node> parseUnary()
    {
        if (t_.kind == Tok::Op && t_.text == QLatin1String("-")) {
            next();
            auto n = make(Op::Neg);
            n->kids.push_back(parseUnary());
            return n;
        }
        return parsePrimary();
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
            if (isKeyword("true") || isKeyword("false")) {
                auto n = make(Op::Literal);
                n->value = FValue::Bool(isKeyword("true"));
                next();
                return n;
            }
            static const struct { const char* name; int minArgs; int maxArgs; } funcs[] = {
                {"date", 3, 3}, {"datetime", 3, 6}, {"left", 2, 2}, {"right", 2, 2}, {"trim", 1, 1}, {"ucase", 1, 1}};
            const QString name = t_.text.toLower();
            int minA = -1, maxA = -1;
            for (const auto& f : funcs)
                if (name == QLatin1String(f.name)) { minA = f.minArgs; maxA = f.maxArgs; }
            if (minA < 0) fail(QStringLiteral("unknown word \"%1\"").arg(t_.text));
            next();
            expect(Tok::LParen, "(");
            auto n = make(Op::Func);
            n->name = name;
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
        case Tok::End: fail(QStringLiteral("unexpected end of formula"));
        default: fail(QStringLiteral("unexpected \"%1\"").arg(t_.text));
        }
    }

    QString s_;
    int i_ = 0;
    Token t_;
};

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
    if (a.kind == K::Null && b.kind == K::Null) return 0;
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
    if (a.kind == K::Bool || b.kind == K::Bool) return int(a.truth()) - int(b.truth());
    if (a.kind == K::Date || b.kind == K::Date) {
        const QDate x = DateOf(a), y = DateOf(b);
        if (!x.isValid() || !y.isValid()) return x.isValid() ? 1 : (y.isValid() ? -1 : 0);
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    if (a.kind == K::Number || b.kind == K::Number) {
        const double x = a.kind == K::Number ? a.num : db::Val(a.text);
        const double y = b.kind == K::Number ? b.num : db::Val(b.text);
        const double diff = x - y;
        if (std::fabs(diff) < 1e-9) return 0;
        return diff < 0 ? -1 : 1;
    }
    return a.text.compare(b.text);
}

FValue Eval(const Node& n, const std::vector<db::Value>& rec)
{
    switch (n.op) {
    case Op::Literal:
    case Op::Named: return n.value;
    case Op::Field: return FValue::FromDb(rec[static_cast<size_t>(n.column)]);
    case Op::And: return FValue::Bool(Eval(*n.kids[0], rec).truth() && Eval(*n.kids[1], rec).truth());
    case Op::Or: return FValue::Bool(Eval(*n.kids[0], rec).truth() || Eval(*n.kids[1], rec).truth());
    case Op::Not: return FValue::Bool(!Eval(*n.kids[0], rec).truth());
    case Op::Neg: {
        FValue v = Eval(*n.kids[0], rec);
        return FValue::Number(-(v.kind == FValue::Kind::Number ? v.num : db::Val(v.toText())));
    }
    case Op::Eq: return FValue::Bool(Compare(Eval(*n.kids[0], rec), Eval(*n.kids[1], rec)) == 0);
    case Op::Ne: return FValue::Bool(Compare(Eval(*n.kids[0], rec), Eval(*n.kids[1], rec)) != 0);
    case Op::Lt: return FValue::Bool(Compare(Eval(*n.kids[0], rec), Eval(*n.kids[1], rec)) < 0);
    case Op::Gt: return FValue::Bool(Compare(Eval(*n.kids[0], rec), Eval(*n.kids[1], rec)) > 0);
    case Op::Le: return FValue::Bool(Compare(Eval(*n.kids[0], rec), Eval(*n.kids[1], rec)) <= 0);
    case Op::Ge: return FValue::Bool(Compare(Eval(*n.kids[0], rec), Eval(*n.kids[1], rec)) >= 0);
    case Op::In: {
        const FValue v = Eval(*n.kids[0], rec);
        for (size_t i = 1; i < n.kids.size(); ++i)
            if (Compare(v, Eval(*n.kids[i], rec)) == 0) return FValue::Bool(true);
        return FValue::Bool(false);
    }
    case Op::Func: {
        std::vector<FValue> a;
        for (const auto& k : n.kids) a.push_back(Eval(*k, rec));
        auto num = [&](size_t i) { return a[i].kind == FValue::Kind::Number ? a[i].num : db::Val(a[i].toText()); };
        if (n.name == QLatin1String("date") || n.name == QLatin1String("datetime"))
            return FValue::Date(QDate(static_cast<int>(num(0)), static_cast<int>(num(1)), static_cast<int>(num(2))));
        const QString text = a[0].kind == FValue::Kind::Null ? QString() : a[0].toText();
        if (n.name == QLatin1String("trim")) return FValue::Text(text.trimmed());
        if (n.name == QLatin1String("ucase")) return FValue::Text(text.toUpper());
        const int count = std::max(0, static_cast<int>(num(1)));
        if (n.name == QLatin1String("left")) return FValue::Text(text.left(count));
        return FValue::Text(text.right(count));
    }
    }
    return {};
}

void Walk(Node& n, const std::function<void(Node&)>& f)
{
    f(n);
    for (auto& k : n.kids) Walk(*k, f);
}

} // namespace

Formula::Formula() = default;
Formula::~Formula() = default;
Formula::Formula(Formula&&) noexcept = default;
Formula& Formula::operator=(Formula&&) noexcept = default;

Formula Formula::Parse(const QString& text)
{
    Formula f;
    if (text.trimmed().isEmpty()) return f;
    Parser p(text);
    f.root_ = p.parseAll();
    return f;
}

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

void Formula::Bind(const std::function<int(const QString&, const QString&)>& resolve,
                   const std::function<bool(const QString&, QString*)>& named)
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
        }
    });
}

FValue Formula::Evaluate(const std::vector<db::Value>& record) const
{
    if (!root_) return FValue::Bool(true);
    return Eval(*root_, record);
}

} // namespace report
