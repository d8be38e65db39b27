#pragma once
// Opening a company and one of its years in the working context: ids, year
// dates, paths, company fields, the standard record filter and the shared
// connections (everything the company choice's OK sets, less the window).
#include "platform/db/Connection.h"

#include <QDate>
#include <QList>
#include <QMap>
#include <QString>

// Returns false (with the message shown) and changes nothing of the open
// company when the company row cannot be read.
bool OpenCompanyYear(int newId, int oldId);

// The fixed groups and accounts (ids 1 to 30) of a company's masters file
// carry that company's id.
void StampFixedMasterRows(db::Connection& mst, int newId, int oldId);

// Opens the system and document-definition databases (main-window load).
void OpenSharedStartupConnections();
// This program's trade documents (161, 164, 165, 170) in the document
// definitions: module 19, copied by the merge (ERPDocType '1').
void MarkMergedDocuments(db::Connection& datSet);

// True when the system database holds no company.
bool NoCompanyDefined();

// Companies of a system database with their financial years, companies by
// name, years by first day.
struct YearEntry {
    int oldId = 0;
    QDate from, to;
};
struct CompanyEntry {
    int newId = 0;
    QString name;
    QList<YearEntry> years;
};
// An empty list when the file does not exist (it is never created here).
QList<CompanyEntry> ListCompaniesAndYears(const QString& sysDbPath);
// The same from an open system database. Throws db::Error.
QList<CompanyEntry> ListCompaniesAndYears(db::Connection& sys);

// Makes sure of the fixed accounts 11 and 12 (re-stamped with the current
// company and year) and 24 (only ever added) in the masters on cnMst2.
void EnsureExciseAccounts();
// Adds account 24 for the current company when it is missing (on cnMst).
void EnsureInterestOnExciseAccount(db::Connection& cn);

// The company's NewMst row as text (Null gives ""), columns by name; with
// stamp, the stamp of those columns as read ("?" when the read failed).
QMap<QString, QString> ReadCompanyRow(int newId, QString* stamp = nullptr);
// Writes the given columns of the company's NewMst row; false, with a
// message, when the row is missing, or its columns changed since the window
// read them (*stamp; no stamp is refused as a change), or the write fails
// (nothing written). A save that lands puts the stamp of what it wrote into
// *stamp.
bool SaveCompanyRow(int newId, const QMap<QString, QString>& values, QString* stamp);
