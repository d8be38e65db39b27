/*
 * Builds and runs product searches against the masters file, each limited to one company by NewId
 * and returning code, name and id through found. ParsePattern turns typed text into a Pattern, and
 * ByPattern turns that Pattern into one WHERE term. The name-part, extra-field and supplier
 * searches build their terms from the ids and values the dialogs collect. Typed text and ids
 * travel as bound parameters; only column and table names, chosen from fixed strings or a checked
 * part number, are spliced into the SQL. Each builder pushes values as it writes terms, so
 * parameter order matches placeholder order.
 */
#include "billing/ProductSearch.h"

#include "common/ActGrpType.h"

#include <QStringList>

namespace prdsearch {
namespace {

// The group types of the accounts a bill may name as its party.
const char* const kPartyTypes = "'ASST', 'LIAB', 'EMPY', 'PRTY', 'CASH'";

std::vector<Found> found(db::Connection& mst, const QString& sql, const db::Params& params)
{
    std::vector<Found> out;
    db::Recordset rs = mst.Query(sql, params);
    while (rs.next()) out.push_back({rs[0].toString(), rs[1].toString(), rs[2].toLongLong()});
    return out;
}

// The party types as placeholders, their codes appended to params.
QString partyTypeMarks(db::Params& params)
{
    // Adds one placeholder for each code GroupTypeCodes yields and pushes the code in the same
    // order, so the caller must add its later parameters after this call.
    QStringList marks;
    for (const QString& c : GroupTypeCodes(QString::fromLatin1(kPartyTypes))) {
        marks << QStringLiteral("?");
        params.emplace_back(c);
    }
    return marks.join(QStringLiteral(", "));
}

std::optional<Supplier> supplierBy(db::Connection& mst, int newId, const char* column, const QString& text)
{
    // column is spliced in by name and only ever receives ActName or ActUsrCode1; among several
    // matches the lowest ActId is taken.
    db::Recordset rs = mst.Query(QStringLiteral("SELECT ActId, ActName, ActUsrCode1 FROM ActMst WHERE upper(trim(%1)) = upper(trim(?)) AND NewId = ? "
                                                "ORDER BY ActId LIMIT 1")
                                     .arg(QLatin1String(column)),
                                 {text, newId});
    if (rs.eof()) return std::nullopt;
    Supplier s{rs[0].toLongLong(), rs[1].toString(), rs[2].toString(), false};
    // Closed before IsActGrpType runs on the same connection.
    rs.Close();
    s.partyKind = IsActGrpType(mst, static_cast<long>(s.id), QString::fromLatin1(kPartyTypes));
    return s;
}

} // namespace

Pattern ParsePattern(const QString& typed)
{
    Pattern p;
    // An empty text stays None, which ByPattern answers with no rows and no query.
    if (typed.isEmpty()) return p;
    if (typed.contains(QLatin1Char('?'))) {
        int n = 0;
        while (n < typed.size() && typed.at(n) == QLatin1Char('?')) ++n;
        const QString rest = typed.mid(n);
        // A question mark after other characters, as in "?5?", makes the pattern Bad.
        if (rest.contains(QLatin1Char('?'))) {
            p.kind = Pattern::Bad;
            return p;
        }
        p.kind = Pattern::Positional;
        p.from = n + 1;
        p.length = static_cast<int>(rest.size());
        p.text = rest;
    } else if (typed.contains(QLatin1Char('*'))) {
        // The "*" stands first: what follows it is looked for.
        p.kind = Pattern::Contains;
        // "*AB" gives the text "AB".
        p.text = typed.mid(1);
    } else {
        p.kind = Pattern::Prefix;
        // Prefix compares as many characters as were typed: "AB" compares the first 2.
        p.length = static_cast<int>(typed.size());
        p.text = typed;
    }
    return p;
}

bool PatternKeyAllowed(const QString& text, QChar key)
{
    if (key == QLatin1Char('\'')) return false;
    // When the first star stands after other characters, every key is refused; a leading star
    // still lets text follow, so "*A" accepts "B".
    if (text.indexOf(QLatin1Char('*')) > 0) return false;
    if (key == QLatin1Char('*')) return text.isEmpty();
    if (key == QLatin1Char('?')) return !text.contains(QLatin1Char('*'));
    return true;
}

std::vector<Found> ByPattern(db::Connection& mst, int newId, Column column, const Pattern& p)
{
    const QString col = column == Column::Code ? QStringLiteral("PrdCode") : QStringLiteral("PrdName");
    QString where;
    // newId comes first because NewId = ? leads the WHERE clause; each case then pushes its values
    // in placeholder order.
    db::Params params{newId};
    switch (p.kind) {
    case Pattern::Prefix:
        where = QStringLiteral("substr(upper(trim(%1)), 1, ?) = upper(trim(?))");
        params.push_back(p.length);
        params.push_back(p.text);
        break;
    case Pattern::Positional:
        where = QStringLiteral("upper(trim(substr(%1, ?, ?))) = upper(trim(?))");
        params.push_back(p.from);
        params.push_back(p.length);
        params.push_back(p.text);
        break;
    case Pattern::Contains:
        where = QStringLiteral("instr(upper(trim(%1)), upper(trim(?))) > 0");
        params.push_back(p.text);
        break;
    case Pattern::None:
    case Pattern::Bad:
        return {};
    }
    // where.arg(col) fills %1 with the column name; rows are ordered by that column, with PrdId
    // breaking ties.
    return found(mst,
                 QStringLiteral("SELECT PrdCode, PrdName, PrdId FROM PrdMst WHERE NewId = ? AND ") + where.arg(col) +
                     QStringLiteral(" ORDER BY %1, PrdId").arg(col),
                 params);
}

std::array<QString, 5> PartCaptions(db::Connection& mst, int newId)
{
    std::array<QString, 5> caps{QStringLiteral("Unit"), QStringLiteral("Type"), QStringLiteral("Min Level"), QStringLiteral("Record"),
                                QStringLiteral("Max Level")};
    db::Recordset rs = mst.Query(QStringLiteral("SELECT Cap1, Cap2, Cap3, Cap4, Cap5 FROM PrdCaption WHERE NewId = ? LIMIT 1"), {newId});
    // A stored row replaces all five captions, empty ones included; only a company with no row
    // keeps the defaults.
    if (!rs.eof())
        for (int i = 0; i < 5; ++i) caps[static_cast<size_t>(i)] = rs[i].toString();
    return caps;
}

std::vector<LookupItem> PartNames(db::Connection& mst, int newId, int part)
{
    std::vector<LookupItem> out;
    // The part number becomes part of the table and column names, so anything outside 1 to 5 is
    // refused before the SQL is built; part 2 reads PrdName2 and PrdId2 from PrdMst2.
    if (part < 1 || part > 5) return out;
    db::Recordset rs = mst.Query(QStringLiteral("SELECT PrdName%1, PrdId%1 FROM PrdMst%1 WHERE NewId = ? ORDER BY PrdName%1, PrdId%1").arg(part), {newId});
    while (rs.next()) out.push_back({rs[0].toString(), static_cast<long>(rs[1].toLongLong())});
    return out;
}

long long PartId(db::Connection& mst, int newId, int part, const QString& name)
{
    if (part < 1 || part > 5) return 0;
    db::Recordset rs = mst.Query(QStringLiteral("SELECT PrdId%1 FROM PrdMst%1 WHERE NewId = ? AND upper(trim(PrdName%1)) = upper(trim(?)) "
                                                "ORDER BY PrdId%1 LIMIT 1")
                                     .arg(part),
                                 {newId, name});
    // Among names equal after trimming and case folding, the lowest id wins.
    return rs.eof() ? 0 : rs[0].toLongLong();
}

std::vector<Found> ByParts(db::Connection& mst, int newId, const std::array<long long, 5>& partIds)
{
    QStringList terms;
    db::Params params{newId};
    for (int i = 0; i < 5; ++i) {
        // Ids of 0 or below mark an unused part: {0, 7, 0, 3, 0} gives "PrdId2 = ? OR PrdId4 = ?"
        // with the parameters newId, 7 and 3.
        if (partIds[static_cast<size_t>(i)] <= 0) continue;
        terms << QStringLiteral("PrdId%1 = ?").arg(i + 1);
        params.push_back(partIds[static_cast<size_t>(i)]);
    }
    // With no part chosen, nothing is searched and the list is empty.
    if (terms.isEmpty()) return {};
    return found(mst,
                 QStringLiteral("SELECT PrdCode, PrdName, PrdId FROM PrdMst WHERE NewId = ? AND (") + terms.join(QStringLiteral(" OR ")) +
                     QStringLiteral(") ORDER BY PrdName, PrdId"),
                 params);
}

std::vector<ExtraField> ExtraFields(db::Connection& mst, int newId)
{
    std::vector<ExtraField> out;
    db::Recordset rs = mst.Query(QStringLiteral("SELECT PrdFldId, PrdFldName, PrdFldValId FROM PrdFld WHERE NewId = ? ORDER BY PrdFldId"), {newId});
    while (rs.next()) out.push_back({rs[0].toLongLong(), rs[1].toString(), rs[2].toString().trimmed().toUpper()});
    return out;
}

bool FieldEditable(const QString& type)
{
    // The type must be exactly one character from 0 to 4, so "" and "12" are not editable.
    return type.size() == 1 && type.at(0) >= QLatin1Char('0') && type.at(0) <= QLatin1Char('4');
}

bool FieldKeyAllowed(const QString& type, QChar key)
{
    if (key == QLatin1Char('\'')) return false;
    const bool number = type == QLatin1String("2") || type == QLatin1String("3");
    const bool signedList = type == QLatin1String("4");
    // Types other than 2, 3 and 4 accept any key except the apostrophe.
    if (!number && !signedList) return true;
    if (key.isDigit() || key == QLatin1Char('.') || key == QLatin1Char('/')) return true;
    // Only type 4 adds the signs and the comma: "-" is accepted for type 4 and refused for type 2.
    return signedList && (key == QLatin1Char('+') || key == QLatin1Char(',') || key == QLatin1Char('-'));
}

std::vector<Found> ByFields(db::Connection& mst, int newId, const std::vector<FieldValue>& values)
{
    QStringList terms;
    db::Params params{newId};
    for (const FieldValue& v : values) {
        // Empty values are skipped, so a blank field does not narrow the search.
        if (v.value.isEmpty()) continue;
        // The join yields one row per matching PrdDetFld row, so a product matching two values
        // appears twice; the value is compared without regard to case.
        terms << QStringLiteral("(PrdDetFld.PrdFldId = ? AND PrdDetFld.PrdFldVal = ? COLLATE NOCASE)");
        params.push_back(v.fieldId);
        params.push_back(v.value);
    }
    if (terms.isEmpty()) return {};
    return found(mst,
                 QStringLiteral("SELECT PrdMst.PrdCode, PrdMst.PrdName, PrdMst.PrdId FROM PrdMst, PrdDetFld WHERE PrdMst.NewId = ? "
                                "AND PrdMst.PrdId = PrdDetFld.PrdId AND (") +
                     terms.join(QStringLiteral(" OR ")) + QStringLiteral(") ORDER BY PrdMst.PrdName, PrdMst.PrdId, PrdDetFld.PrdFldId"),
                 params);
}

std::vector<LookupItem> SupplierNames(db::Connection& mst, int newId)
{
    db::Params params;
    // The type placeholders come first in the WHERE clause, so their codes are pushed before
    // newId.
    const QString marks = partyTypeMarks(params);
    params.push_back(newId);
    std::vector<LookupItem> out;
    // Keeps the accounts whose group's ActGrpType, trimmed and in capitals, is one of the party
    // codes.
    db::Recordset rs = mst.Query(QStringLiteral("SELECT ActMst.ActName, ActMst.ActId FROM ActMst, ActGrpMst WHERE ActMst.ActGrpId = ActGrpMst.ActGrpId "
                                                "AND upper(trim(ActGrpMst.ActGrpType)) IN (%1) AND ActMst.NewId = ? ORDER BY ActMst.ActName, ActMst.ActId")
                                     .arg(marks),
                                 params);
    while (rs.next()) out.push_back({rs[0].toString(), static_cast<long>(rs[1].toLongLong())});
    return out;
}

std::optional<Supplier> SupplierByName(db::Connection& mst, int newId, const QString& name) { return supplierBy(mst, newId, "ActName", name); }

std::optional<Supplier> SupplierByCode(db::Connection& mst, int newId, const QString& code) { return supplierBy(mst, newId, "ActUsrCode1", code); }

std::vector<Found> BySupplier(db::Connection& mst, int newId, long long actId)
{
    // PrdSource links products to the accounts they come from; each matching PrdSource row gives
    // one result row.
    return found(mst,
                 QStringLiteral("SELECT PrdMst.PrdCode, PrdMst.PrdName, PrdMst.PrdId FROM PrdMst, PrdSource WHERE PrdMst.NewId = ? "
                                "AND PrdMst.PrdId = PrdSource.PrdId AND PrdSource.ActId = ? ORDER BY PrdMst.PrdName, PrdMst.PrdId"),
                 {newId, actId});
}

} // namespace prdsearch
