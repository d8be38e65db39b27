#include "platform/db/Schema.h"

#include <sqlite3.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <map>
#include <mutex>
#include <set>

namespace db {

QString KindName(DbKind kind)
{
    switch (kind) {
    case DbKind::System: return QStringLiteral("system");
    case DbKind::DatSet: return QStringLiteral("datset");
    case DbKind::Settings: return QStringLiteral("settings");
    case DbKind::DataWork: return QStringLiteral("datawork");
    case DbKind::Masters: return QStringLiteral("masters");
    case DbKind::CompSet: return QStringLiteral("compset");
    case DbKind::Secure: return QStringLiteral("secure");
    case DbKind::Frmt: return QStringLiteral("frmt");
    case DbKind::Year: return QStringLiteral("year");
    }
    return {};
}

namespace {

struct ColumnDef { QString name, decl, dflt; };
struct TableDef { QString name, createSql; std::vector<ColumnDef> columns; };
struct RenameDef { QString table, from, to; };
// One statement of shipped rows: "INSERT INTO t (columns) VALUES ...".
struct SeedDef {
    QString sql, table;
    QStringList columns;   // as the statement names them
    QStringList key;       // what tells a shipped row already in the file
    bool company = false;  // takes the file's company id as :NewId
};
struct KindDef {
    std::vector<RenameDef> renames;     // column renames, in the order they were made
    std::vector<TableDef> tables;
    std::vector<QString> indexSql;      // CREATE INDEX IF NOT EXISTS ...
    std::vector<SeedDef> seeds;
    std::vector<QString> fixes;         // corrections of shipped rows, in the order they were made
    int count = 0;
};

QString readResource(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(f.readAll());
}

// Splits a script into complete statements (semicolons inside strings are safe).
std::vector<QString> splitStatements(const QString& script)
{
    std::vector<QString> out;
    QString cur;
    const QStringList lines = script.split(QLatin1Char('\n'));
    for (const QString& line : lines) {
        cur += line;
        cur += QLatin1Char('\n');
        QByteArray u = cur.toUtf8();
        if (sqlite3_complete(u.constData())) {
            QString t = cur.trimmed();
            if (!t.isEmpty() && t != QLatin1String(";")) out.push_back(t);
            cur.clear();
        }
    }
    if (!cur.trimmed().isEmpty()) out.push_back(cur.trimmed());
    return out;
}

// Files of a kind: <kind>.sql and <kind>_<part>.sql in every subsystem's
// schema folder (seeds: <kind>.seed.sql, <kind>_<part>.seed.sql).
QStringList schemaFiles(const QString& kind, bool seeds)
{
    QStringList files;
    QDir root(QStringLiteral(":/schema"));
    const QStringList subs = root.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& sub : subs) {
        QDir d(QStringLiteral(":/schema/") + sub);
        const QStringList all = d.entryList({kind + QStringLiteral(".sql"), kind + QStringLiteral("_*.sql"),
                                             kind + QStringLiteral(".seed.sql")}, QDir::Files, QDir::Name);
        for (const QString& f : all) {
            if (f.endsWith(QLatin1String(".seed.sql")) == seeds) files << d.filePath(f);
        }
    }
    return files;
}

KindDef buildKind(DbKind kind)
{
    KindDef def;
    const QString name = KindName(kind);
    Connection ref(QStringLiteral(":memory:"));
    for (const QString& f : schemaFiles(name, false))
        ref.ExecuteScript(readResource(f));
    {
        Recordset rs = ref.Query(QStringLiteral("SELECT name, sql FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%' ORDER BY name"));
        while (rs.next()) {
            TableDef t;
            t.name = rs["name"].toString();
            t.createSql = rs["sql"].toString();
            def.tables.push_back(t);
        }
    }
    for (TableDef& t : def.tables) {
        Recordset rs = ref.Query(QStringLiteral("SELECT name, type, dflt_value FROM pragma_table_info(?)"), {t.name});
        while (rs.next())
            t.columns.push_back({rs["name"].toString(), rs["type"].toString(), rs["dflt_value"].toString()});
        def.count += 1 + static_cast<int>(t.columns.size());
    }
    {
        Recordset rs = ref.Query(QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'index' AND sql IS NOT NULL ORDER BY name"));
        static const QRegularExpression head(QStringLiteral("^CREATE\\s+(UNIQUE\\s+)?INDEX\\s+(IF\\s+NOT\\s+EXISTS\\s+)?"),
                                             QRegularExpression::CaseInsensitiveOption);
        while (rs.next()) {
            QString sql = rs["sql"].toString();
            auto m = head.match(sql);
            if (m.hasMatch())
                sql = QStringLiteral("CREATE %1INDEX IF NOT EXISTS ").arg(m.captured(1)) + sql.mid(m.capturedLength());
            def.indexSql.push_back(sql);
            def.count += 1;
        }
    }
    // Shipped rows: every row is a step of its own, so that a newer build's
    // rows reach a file made before them.
    {
        static const QRegularExpression insert(
            QStringLiteral("^INSERT\\s+INTO\\s+\"?(\\w+)\"?\\s*\\(([^)]*)\\)"), QRegularExpression::CaseInsensitiveOption);
        static const QRegularExpression keyLine(QStringLiteral("--\\s*key:\\s*([\\w ,]+)"), QRegularExpression::CaseInsensitiveOption);
        static const QRegularExpression companyParam(QStringLiteral(":NewId\\b"));
        std::set<QString> seeded;
        for (const QString& f : schemaFiles(name, true)) {
            for (const QString& st : splitStatements(readResource(f))) {
                QString body = st;
                body.remove(QRegularExpression(QStringLiteral("--[^\n]*")));
                body = body.trimmed();
                if (body.isEmpty() || body == QLatin1String(";")) continue;
                const auto m = insert.match(body);
                if (!m.hasMatch()) throw Error(0, QStringLiteral("Not an INSERT with its columns: %1").arg(body.left(80)), f);
                SeedDef sd;
                sd.sql = st;
                sd.table = m.captured(1);
                for (const QString& c : m.captured(2).split(QLatin1Char(',')))
                    sd.columns << c.trimmed().remove(QLatin1Char('"'));
                if (const auto k = keyLine.match(st); k.hasMatch()) {
                    for (const QString& c : k.captured(1).split(QLatin1Char(','), Qt::SkipEmptyParts))
                        sd.key << c.trimmed();
                } else {
                    Recordset rs = ref.Query(QStringLiteral("SELECT name FROM pragma_table_info(?) WHERE pk > 0 ORDER BY pk"), {sd.table});
                    while (rs.next()) sd.key << rs["name"].toString();
                }
                if (sd.key.isEmpty()) sd.key = sd.columns;
                sd.company = companyParam.match(st).hasMatch();
                ref.Execute(st, sd.company ? Params{Value()} : Params{});
                seeded.insert(sd.table);
                def.seeds.push_back(sd);
            }
        }
        for (const QString& t : seeded)
            def.count += static_cast<int>(ref.Query(QStringLiteral("SELECT count(*) FROM \"%1\"").arg(t)).Field(0).toInt());
    }
    // <kind>.renames.sql: "ALTER TABLE t RENAME COLUMN a TO b;" statements,
    // one per column that a newer build names differently.
    {
        static const QRegularExpression re(
            QStringLiteral("^ALTER\\s+TABLE\\s+\"?(\\w+)\"?\\s+RENAME\\s+COLUMN\\s+\"?(\\w+)\"?\\s+TO\\s+\"?(\\w+)\"?\\s*;?$"),
            QRegularExpression::CaseInsensitiveOption);
        QDir root(QStringLiteral(":/schema"));
        const QStringList subs = root.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
        for (const QString& sub : subs) {
            const QString file = QStringLiteral(":/schema/%1/%2.renames.sql").arg(sub, name);
            if (!QFile::exists(file)) continue;
            for (const QString& st : splitStatements(readResource(file))) {
                QString body = st;
                body.remove(QRegularExpression(QStringLiteral("--[^\n]*")));
                body = body.simplified();
                if (body.isEmpty()) continue;
                auto m = re.match(body);
                if (!m.hasMatch())
                    throw Error(0, QStringLiteral("Not a column rename: %1").arg(body), file);
                def.renames.push_back({m.captured(1), m.captured(2), m.captured(3)});
                def.count += 1;
            }
        }
    }
    // <kind>.fixes.sql: "UPDATE ..." statements that correct shipped rows an
    // older build wrote wrongly. Each runs after the shipped rows and is a
    // step of its own; each is written to change only the wrong row, so it
    // does nothing on a file that is right already.
    {
        static const QRegularExpression re(QStringLiteral("^UPDATE\\s"), QRegularExpression::CaseInsensitiveOption);
        QDir root(QStringLiteral(":/schema"));
        const QStringList subs = root.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
        for (const QString& sub : subs) {
            const QString file = QStringLiteral(":/schema/%1/%2.fixes.sql").arg(sub, name);
            if (!QFile::exists(file)) continue;
            for (const QString& st : splitStatements(readResource(file))) {
                QString body = st;
                body.remove(QRegularExpression(QStringLiteral("--[^\n]*")));
                body = body.trimmed();
                if (body.isEmpty() || body == QLatin1String(";")) continue;
                if (!re.match(body).hasMatch()) throw Error(0, QStringLiteral("Not a correction: %1").arg(body.left(80)), file);
                ref.Execute(body);
                def.fixes.push_back(body);
                def.count += 1;
            }
        }
    }
    return def;
}

const KindDef& kindDef(DbKind kind)
{
    static std::mutex mx;
    static std::map<DbKind, KindDef> cache;
    std::lock_guard<std::mutex> lock(mx);
    auto it = cache.find(kind);
    if (it == cache.end()) it = cache.emplace(kind, buildKind(kind)).first;
    return it->second;
}

} // namespace

int SchemaCount(DbKind kind) { return kindDef(kind).count; }

namespace {
// Adds the rows of one shipped-rows statement that the file lacks: the
// statement fills a scratch copy of its table, and a row goes over when no
// row of the file has its key. A key column left empty in the statement
// (an INTEGER PRIMARY KEY) is given by the table: its largest key + 1.
void addShippedRows(Connection& cn, const SeedDef& sd, int companyId)
{
    const QString t = sd.table;
    cn.Execute(QStringLiteral("CREATE TEMP TABLE \"%1\" AS SELECT * FROM main.\"%1\" WHERE 0").arg(t));
    // The unqualified name now finds the scratch table first.
    cn.Execute(sd.sql, sd.company ? Params{companyId} : Params{});
    QStringList cols, match;
    for (const QString& c : sd.columns) cols << QStringLiteral("\"%1\"").arg(c);
    for (const QString& k : sd.key) match << QStringLiteral("m.\"%1\" IS s.\"%1\"").arg(k);
    const QString list = cols.join(QStringLiteral(", "));
    cn.Execute(QStringLiteral("INSERT INTO main.\"%1\" (%2) SELECT %3 FROM temp.\"%1\" s WHERE NOT EXISTS "
                              "(SELECT 1 FROM main.\"%1\" m WHERE %4) ORDER BY s.rowid")
                   .arg(t, list, QStringLiteral("s.") + cols.join(QStringLiteral(", s.")), match.join(QStringLiteral(" AND "))));
    cn.Execute(QStringLiteral("DROP TABLE temp.\"%1\"").arg(t));
}
} // namespace

void EnsureSchema(Connection& cn, DbKind kind, int companyId)
{
    const KindDef& def = kindDef(kind);
    int version = 0;
    {
        Recordset rs = cn.Query(QStringLiteral("PRAGMA user_version"));
        if (!rs.eof()) version = rs.Field(0).toInt();
    }
    if (version == def.count) return;

    Transaction tx(cn);
    std::set<QString> existing;
    {
        Recordset rs = cn.Query(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'"));
        while (rs.next()) existing.insert(rs["name"].toString().toLower());
    }
    // Renames first, so that the column is not added again under its new
    // name beside the old one. A file made by a newer build (or already
    // renamed) has no old column and is left alone.
    for (const RenameDef& r : def.renames) {
        if (!existing.count(r.table.toLower())) continue;
        bool hasFrom = false, hasTo = false;
        {
            Recordset rs = cn.Query(QStringLiteral("SELECT name FROM pragma_table_info(?)"), {r.table});
            while (rs.next()) {
                const QString c = rs["name"].toString();
                hasFrom = hasFrom || c.compare(r.from, Qt::CaseInsensitive) == 0;
                hasTo = hasTo || c.compare(r.to, Qt::CaseInsensitive) == 0;
            }
        }
        if (hasFrom && !hasTo)
            cn.Execute(QStringLiteral("ALTER TABLE \"%1\" RENAME COLUMN \"%2\" TO \"%3\"").arg(r.table, r.from, r.to));
    }
    for (const TableDef& t : def.tables) {
        if (!existing.count(t.name.toLower())) {
            cn.Execute(t.createSql);
            continue;
        }
        std::set<QString> have;
        Recordset rs = cn.Query(QStringLiteral("SELECT name FROM pragma_table_info(?)"), {t.name});
        while (rs.next()) have.insert(rs["name"].toString().toLower());
        rs.Close();
        for (const ColumnDef& c : t.columns) {
            if (have.count(c.name.toLower())) continue;
            QString sql = QStringLiteral("ALTER TABLE \"%1\" ADD COLUMN \"%2\" %3").arg(t.name, c.name, c.decl);
            if (!c.dflt.isEmpty()) sql += QStringLiteral(" DEFAULT ") + c.dflt;
            cn.Execute(sql);
        }
    }
    for (const QString& ix : def.indexSql) cn.Execute(ix);
    // Rows a company's file ships for its company wait for a caller that
    // names the company; the file is then not counted as up to date.
    bool complete = true;
    for (const SeedDef& sd : def.seeds) {
        if (sd.company && companyId <= 0) {
            complete = false;
            continue;
        }
        addShippedRows(cn, sd, companyId);
    }
    for (const QString& fix : def.fixes) cn.Execute(fix);
    if (complete) cn.Execute(QStringLiteral("PRAGMA user_version = %1").arg(def.count));
    tx.Commit();
}

ConnPtr OpenDatabase(const QString& path, DbKind kind, int companyId)
{
    auto cn = std::make_shared<Connection>(path);
    EnsureSchema(*cn, kind, companyId);
    return cn;
}

} // namespace db
