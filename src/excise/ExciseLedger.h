#pragma once
// The CENVAT credit position: the excise opening balance of a company and
// year (ExOpBal) and the month's excise register (EX1) as a running credit
// account, with the user's choice per sales clearance of paying its duty
// from the credit (IsPay "1") or through the PLA ("2").
//
// A ledger row is one document (its EX1.ExTrnId, the SP key of the bill)
// with one IsPay value; a document whose rows carry two values shows as
// two rows. Saving writes each document's choice to all its EX1 rows, the
// rows taken top down, so a document on two rows takes its lower row's
// choice. Writes run in one transaction and throw db::Error after rolling
// back.
#include "platform/db/Connection.h"

#include <QDate>
#include <QString>
#include <optional>
#include <vector>

namespace excise {

enum ExDocIds : int { kClearanceDocId = 165, kPurchaseDocId = 170 };

struct ExOpBalRow {
    bool found = false;
    QDate opDate;            // the year's first day when none
    double exAmt = 0, etAmt = 0;
};
ExOpBalRow ReadExOpBal(db::Connection& trn, int newId, int oldId, const QDate& yearStart);
// The company-year's row as stored ("" when there is none): what a save
// compares with what the window showed.
QString ExOpBalStamp(db::Connection& trn, int newId, int oldId);
// Creates the company-year's row (a new key, db::NextKey) or rewrites it.
// Given the stamp of the row the window showed, the save compares it
// inside its transaction and refuses (db::Error kExShownChanged, with the
// refusal's text; nothing written) when another user saved or removed the
// row since.
constexpr int kExShownChanged = 0x7e11;
void SaveExOpBal(db::Connection& trn, int newId, int oldId, const QDate& opDate, double exAmt, double etAmt,
                 const std::optional<QString>& shownStamp = std::nullopt);

struct LedgerRow {
    long trnId = 0;          // EX1.ExTrnId: the document
    int docId = 0;           // 165 a clearance, 170 a purchase
    QString docType;
    QString docPref;
    long long docNo = 0;
    QDate date;
    long actId = 0;
    QString party;
    QString isPay;           // trimmed
    double amount = 0;       // duty ("EX") or cess ("ET") of the row
    bool Consider() const { return isPay.trimmed().toUpper() == QLatin1String("1"); }
};
// The documents of the month of `month` (any day of it) with the duty
// ("EX") or cess ("ET") of each, by document number.
std::vector<LedgerRow> ReadExLedger(db::Connection& trn, db::Connection& mst, const QDate& month, const QString& kind);

struct LedgerChoice {
    long trnId = 0;
    QString docPref;         // with the number: what the key must still name; with the date too:
                             // a row written without its document key
    long long docNo = 0;
    QDate date;
    bool consider = false;   // "YES": paid from the credit
};
// The month's excise rows as stored (those ReadExLedger shows): what a save
// compares with what the window showed.
QString ExLedgerStamp(db::Connection& trn, const QDate& month);
struct ShownMonth {
    QDate month;
    QString stamp;           // ExLedgerStamp when the rows were read
};
// Writes the choices in their order to the clearances (EX1 165) of each
// document of the company and year, found by its key, prefix and number.
// Given the month as shown, the save refuses (db::Error kExShownChanged;
// nothing written) when its rows changed since they were read.
void SaveExLedger(db::Connection& trn, int newId, int oldId, const std::vector<LedgerChoice>& choices,
                  const std::optional<ShownMonth>& shown = std::nullopt);

} // namespace excise
