#pragma once
// Delete Data: empties data of the working context's company and year.
//
// Four scopes empty whole tables of the year file (two of them the
// company's masters too); the cash scope deletes chosen kinds of cash
// documents one by one behind guards that protect documents others depend
// on. Rows that belong to deleted documents go with them (excise rows, link
// rows, TDS rows, production stock movements, companion records; the cash
// scope's document lines, sub-lines and bill-wise rows).
//
// All or nothing: every guard question is asked first, then the deletion
// runs in one transaction on the year file (and one on the masters file,
// both write locks taken before anything is deleted, the year's first as
// every save takes them; the year file commits before the masters file). A
// failing statement rolls both back and says so. The masters are shared by
// every year of the company: their scopes are refused while another year's
// file holds transactions, checked with each year file's write lock taken
// in year order and held until the masters are committed, and refused
// while a year is being generated or carried (the generation lock, held
// until the deletion ends). The cash scope deletes only what is still cash
// inside its transaction (a voucher's account, a document's party in a
// cash group), counts what is not in its closing message, and takes a
// purchase bill's TDS journal with the bill.
//
// A table (or a column a guard reads) that this build does not define yet
// is passed over.
#include "platform/db/Connection.h"

#include <QString>
#include <QStringList>
#include <functional>

namespace deldat {

enum class Scope { AccountsAndTrn, ProductsAndTrn, Transactions, AllButOpening, Cash };

// The eight kinds of the cash scope.
struct CashKinds {
    bool sale = false, salRet = false, purchase = false, purRet = false, receipt = false, payment = false, dc = false, grn = false;
    bool any() const { return sale || salRet || purchase || purRet || receipt || payment || dc || grn; }
};

// The tables a scope empties, as named (the masters file's and the year
// file's); a table the file does not have is passed over.
QStringList MasterTables(Scope scope);
QStringList YearTables(Scope scope);

struct Progress {
    std::function<void(const QString& what, int value, int maximum)> step;
};

// Runs the deletion after the window's own question (the guards ask theirs,
// and every message is shown). True when data was deleted.
bool DeleteData(Scope scope, const CashKinds& kinds, const Progress& progress = {});

} // namespace deldat
