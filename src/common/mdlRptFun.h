#pragma once
// Print settings look-ups: the printer for text-mode printing, the local
// folder for text print files, and the chosen print format and heading of a
// document type (from PrintSet and PrnFrmt of the company settings file);
// and three rate look-ups of the trade documents.
#include "platform/db/Connection.h"

#include <QDate>
#include <QString>
#include <array>

// The printer named in PrintSet when it is "LPT1" or an installed printer
// (compared trimmed and upper-cased), as stored; "" otherwise.
QString GetPrinterName(int newId);
// Sets strLocFldr: the folder named in PrintSet (made when missing), or
// the program folder when none is named.
void SetLocalFolder(int newId);
// The document type's format of the kind (1 graphics, 2 text): {format
// name, report heading, ""}. A graphics template missing from the program
// folder is reported and gives an empty name.
std::array<QString, 3> GetPrintFormat(int docType, int kind);
// The document type's graphics template when the file exists, else "".
QString GetBillFormatFile(int docType);
// The document type's graphics template as the company's print formats
// name it, whether or not the file is there; "" when none is named (a name
// that is not a plain file name of the program folder counts as none).
QString GetPrnFrmtName(int docType);

// Rate of the product on the latest trade document of the types (comma-
// separated ids) up to the date; 0 when none.
double GetLastDocRate(db::Connection& cn, int newId, int oldId, const QString& docTypes, long prdId, const QDate& date);
// Method "Tns": the rate of the last trade document of the types up to the
// date; "Mst": the purchase ("Pur") or sales ("Sal") rate of the last general
// rate definition up to the date. Another method says "Enter parameters
// properly." and gives 0.
double GetTnsMstRate(db::Connection& cn, int newId, int oldId, const QDate& date, long prdId, const QString& docTypes,
                     const QString& method, const QString& side);
// Mark-up (kind 1) or discount (kind 2) rate of the product for the party,
// else of any rate definition, latest up to the date; 0 when none.
double GetPrtyMarkDisc(db::Connection& cn, int newId, long prdId, long partyId, const QDate& date, int kind);
