/*
 * Builds what every merge step uses: a table of master definitions indexed by the Master enum, a
 * name key that matches names as upper(trim()) does, a Remap service that turns source master ids
 * into destination ids by name, column readers that accept absent columns, and two writers that
 * insert only the columns the destination file has. Remap loads each master's source id-to-name
 * map and destination name-to-id map on first use, and memoizes each Id() answer until Added()
 * reports a new destination row. RowWriter collects one row through Set/Copy calls and writes it
 * with Insert(). FixedInsert fixes its column list once in its constructor and reuses that
 * statement for every row.
 */
#include "maintenance/merge/MergeRows.h"

#include "platform/db/Keys.h"

namespace merge {

namespace {

// The entries must follow the Master enum's order, because Def() indexes this array by the enum's
// integer value; a reordered entry would pair a master with another table. The fifth field is the
// name column's length, which Find() uses to match names stored cut. A null fourth field means the
// destination table is read without a company filter.
const std::array<MasterDef, kMasterCount> kDefs = {{
    {"CountryMst", "CountryId", "CountryName", nullptr, 50, "Country"},
    {"StateMst", "StateId", "StateName", nullptr, 50, "State"},
    {"CityMst", "CityId", "CityName", nullptr, 50, "City"},
    {"ActGrpMst", "ActGrpId", "ActGrpName", "NewId", 50, "Account group"},
    {"ActMst", "ActId", "ActName", "NewId", 50, "Account"},
    {"TermMst", "TermId", "TermName", nullptr, 50, "Term"},
    {"UnitMst", "UnitId", "UnitName", nullptr, 50, "Unit"},
    {"PrdFld", "PrdFldId", "PrdFldName", "NewId", 50, "Product field"},
    {"PrdMst", "PrdId", "PrdName", "NewID", 200, "Product"},
    {"PrdGrpMst", "PrdGrpId", "PrdGrpName", "NewId", 100, "Product group"},
    {"PrdGrpMn", "PrdGrpMnId", "PrdGrpMnName", "NewId", 100, "Product main group"},
    {"PrdMst1", "PrdId1", "PrdName1", "NewId", 40, "Product part 1"},
    {"PrdMst2", "PrdId2", "PrdName2", "NewId", 40, "Product part 2"},
    {"PrdMst3", "PrdId3", "PrdName3", "NewId", 40, "Product part 3"},
    {"PrdMst4", "PrdId4", "PrdName4", "NewId", 40, "Product part 4"},
    {"PrdMst5", "PrdId5", "PrdName5", "NewId", 40, "Product part 5"},
    {"LocMst", "LocId", "LocName", "NewId", 50, "Location"},
    {"StoreMst", "StoreId", "StoreName", "NewId", 50, "Store"},
    {"GdnMst", "GdnId", "GdnName", "NewId", 50, "Godown"},
    {"CngeeCat", "CatId", "Category", nullptr, 50, "Consignee category"},
    {"NatRmvMst", "NatRmvId", "NatOfRmv", nullptr, 50, "Nature of removal"},
    {"PackMst", "TypeId", "PackType", nullptr, 50, "Packing"},
    {"SpFldMst", "spFldId", "SpFldName", "SpFldNewId", 50, "Field"},
    {"CostMst", "CostId", "CostName", "NewId", 50, "Cost centre"},
    {"ExGood", "ExGoodId", "ExGoodName", nullptr, 50, "Excisable goods"},
}};

// Converts the plain ASCII table and column names of kDefs.
QString L1(const char* s) { return QString::fromLatin1(s); }

} // namespace

// Assumes m is a valid enumerator and that kDefs keeps the enum's order.
const MasterDef& Def(Master m) { return kDefs[static_cast<int>(m)]; }

// Relies on the five part masters being consecutive in the enum: k = 1 gives PrdPart1 and k = 3
// gives PrdPart3. A k outside 1 to 5 yields some other master.
Master PrdPart(int k) { return static_cast<Master>(static_cast<int>(Master::PrdPart1) + k - 1); }

QString NameKey(const QString& s)
{
    // Only the space character is trimmed, not tabs or other whitespace. An all-space name gives
    // an empty key.
    qsizetype b = 0, e = s.size();
    while (b < e && s.at(b) == QLatin1Char(' ')) ++b;
    while (e > b && s.at(e - 1) == QLatin1Char(' ')) --e;
    QString out = s.mid(b, e - b);
    // Only a to z are raised, by subtracting 32, so "  ab c " becomes "AB C" and non-ASCII letters
    // keep their case. The writable loop detaches out from s's shared data, so s is left
    // unchanged.
    for (QChar& c : out)
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z')) c = QChar(c.unicode() - 32);
    return out;
}

// ------------------------------------------------------------------ remapping

Remap::Remap(db::Connection& srcMst, db::Connection& dstMst, int dstNewId)
    : srcMst_(srcMst), dstMst_(dstMst), srcTables_(srcMst), dstTables_(dstMst), dstNewId_(dstNewId)
{
}

// Each side of a master is loaded at most once per Remap, on first need. The flag is set before
// the table check, so a file that lacks the table leaves an empty map and is not asked again.
Remap::Cache& Remap::loaded(Master m, bool src)
{
    Cache& c = caches_[static_cast<int>(m)];
    const MasterDef& d = Def(m);
    if (src && !c.srcLoaded) {
        c.srcLoaded = true;
        // The table must have both the id and the name column. Otherwise the map stays empty, and
        // every lookup for this master gives an empty name or 0.
        if (srcTables_.has(L1(d.table), {d.id, d.name})) {
            db::Recordset rs = srcMst_.Query(QStringLiteral("SELECT %1, %2 FROM %3").arg(L1(d.id), L1(d.name), L1(d.table)));
            while (rs.next()) c.src.insert(rs.Field(0).toLongLong(), rs.Field(1).toString());
        }
    }
    if (!src && !c.dstLoaded) {
        c.dstLoaded = true;
        if (dstTables_.has(L1(d.table), {d.id, d.name})) {
            QString sql = QStringLiteral("SELECT %1, %2 FROM %3").arg(L1(d.id), L1(d.name), L1(d.table));
            db::Params p;
            // Company-scoped masters are restricted to this company's NewId, so a namesake
            // belonging to another company of the same file never matches.
            if (d.company) {
                sql += QStringLiteral(" WHERE %1 = ?").arg(L1(d.company));
                p.emplace_back(dstNewId_);   // built in place: GCC 12 misreads a moved Value as uninitialized
            }
            // Ordering by id, together with the contains check below, keeps the lowest id for a
            // repeated key. For example, rows 7 "Steel " and 3 "STEEL" both give STEEL, and the
            // key maps to 3.
            sql += QStringLiteral(" ORDER BY %1").arg(L1(d.id));
            db::Recordset rs = dstMst_.Query(sql, p);
            while (rs.next()) {
                const QString key = NameKey(rs.Field(1).toString());
                if (!c.dst.contains(key)) c.dst.insert(key, rs.Field(0).toLongLong());
            }
        }
    }
    return c;
}

// value() gives an empty string for an id the source lacks.
QString Remap::SourceName(Master m, long long srcId) { return loaded(m, true).src.value(srcId); }

long long Remap::Find(Master m, const QString& name)
{
    const Cache& c = loaded(m, false);
    // The exact key is tried first.
    auto it = c.dst.constFind(NameKey(name));
    if (it != c.dst.constEnd()) return *it;
    const int len = Def(m).length;
    // Only a name longer than its column can have been stored cut. For example, a 230-character
    // product name (length 200) matches the destination row holding its first 200 characters. The
    // cut is taken before trimming.
    if (name.size() > len) {
        it = c.dst.constFind(NameKey(name.left(len)));
        if (it != c.dst.constEnd()) return *it;
    }
    return 0;
}

long long Remap::Id(Master m, long long srcId)
{
    // Ids below 1 mean no reference, and they are answered without loading anything.
    if (srcId < 1) return 0;
    Cache& c = loaded(m, true);
    auto r = c.resolved.constFind(srcId);
    if (r != c.resolved.constEnd()) return *r;
    auto it = c.src.constFind(srcId);
    // A source id with no row, or with a blank name, gives 0. A 0 is memoized like any other
    // answer, so a repeated miss costs no new lookup until Added() clears the memo.
    const long long id = it == c.src.constEnd() || NameKey(*it).isEmpty() ? 0 : Find(m, *it);
    c.resolved.insert(srcId, id);
    return id;
}

void Remap::Added(Master m, const QString& storedName, long long dstId)
{
    Cache& c = loaded(m, false);
    const QString key = NameKey(storedName);
    // A key already present keeps its lower-id row, as the load order would have chosen.
    if (!c.dst.contains(key)) c.dst.insert(key, dstId);
    // A source id that found no namesake before may find this one.
    c.resolved.clear();
}

long long Remap::GroupOf(long long dstActId)
{
    // Ids below 1 have no account and are answered with 0, without a query.
    if (dstActId < 1) return 0;
    auto it = groups_.constFind(dstActId);
    if (it != groups_.constEnd()) return *it;
    db::Recordset rs = dstMst_.Query(QStringLiteral("SELECT ActGrpId FROM ActMst WHERE ActId = ?"), {dstActId});
    // A missing account caches 0, the same value as an account without a group. SetGroup
    // overwrites the cached value.
    const long long g = rs.eof() ? 0 : rs.Field(0).toLongLong();
    groups_.insert(dstActId, g);
    return g;
}

// ------------------------------------------------------------------ values

db::Value Col(const db::Recordset& rs, const char* column)
{
    // A negative index means the row has no such column.
    const int i = rs.FieldIndex(QLatin1StringView(column));
    return i < 0 ? db::Value() : rs.Field(i);
}

db::Value Col(const db::Recordset& rs, const QString& column)
{
    const int i = rs.FieldIndex(column);
    return i < 0 ? db::Value() : rs.Field(i);
}

QString Text(const db::Recordset& rs, const char* column) { return Col(rs, column).toString(); }

// The cut counts UTF-16 code units of the text.
QString Cut(const db::Recordset& rs, const char* column, int length) { return Text(rs, column).left(length); }

long long Number(const db::Recordset& rs, const char* column)
{
    // The value passes through its text and db::Val, and the cast truncates the result toward
    // zero.
    return static_cast<long long>(db::Val(Text(rs, column)));
}

QString Marks(int n)
{
    QString s;
    // For example, n = 3 gives "?, ?, ?" and n = 0 gives an empty string.
    for (int i = 0; i < n; ++i) s += i ? QStringLiteral(", ?") : QStringLiteral("?");
    return s;
}

// ------------------------------------------------------------------ keys

long long Keys::Next(const QString& table, const QString& key, long long atLeast)
{
    // Through the file's high-water mark, as every new key.
    return db::NextKeyAtLeast(cn_, table, key, atLeast);
}

// ------------------------------------------------------------------ rows

RowWriter& RowWriter::Set(const QString& column, const db::Value& v)
{
    // Names match case-insensitively. A repeated Set replaces the value in place, keeping the
    // first position and the first spelling: Set("Qty", 1) then Set("QTY", 2) leaves one column
    // "Qty" holding 2.
    for (auto& c : cols_)
        if (c.first.compare(column, Qt::CaseInsensitive) == 0) {
            c.second = v;
            return *this;
        }
    cols_.emplace_back(column, v);
    return *this;
}

RowWriter& RowWriter::CopyAll(const db::Recordset& rs, std::initializer_list<const char*> columns)
{
    // Values are kept as they are, so an absent column is written as Null.
    for (const char* c : columns) Set(c, Col(rs, c));
    return *this;
}

RowWriter& RowWriter::TextAll(const db::Recordset& rs, std::initializer_list<const char*> columns)
{
    // Each value becomes text, so an absent column is written as "".
    for (const char* c : columns) Set(c, Text(rs, c));
    return *this;
}

void RowWriter::Insert(const QString& table)
{
    // For a table the destination lacks, the row is discarded without writing, and it is still
    // cleared so the next row starts empty.
    if (!tables_.has(table)) {
        cols_.clear();
        return;
    }
    QString names, marks;
    db::Params values;
    values.reserve(cols_.size());
    for (const auto& [n, v] : cols_) {
        if (!tables_.hasColumn(table, n)) {
            // Each table.column pair is recorded once, however many rows pass over it.
            if (dropped_ && !dropped_->contains(table + QLatin1Char('.') + n)) dropped_->push_back(table + QLatin1Char('.') + n);
            continue;
        }
        if (!names.isEmpty()) {
            names += QStringLiteral(", ");
            marks += QStringLiteral(", ");
        }
        names += n;
        marks += QLatin1Char('?');
        values.push_back(v);
    }
    // The row is cleared before executing, so the writer starts empty even when Execute throws.
    cols_.clear();
    cn_.Execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, names, marks), values);
}

