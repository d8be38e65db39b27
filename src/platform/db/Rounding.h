#pragma once
// The one rounding rule of the program: amounts on screen, in text prints
// and in report templates are rounded by this routine.
namespace db {

// Rounds half away from zero on the decimal value the number stands for,
// so 2.675 gives 2.68 and 5000000.015 gives 5000000.02 although neither is
// exact in binary. Good for amounts below 10^12. No negative zero.
double RoundTo(double value, int decimals);

} // namespace db
