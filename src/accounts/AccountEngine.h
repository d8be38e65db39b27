#pragma once
// Account groups, accounts and partners' profit shares: look-ups, checks and
// saves that the master windows call. Works on the open company's masters
// file (Ctx().cnMst) and, for the usage check and the group re-stamp, on
// every year file of the company listed in OldMst.
//
// Messages are shown here (MsgBox) with the windows' own texts and titles;
// the windows only move the focus and switch their controls.
#include "platform/db/Connection.h"
#include "platform/db/Stamp.h"

#include <QDate>
#include <QString>
#include <array>
#include <functional>
#include <optional>
#include <vector>

namespace acc {

// Groups and accounts with ids up to this one are the program's fixed rows.
constexpr long long kLastFixedId = 30;
// The partners' capital group; its accounts carry profit shares.
constexpr long long kCapitalGroupId = 1;
// Sundry debtors: parties added from bills and opening balances go here.
constexpr long long kDebtorsGroupId = 4;

// ---- the edit/delete guard of the shell (AllowEdtDel: asks for the
// company's edit/delete password). It is a window, so the engine reaches it
// through a hook that the account window installs; with no hook every edit
// passes (engine tests).
using EditDeleteGuard = std::function<bool(int userId, const QDate& docDate)>;
void SetEditDeleteGuard(EditDeleteGuard guard);
bool AllowEditDelete(int userId);

// ---- group types, in the order of the type list; the item data is the index.
struct GroupType { QString text; QString code; };
const std::vector<GroupType>& GroupTypes();
int GroupTypeIndex(const QString& code);      // -1 for a code outside the list
// Accounts of these group types keep address and tax details.
bool GroupTakesDetails(const QString& type);

// Which box of a window a refusal sends the focus to.
enum class Field { None, Name, Code, Type, Group };

struct SaveOutcome {
    bool saved = false;
    Field focus = Field::None;     // where the focus goes after a refusal
    bool clearWindow = false;      // the refusal also clears the window
    long long id = 0;              // the id saved (it may differ from the proposed one)
};

struct ListRow { QString name; QString code; long long id = 0; };

// ---- account groups
struct Group {
    long long id = 0;
    QString name, code, type, ext;
    QString stamp;                 // GroupStamp as loaded
    bool trading() const { return ext.startsWith(QLatin1Char('1')); }
};
long long NextGroupId();
std::optional<Group> LoadGroup(long long id);
// The company's groups by name (names trimmed, a Null code as "").
std::vector<ListRow> ListGroups();
// Checks of a group about to be saved; shows the refusal and names the box.
Field ValidateGroup(long long id, const QString& name, const QString& code, int typeIndex);
struct GroupInput {
    long long id = 0;
    QString name, code;
    int typeIndex = -1;
    bool trading = false;
    // An edit: the group's stamp when the window showed it. The save
    // compares it, inside its transaction, with the group as stored then
    // and refuses when another user changed or deleted it meanwhile, or
    // when no stamp was handed (db::Shown::AsStoredNow(): the caller takes
    // the group as stored now).
    db::Shown shownStamp;
};
// The group's row as stored: what an edit or a deletion compares with what
// the window showed. "" when there is no such group.
QString GroupStamp(db::Connection& cn, long long id);
SaveOutcome SaveGroup(const GroupInput& in, bool isNew);
// Refusals, confirmation and deletion; true when the window is to be
// cleared. shown as for an edit.
bool DeleteGroup(long long id, const db::Shown& shown);

// ---- accounts
// The address and tax boxes of the account window, their columns and the
// length each is stored at.
struct DetailField { QString box; QString column; int storeLength; int inputLength; };
const std::vector<DetailField>& DetailFields();
constexpr int kDetailCount = 19;
using Details = std::array<QString, kDetailCount>;
// Dealer types of ActDet.MType (1 to 4), in list order.
const QStringList& DealerTypes();

struct Account {
    long long id = 0;
    QString name, code;
    long long groupId = 0;
    QString groupName;
    int mstts = 0;
    double crAmt = 0, crDays = 0;
    Details details;
    int mType = 0;                 // 0 when there is no detail row or no type
    QString stamp;                 // AccountStamp as loaded
};
long long NextAccountId();
std::optional<Account> LoadAccount(long long id);
std::vector<ListRow> ListAccounts();
QString GroupTypeOf(long long groupId);
QString GroupNameOf(long long groupId);

struct AccountInput {
    long long id = 0;
    QString name, code;
    long long groupId = 0;
    double crAmt = 0, crDays = 0;
    int mstts = 1;                 // 3 Modvat, 4 non-Modvat, 1 neither
    Details details;
    int mType = 0;                 // 0 keeps the stored dealer type
    QString groupName;             // the group as the window named it (for a refusal)
    // An edit: the account's stamp when the window showed it (see
    // GroupInput::shownStamp).
    db::Shown shownStamp;
};
// The account as stored: its row, details, credit limit and profit share.
// "" when there is no such account.
QString AccountStamp(db::Connection& cn, long long id);
// The stored profit shares of the company's partners.
QString SharesStamp(db::Connection& cn);
Field ValidateAccount(long long id, const QString& name, const QString& code, long long groupId);
// A partner's profit share.
struct Share { long long actId = 0; QString name; double share = 0; };
// Shows the profit share window of the partners (modal) with the shares
// proposed; gives the shares saved there, or nothing when it was closed
// without saving. It runs before the account's save opens its transaction,
// so no write lock is held while the person answers it.
using ProfitShareWindow = std::function<std::optional<std::vector<Share>>(const std::vector<Share>& proposed)>;
// An edited account that changes group takes the new group into its rows of
// every year file (see RestampGroup) inside the same save. A partner's
// account and the shares given by the share window land in one transaction.
// Inside that transaction, under the masters' write lock: the group must
// still be there, an edited account must be as the window showed it, and
// the partners' shares as the share window showed them; else nothing is
// written and the refusal is shown.
SaveOutcome SaveAccount(const AccountInput& in, bool isNew, const ProfitShareWindow& shares = {});

// Edit guard: the edit/delete password, then the fixed-account refusal.
bool MayEditAccount(long long id);
enum class Usage { NotInUse, InUse, Failed };
// Looks for the account in the masters file and every year file of the
// company; shows what it finds. Failed: a probe could not run (shown).
Usage AccountUsage(long long id);
// Guard, fixed-row refusal, usage check, confirmation and deletion of the
// account with its details, credit limit and profit share. True when the
// window is to be cleared. shown as for an edit.
bool DeleteAccount(long long id, const db::Shown& shown);

// Sets the group of the account's rows in every year file of the company,
// all files in one go: either every file is changed or none (a message says
// why). Runs inside the caller's transaction on the masters file, if any.
bool RestampGroup(long long actId, long long newGroupId);

// ---- partners' profit shares
std::vector<Share> LoadShares();
// The shares the share window shows while the account is being saved: the
// stored partners of the company with this account among them under its
// typed name (a new partner at 0).
std::vector<Share> SharesFor(const AccountInput& in);
// Writes the shares (one transaction level on Ctx().cnMst).
void SaveShares(const std::vector<Share>& shares);
// The stored shares of the company's partners add up to 100.
bool StoredSharesComplete();

} // namespace acc
