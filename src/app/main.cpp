/*
 * Runs the Qt event loop only when Main succeeds, and otherwise exits with status 1.
 */
#include "shell/SubMainQel2.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Orveld"));
    QCoreApplication::setApplicationName(QStringLiteral("Orveld-ERP"));
    if (!Main()) return 1;
    return app.exec();
}
