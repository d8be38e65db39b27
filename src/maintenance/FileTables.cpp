/*
 * Reports which tables and columns the open database file has. The table names are read once, when
 * the object is built. Each table's columns are read the first time they are asked for and are
 * then cached. All lookups are keyed by the lowercased name, so the case of a name never matters.
 */
#include "maintenance/FileTables.h"

namespace maint {

FileTables::FileTables(db::Connection& cn) : cn_(cn)
{
    db::Recordset rs = cn.Query(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'"));
    while (rs.next()) tables_.insert(rs.Field(0).toString().toLower());
}

FileTables::Table& FileTables::table(const QString& name)
{
    const QString key = name.toLower();
    auto it = columns_.find(key);
    if (it == columns_.end()) {
        Table t;
        // A table the file lacks is still cached, with no columns, so columns() returns an empty
        // list and later asks run no query.
        if (has(name)) {
            db::Recordset rs = cn_.Query(QStringLiteral("SELECT name FROM pragma_table_info(?)"), {name});
            while (rs.next()) {
                t.names << rs.Field(0).toString();
                t.lower.insert(t.names.back().toLower());
            }
        }
        it = columns_.emplace(key, std::move(t)).first;
    }
    return it->second;
}

bool FileTables::has(const QString& name, std::initializer_list<const char*> columns)
{
    if (!has(name)) return false;
    const Table& t = table(name);
    // Every listed column must be present; an empty list is true as soon as the table exists.
    for (const char* c : columns)
        if (!t.lower.count(QString::fromLatin1(c).toLower())) return false;
    return true;
}

bool FileTables::hasColumn(const QString& name, const QString& column)
{
    return has(name) && table(name).lower.count(column.toLower()) > 0;
}

const QStringList& FileTables::columns(const QString& name) { return table(name).names; }

} // namespace maint
