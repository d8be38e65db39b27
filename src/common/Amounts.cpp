/*
 * Rounds and formats amounts. Rounding is left to db::RoundTo, and FormatBal turns the sign into
 * the Dr or Cr side.
 */
#include "common/Amounts.h"

#include "platform/db/Rounding.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

double RoundTo(double value, int decimals)
{
    return db::RoundTo(value, decimals);
}

QString FormatAmt(double value, int decimals)
{
    const int d = decimals >= 1 ? decimals : 2;
    return QString::number(RoundTo(value, d), 'f', d);
}

QString FormatBal(double balance)
{
    const double r = Round2(balance);
    // FormatAmt with 0 decimals shows two, so -12.5 gives "12.50 Cr".
    if (r < 0) return FormatAmt(-r, 0) + QStringLiteral(" Cr");
    return FormatAmt(r, 0) + QStringLiteral(" Dr");
}
