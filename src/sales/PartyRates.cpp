/*
 * Open keeps the shared masters connection and opens its own when mstPath names an existing file;
 * Rate prefers its own connection.
 */
#include "sales/PartyRates.h"

#include "sales/BillLookup.h"

#include <QFileInfo>

void PartyRates::Open(db::Connection* cnMst, const QString& mstPath)
{
    cnMst_ = cnMst;
    own_.reset();
    if (!mstPath.isEmpty() && QFileInfo(mstPath).isFile()) own_ = std::make_unique<db::Connection>(mstPath);
}

double PartyRates::Rate(const QDate& date, long prdId, long partyId, int kind) const
{
    db::Connection* cn = own_ ? own_.get() : cnMst_;
    return cn ? GetPrtyRate1(*cn, date, prdId, partyId, kind) : 0;
}
