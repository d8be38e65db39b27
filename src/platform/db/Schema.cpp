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
struct KindDef {
    std::vector<RenameDef> renames;     // column renames, in the order they were made
    std::vector<TableDef> tables;
    std::vector<QString> indexSql;      // CREATE INDEX IF NOT EXISTS ...
    std::vector<QString> seedStatements;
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
    for (const QString& f : schemaFiles(name, true))
        for (const QString& st : splitStatements(readResource(f)))
            def.seedStatements.push_back(st);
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

QString seedTable(const QString& statement)
{
    static const QRegularExpression re(QStringLiteral("^\\s*INSERT\\s+INTO\\s+\"?(\\w+)\"?"),
                                       QRegularExpression::CaseInsensitiveOption);
    auto m = re.match(statement);
    return m.hasMatch() ? m.captured(1) : QString();
}

} // namespace

int SchemaCount(DbKind kind) { return kindDef(kind).count; }

void EnsureSchema(Connection& cn, DbKind kind)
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
    std::set<QString> created;
    for (const TableDef& t : def.tables) {
        if (!existing.count(t.name.toLower())) {
            cn.Execute(t.createSql);
            created.insert(t.name.toLower());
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
    for (const QString& st : def.seedStatements)
        if (created.count(seedTable(st).toLower())) cn.ExecuteScript(st);
    cn.Execute(QStringLiteral("PRAGMA user_version = %1").arg(def.count));
    tx.Commit();
}

ConnPtr OpenDatabase(const QString& path, DbKind kind)
{
    auto cn = std::make_shared<Connection>(path);
    EnsureSchema(*cn, kind);
    return cn;
}

} // namespace db
