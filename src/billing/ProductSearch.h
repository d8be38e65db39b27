#pragma once
// Product searches of the company's masters file: by a code or name
// pattern, by name parts, by extra product fields, and by supplier. Every
// typed text travels as a bound value; texts are compared trimmed and in
// capitals where the searches say so.
//
// Patterns, as a person types them:
//   AB      codes (or names) beginning with AB
//   ??5     the third character is 5 (as many characters compared as follow the ?s)
//   *AB     codes containing AB anywhere
#include "platform/db/Connection.h"
#include "sales/ProductLookup.h"

#include <QString>
#include <array>
#include <optional>
#include <vector>

namespace prdsearch {

struct Found {
    QString code, name;
    long long id = 0;
};

struct Pattern {
    enum Kind { None, Prefix, Positional, Contains, Bad } kind = None;
    QString text;   // the text compared (trimmed and in capitals by the query)
    int from = 1;   // Positional: the first character compared (1-based)
    int length = 0; // Prefix and Positional: how many characters are compared
};
// None for an empty text; Bad for a "?" after the leading ones.
Pattern ParsePattern(const QString& typed);
// The typing rule of a pattern box: whether key may be typed into a box
// holding text (an apostrophe never; "*" only into an empty box and never
// with a "?"; "?" never with a "*"; nothing once a "*" stands after other
// characters).
bool PatternKeyAllowed(const QString& text, QChar key);

enum class Column { Name, Code };
// The products matching the pattern on the column, ordered by that column.
std::vector<Found> ByPattern(db::Connection& mst, int newId, Column column, const Pattern& pattern);

// --- name parts 1 to 5
// The captions of the five parts: PrdCaption's, else "Unit", "Type",
// "Min Level", "Record" and "Max Level".
std::array<QString, 5> PartCaptions(db::Connection& mst, int newId);
// The names of part n (1 to 5) by name.
std::vector<LookupItem> PartNames(db::Connection& mst, int newId, int part);
// The id of part n with that name (trimmed, any case); 0 when none.
long long PartId(db::Connection& mst, int newId, int part, const QString& name);
// The products having any of the parts given (ids above 0), by name.
std::vector<Found> ByParts(db::Connection& mst, int newId, const std::array<long long, 5>& partIds);

// --- extra product fields
struct ExtraField {
    long long id = 0;
    QString name;
    QString type;   // the value type: "0" to "4" (trimmed, in capitals)
};
std::vector<ExtraField> ExtraFields(db::Connection& mst, int newId);
// Whether a value of the type may be edited at all ("0" to "4").
bool FieldEditable(const QString& type);
// Whether key may be typed into a value of the type: types "2" and "3"
// take ".", "/" and digits, "4" also "+", "," and "-"; an apostrophe never.
bool FieldKeyAllowed(const QString& type, QChar key);
struct FieldValue {
    long long fieldId = 0;
    QString value;
};
// The products with any of the field values, once for each value they
// match, by name.
std::vector<Found> ByFields(db::Connection& mst, int newId, const std::vector<FieldValue>& values);

// --- suppliers
// The accounts a product may come from (the party group types), by name.
std::vector<LookupItem> SupplierNames(db::Connection& mst, int newId);
struct Supplier {
    long long id = 0;
    QString name, code;
    bool partyKind = false;   // its group is of a party type
};
// The company's account of that name or code (trimmed, any case).
std::optional<Supplier> SupplierByName(db::Connection& mst, int newId, const QString& name);
std::optional<Supplier> SupplierByCode(db::Connection& mst, int newId, const QString& code);
// The products the supplier supplies, by name.
std::vector<Found> BySupplier(db::Connection& mst, int newId, long long actId);

} // namespace prdsearch
