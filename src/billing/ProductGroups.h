#pragma once
// Product groups of the masters file (PrdGrpMst): one group read by its id,
// and the save of a new or changed group.
#include "platform/db/Connection.h"

#include <QString>
#include <optional>

namespace prdgroup {

struct Group {
    long long id = 0;
    QString name, remark;
};
std::optional<Group> ReadGroup(db::Connection& cn, long long id);

// The group id a product-group view puts in a node's key: the characters
// from the third on, without the last, read as a number.
long long GroupIdOfKey(const QString& key);

// Gone: the group changed was deleted meanwhile; Changed: it is no longer
// the group shown (another window or user changed it since).
enum class Saved { Ok, EmptyName, Duplicate, Gone, Changed };
// Adds a group of the company (id 0) or changes group id, in one
// transaction that also reads the duplicate test (another group of that
// name, trimmed and in any case) and the new key. The name is kept as
// typed. *savedId receives the group's id. A change given the group as its
// window showed it (shown) is refused when the stored name or remark is no
// longer that. A database failure throws db::Error after rolling back.
Saved SaveGroup(db::Connection& cn, int newId, long long id, const QString& name, const QString& remark, long long* savedId = nullptr,
                const Group* shown = nullptr);

} // namespace prdgroup
