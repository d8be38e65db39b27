#pragma once
// Menu rights of the main window, log-out and the edit/delete guard.
//
// A rights-controlled item is a menu item or the toolbar whose name ends in
// "1" to "5" or "X". Its state is kept as "rights on/off"; an item whose
// window is not part of this build stays disabled whatever the rights, and
// comes alive by itself once that window is registered.
#include "platform/db/Connection.h"
#include "platform/ui/WindowRegistry.h"

#include <QDate>
#include <QString>

class QWidget;

bool IsRightsControlledName(const QString& name);

// Every rights-controlled item visible and disabled; status panel 3 reads
// "User: Not log in".
void LockRightsControls(QWidget* form);
// Every menu item and the toolbar visible and enabled.
void GrantAllRights(QWidget* form);
// The user's rights rows for the rights key: an item with a row follows it,
// one without a row is visible and disabled (hidden too with bHideMenu).
// No row at all locks the items.
void ApplyUserRights(int userId, const QString& secCd, db::Connection& conn, QWidget* form, int newId);
// Log-out steps after the user's confirmation; false when other windows are
// open (they are listed to the user) and nothing changed.
bool LogOutUser(QWidget* form);
// Reads bHideMenu from CompPref1.hidemenu (nothing calls it).
void ReadHideMenu(db::Connection& conn);
// Enables exactly the items whose rights are on and whose window exists.
void RefreshWindowAvailability(QWidget* form);

// The rights key of the user-rights rows: the main window's caption.
QString RightsKey();

// The rights check of every window opening, installed on the window
// registry. A window that rights-controlled menu items open needs the
// working user's right to one of them (the item and every rights-controlled
// submenu above it granted); the super user has every right, nobody logged
// in none. Without the right a look-up opens the window view only; any
// other route is refused with a message. A window no menu item opens is
// reached only from a window already checked, and opens.
kit::Access WindowAccess(const QString& window, kit::Route route);

// The edit/delete guard: refuses dates inside a locked period (not for the
// super user), then asks for the company's edit/delete password.
bool AllowEdtDel(int userId, const QDate& docDate = QDate());
