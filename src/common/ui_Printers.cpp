// The installed printers come from the GUI printing support; the text
// print service in the core library asks for them through this lookup.
#include "platform/print/Printers.h"

#include <QPrinterInfo>

namespace {
[[maybe_unused]] const bool installed = [] {
    printers::SetLookup({[] { return QPrinterInfo::availablePrinterNames(); },
                         [] { return QPrinterInfo::defaultPrinterName(); }});
    return true;
}();
} // namespace
