#pragma once
// Whether an account stands in a group of one of several group types.
#include "platform/db/Connection.h"

#include <QString>
#include <QStringList>

// The group types whose accounts are not settled bill-wise.
inline const char* const kNotBillWiseTypes = "'CASH', 'BANK', 'INCO', 'EXPN', 'SALE', 'PURC'";

// typeList: quoted codes separated by commas, e.g. "'CASH', 'BANK'". True
// when the account's group has one of those types; false for an unknown
// account and after a database error (shown by the query helper).
bool IsActGrpType(db::Connection& cnMst, long actId, const QString& typeList);
inline bool IsActGrpType(const db::ConnPtr& cnMst, long actId, const QString& typeList)
{ return IsActGrpType(*cnMst, actId, typeList); }

// The same for a caller that rolls back on a failure: a database error
// propagates (db::Error) instead of being shown.
bool IsActGrpTypeOrThrow(db::Connection& cnMst, long actId, const QString& typeList);

// The codes of a type list text, unquoted, trimmed and in capitals.
QStringList GroupTypeCodes(const QString& typeList);

// The group of an account (ActMst.ActGrpId); 0 for an unknown account.
// Errors propagate (db::Error).
long ActGroupOf(db::Connection& cnMst, long actId);
