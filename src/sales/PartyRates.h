#pragma once
// The party-wise rates a bill reads for its lines, on a connection of the
// bill's own to the masters file, opened once for the bill rather than at
// every line.
#include "platform/db/Connection.h"

#include <QDate>
#include <QString>
#include <memory>

class PartyRates {
public:
    // Opens the masters file at mstPath; without a file there the shared
    // masters connection cnMst is read. Throws db::Error when the file
    // cannot be opened (cnMst is read then).
    void Open(db::Connection* cnMst, const QString& mstPath);
    // GetPrtyRate1 of the kind (1 purchase, 2 sales, 3 MRP) for the party,
    // or the general rate when it has none; 0 without a connection. Throws
    // db::Error.
    double Rate(const QDate& date, long prdId, long partyId, int kind) const;

private:
    db::Connection* cnMst_ = nullptr;
    std::unique_ptr<db::Connection> own_;
};
