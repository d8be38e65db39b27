#pragma once
// What the sales invoice window reads besides the products: its options
// (the company's settings strings), its accounts by code or name with
// their group types, a party's address, the excisable goods (which it also
// adds), its lists, the document-check switch, the newest invoice of the
// year and the sales-order test of a product. Texts typed by the person
// are compared trimmed and in capitals on both sides and always travel as
// bound values. A database error is shown by the query routine and reads
// as "not found".
#include "platform/db/Connection.h"
#include "sales/ProductLookup.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <vector>

namespace sales {

// The options frmSales165 reads when it loads, one value per option;
// each one-character option is the number its character reads as, so a
// missing string or position counts as 0.
struct Sales165Options {
    QString strCompDocMode;   // SysSet: "2" issue document, "3" issue and receipt; "" without a SysSet row
    int intNoExcise = 0;      // DocSet of 161 or 185, position 11
    int intShowLR = 0;        // 13
    int intShowOrder = 0;     // 14
    int intShowJob = 0;       // 15
    int intShowDest = 0;      // 16
    int intShowVeh = 0;       // 17
    int intShowTrpt = 0;      // 18
    int intTaxOnAsk = 0;      // 19
    int intShowCngee = 0;     // 20
    int intAddCol = 0;        // 21
    int intAddColKind = 0;    // 22
    QString strAddColCap;     // 23 to 37
    int intTaxOnMode = 0;     // NewMst.NewRes1 position 34
    int intRateSrc = 0;       // 18
    int intRateGuard = 0;     // 36
    int intNegStock = 0;      // 8
    int intOrdOnly = 0;       // 37
};

Sales165Options ParseSales165Options(const QString& sysSet, const QString& docSet, const QString& newRes1);
// SysSet.Set1 and DocSet.Set1 (the company's row of 161 or 185; 161 when
// there are both) on the settings file, NewMst.NewRes1 on the system file.
Sales165Options ReadSales165Options(db::Connection& cnCompSet, db::Connection& cnSysDb, int newId);

// Group types a party, and a consignee or customer, may have.
const QStringList& PartyKinds();
const QStringList& ConsigneeKinds();

struct AccountHit {
    long id = 0;              // 0: none
    QString name, code, grpType;
    bool isOf(const QStringList& kinds) const { return id > 0 && kinds.contains(grpType); }
};
// The company's account whose code (ActUsrCode1) or name is the text; with
// kinds given, only among accounts of those group types.
AccountHit AccountByCode(db::Connection& cnMst, int newId, const QString& code, const QStringList& kinds = {});
// The code and name of an account by its id (id 0 and empty texts for none).
AccountHit AccountById(db::Connection& cnMst, long actId);
AccountHit AccountByName(db::Connection& cnMst, int newId, const QString& name, const QStringList& kinds = {});
// The address lines and city joined by single blanks; "" when the account
// has no address row or any of its parts is missing.
QString AccountAddress(db::Connection& cnMst, long actId);
// The company's accounts of the party kinds by name (the party, consignee
// and customer lists).
std::vector<LookupItem> PartyList(db::Connection& cnMst, int newId);

// The small name masters of the invoice windows (no company column): a key
// and a name stored as typed. Names compare trimmed and in any case.
struct NameMaster {
    const char* table;
    const char* key;
    const char* name;
};
const NameMaster& ExGoodMaster();      // excisable goods (165)
const NameMaster& CngeeCatMaster();    // consignee categories (161)
const NameMaster& NatRmvMaster();      // natures of removal (161)
// By name, ids as item data.
std::vector<LookupItem> MasterList(db::Connection& cnMst, const NameMaster& m);
long MasterIdByName(db::Connection& cnMst, const NameMaster& m, const QString& name);
QString MasterName(db::Connection& cnMst, const NameMaster& m, long id);
// Adds a name as typed, at once, in a transaction of its own (Max + 1 key);
// its new id (0 after the error box when it could not be written). A name
// the master holds by then (added meanwhile in another window or by another
// user; trimmed, in any case) is not added again: its id is given.
long AddMasterName(db::Connection& cnMst, const NameMaster& m, const QString& name);

inline std::vector<LookupItem> ExGoodList(db::Connection& cnMst) { return MasterList(cnMst, ExGoodMaster()); }
inline long ExGoodIdByName(db::Connection& cnMst, const QString& name) { return MasterIdByName(cnMst, ExGoodMaster(), name); }
inline QString ExGoodName(db::Connection& cnMst, long id) { return MasterName(cnMst, ExGoodMaster(), id); }
inline long AddExGood(db::Connection& cnMst, const QString& name) { return AddMasterName(cnMst, ExGoodMaster(), name); }

// Distinct chapter heads of the year's orders and transporters of the
// year's documents (a null or blank value is left out).
QStringList ChapterHeads(db::Connection& cnTrn, int newId, int oldId);
QStringList Transports(db::Connection& cnTrn, int newId, int oldId);

// The company's document-check row of a trade document (DocType '1').
struct DocValidRow {
    bool strict = false;      // DocValid begins with "1"
    QString note;             // DocNote
};
DocValidRow ReadDocValid(db::Connection& cnMst, int newId, int docId);

// The newest document of an id in the year (by date, then the latest
// entered): its prefix and its excisable goods; empty and 0 when none.
struct NewestDoc {
    QString docPref;
    long natRmvId = 0;
};
NewestDoc NewestDocument(db::Connection& cnTrn, int newId, int oldId, int docId);

// The product stands on a sales order of the account dated up to the date.
bool ProductOnSalesOrder(db::Connection& cnTrn, int newId, int oldId, long prdId, const QDate& date, long actId);

} // namespace sales
