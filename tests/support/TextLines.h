#pragma once
// What the text outputs of the books and the final accounts write, kept
// line by line; and a name holding printer codes, for the tests that none
// of them reaches a text print.
#include "books/LedgerText.h"

#include <QString>
#include <QStringList>

namespace testsupport {

class CollectedLines : public books::LineSink {
public:
    void WriteLine(const QString& line) override { lines << line; }
    // As the file holds it: every line ended by CR LF.
    QString text() const { return lines.join(QStringLiteral("\r\n")) + (lines.isEmpty() ? QString() : QStringLiteral("\r\n")); }
    QStringList lines;
};

// 15 X 14 Y 18, an escape and a form feed, then Z; and the same with blanks.
inline QString PrinterCodes()
{
    return QString(QChar(15)) + QLatin1Char('X') + QChar(14) + QLatin1Char('Y') + QChar(18) + QChar(27) + QChar(12) + QLatin1Char('Z');
}
inline QString PrinterCodesAsBlanks() { return QStringLiteral(" X Y   Z"); }

} // namespace testsupport
