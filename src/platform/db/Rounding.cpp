#include "platform/db/Rounding.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace db {

double RoundTo(double value, int decimals)
{
    if (!std::isfinite(value)) return value;
    if (decimals < 0) decimals = 0;
    const double scale = std::pow(10.0, decimals);
    // The scaled value carries the binary error of the decimal (2.675 * 100
    // is 267.49999999999997); fifteen significant digits give back the
    // decimal it stands for, which is then rounded half away from zero.
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.15g", value * scale);
    const double scaled = std::strtod(buf, nullptr);
    const double r = std::round(scaled) / scale;
    return r == 0.0 ? 0.0 : r;
}

} // namespace db
