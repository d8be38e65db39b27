#include "common/QAUtil01.h"

#include "common/Amounts.h"
#include "platform/msg/MsgBox.h"

#include <QLocale>

namespace {
const char* const kSource = "OrveldERP";
const int kTypeMismatch = 13;

// The standard conversion of a date text, in the forms the windows write.
QDate standardDate(const QString& text)
{
    static const char* const forms[] = {"dd-MMM-yyyy", "d-MMM-yyyy", "dd MMM yyyy", "d MMM yyyy", "dd-MM-yyyy",
                                        "d-M-yyyy", "dd/MM/yyyy", "d/M/yyyy", "yyyy-MM-dd"};
    const QString t = text.trimmed();
    const QLocale c = QLocale::c();
    for (const char* f : forms) {
        QDate d = c.toDate(t, QString::fromLatin1(f));
        if (d.isValid()) return d;
    }
    return {};
}
} // namespace

void ShowUtilInfo(const QString& tag, const QString& description, int number, const QString& source)
{
    const QString src = source.isEmpty() ? QString::fromLatin1(kSource) : source;
    MsgBox(tag + description + QLatin1Char(' ') + QString::number(number) + QLatin1Char(' ') + src, vb::Information,
           QStringLiteral("Informative message"));
}

QDate TextToDate(const QString& text)
{
    const QString tag = QStringLiteral("(Util-01/02) ");
    if (text.isEmpty()) return {};
    // The day always comes from the first two characters; month and year
    // from the conversion of the whole text.
    const int day = static_cast<int>(Val(text.left(2)));
    const QDate whole = standardDate(text);
    if (!whole.isValid()) {
        ShowUtilInfo(tag, QStringLiteral("Type mismatch"), kTypeMismatch);   // month
        ShowUtilInfo(tag, QStringLiteral("Type mismatch"), kTypeMismatch);   // year
    }
    const QDate result = whole.isValid() ? QDate(whole.year(), whole.month(), day) : QDate();
    if (!result.isValid()) {
        ShowUtilInfo(tag, QStringLiteral("Type mismatch"), kTypeMismatch);
        return {};
    }
    return result;
}
