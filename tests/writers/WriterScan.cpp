/*
 * Finds every place in C++ source text that writes a company file, and checks those places against
 * the writers' table. lex blanks comments and literal contents while keeping offsets and line
 * breaks, so later regexes search only real code. sqlStream joins the literals into one SQL text,
 * marking run-time pieces and statement breaks. scan matches write statements in that stream, and
 * helper calls and database-file removals in the blanked code, tagging each write with a table and
 * a source line. WritingSources runs scan over every .cpp and .h file under a root, and Faults
 * compares the result with the files that rows name and the exemptions.
 */
#include "writers/WriterScan.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <map>

namespace writerscan {

namespace {

// A string literal of the source: where it stands and what it holds.
struct Literal {
    qsizetype begin = 0;   // its opening quote (or the R of a raw string)
    qsizetype end = 0;     // one past its closing quote
    QString text;          // its contents, simple escapes undone
};

// Only \n and \t are turned into control characters; any other escaped character stands as itself,
// and a lone trailing backslash is kept. So O\'Brien gives O'Brien, and \x41 gives x41.
QString unescape(const QString& s)
{
    QString out;
    out.reserve(s.size());
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (s[i] != QLatin1Char('\\') || i + 1 == s.size()) {
            out += s[i];
            continue;
        }
        const QChar c = s[++i];
        if (c == QLatin1Char('n')) out += QLatin1Char('\n');
        else if (c == QLatin1Char('t')) out += QLatin1Char('\t');
        else out += c;
    }
    return out;
}

// The source with its comments blanked and its literals' contents blanked
// (code: same length, line breaks kept), and the literals.
struct Lexed {
    // Has the same length as the source, so an offset into code is the same offset into the
    // source.
    QString code;
    // In source order, each with its begin and end in the source.
    std::vector<Literal> literals;
};

Lexed lex(const QString& source)
{
    // Plain char16_t: the scan reads the whole tree in every test run.
    Lexed out;
    // Copied first and then blanked in place through code, while src keeps reading the untouched
    // text.
    out.code = source;
    const char16_t* src = reinterpret_cast<const char16_t*>(source.utf16());
    char16_t* code = reinterpret_cast<char16_t*>(out.code.data());
    const qsizetype n = source.size();
    auto ident = [](char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_'; };
    // Keeps line breaks, so code has as many lines as the source; the range is clamped to [0, n).
    auto blank = [&](qsizetype from, qsizetype to) {
        for (qsizetype k = std::max<qsizetype>(from, 0); k < to && k < n; ++k)
            if (code[k] != u'\n') code[k] = u' ';
    };
    auto find = [&](char16_t c, qsizetype from) {
        for (qsizetype k = from; k < n; ++k)
            if (src[k] == c) return k;
        return qsizetype(-1);
    };
    qsizetype i = 0;
    while (i < n) {
        const char16_t c = src[i];
        const char16_t next = i + 1 < n ? src[i + 1] : u'\0';
        // A line comment is blanked up to its line break, which stays.
        if (c == u'/' && next == u'/') {
            qsizetype j = find(u'\n', i);
            if (j < 0) j = n;
            blank(i, j);
            i = j;
        } else if (c == u'/' && next == u'*') {
            // An unclosed block comment runs to the end of the text.
            qsizetype j = source.indexOf(QStringLiteral("*/"), i + 2);
            j = j < 0 ? n : j + 2;
            blank(i, j);
            i = j;
        } else if (c == u'"') {
            // A raw string is a quote right after an R that either starts a token or follows a u,
            // 8, U or L prefix (u8R, LR).
            const bool raw = i > 0 && src[i - 1] == u'R' &&
                             (i < 2 || !ident(src[i - 2]) || src[i - 2] == u'u' || src[i - 2] == u'8' || src[i - 2] == u'U' ||
                              src[i - 2] == u'L');
            Literal lit;
            lit.begin = raw ? i - 1 : i;
            if (raw) {
                const qsizetype open = find(u'(', i);
                // For R"sql(...)sql" the delimiter is sql and the close is )sql".
                const QString delim = source.mid(i + 1, open - i - 1);
                const QString close = QLatin1Char(')') + delim + QLatin1Char('"');
                qsizetype j = open < 0 ? -1 : source.indexOf(close, open + 1);
                if (open < 0 || j < 0) j = n;
                lit.text = open < 0 ? QString() : source.mid(open + 1, j - open - 1);
                lit.end = std::min(n, j + close.size());
                // Only the contents between the parentheses are blanked; the R, the quotes and the
                // delimiter stay in code.
                blank(open + 1, j);
            } else {
                qsizetype j = i + 1;
                while (j < n && src[j] != u'"' && src[j] != u'\n') j += src[j] == u'\\' ? 2 : 1;
                lit.text = unescape(source.mid(i + 1, j - i - 1));
                lit.end = std::min(n, j + 1);
                blank(i + 1, j);
            }
            out.literals.push_back(lit);
            // Resuming after the literal keeps its contents from being read as code.
            i = lit.end;
        } else if (c == u'\'' && !(i > 0 && ident(src[i - 1]))) {
            // A character literal ('"' must not open a string); a digit
            // separator (1'000) follows a digit and is passed over above.
            qsizetype j = i + 1;
            while (j < n && j < i + 12 && src[j] != u'\'' && src[j] != u'\n') j += src[j] == u'\\' ? 2 : 1;
            if (j < n && src[j] == u'\'') {
                blank(i + 1, j);
                i = j + 1;
            } else {
                ++i;
            }
        } else {
            ++i;
        }
    }
    return out;
}

int lineAt(const QString& src, qsizetype pos) { return static_cast<int>(QStringView(src).left(pos).count(QLatin1Char('\n'))) + 1; }

// The literals read as the SQL they make: pieces the compiler joins, or
// that + joins around wrappers (QStringLiteral(...)), run on; a piece made
// at run time between two literals (" + table + ") stands as kPart; code
// between two literals that does not join them ends a statement (kBreak).
const QChar kPart(0x01);
// kPart is code point 1 and kBreak is code point 2. The table pattern kTable accepts \x01 as a
// run-time name, and a statement may start after \x02 or ';'.
const QChar kBreak(0x02);

struct Stream {
    QString text;
    std::vector<std::pair<qsizetype, qsizetype>> starts;   // (offset in text, offset in the source) of each piece
    // Gives where in the source the piece holding off begins, not the exact offset. With starts
    // {(1,40),(12,90)}, off 15 gives 90.
    qsizetype sourceAt(qsizetype off) const
    {
        qsizetype at = 0;
        for (const auto& [t, s] : starts)
            if (t <= off) at = s;
        return at;
    }
};

Stream sqlStream(const Lexed& lx)
{
    // Matches the gaps that still join two literals, such as the blanks between "INSERT INTO "
    // "ActMst", or ") + QStringLiteral(".
    static const QRegularExpression wrapper(QStringLiteral(
        "^\\s*\\)?\\s*(\\+\\s*)?(QStringLiteral|QLatin1String(View)?|QString(::fromLatin1|::fromUtf8)?|u8?|L)?\\s*\\(?\\s*$"));
    // Matches a run-time piece joined on both sides, as in ") + table + QStringLiteral(", which
    // leaves a kPart in the text.
    static const QRegularExpression joinedPart(QStringLiteral("^\\s*\\)?\\s*\\+[^;{}]*\\+\\s*(QStringLiteral|QLatin1String(View)?|QString(::fromLatin1|::fromUtf8)?)?\\s*\\(?\\s*$"));
    Stream s;
    for (size_t k = 0; k < lx.literals.size(); ++k) {
        const Literal& lit = lx.literals[k];
        if (k > 0) {
            // The gap is read in blanked code, so comments inside it are spaces.
            const qsizetype from = lx.literals[k - 1].end, size = lit.begin - from;
            const QStringView gap = QStringView(lx.code).mid(from, size);
            // Literals far apart (more than 160 characters), or split by a ';', never join.
            if (size > 160 || gap.contains(QLatin1Char(';'))) {
                s.text += kBreak;
            } else if (gap.trimmed().isEmpty() || wrapper.match(gap).hasMatch()) {
            } else if (joinedPart.match(gap).hasMatch()) {
                s.text += kPart;
            } else {
                s.text += kBreak;
            }
        } else {
            // The first literal opens with a break, so a statement at its start is anchored.
            s.text += kBreak;
        }
        // The piece starts just after its separator, and sourceAt depends on that.
        s.starts.push_back({s.text.size(), lit.begin});
        s.text += lit.text;
    }
    return s;
}

// Statements that write, each at the start of a statement (a literal that
// begins one, or after ';'). The table is the group "t".
const char* const kTable = "(?:[A-Za-z_]\\w*\\.)?[\"\\[`]?(?<t>%\\d+|\\x01|[A-Za-z_]\\w*)[\"\\]`]?";
struct SqlForm {
    const char* how;
    QString pattern;        // after the statement's start; "t": its table
    QString table = {};     // the table when the pattern has none
};

const std::vector<SqlForm>& sqlForms()
{
    const QString t = QString::fromLatin1(kTable);
    static const std::vector<SqlForm> forms{
        {"INSERT", QStringLiteral("insert\\s+(?:or\\s+\\w+\\s+)?into\\s+") + t +
                       QStringLiteral("(?=\\s*(?:\\(|select\\b|values\\b|default\\b|with\\b|$|[\\x01\\x02;]))")},
        {"REPLACE INTO", QStringLiteral("replace\\s+into\\s+") + t},
        {"UPDATE", QStringLiteral("update\\s+(?:or\\s+\\w+\\s+)?") + t + QStringLiteral("\\s+set\\b")},
        {"DELETE", QStringLiteral("delete\\s+from\\s+") + t + QStringLiteral("(?=\\s*(?:$|[\\x01\\x02;]|where\\b|as\\b))")},
        {"CREATE TABLE", QStringLiteral("create\\s+(?:temp(?:orary)?\\s+)?(?:table|view)\\s+(?:if\\s+not\\s+exists\\s+)?") + t},
        {"CREATE INDEX", QStringLiteral("create\\s+(?:unique\\s+)?index\\s+(?:if\\s+not\\s+exists\\s+)?\\S+\\s+on\\s+") + t},
        {"CREATE TRIGGER", QStringLiteral("create\\s+(?:temp(?:orary)?\\s+)?trigger\\b"), kRunTimeTable},
        {"DROP", QStringLiteral("drop\\s+(?:table|view|index|trigger)\\s+(?:if\\s+exists\\s+)?") + t},
        {"ALTER TABLE", QStringLiteral("alter\\s+table\\s+") + t},
        {"ATTACH", QStringLiteral("attach\\s+(?:database\\s+)?(?:\\?|'|:|%\\d|\\x01)"), kWholeFile},
        {"VACUUM", QStringLiteral("vacuum\\s*(?:$|[;\\x02]|into\\b)"), kWholeFile},
        {"PRAGMA", QStringLiteral("pragma\\s+(?:\\w+\\.)?(?:(?:user_version|application_id|schema_version|journal_mode)\\s*=|"
                                  "(?:wal_checkpoint|incremental_vacuum|optimize)\\b)"),
         kWholeFile},
        // A transaction opened in SQL: upper case only, so that a caption
        // "Begin" is no statement.
        {"BEGIN", QStringLiteral("(?-i:BEGIN)(?:\\s+(?-i:DEFERRED|IMMEDIATE|EXCLUSIVE))?(?:\\s+(?-i:TRANSACTION))?\\s*(?:$|[;\\x02])|"
                                 "(?-i:SAVEPOINT)\\s+\\w+"),
         QString()},
    };
    return forms;
}

// A helper that writes for its caller. call matches in the code (literals
// blanked) and ends at the call's '(' or '{'; the table is the argument
// tableArg when that is one literal (else a run-time name), or table. A
// helper's own files (home) are seen through their own SQL.
struct Helper {
    const char* how;
    const char* call;
    // Zero-based argument index, or -1 when the table comes from table.
    int tableArg;
    QString table;
    // Paths relative to the root, compared exactly with the file being scanned; calls inside these
    // files are not counted.
    std::vector<const char*> home;
};

const std::vector<Helper>& helpers()
{
    // Where tableArg is 0 or more, the call pattern must end on the call's '(' or '{', because
    // scan takes the last matched character as the bracket to read arguments from.
    static const std::vector<Helper> list{
        // A write transaction opened.
        {"db::Transaction", "\\bdb::Transaction\\b|\\bTransaction\\s+\\w+\\s*[({]", -1, QString(), {}},
        {"BeginTrans", "\\bBeginTrans\\s*\\(", -1, QString(), {}},
        // The trade tables' row writers.
        {"trade::AddRow", "\\bAddRow\\s*\\(", 1, QString(), {"sales/TradeTables.h", "sales/TradeTables.cpp"}},
        {"trade::WriteHeldRow", "\\bWriteHeldRow\\s*\\(", -1, kRunTimeTable, {"sales/TradeTables.h", "sales/TradeTables.cpp"}},
        // New keys: the table's high-water mark advances.
        {"db::NextKey", "\\bNextKey(?:AtLeast)?\\s*\\(", -1, QStringLiteral("KeyMark"),
         {"platform/db/Connection.h", "platform/db/Connection.cpp", "platform/db/Keys.h"}},
        {"GetNextId", "\\bGetNextId\\s*\\(", -1, QStringLiteral("KeyMark"), {"common/LibFun01.h", "common/LibFun01.cpp"}},
        {"merge::Keys", "\\bmerge::Keys\\b|\\bKeys\\s+\\w+\\s*[({]", -1, QStringLiteral("KeyMark"),
         {"maintenance/merge/MergeRows.h", "maintenance/merge/MergeRows.cpp"}},
        // Merge's row writers: the table named at each insert.
        {"merge::RowWriter", "\\bRowWriter\\s+\\w+\\s*[({]|<\\s*(?:merge::)?RowWriter\\s*>\\s*\\(", -1, kRunTimeTable,
         {"maintenance/merge/MergeRows.h", "maintenance/merge/MergeRows.cpp"}},
        {"merge::FixedInsert", "\\bFixedInsert\\s+\\w+\\s*[({]|<\\s*(?:merge::)?FixedInsert\\s*>\\s*\\(", 2, QString(),
         {"maintenance/merge/MergeRows.h", "maintenance/merge/MergeRows.cpp"}},
        // A report's run of work rows: its table's rows deleted when released.
        {"books::ReportRun", "<\\s*books::ReportRun\\s*>\\s*\\(|\\bbooks::ReportRun\\s+\\w+\\s*[({]", 1, QString(),
         {"books/ReportRun.h", "books/ReportRun.cpp"}},
        {"books::OpenWorkRun", "\\bOpenWorkRun\\s*\\(", 0, QString(), {"books/ui_BooksKit.h", "books/ui_BooksKit.cpp"}},
        // Whole database files.
        {"db whole-file helper",
         "\\b(?:BackupDatabase|CopyDatabaseChecked|SwapInFiles|MoveDatabaseFile|RemoveDatabaseFile|RecoverFileSwap)\\s*\\(", -1,
         kWholeFile, {"platform/db/DataFiles.h", "platform/db/DataFiles.cpp"}},
        {"sqlite3_backup", "\\bsqlite3_backup_init\\s*\\(", -1, kWholeFile, {}},
        {"file copy", "\\bCopyOwnFile\\s*\\(|\\bQFile::(?:copy|rename)\\s*\\(|\\bfilesystem::(?:rename|copy|copy_file)\\s*\\(", -1,
         kWholeFile, {"platform/files/SafeFiles.h", "platform/files/SafeFiles.cpp"}},
    };
    return list;
}

// The top-level arguments of the call whose '(' or '{' is at open: their
// spans in the source.
std::vector<std::pair<qsizetype, qsizetype>> arguments(const QString& code, qsizetype open)
{
    std::vector<std::pair<qsizetype, qsizetype>> args;
    // All three bracket kinds count alike, and the code is blanked, so commas and brackets in
    // strings or comments do not count. f(a, g(b, c), "x,y") gives three spans: a, g(b, c) and the
    // blanked literal.
    int depth = 0;
    qsizetype from = open + 1;
    for (qsizetype i = open; i < code.size(); ++i) {
        const QChar c = code[i];
        if (c == QLatin1Char('(') || c == QLatin1Char('{') || c == QLatin1Char('[')) {
            ++depth;
        } else if (c == QLatin1Char(')') || c == QLatin1Char('}') || c == QLatin1Char(']')) {
            // If no closing bracket comes, only the spans ended by commas are returned; f() gives
            // one empty span.
            if (--depth == 0) {
                args.push_back({from, i});
                break;
            }
        } else if (c == QLatin1Char(',') && depth == 1) {
            args.push_back({from, i});
            from = i + 1;
        }
    }
    return args;
}

// The argument as a table name: one literal, alone or in its wrapper.
QString literalTable(const Lexed& lx, std::pair<qsizetype, qsizetype> span)
{
    // The literal's contents are blanked, so a lone literal reads as quotes around spaces,
    // optionally inside a wrapper.
    static const QRegularExpression alone(QStringLiteral(
        "^\\s*(QStringLiteral|QLatin1String(View)?|QString(::fromLatin1|::fromUtf8)?)?\\s*\\(?\\s*u?\"\\s*\"\\s*\\)?\\s*$"));
    static const QRegularExpression name(QStringLiteral("^[A-Za-z_]\\w*$"));
    // An expression such as prefix + "X" is not one literal, so the table is a run-time name.
    if (!lx.code.mid(span.first, span.second - span.first).contains(alone)) return kRunTimeTable;
    for (const Literal& lit : lx.literals)
        if (lit.begin >= span.first && lit.end <= span.second) return lit.text.contains(name) ? lit.text : kRunTimeTable;
    return kRunTimeTable;
}

std::vector<Write> scan(const QString& source, const QString& file)
{
    const Lexed lx = lex(source);
    std::vector<Write> out;

    const Stream st = sqlStream(lx);
    // Built once, in the order of sqlForms. A statement starts at the start of the stream, after a
    // break or after a ';', with any blanks before it. Case is ignored except where a pattern
    // turns it back on.
    static const std::vector<QRegularExpression> sqlRes = [] {
        std::vector<QRegularExpression> res;
        for (const SqlForm& f : sqlForms())
            res.emplace_back(QStringLiteral("(?:^|(?<=[\\x02;]))\\s*(?:") + f.pattern + QLatin1Char(')'),
                             QRegularExpression::CaseInsensitiveOption);
        return res;
    }();
    for (size_t k = 0; k < sqlForms().size(); ++k) {
        const SqlForm& f = sqlForms()[k];
        for (auto it = sqlRes[k].globalMatch(st.text); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            QString table = f.table;
            // Patterns without a "t" group give a null capture, so their fixed table stands.
            if (m.lastCapturedIndex() >= 1 && !m.captured(QStringLiteral("t")).isNull()) {
                table = m.captured(QStringLiteral("t"));
                // %1 or a kPart piece is a name made at run time.
                if (table.startsWith(QLatin1Char('%')) || table == kPart) table = kRunTimeTable;
            }
            // The line is that of the literal where the matched piece begins, so a statement after
            // ';' inside a multi-line raw string reports the literal's first line.
            out.push_back({QString::fromLatin1(f.how), table, lineAt(source, st.sourceAt(m.capturedStart()))});
        }
    }

    // Built once, with the same index as helpers().
    static const std::vector<QRegularExpression> helperRes = [] {
        std::vector<QRegularExpression> res;
        for (const Helper& h : helpers()) res.emplace_back(QString::fromLatin1(h.call));
        return res;
    }();
    for (size_t k = 0; k < helpers().size(); ++k) {
        const Helper& h = helpers()[k];
        // A helper's own home files are judged by their SQL, not by their calls to the helper.
        if (std::find_if(h.home.begin(), h.home.end(), [&](const char* f) { return file == QLatin1String(f); }) != h.home.end())
            continue;
        // Matched in blanked code, so a helper's name in a comment or a string is not a call.
        for (auto it = helperRes[k].globalMatch(lx.code); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            QString table = h.table;
            if (h.tableArg >= 0) {
                const qsizetype open = m.capturedEnd() - 1;
                const auto args = arguments(lx.code, open);
                // A call with too few arguments gives kRunTimeTable.
                table = static_cast<int>(args.size()) > h.tableArg ? literalTable(lx, args[h.tableArg]) : kRunTimeTable;
            }
            out.push_back({QString::fromLatin1(h.how), table, lineAt(source, m.capturedStart())});
        }
    }

    // A database file removed (its name or companions in the call).
    static const QRegularExpression remove(QStringLiteral("\\b(?:QFile::remove|QDir\\s*\\(\\s*\\)\\s*\\.remove|filesystem::remove(?:_all)?)\\s*\\("));
    static const QRegularExpression dataName(QStringLiteral("-wal|-shm|-journal|\\.mdb|\\.sdb|database|datafile|\\bdb"),
                                             QRegularExpression::CaseInsensitiveOption);
    for (auto it = remove.globalMatch(lx.code); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        // The last matched character is the call's '('.
        const auto args = arguments(lx.code, m.capturedEnd() - 1);
        if (args.empty()) continue;
        // The span ends at the last argument's end, before the closing bracket.
        const qsizetype from = m.capturedStart(), to = args.back().second;
        QString call = lx.code.mid(from, to - from);
        // Literal contents are blanked in code, so their texts are added back. QFile::remove(path
        // + "-wal") matches through the added -wal.
        for (const Literal& lit : lx.literals)
            if (lit.begin >= from && lit.end <= to) call += QLatin1Char(' ') + lit.text;
        if (call.contains(dataName)) out.push_back({QStringLiteral("data file removed"), kWholeFile, lineAt(source, from)});
    }
    // Stable, so writes on one line keep their order: SQL forms first, then helpers, then
    // removals.
    std::stable_sort(out.begin(), out.end(), [](const Write& a, const Write& b) { return a.line < b.line; });
    return out;
}

QString describe(const Write& w)
{
    QString s = w.how;
    if (!w.table.isEmpty()) s += QStringLiteral(" of ") + w.table;
    return s + QStringLiteral(" at line ") + QString::number(w.line);
}

} // namespace

// With an empty file name no helper home matches, so helper calls count even in their own files.
std::vector<Write> Writes(const QString& source) { return scan(source, QString()); }

std::vector<WritingFile> WritingSources(const QString& root)
{
    std::vector<WritingFile> found;
    const QDir dir(root);
    // Both extensions, through every subfolder.
    QDirIterator it(root, {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile f(path);
        // A file that cannot be opened is passed over without a fault.
        if (!f.open(QIODevice::ReadOnly)) continue;
        // Relative to root with '/' separators, the form that Helper::home, Exempt::file and the
        // rows' sources use.
        const QString rel = dir.relativeFilePath(path);
        std::vector<Write> w = scan(QString::fromUtf8(f.readAll()), rel);
        // Only files with at least one write are kept, so each entry has a non-empty writes.
        if (!w.empty()) found.push_back({rel, std::move(w)});
    }
    std::sort(found.begin(), found.end(), [](const WritingFile& a, const WritingFile& b) { return a.file < b.file; });
    return found;
}

QStringList Faults(const QString& root, const std::set<QString>& named, const std::vector<Exempt>& exempt)
{
    QStringList faults;
    // When one file is exempted twice, the later exemption is the one used.
    std::map<QString, const Exempt*> exemptOf;
    for (const Exempt& e : exempt) exemptOf[QString::fromLatin1(e.file)] = &e;
    std::set<QString> writing;
    for (const WritingFile& wf : WritingSources(root)) {
        writing.insert(wf.file);
        // A file named by a row gets no table check, even if it is also exempt.
        if (named.count(wf.file)) continue;
        const auto ex = exemptOf.find(wf.file);
        if (ex == exemptOf.end()) {
            // The first write of a table tells most; else the transaction opened.
            const auto first = std::find_if(wf.writes.begin(), wf.writes.end(), [](const Write& w) { return !w.table.isEmpty(); });
            faults << wf.file + QStringLiteral(" writes (") + describe(first != wf.writes.end() ? *first : wf.writes.front()) +
                          QStringLiteral("), and no row of the writers' table names it, nor is it exempt");
            continue;
        }
        const QStringList allowed = QString::fromLatin1(ex->second->tables).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        QStringList used;
        for (const Write& w : wf.writes) {
            // An opened transaction has no table, so an exemption never needs to list one.
            if (w.table.isEmpty()) continue;
            used << w.table;
            // Compared without case, so "actmst" in an exemption allows ActMst; run-time names and
            // whole files must be listed as * and (file).
            if (!allowed.contains(w.table, Qt::CaseInsensitive))
                faults << wf.file + QStringLiteral(" writes ") + w.table + QStringLiteral(" (") + describe(w) +
                              QStringLiteral("), which its exemption does not name");
        }
        // An allowed table that is never written is reported as a stale exemption.
        for (const QString& t : allowed)
            if (!used.contains(t, Qt::CaseInsensitive))
                faults << wf.file + QStringLiteral(" is exempt for ") + t + QStringLiteral(", which it no longer writes");
    }
    for (const Exempt& e : exempt) {
        const QString f = QString::fromLatin1(e.file);
        // Existence is checked as root + '/' + file, so exemption paths are relative to root.
        if (!QFile::exists(root + QLatin1Char('/') + f)) faults << f + QStringLiteral(" is exempt but does not exist");
        else if (!writing.count(f) && !named.count(f)) faults << f + QStringLiteral(" is exempt but no longer writes");
    }
    // Each named file must exist under root; whether it writes is not checked here.
    for (const QString& f : named)
        if (!QFile::exists(root + QLatin1Char('/') + f)) faults << f + QStringLiteral(" is named by a row but does not exist");
    return faults;
}

} // namespace writerscan
