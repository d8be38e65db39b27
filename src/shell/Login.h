#pragma once
// The checks behind the login window and the edit/delete guard. Stored
// passwords are libsodium hashes: a typed password is verified against the
// hash, never compared with or loaded from a stored text.
#include "platform/db/Connection.h"

#include <QDate>
#include <QList>
#include <QPair>
#include <QString>

// The user a name and password admit: -1 the super user "su" (name and
// password both without surrounding blanks, against KVCompSettings.UsPass),
// a UserMst.UserId for a user of the current company (name exactly as
// stored, password exactly as typed), 0 when nobody. Shows "Not even a
// single user been defined yet now.!" when the company has no users.
int CheckLogin(const QString& userName, const QString& password);

// The user's rights rows (MenuName, granted) for the rights key and company.
QList<QPair<QString, bool>> ReadUserRights(db::Connection& secure, int userId, const QString& secCd, int newId);

// Whether the typed text is the current company's edit/delete password
// (NewMst.NewRes2). A company without one is passed by an empty text.
bool EdtDelPasswordMatches(const QString& typed);

// The lock period test of the edit/delete guard: true when a period is set
// and the date lies inside it.
bool InLockedPeriod(const QDate& docDate);
