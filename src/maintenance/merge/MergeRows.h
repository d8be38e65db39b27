#pragma once
// What every merge step is built from: the masters by name (one remapping
// service with a per-run cache of names and ids that also sees the rows
// the run adds), the keys of new rows, and rows written by column name.
//
// Names are compared as stored: trimmed of blanks and in capitals, as
// SQLite's trim and upper do, and a name longer than its column matches the
// destination row that holds it cut to the column (the merge stores names
// cut), so a second run finds every name the first one added.
#include "maintenance/FileTables.h"
#include "platform/db/Connection.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <array>
#include <map>
#include <memory>
#include <vector>

namespace merge {

enum class Master {
    Country, State, City, ActGrp, Act, Term, Unit, PrdFld, Prd, PrdGrp, PrdGrpMn,
    PrdPart1, PrdPart2, PrdPart3, PrdPart4, PrdPart5,
    Loc, Store, Gdn, CngeeCat, NatRmv, Pack, SpFld, Cost,
    ExGood,   // excisable goods: SP.NatRmvId of documents other than 161
};
constexpr int kMasterCount = static_cast<int>(Master::ExGood) + 1;

struct MasterDef {
    const char* table;
    const char* id;
    const char* name;
    const char* company;     // the company column; nullptr for a table shared by the companies of the file
    int length;              // declared length of the name column
    const char* what;        // how the log names it
};
const MasterDef& Def(Master m);
// The name part table of part k (1 to 5).
Master PrdPart(int k);

// Trimmed of blanks and in capitals, as upper(trim(x)) gives it (ASCII letters only).
QString NameKey(const QString& s);

class Remap {
public:
    // srcMst: the source masters file (read); dstMst: the destination's
    // (cnMst2, inside the run's transaction).
    Remap(db::Connection& srcMst, db::Connection& dstMst, int dstNewId);

    // The source row's name (empty when the source has no such row).
    QString SourceName(Master m, long long srcId);
    // The destination row bearing that name (the first by id), 0 when none.
    long long Find(Master m, const QString& name);
    // A reference translated: the destination row of the source row's name;
    // 0 for a reference below 1, a source id without a row, or no namesake.
    long long Id(Master m, long long srcId);
    long long Id(Master m, const db::Value& srcId) { return Id(m, srcId.toLongLong()); }
    // A row the run added, with its name as stored.
    void Added(Master m, const QString& storedName, long long dstId);

    // The group of a destination account (0 for none).
    long long GroupOf(long long dstActId);
    void SetGroup(long long dstActId, long long groupId) { groups_[dstActId] = groupId; }

private:
    struct Cache {
        bool srcLoaded = false, dstLoaded = false;
        QHash<long long, QString> src;
        QHash<QString, long long> dst;
        QHash<long long, long long> resolved;   // source id -> destination id, as Id() found it
    };
    Cache& loaded(Master m, bool src);
    db::Connection& srcMst_;
    db::Connection& dstMst_;
    maint::FileTables srcTables_, dstTables_;
    int dstNewId_;
    std::array<Cache, kMasterCount> caches_;
    QHash<long long, long long> groups_;
};

// The value of a column of the current row; Null when the row has no such
// column (a source made by an older build).
db::Value Col(const db::Recordset& rs, const char* column);
db::Value Col(const db::Recordset& rs, const QString& column);
// As text: an absent value gives "".
QString Text(const db::Recordset& rs, const char* column);
// As text cut to the column's declared length.
QString Cut(const db::Recordset& rs, const char* column, int length);
// A 16-bit number written through its text form: an absent or empty value gives 0.
long long Number(const db::Recordset& rs, const char* column);

// New keys of the destination, through its high-water mark (db::NextKey):
// never a key the file handed out before.
class Keys {
public:
    explicit Keys(db::Connection& cn) : cn_(cn) {}
    long long Next(const QString& table, const QString& key, long long atLeast = 1);
private:
    db::Connection& cn_;
};

// A row of one table, its columns set by name, written with the columns
// the destination file has (another build's file may lack some: they are
// passed over and listed in the writer's Dropped()).
class RowWriter {
public:
    RowWriter(db::Connection& cn, maint::FileTables& tables, QStringList* dropped = nullptr)
        : cn_(cn), tables_(tables), dropped_(dropped) {}
    RowWriter& Set(const QString& column, const db::Value& v);
    RowWriter& Set(const char* column, const db::Value& v) { return Set(QString::fromLatin1(column), v); }
    RowWriter& Copy(const db::Recordset& rs, const char* column) { return Set(column, Col(rs, column)); }
    RowWriter& CopyAll(const db::Recordset& rs, std::initializer_list<const char*> columns);
    RowWriter& TextAll(const db::Recordset& rs, std::initializer_list<const char*> columns);
    // Writes the row into table and clears it for the next one.
    void Insert(const QString& table);
    bool Defined(const QString& table) const { return tables_.has(table); }

private:
    db::Connection& cn_;
    maint::FileTables& tables_;
    QStringList* dropped_;
    std::vector<std::pair<QString, db::Value>> cols_;
};

// The same for a hot loop: the columns fixed once, the statement prepared
// once, the values given in the columns' order.
class FixedInsert {
public:
    FixedInsert(db::Connection& cn, maint::FileTables& tables, const QString& table, const QStringList& columns,
                QStringList* dropped = nullptr);
    bool defined() const { return defined_; }
    void Insert(const db::Params& values);
private:
    db::Connection& cn_;
    QString sql_;
    std::vector<int> keep_;
    bool all_ = true, defined_ = false;
    db::Params buf_;
};

// "IN (?, ?, ...)" for n values.
QString Marks(int n);

} // namespace merge
