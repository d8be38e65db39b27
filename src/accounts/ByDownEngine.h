#pragma once
// Bye-down account definitions of the company (ActDef1): the company's own
// bye-down account and, for each supplier, the supplier's bye-down account.
#include "accounts/AccountEngine.h"

#include <QStringList>
#include <optional>

namespace acc::bydown {

// Group types a supplier's group may have; account group types of a
// supplier's bye-down account and of the own bye-down account.
const QStringList& SupplierGroupTypes();
const QStringList& ByDnTypes();
const QStringList& OwnTypes();

QStringList SupplierGroupNames();
QStringList AccountNamesOfTypes(const QStringList& types);

struct Pick { long long id = 0; QString code, name; };
// A supplier's group by code or by name (0 id when not found).
Pick GroupByCode(const QString& code);
Pick GroupByName(const QString& name);
std::vector<ListRow> AccountsOfGroup(long long groupId);

enum class Found { Yes, NotFound, WrongType };
// An account by code or by name that belongs to a group of the given types.
Found FindAccount(const QString& text, bool byCode, const QStringList& types, Pick* out);
Pick AccountById(long long id);

long long OwnDefinition();                      // 0 when none
long long SupplierDefinition(long long supActId);  // 0 when none
// The supplier of the latest definition (0 when none).
long long LastSupplier();
long long GroupOfAccount(long long actId);

// Each save writes one row in one transaction; a second save of the same
// supplier (or of the own account) changes the existing row. Inside the
// transaction, under the masters' write lock, the accounts named must still
// be there, and the definition must still be the one the window showed
// (shownByDnActId: the bye-down account it showed, 0 for none; not compared
// when not given); else nothing is written and the refusal is shown.
bool SaveSupplier(long long supActId, long long byDnActId, std::optional<long long> shownByDnActId = std::nullopt);
bool SaveOwn(long long byDnActId, std::optional<long long> shownByDnActId = std::nullopt);

} // namespace acc::bydown
