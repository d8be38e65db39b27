// The wait indicator of a raw print send: the wait cursor over every window
// while the spooler runs.
#include "platform/print/Printers.h"

#include <QApplication>
#include <QCursor>

namespace {
[[maybe_unused]] const bool installed = [] {
    printers::SetWaitIndicator([](bool waiting) {
        if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return;
        if (waiting) QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
        else QApplication::restoreOverrideCursor();
    });
    return true;
}();
} // namespace
