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
    // Away from a half the binary error of the scaled value cannot change
    // the way it rounds.
    const double scaled0 = value * scale;
    const double frac = scaled0 - std::floor(scaled0);
    if (std::fabs(scaled0) < 1e9 && std::fabs(frac - 0.5) > 1e-6) {
        const double r = std::round(scaled0) / scale;
        return r == 0.0 ? 0.0 : r;
    }
    // Near a half the scaled value carries the binary error of the decimal
    // (2.675 * 100 is 267.49999999999997); fifteen significant digits give
    // back the decimal it stands for, which is then rounded half away from zero.
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.15g", value * scale);
    const double scaled = std::strtod(buf, nullptr);
    const double r = std::round(scaled) / scale;
    return r == 0.0 ? 0.0 : r;
}

} // namespace db
