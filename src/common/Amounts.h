#pragma once
// The numeric conventions of the program in one place: how a text is read
// as a number, how amounts are rounded and shown, and how a signed balance
// (debit positive) is shown with its side.
#include "platform/db/Value.h"

#include <QString>

// The Val rule: the number a text begins with, 0 when none. Amounts kept in
// labels and grid cells are read back with it.
using db::Val;

// The display format of every amount.
inline constexpr const char* kAmtFormat = "#########0.00";

// Rounds half away from zero on the decimal value the number stands for,
// so 2.675 gives 2.68 and -2.675 gives -2.68 although neither is exact in
// binary. Good for amounts below 10^12.
double RoundTo(double value, int decimals);
inline double Round2(double value) { return RoundTo(value, 2); }

// The value with the given number of decimals (2 when decimals is 0 or
// less): at least one integer digit, no thousands separators, a leading
// minus for negative values. A value that rounds to zero shows no minus.
QString FormatAmt(double value, int decimals = 0);

// A balance as its absolute amount with " Dr" (zero or positive) or " Cr"
// (negative). The side follows the rounded amount, so -0.004 shows
// "0.00 Dr", never "0.00 Cr".
QString FormatBal(double balance);
