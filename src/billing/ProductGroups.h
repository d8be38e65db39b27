#pragma once
// Product groups of the masters file (PrdGrpMst): one group read by its id,
// and the save of a new or changed group.
#include "platform/db/Connection.h"
#include "platform/db/Stamp.h"

#include <QString>
#include <optional>

namespace prdgroup {

struct Group {
    long long id = 0;
    QString name, remark;
    QString stamp;   // GroupStamp as read
};
std::optional<Group> ReadGroup(db::Connection& cn, long long id);
// The group's row as stored: what a change compares with what was shown.
// "" when there is no such group.
QString GroupStamp(db::Connection& cn, long long id);

// The group id a product-group view puts in a node's key: the characters
// from the third on, without the last, read as a number.
long long GroupIdOfKey(const QString& key);

// Gone: the group changed was deleted meanwhile; Changed: it is no longer
// the group shown (another window or user changed it since).
enum class Saved { Ok, EmptyName, Duplicate, Gone, Changed };
// Adds a group of the company (id 0) or changes group id, in one
// transaction that also reads the duplicate test (another group of that
// name, trimmed and in any case) and the new key. The name is kept as
// typed. *savedId receives the group's id. A change is given the stamp of
// the group as its window showed it (shown, see db::Shown) and is refused
// (Changed) when the stored group is no longer that, or no stamp was handed.
// A new group (id 0) compares nothing. A database failure throws db::Error
// after rolling back.
Saved SaveGroup(db::Connection& cn, int newId, long long id, const QString& name, const QString& remark, const db::Shown& shown,
                long long* savedId = nullptr);

} // namespace prdgroup
