#pragma once
// Stock quantities computed afresh from the year's opening stock (OpStk)
// and the stock movements (SF1 headers, SF2 lines); no running balance is
// kept. Whether a movement adds or removes stock follows from its document
// id alone, through StockInDocIds and StockOutDocIds.
//
// Kinds: "OP" is the stock at the start of the from date, "CL" the stock at
// the end of the to date (any letter case, blanks trimmed). Both start from
// the year's opening stock and count the movements dated from the year's
// first day (the working context's OldFrDt). The company and year are the
// arguments (every caller passes the working context's own).
//
// A stock figure whose query failed is never passed off as a real one: the
// routines that show a box for it also report the failure through their
// `failed` argument, and the set-based form throws.
#include "platform/db/Connection.h"

#include <QDate>
#include <QString>
#include <span>
#include <unordered_map>

// Document ids that add stock / remove stock (they share no id).
std::span<const int> StockInDocIds();
std::span<const int> StockOutDocIds();
// The ids of a movement kind ("REC", "ISS", "PRT", "SRT", "SAL", "PUR", "DC",
// "GRN"; any letter case); empty for any other kind.
std::span<const int> StockMoveKind(const QString& kind);
// "1,3,6,..." of a list, for SQL texts built from our own constant lists.
QString DocIdListText(std::span<const int> ids);

// Stock of one product. On a failed query the box "(Get open/close stock) "
// is shown, that part counts as 0 and *failed (when given) becomes true; an
// unknown kind is a failure too (no box) and gives 0.
double GetStkQty(const QDate& fromDate, const QDate& toDate, long prdId, db::Connection& cn, const QString& kind,
                 int newId, int oldId, bool* failed = nullptr);
// The same for every product of a product group / main group; a row's group
// is its product's group in the masters file (the working context's cnMst2).
double GetGrpStkQty(const QDate& fromDate, const QDate& toDate, long grpId, db::Connection& cn, const QString& kind,
                    int newId, int oldId, bool* failed = nullptr);
double GetMnGrpStkQty(const QDate& fromDate, const QDate& toDate, long mnGrpId, db::Connection& cn,
                      const QString& kind, int newId, int oldId, bool* failed = nullptr);

// Stock of every product in one pass: the same figures as GetStkQty product
// by product (products without opening stock or movements are absent).
// Throws db::Error when a query fails, or for an unknown kind.
std::unordered_map<long, double> GetAllStkQty(const QDate& fromDate, const QDate& toDate, db::Connection& cn,
                                             const QString& kind, int newId, int oldId);

// Quantity of a movement kind moved from fromDate to toDate (both included).
// An unknown kind throws db::Error, as any database error does.
double GetMoveQty(const QDate& fromDate, const QDate& toDate, long prdId, db::Connection& cn, const QString& kind,
                  int newId, int oldId);
// Group forms: a failure shows "(Product main group Qty) " and gives 0
// (and *failed = true).
double GetGrpMoveQty(const QDate& fromDate, const QDate& toDate, long grpId, db::Connection& cn, const QString& kind,
                     int newId, int oldId, bool* failed = nullptr);
double GetMnGrpMoveQty(const QDate& fromDate, const QDate& toDate, long mnGrpId, db::Connection& cn,
                       const QString& kind, int newId, int oldId, bool* failed = nullptr);
// Movement by document kinds: docKindList is a list of quoted document-kind
// codes ('SALE','SLRT') looked up in DocIdDef (the working context's
// cnDatSet); when empty or matching nothing, fixedKind decides (exact case):
// "PDN" 180, 182; "EXC" 52, 83, 101, 103; "SHT" 53, 82, 100, 102; else 0.
double GetKindMoveQty(const QDate& fromDate, const QDate& toDate, long prdId, db::Connection& cn,
                      const QString& fixedKind, int newId, int oldId, const QString& docKindList);
// Physical count (document 198) of the product dated exactly on toDate.
double GetPhysStkQty(const QDate& fromDate, const QDate& toDate, long prdId, db::Connection& cn, const QString& kind,
                     int newId, int oldId);
// The account has an opening balance or stands on a voucher of the year.
bool IsActUsed(long actId, int newId, int oldId, const QString& unused1, const QString& unused2, db::Connection& cn);

// Production (work-in-progress) store: opening OpStkPdn + received (179, 181)
// - issued (180), before the from date ("OP") or up to the to date ("CL").
double GetPdnStkQty(const QDate& fromDate, const QDate& toDate, long prdId, db::Connection& cn, const QString& kind,
                    int newId, int oldId);
// PSF1/PSF2 moves: "REC" 179, 181; "ISS" 180.
double GetPdnMoveQty(const QDate& fromDate, const QDate& toDate, long prdId, db::Connection& cn, const QString& kind,
                     int newId, int oldId);
// The main store's side on SF1/SF2: "REC" 180; "ISS" 179, 181.
double GetStoreMoveQty(const QDate& fromDate, const QDate& toDate, long prdId, db::Connection& cn,
                       const QString& kind, int newId, int oldId);
// Moves of one party (SF1.PartyId).
double GetPrtyMoveQty(const QDate& fromDate, const QDate& toDate, long prdId, db::Connection& cn, const QString& kind,
                      int newId, int oldId, long partyId);

inline double GetStkQty(const QDate& fromDate, const QDate& toDate, long prdId, const db::ConnPtr& cn,
                        const QString& kind, int newId, int oldId, bool* failed = nullptr)
{ return GetStkQty(fromDate, toDate, prdId, *cn, kind, newId, oldId, failed); }
