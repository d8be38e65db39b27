#pragma once
// Terms of the company's masters file (TermMst): the list, look-ups, the
// duplicate test, saving and deleting, and the year file's use of a term.
#include "platform/db/Connection.h"

#include <QString>
#include <optional>
#include <vector>

namespace terms {

struct Term {
    long long TermId = 0;
    QString TermName;
};

// Every term in id order.
std::vector<Term> ListTerms(db::Connection& cnMst);
// The term's name; "" when there is no such term (or it is Null).
QString TermName(db::Connection& cnMst, long long termId);
// True when another term (not exceptId; 0 for a new term) has the same
// name upper-cased and trimmed.
bool TermNameExists(db::Connection& cnMst, const QString& name, long long exceptId);
enum class Use { Unused, Used, Unknown };
// Looks for the term in the trade documents of every year file of company
// newId. Unknown when a year file is missing or cannot be read: the reason
// has been shown, and the term is to stay.
Use TermUsage(int newId, long long termId);
// Saves a term in one transaction: termId 0 adds one under the next id.
// Returns the id, or 0 when another term has the name by then (the name is
// checked again inside the transaction; nothing is saved). Throws db::Error
// when nothing was saved. An edit given the name the window showed
// (shownName) is refused when another user changed or deleted the term
// since (kTermChanged / kTermGone, with the refusal's text).
constexpr int kTermGone = 0x7e01;
constexpr int kTermChanged = 0x7e02;
// A term a trade document of some year uses (found again at the deletion).
constexpr int kTermUsed = 0x7e03;
long long SaveTerm(db::Connection& cnMst, long long termId, const QString& name,
                   const std::optional<QString>& shownName = std::nullopt);
// Deletes a term in one transaction, refused as an edit is when the term is
// no longer as the list showed it. Its use is looked for again in every
// year file of the open company under that file's write lock (taken in
// year order, as every save takes them), so no document naming it lands
// between that look and the deletion: one found refuses with kTermUsed.
// Throws db::Error when nothing changed.
void DeleteTerm(db::Connection& cnMst, long long termId, const std::optional<QString>& shownName = std::nullopt);

} // namespace terms