FixedInsert::FixedInsert(db::Connection& cn, maint::FileTables& tables, const QString& table, const QStringList& columns,
                         QStringList* dropped)
    : cn_(cn)
{
    // For a table the destination lacks, defined_ stays false and Insert() writes nothing.
    defined_ = tables.has(table);
    if (!defined_) return;
    QStringList names;
    // keep_ stores the caller's indices of the kept columns. For example, with columns A, B, C and
    // B missing, keep_ is {0, 2} and the statement names A and C.
    for (int i = 0; i < columns.size(); ++i) {
        if (tables.hasColumn(table, columns[i])) {
            names << columns[i];
            keep_.push_back(i);
        } else if (dropped) {
            // This check runs once per construction, so each missing column is listed once rather
            // than once per row.
            dropped->push_back(table + QLatin1Char('.') + columns[i]);
        }
    }
    // When every column is kept, Insert() passes the values straight through without copying them.
    all_ = names.size() == columns.size();
    sql_ = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, names.join(QStringLiteral(", ")), Marks(names.size()));
}

void FixedInsert::Insert(const db::Params& values)
{
    if (!defined_) return;
    if (all_) {
        cn_.Execute(sql_, values);
        return;
    }
    buf_.clear();
    // The values must follow the constructor's column order. buf_ is reused across rows to avoid a
    // new allocation for each one.
    for (int i : keep_) buf_.push_back(values[i]);
    cn_.Execute(sql_, buf_);
}

} // namespace merge
