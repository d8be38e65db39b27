// The masters phase: seventeen steps in a fixed order, each adding the
// source company's rows whose names the destination lacks.
#include "maintenance/merge/MergeEngine.h"

#include "accounts/AccountEngine.h"

namespace merge {

namespace {
// Turns the Latin-1 table and column names held by the master definitions and the step tables into
// QString, for building SQL and log text.
QString L1(const char* s) { return QString::fromLatin1(s); }
} // namespace

// How simpleStep fills one column of a new destination row. Steps build these positionally, so a
// Ref column passes 0 in the length slot before its master: length counts only for Code,
// CodeOrNull and Cut, and ref only for Ref; Name is cut to the master's own length instead.
struct Merger::SimpleColumn {
    enum How {
        Name,        // the matched name, cut to its column
        Code,        // left empty when a destination row already bears it
        CodeOrNull,  // the same; an absent source code stays absent
        Cut,         // text cut to length
        AsText,      // text, not cut
        Copy,        // unchanged
        Ref,         // remapped by the referenced master's name
        Empty,       // empty text
        Company, Year, User,
    };
    const char* column;
    How how;
    int length = 50;
    Master ref = Master::Country;
};

// One table-driven master step: the master whose table, key, name and company columns come from
// Def, the log label the count is appended to, and every column besides the key. minKey is the
// lowest key a new row may take; the account groups pass acc::kLastFixedId + 1.
struct Merger::SimpleStep {
    Master master;
    const char* label;
    const char* caption;      // nullptr: the previous caption stays
    std::vector<SimpleColumn> columns;
    long long minKey = 1;
};

// The order matters: a Ref column, and the account and product steps, translate a source id
// through the master it names, so each step runs after the masters it refers to. States follow
// countries, cities follow states, accounts follow their groups, products follow units, product
// fields and accounts (supplier and rate rows), and stores and godowns follow locations.
void Merger::masters()
{
    ImpCountry();
    ImpState();
    ImpCity();
    ImpActGroup();
    ImpAccount();
    ImpTerm();
    ImpUnit();
    ImpPrdField();
    ImpProduct();
    ImpLocation();
    ImpStore();
    ImpGodown();
    ImpCngeeCat();
    ImpNatRmv();
    ImpPacking();
    ImpSpField();
    ImpLinkDef();
}

// True when a destination row of master m with a key above 0 already bears code, comparing the
// column trimmed and in capitals with NameKey(code). For a master with a company column, only this
// company's rows count. LIMIT 1 because only existence matters; callers then store an empty code
// rather than a second copy.
bool Merger::codeTaken(Master m, const char* codeColumn, const QString& code)
{
    const MasterDef& d = Def(m);
    QString sql = QStringLiteral("SELECT 1 FROM %1 WHERE upper(trim(%2)) = ? AND %3 > 0").arg(L1(d.table), L1(codeColumn), L1(d.id));
    db::Params p{NameKey(code)};
    if (d.company) {
        sql += QStringLiteral(" AND %1 = ?").arg(L1(d.company));
        p.push_back(newId_);
    }
    return !dMst_->Query(sql + QStringLiteral(" LIMIT 1"), p).eof();
}

// The shared body of the table-driven steps. It runs only when both the source and the destination
// masters files have the table. Source rows are limited to the source company only when the master
// has a company column and the source table carries it. A source row whose name remap_ already
// finds is passed over; any other gets the next free key at or above minKey and its columns as the
// step describes. It is then inserted and recorded with remap_, so later steps translate
// references to it. Returns how many rows were added.
int Merger::simpleStep(const SimpleStep& s)
{
    const MasterDef& d = Def(s.master);
    const QString table = L1(d.table);
    // A step with no caption leaves the previous one in Picture1; Store, for instance, still shows
    // "Location Master".
    if (s.caption) caption(L1(s.caption));
    int count = 0;
    bar1(0, 0);
    if (sMstTables_->has(table) && dMstTables_->has(table)) {
        QString where;
        db::Params p;
        if (d.company && sMstTables_->hasColumn(table, L1(d.company))) {
            where = QStringLiteral(" WHERE %1 = ?").arg(L1(d.company));
            p.push_back(src_.newId());
        }
        // The count is a separate query, only for bar1's maximum; with a company filter, both
        // queries bind the same parameter.
        const int rows = src_.mst().Query(QStringLiteral("SELECT COUNT(*) FROM ") + table + where, p).Field(0).toInt();
        db::Recordset rs = src_.mst().Query(QStringLiteral("SELECT * FROM ") + table + where, p);
        int n = 0;
        // dropped_ gathers the columns the destination table lacks, which the writer passes over;
        // one writer serves every row of the step.
        RowWriter w(*dMst_, *dMstTables_, &dropped_);
        while (rs.next()) {
            bar1(++n, rows);
            const QString name = Text(rs, d.name);
            // Matching is by name alone: a source row whose name the destination already holds
            // adds nothing, even when its other columns differ.
            if (remap_->Find(s.master, name)) continue;
            // The name is cut to the master's column width from Def, and this cut name is both
            // stored and recorded with remap_.
            const QString stored = name.left(d.length);
            const long long id = mstKeys_->Next(table, L1(d.id), s.minKey);
            w.Set(d.id, id);
            for (const SimpleColumn& c : s.columns) {
                switch (c.how) {
                case SimpleColumn::Name: w.Set(c.column, stored); break;
                case SimpleColumn::Code:
                case SimpleColumn::CodeOrNull: {
                    const db::Value v = Col(rs, c.column);
                    // CodeOrNull keeps an absent source code absent; Code, and a present code, go
                    // on to store the text cut to the column's length.
                    if (v.isNull() && c.how == SimpleColumn::CodeOrNull) {
                        w.Set(c.column, db::Value());
                        break;
                    }
                    QString code = v.toString().left(c.length);
                    // A code another destination row already bears is stored empty, while the row
                    // itself is still added. For example, a source country coded "ABC" arrives
                    // with no code when a destination country already has "ABC". A blank code is
                    // never looked up.
                    if (!NameKey(code).isEmpty() && codeTaken(s.master, c.column, code)) code.clear();
                    w.Set(c.column, code);
                    break;
                }
                case SimpleColumn::Cut: w.Set(c.column, Cut(rs, c.column, c.length)); break;
                case SimpleColumn::AsText: w.Set(c.column, Text(rs, c.column)); break;
                case SimpleColumn::Copy: w.Copy(rs, c.column); break;
                // The source id becomes the destination id of the referenced master's row with the
                // same name.
                case SimpleColumn::Ref: w.Set(c.column, remap_->Id(c.ref, Col(rs, c.column))); break;
                case SimpleColumn::Empty: w.Set(c.column, QString()); break;
                // Company, Year and User stamp the destination's company, its year id (oldId_) and
                // the running user, never the source's values.
                case SimpleColumn::Company: w.Set(c.column, newId_); break;
                case SimpleColumn::Year: w.Set(c.column, oldId_); break;
                case SimpleColumn::User: w.Set(c.column, userId_); break;
                }
            }
            w.Insert(table);
            remap_->Added(s.master, stored, id);
            ++count;
        }
    }
    // Written even when either file lacks the table; the count is then 0, as in "Countries Merged
    // : 0".
    line(L1(s.label) + QString::number(count));
    return count;
}

using C = Merger::SimpleColumn;

void Merger::ImpCountry()
{
    simpleStep({Master::Country, "Countries Merged : ", nullptr, {{"CountryCode", C::Code, 10}, {"CountryName", C::Name}}});
}

void Merger::ImpState()
{
    simpleStep({Master::State, "States Merged : ", nullptr,
                {{"StateCode", C::Code, 10}, {"StateName", C::Name}, {"CountryId", C::Ref, 0, Master::Country}}});
}

void Merger::ImpCity()
{
    simpleStep({Master::City, "Cities Merged : ", nullptr,
                {{"CityCode", C::Code, 10}, {"CityName", C::Name}, {"StateId", C::Ref, 0, Master::State}}});
}

// New group keys start above acc::kLastFixedId, so a merged group never takes a key in the fixed
// groups' range. The group code is cut to 15, and an absent one stays absent.
void Merger::ImpActGroup()
{
    // The trading-account flag (ActGrpExt) comes along: without it a merged
    // direct-expense group would move into the profit and loss section.
    simpleStep({Master::ActGrp, "Account Groups Merged : ", "Account Group Master",
                {{"NewId", C::Company},
                 {"OldId", C::Year},
                 {"ActGrpName", C::Name},
                 {"ActGrpType", C::AsText},
                 {"ActGrpCode", C::CodeOrNull, 15},
                 {"ActGrpExt", C::AsText}},
                acc::kLastFixedId + 1});
}

// Not a simpleStep: a new account needs its group translated and recorded with remap_->SetGroup.
// An account's address row (ActDet) is also handled for every source account, whether it was added
// or matched by name. Source accounts are always limited to the source company.
void Merger::ImpAccount()
{
    caption(QStringLiteral("Account Master"));
    int count = 0;
    bar1(0, 0);
    const QString table = QStringLiteral("ActMst");
    if (sMstTables_->has(table) && dMstTables_->has(table)) {
        const int rows = src_.mst().Query(QStringLiteral("SELECT COUNT(*) FROM ActMst WHERE NewId = ?"), {src_.newId()}).Field(0).toInt();
        db::Recordset rs = src_.mst().Query(QStringLiteral("SELECT * FROM ActMst WHERE NewId = ?"), {src_.newId()});
        const bool srcDet = sMstTables_->has(QStringLiteral("ActDet")) && dMstTables_->has(QStringLiteral("ActDet"));
        RowWriter w(*dMst_, *dMstTables_, &dropped_);
        int n = 0;
        while (rs.next()) {
            bar1(++n, rows);
            const QString name = Text(rs, "ActName");
            // An account found by name keeps its destination id and row; only its address row can
            // still be added below.
            long long id = remap_->Find(Master::Act, name);
            if (!id) {
                const long long grp = remap_->Id(Master::ActGrp, Col(rs, "ActGrpId"));
                // New account keys, like group keys, start above acc::kLastFixedId.
                id = mstKeys_->Next(table, QStringLiteral("ActId"), acc::kLastFixedId + 1);
                db::Value code = Col(rs, "ActUsrCode1");
                // A null user code stays null; any other is cut to 15 characters and emptied when
                // codeTaken finds it on another account.
                if (!code.isNull()) {
                    QString c = code.toString().left(15);
                    if (!NameKey(c).isEmpty() && codeTaken(Master::Act, "ActUsrCode1", c)) c.clear();
                    code = c;
                }
                const QString stored = name.left(Def(Master::Act).length);
                w.Set("ActId", id)
                    .Set("NewId", newId_)
                    .Set("OldId", oldId_)
                    .Set("ActName", stored)
                    .Set("ActType", Text(rs, "ActType"))
                    .Set("ActGrpId", grp)
                    .Set("ActUsrCode1", code)
                    .Copy(rs, "ActUsrCode2")
                    .Set("Mstts", Number(rs, "Mstts"));   // an absent status is 0
                w.Insert(table);
                remap_->Added(Master::Act, stored, id);
                remap_->SetGroup(id, grp);
                ++count;
            }
            // Address rows are looked at only when both masters files have ActDet.
            if (!srcDet) continue;
            // The address row: added to an account that has none.
            db::Recordset det = src_.mst().Query(QStringLiteral("SELECT * FROM ActDet WHERE ActId = ?"), {Col(rs, "ActId")});
            // Nothing is added when the source account has no address row or the destination
            // account already has one. So a matched account without an address receives the
            // source's, while one that has an address keeps it.
            if (det.eof() || !dMst_->Query(QStringLiteral("SELECT 1 FROM ActDet WHERE ActId = ?"), {id}).eof()) continue;
            w.Set("ActId", id);
            // Each detail field is cut to its store length from acc::DetailFields; names are cut
            // to 50 and phone and fax columns to 30 on the next lines.
            for (const acc::DetailField& f : acc::DetailFields()) w.Set(f.column, Col(det, f.column).toString().left(f.storeLength));
            for (const char* c : {"MName", "MSirName"}) w.Set(c, Cut(det, c, 50));
            for (const char* c : {"MPhoneO1", "MPhoneO2", "MPhoneO3", "MPhoneO4", "MWLL", "MFax"}) w.Set(c, Cut(det, c, 30));
            w.CopyAll(det, {"MCityId", "MStateId", "MCountryId"});
            w.Set("MType", Number(det, "MType"));   // an absent dealer type is 0
            w.Insert(QStringLiteral("ActDet"));
        }
    }
    line(QStringLiteral("Accounts Merged : ") + QString::number(count));
}

void Merger::ImpTerm() { simpleStep({Master::Term, "Terms Merged : ", "Term Master", {{"TermName", C::Name}}}); }

void Merger::ImpUnit()
{
    simpleStep({Master::Unit, "Units Merged : ", "Unit Master", {{"UnitName", C::Name}, {"UnitSName", C::Cut, 20}}});
}

void Merger::ImpPrdField()
{
    simpleStep({Master::PrdFld, "Product Fields Merged : ", "Product Field Master",
                {{"NewId", C::Company}, {"PrdFldName", C::Name}, {"PrdFldValId", C::AsText}}});
}

// ------------------------------------------------------------------ products

long long Merger::GetPrdGrpMnId(long long srcId)
{
    // Called from GetPrdGrpId only when that adds a group, so a main group is added only when a
    // newly merged product's new group needs it. A source key of 0 or below means none.
    if (srcId <= 0) return 0;
    // remap_ gives the source's name for the id; a blank name, meaning the source has no such main
    // group, yields 0.
    const QString name = remap_->SourceName(Master::PrdGrpMn, srcId);
    // A main group the source does not have is no main group.
    if (NameKey(name).isEmpty()) return 0;
    if (const long long id = remap_->Find(Master::PrdGrpMn, name)) return id;
    const long long id = mstKeys_->Next(QStringLiteral("PrdGrpMn"), QStringLiteral("PrdGrpMnId"));
    QString code;
    {
        db::Recordset rs = src_.mst().Query(QStringLiteral("SELECT PrdGrpMnCode FROM PrdGrpMn WHERE PrdGrpMnId = ?"), {srcId});
        // The source code is cut to 15 characters and emptied below when taken; the remark of the
        // new main group is always empty.
        if (!rs.eof()) code = rs.Field(0).toString().left(15);
    }
    if (!NameKey(code).isEmpty() && codeTaken(Master::PrdGrpMn, "PrdGrpMnCode", code)) code.clear();
    const QString stored = name.left(Def(Master::PrdGrpMn).length);
    RowWriter(*dMst_, *dMstTables_, &dropped_)
        .Set("PrdGrpMnId", id)
        .Set("NewId", newId_)
        .Set("PrdGrpMnName", stored)
        .Set("PrdGrpMnCode", code)
        .Set("PrdGrpMnRmk", QString())
        .Insert(QStringLiteral("PrdGrpMn"));
    remap_->Added(Master::PrdGrpMn, stored, id);
    ++counts_.mainGroups;
    return id;
}

long long Merger::GetPrdGrpId(long long srcId)
{
    // The source group is translated by name. A destination group of the same name is used as it
    // is, and its main group is left untouched. Otherwise the group is added with its main group,
    // which is added first when needed; the code is cut to 15 and emptied when taken, and the
    // remark is cut to 100. An id below 1, or a group the source lacks, yields 0.
    if (srcId < 1) return 0;
    db::Recordset rs = src_.mst().Query(QStringLiteral("SELECT * FROM PrdGrpMst WHERE PrdGrpId = ?"), {srcId});
    // A group the source does not have: the product has no group.
    if (rs.eof()) return 0;
    const QString name = Text(rs, "PrdGrpName");
    if (const long long id = remap_->Find(Master::PrdGrp, name)) return id;
    const long long mainGroup = GetPrdGrpMnId(Col(rs, "PrdGrpMnId").toLongLong());
    // bar2 shows 1 of 10 once the main group is settled; ImpProduct sets 0 before this call and 2
    // after it.
    bar2(1, 10);
    const long long id = mstKeys_->Next(QStringLiteral("PrdGrpMst"), QStringLiteral("PrdGrpId"));
    QString code = Cut(rs, "PrdGrpCode", 15);
    if (!NameKey(code).isEmpty() && codeTaken(Master::PrdGrp, "PrdGrpCode", code)) code.clear();
    const QString stored = name.left(Def(Master::PrdGrp).length);
    RowWriter(*dMst_, *dMstTables_, &dropped_)
        .Set("PrdGrpId", id)
        .Set("NewId", newId_)
        .Set("PrdGrpName", stored)
        .Set("PrdGrpMnId", mainGroup)
        .Set("PrdGrpCode", code)
        .Set("PrdGrpRmk", Cut(rs, "PrdGrpRmk", 100))
        .Insert(QStringLiteral("PrdGrpMst"));
    remap_->Added(Master::PrdGrp, stored, id);
    ++counts_.groups;
    return id;
}

long long Merger::GetPrdPartId(long long srcId, int part)
{
    // Parts 1 to 5 are the product columns PrdId1 to PrdId5, each its own master from
    // PrdPart(part). A part out of range, an id below 1 or a blank source name yields 0. A new
    // part row carries only key, company and cut name, and is counted in parts[part - 1].
    if (part < 1 || part > 5 || srcId < 1) return 0;
    const Master m = PrdPart(part);
    const QString name = remap_->SourceName(m, srcId);
    if (NameKey(name).isEmpty()) return 0;
    if (const long long id = remap_->Find(m, name)) return id;
    const MasterDef& d = Def(m);
    const long long id = mstKeys_->Next(L1(d.table), L1(d.id));
    const QString stored = name.left(d.length);
    RowWriter(*dMst_, *dMstTables_, &dropped_).Set(d.id, id).Set("NewId", newId_).Set(d.name, stored).Insert(L1(d.table));
    remap_->Added(m, stored, id);
    ++counts_.parts[part - 1];
    return id;
}

// Products are matched by name. For each one added, its group and five parts are translated, and
// added when missing, before the product row; its supplier rows, party rates and field values
// follow, each with a fresh key. Groups and parts are therefore added only when a new product uses
// them. There is no caption of its own, so Picture1 keeps "Product Field Master".
void Merger::ImpProduct()
{
    // Reset so that the eight log lines give this run's numbers only.
    counts_ = {};
    ProductCounts& counts = counts_;
    bar1(0, 0);
    const QString table = QStringLiteral("PrdMst");
    if (sMstTables_->has(table) && dMstTables_->has(table)) {
        // PrdMst's company column is NewID, and source products are always limited to the source
        // company.
        const int rows = src_.mst().Query(QStringLiteral("SELECT COUNT(*) FROM PrdMst WHERE NewID = ?"), {src_.newId()}).Field(0).toInt();
        db::Recordset rs = src_.mst().Query(QStringLiteral("SELECT * FROM PrdMst WHERE NewID = ?"), {src_.newId()});
        RowWriter w(*dMst_, *dMstTables_, &dropped_);
        int n = 0;
        while (rs.next()) {
            bar1(++n, rows);
            const QString name = Text(rs, "PrdName");
            if (remap_->Find(Master::Prd, name)) continue;
            // bar2 traces one product: 0 at its start, 2 after the group, 3 to 7 as each part is
            // settled, then 8, 9 and 10 after the supplier, rate and field rows; a final maximum
            // of 0 hides it.
            bar2(0, 10);
            const long long grp = GetPrdGrpId(Col(rs, "PrdGrpId").toLongLong());
            bar2(2, 10);
            long long parts[5];
            for (int k = 1; k <= 5; ++k) {
                parts[k - 1] = GetPrdPartId(Col(rs, QStringLiteral("PrdId%1").arg(k)).toLongLong(), k);
                bar2(k + 2, 10);
            }
            const long long id = mstKeys_->Next(table, QStringLiteral("PrdId"));
            QString code = Cut(rs, "PrdCode", 20);
            if (!NameKey(code).isEmpty() && codeTaken(Master::Prd, "PrdCode", code)) code.clear();
            long long unit = remap_->Id(Master::Unit, Col(rs, "PrdUnit1Id"));
            // A unit that does not translate (0) is stored as unit 1.
            if (!unit) unit = 1;
            const QString stored = name.left(Def(Master::Prd).length);
            w.Set("PrdId", id)
                .Set("NewID", newId_)
                .Set("PrdName", stored)
                .Set("PrdSpec", Cut(rs, "PrdSpec", 100))
                .Set("PrdCode", code)
                .Set("PrdType", Text(rs, "PrdType"))
                .Set("PrdUnit1Id", unit)
                .Set("PrdGrpId", grp)
                .CopyAll(rs, {"PrdMinLevel", "PrdMaxLevel", "PrdReord"})
                .Set("PrdTerifCls", Cut(rs, "PrdTerifCls", 20))
                .Set("PrdIdMark", Cut(rs, "PrdIdMark", 20))
                .Set("PrdChaptHead", Cut(rs, "PrdChaptHead", 20))
                .Set("PrdNoCtrl", Text(rs, "PrdNoCtrl"))
                .Set("PrdExt1", Cut(rs, "PrdExt1", 50))
                .Set("PrdExt2", Cut(rs, "PrdExt2", 50));
            for (int k = 1; k <= 5; ++k) w.Set(QStringLiteral("PrdId%1").arg(k), parts[k - 1]);
            w.Insert(table);
            remap_->Added(Master::Prd, stored, id);
            const db::Value srcPrd = Col(rs, "PrdId");
            // These sub-rows are read only for a product this run adds, and only when the source
            // file has the table.
            if (sMstTables_->has(QStringLiteral("PrdSource"))) {
                db::Recordset r = src_.mst().Query(QStringLiteral("SELECT * FROM PrdSource WHERE PrdId = ? ORDER BY PrdSourceId"), {srcPrd});
                while (r.next()) {
                    // The supplier's ActId is translated by name; the accounts step has already
                    // run.
                    w.Set("PrdSourceId", mstKeys_->Next(QStringLiteral("PrdSource"), QStringLiteral("PrdSourceId")))
                        .Copy(r, "PrdSourceDt")
                        .Set("PrdId", id)
                        .Set("ActId", remap_->Id(Master::Act, Col(r, "ActId")))
                        .Set("SupplCode", Cut(r, "SupplCode", 20))
                        .Insert(QStringLiteral("PrdSource"));
                }
            }
            bar2(8, 10);
            if (sMstTables_->has(QStringLiteral("PrtyWRate"))) {
                // Purchase and sales rates only (no MRP).
                db::Recordset r = src_.mst().Query(QStringLiteral("SELECT * FROM PrtyWRate WHERE PrdId = ? ORDER BY PrtyWRateId"), {srcPrd});
                while (r.next()) {
                    w.Set("PrtyWRateId", mstKeys_->Next(QStringLiteral("PrtyWRate"), QStringLiteral("PrtyWRateId")))
                        .Set("NewID", newId_)
                        .Set("PrdId", id)
                        .Set("RateType", Text(r, "RateType"))
                        .Copy(r, "RateDate")
                        .Set("ActId", remap_->Id(Master::Act, Col(r, "ActId")))
                        .CopyAll(r, {"PurRate", "SalRate"})
                        .Insert(QStringLiteral("PrtyWRate"));
                }
            }
            bar2(9, 10);
            if (sMstTables_->has(QStringLiteral("PrdDetFld"))) {
                db::Recordset r = src_.mst().Query(QStringLiteral("SELECT * FROM PrdDetFld WHERE PrdId = ? ORDER BY PrdDetFldId"), {srcPrd});
                while (r.next()) {
                    w.Set("PrdDetFldId", mstKeys_->Next(QStringLiteral("PrdDetFld"), QStringLiteral("PrdDetFldId")))
                        .Set("PrdId", id)
                        .Set("PrdFldId", remap_->Id(Master::PrdFld, Col(r, "PrdFldId")))
                        .Set("PrdFldVal", Cut(r, "PrdFldVal", 100))
                        .Insert(QStringLiteral("PrdDetFld"));
                }
            }
            bar2(10, 10);
            ++counts.products;
            bar2(0, 0);
        }
    }
    // The eight lines are written even when either file lacks PrdMst, then all with 0.
    line(QStringLiteral("Product Main Groups Merged : ") + QString::number(counts.mainGroups));
    line(QStringLiteral("Product Sub Groups Merged : ") + QString::number(counts.groups));
    for (int k = 1; k <= 5; ++k) line(QStringLiteral("Product Part%1 Merged : ").arg(k) + QString::number(counts.parts[k - 1]));
    line(QStringLiteral("Products Merged : ") + QString::number(counts.products));
}

// ------------------------------------------------------------------ locations and the small masters

void Merger::ImpLocation()
{
    // Location codes follow the Code rule; address and phone columns are cut; city, state and
    // country ids are translated by name; the remark is always empty.
    simpleStep({Master::Loc, "Locations Merged : ", "Location Master",
                {{"NewId", C::Company},
                 {"LocCode", C::Code, 10},
                 {"LocName", C::Name},
                 {"LocAdd1", C::Cut, 50},
                 {"LocAdd2", C::Cut, 50},
                 {"LocAdd3", C::Cut, 50},
                 {"LocPin", C::Cut, 10},
                 {"LocPhone1", C::Cut, 30},
                 {"LocPhone2", C::Cut, 30},
                 {"LocFax", C::Cut, 30},
                 {"LocEmail", C::Cut, 50},
                 {"LocHead1", C::Cut, 100},
                 {"LocHead2", C::Cut, 100},
                 {"LocCityId", C::Ref, 0, Master::City},
                 {"LocStateId", C::Ref, 0, Master::State},
                 {"LocCountryId", C::Ref, 0, Master::Country},
                 {"LocRmk", C::Empty}}});
}

void Merger::ImpStore()
{
    // No caption: "Location Master" stays in Picture1 while stores merge; a store's location is
    // translated by name.
    simpleStep({Master::Store, "Stores Merged : ", nullptr,
                {{"NewId", C::Company},
                 {"StoreCode", C::Code, 10},
                 {"StoreName", C::Name},
                 {"StoreRmk", C::Cut, 100},
                 {"LocId", C::Ref, 0, Master::Loc}}});
}

void Merger::ImpGodown()
{
    simpleStep({Master::Gdn, "Godowns Merged : ", "Godown Master",
                {{"NewId", C::Company}, {"GdnCode", C::Code, 10}, {"GdnName", C::Name}, {"GdnRmk", C::Cut, 100}, {"LocId", C::Ref, 0, Master::Loc}}});
}

// A name-only master: the new row carries just its key and the name.
void Merger::ImpCngeeCat() { simpleStep({Master::CngeeCat, "Consignor Catgories Merged : ", nullptr, {{"Category", C::Name}}}); }

void Merger::ImpNatRmv() { simpleStep({Master::NatRmv, "No. of Nature of Removal Merged : ", nullptr, {{"NatOfRmv", C::Name}}}); }

void Merger::ImpPacking() { simpleStep({Master::Pack, "Packing Methods Merged : ", nullptr, {{"PackType", C::Name}}}); }

void Merger::ImpSpField()
{
    // The document id SpFldDocId is copied unchanged, the type and validity as text; SpFldNewId
    // takes this company.
    simpleStep({Master::SpFld, "Sp Fields Merged : ", nullptr,
                {{"SpFldNewId", C::Company}, {"SpFldDocType", C::AsText}, {"SpFldDocId", C::Copy}, {"SpFldName", C::Name},
                 {"SpFldValid", C::AsText}}});
}

void Merger::ImpCostCenter()
{
    // Stamps the running user on each new cost centre, with an empty CostExt and the location
    // translated by name.
    simpleStep({Master::Cost, "Cost Entry Merged : ", "Cost Center Master",
                {{"NewId", C::Company},
                 {"CostCode", C::Code, 10},
                 {"CostName", C::Name},
                 {"CostRmk", C::Cut, 100},
                 {"LocId", C::Ref, 0, Master::Loc},
                 {"CostExt", C::Empty},
                 {"UserId", C::User}}});
}

void Merger::ImpLinkDef()
{
    caption(QStringLiteral("Link Definition"));
    int count = 0;
    bar1(0, 0);
    const QString table = QStringLiteral("AgQDef");
    if (sMstTables_->has(table) && dMstTables_->has(table)) {
        const int rows = src_.mst().Query(QStringLiteral("SELECT COUNT(*) FROM AgQDef WHERE NewId = ?"), {src_.newId()}).Field(0).toInt();
        db::Recordset rs = src_.mst().Query(QStringLiteral("SELECT * FROM AgQDef WHERE NewId = ?"), {src_.newId()});
        RowWriter w(*dMst_, *dMstTables_, &dropped_);
        int n = 0;
        while (rs.next()) {
            bar1(++n, rows);
            // A link is its pair of documents, whatever its name.
            const bool there = !dMst_->Query(QStringLiteral("SELECT 1 FROM AgQDef WHERE NewId = ? AND DocId1 = ? AND "
                                                            "upper(trim(DocType1)) = ? AND upper(trim(DocType2)) = ? AND DocId2 = ?"),
                                             {newId_, Col(rs, "DocId1"), NameKey(Text(rs, "DocType1")), NameKey(Text(rs, "DocType2")),
                                              Col(rs, "DocId2")})
                                     .eof();
            // The existing definition is matched within this company on DocId1 and DocId2 as
            // stored, and on DocType1 and DocType2 trimmed and in capitals; a source definition
            // with another LinkName but the same pair adds nothing.
            if (there) continue;
            // A new definition gets a fresh key and this company, with every other column copied
            // as is; it is not recorded with remap_.
            w.Set("AgQDefId", mstKeys_->Next(table, QStringLiteral("AgQDefId")))
                .Set("NewId", newId_)
                .CopyAll(rs, {"LinkName", "DocType1", "DocId1", "DocType2", "DocId2", "LinkBase", "BaseEdit", "NextValid"})
                .Insert(table);
            ++count;
        }
    }
    // The count of definitions added, as in "Links Merged : 2".
    line(QStringLiteral("Links Merged : ") + QString::number(count));
}

} // namespace merge
