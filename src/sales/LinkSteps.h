#pragma once
// Link steps and pending quantities. A document made from bases has a
// LnkTrn1 row whose LnkTrn2 rows name each base it consumed (by link
// definition, family and key) and whose LnkTrn3 rows the quantities it
// took; a document offered as a base has LnkNew1/LnkNew2 rows. The walks
// follow a base back through its own links; the pending quantity is what a
// base still offers of a product over every year of the company.
#include "platform/db/Connection.h"

#include <QDate>
#include <QString>

namespace sales {

// The product's line number (LnkNew2.SrNo) in the base reached after
// walking back `steps` - 1 links from the first base (its key and family);
// 0 when there is none, when a step finds no consumed line of the product,
// and for fewer than 2 steps (nothing is read). Throws db::Error.
int GetBaseSrNo(db::Connection& trn, int steps, long prdId, long trnId, const QString& docType);
// The same walk without a product: the LnkNew1Id of the base reached; 0 when none.
long GetBaseLnkId(db::Connection& trn, int steps, long trnId, const QString& docType);
// On the working context's year file (cnTrn).
int GetBaseSrNo(int steps, long prdId, long trnId, const QString& docType);
long GetBaseLnkId(int steps, long trnId, const QString& docType);

// The quantity of a product still pending on a base document (link
// definition, base year, document id, prefix, number and date, party):
// ordered in the base's own year less what documents dated on or after the
// base consumed, in every year file of the company that holds the base's
// LnkNew1 row. A year file that cannot be opened or read is named in a
// message and left out. family is not used.
double GetPendQty(int agQDefId, int newId, int oldId, const QString& family, int docId, const QString& prefix, long long docNo,
                  const QDate& date, long partyId, long prdId);

} // namespace sales
