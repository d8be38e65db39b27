#pragma once
// Settlement of one account's open documents against each other after the
// fact, and removal of settlements: the data side of the "Bill Wise Account
// Adjustment" window. Every write runs in one transaction on the year file
// and re-checks the open amounts inside it: a change made meanwhile by
// another user rolls the whole step back with a message.
#include "platform/db/Connection.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <vector>

namespace billadj {

// One item of the four lists.
struct Item {
    QDate date;
    QString docNo;     // prefix and number; empty for an opening (document -1)
    QString type;      // GetDocType
    double amount = 0; // open amount / settled sum / adjustment
    long id = 0;       // AgA1Id (AgA2Id in the adjusted-detail list)
    double ori = 0;    // OriAmt
};

struct PartyLists {
    std::vector<Item> unAdDr, unAdCr, toAd;
    QStringList negative;    // "prefix number" of rows settled beyond their amount
    double totDr = 0, totCr = 0;
    QString stamp;           // PartyStamp as the lists were read
};

// The account's bills and their adjustments as stored: what a step
// compares with what the lists showed.
QString PartyStamp(db::Connection& trn, int newId, int oldId, long actId);

// What the window showed: the account (looked up in the masters under
// their write lock inside the step) and the stamp of its lists. A step
// given it refuses when the account was deleted or its bills changed
// since (nothing written).
struct Shown {
    db::Connection* mst = nullptr;
    int newId = 0, oldId = 0;
    long actId = 0;
    QString stamp;
};

// The account's bills of the year: open debits, open credits and the bills
// something was settled against.
PartyLists LoadPartyLists(db::Connection& trn, int newId, int oldId, long actId);
// The adjustments against one bill, by date.
std::vector<Item> ShowBillAdjustments(db::Connection& trn, int newId, long aga1Id);

// The account of a code or a name when it is settled bill-wise; 0 otherwise.
long PartyByCode(db::Connection& mst, int newId, const QString& code);
long PartyByName(db::Connection& mst, int newId, const QString& name);

// One ticked settling document and the amount it settles.
struct Tick {
    long aga1Id = 0;
    double amount = 0;
};

// The ticked debit documents settle the single credit document (Debit), or
// the ticked credits settle the single debit (Credit). False with *error
// set when nothing was written.
bool WriteDebitAdjustments(db::Connection& trn, int newId, long singleId, const std::vector<Tick>& ticked, QString* error,
                           const Shown* shown = nullptr);
bool WriteCreditAdjustments(db::Connection& trn, int newId, long singleId, const std::vector<Tick>& ticked, QString* error,
                            const Shown* shown = nullptr);

// Removes every settlement of whole bills, or single adjustments, giving
// each amount back to its settling document.
bool RemoveBills(db::Connection& trn, const std::vector<long>& aga1Ids, QString* error, const Shown* shown = nullptr);
bool RemoveAdjustments(db::Connection& trn, const std::vector<long>& aga2Ids, QString* error, const Shown* shown = nullptr);

// Every bill id with its adjustments, as text (a check routine nothing calls).
QStringList ShowBillIds(db::Connection& trn);

} // namespace billadj
