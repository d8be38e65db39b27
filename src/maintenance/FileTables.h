#pragma once
// The tables and columns a database file has. A file made by an older
// build (or another folder's) may lack what this build defines: the data
// steps pass over a table or column the file does not have.
#include "platform/db/Connection.h"

#include <QString>
#include <QStringList>
#include <map>
#include <set>

namespace maint {

class FileTables {
public:
    explicit FileTables(db::Connection& cn);
    bool has(const QString& table) const { return tables_.count(table.toLower()) > 0; }
    bool has(const QString& table, std::initializer_list<const char*> columns);
    bool hasColumn(const QString& table, const QString& column);
    // The table's columns as the file names them, in their order; empty
    // when the file has no such table.
    const QStringList& columns(const QString& table);

private:
    struct Table {
        QStringList names;
        std::set<QString> lower;
    };
    Table& table(const QString& name);
    db::Connection& cn_;
    std::set<QString> tables_;
    std::map<QString, Table> columns_;
};

} // namespace maint
