/*
 * Builds fixed-width text for printing and spells amounts in words. The fitting routines pass text
 * through PrintableText, then cut it and pad it with Spaces or Replicate. AmtToWords splits a
 * rounded amount into rupee and paise digit strings. IndianWords walks the digits by place from
 * the right, using the word tables and scale names; IntlWords applies it to groups of three, and
 * readableWords tidies the blanks and hyphens the walk leaves.
 */
#include "common/TextLayout.h"

#include "common/Amounts.h"
#include "platform/msg/MsgBox.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace {

// Index 0 is empty so a digit indexes its own word; the tens words carry a trailing hyphen that
// readableWords either joins to the unit after it or removes.
const char* const kUnits[] = {"", "One", "Two", "Three", "Four", "Five", "Six", "Seven", "Eight", "Nine"};
const char* const kTens[] = {"", "", "Twenty-", "Thirty-", "Fourty-", "Fifty-", "Sixty-", "Seventy-", "Eighty-", "Ninety-"};
const char* const kTeens[] = {"Ten", "Eleven", "Twelve", "Thirteen", "Fourteen", "Fifteen", "Sixteen",
                              "Seventeen", "Eighteen", "Nineteen"};

// Places are counted from the right, with 1 as units; these are the places where a digit reads as
// tens in the Indian scale (tens, ten thousands, ten lakhs and so on).
bool isTensPlace(int place)
{
    return place == 2 || place == 5 || place == 7 || place == 9 || place == 11 || place == 13;
}

// Gives the scale name that follows a digit at that place. Blanks on both sides keep it apart from
// the words around it, and readableWords collapses them.
QString indianScale(int place)
{
    switch (place) {
    case 3: return QStringLiteral(" Hundred ");
    case 4: return QStringLiteral(" Thousand ");
    case 6: return QStringLiteral(" Lakh ");
    case 8: return QStringLiteral(" Crore ");
    case 10: return QStringLiteral(" Arab ");
    case 12: return QStringLiteral(" Kharab ");
    default: return {};
    }
}

// Gives the name of a three-digit group counted from the right; group 0 has none.
QString intlScale(int group)
{
    switch (group) {
    case 1: return QStringLiteral(" Thousand ");
    case 2: return QStringLiteral(" Million ");
    case 3: return QStringLiteral(" Billion ");
    case 4: return QStringLiteral(" Trillion ");
    default: return {};
    }
}

// The words as a person reads them: one blank between words, a tens word
// joined to its unit ("Twenty-Six"), and no hyphen left hanging before a
// scale name or at the end ("Twenty Lakh", "Paise Fifty").
QString readableWords(const QString& words)
{
    const QStringList parts = words.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    QString out;
    for (int i = 0; i < parts.size(); ++i) {
        QString w = parts.at(i);
        // A word ending in '-' is a tens word. It keeps the hyphen only when a unit word follows,
        // so "Twenty-" "Six" becomes Twenty-Six and "Twenty-" "Lakh" becomes Twenty Lakh.
        const bool tens = w.endsWith(QLatin1Char('-'));
        const bool unitNext = i + 1 < parts.size()
            && std::any_of(std::begin(kUnits) + 1, std::end(kUnits),
                           [&](const char* u) { return parts.at(i + 1) == QLatin1String(u); });
        if (tens && !unitNext) w.chop(1);
        // No blank is added after a kept hyphen, which glues the unit word to the tens word.
        if (!out.isEmpty() && !out.endsWith(QLatin1Char('-'))) out += QLatin1Char(' ');
        out += w;
    }
    return out;
}

void alignmentMessage()
{
    MsgBox(QStringLiteral("Alignment value is wrong 0=Left , 1=Right , 2=Center"), vb::Critical, QStringLiteral("Error"));
}

} // namespace

QString Replicate(const QString& text, int count)
{
    return count < 1 ? QString() : text.repeated(count);
}

QString Spaces(int count)
{
    return Replicate(QStringLiteral(" "), count);
}

QString DigitWords(double amount)
{
    static const char* const names[] = {" Zero", " One", " Two", " Three", " Four", " Five", " Six", " Seven", " Eight", " Nine"};
    // Only digits and the point are spoken; any other character of the number's text is skipped.
    const QString plain = QString::number(amount, 'g', 15);
    QString out = QStringLiteral("**");
    for (QChar c : plain) {
        if (c.isDigit()) out += QLatin1String(names[c.digitValue()]);
        else if (c == QLatin1Char('.')) out += QStringLiteral(" Point");
    }
    return out + QStringLiteral(" **");
}

QString FitAlign(int width, QString& text, int alignment)
{
    // The caller's variable receives the filtered text, and then the cut text.
    text = PrintableText(text);
    if (width < 0) width = 0;
    if (text.size() > width) text = text.left(width);
    const int gap = width - static_cast<int>(text.size());
    switch (alignment) {
    case AlignLeft: return text + Spaces(gap);
    case AlignRight: return Spaces(gap) + text;
    // Both sides get gap/2 blanks: width 10 with a 7-character text gives a gap of 3 and 1+7+1 = 9
    // columns.
    case AlignCentre: return Spaces(gap / 2) + text + Spaces(gap / 2);
    default: alignmentMessage(); return {};
    }
}

QString FitLeft(int width, const QString& text)
{
    QString t = text;
    return FitAlign(width, t, AlignLeft);
}

QString FitRight(int width, const QString& text)
{
    QString t = text;
    return FitAlign(width, t, AlignRight);
}

QString FitCentre(int width, const QString& text)
{
    QString t = text;
    return FitAlign(width, t, AlignCentre);
}

QString PadRight(int width, const QString& field, const QString& fill)
{
    const QString text = PrintableText(field);
    if (width < 0) width = 0;
    // Too long means cut with no fill; an empty fill leaves a short text unpadded.
    if (text.size() > width) return text.left(width);
    return text + Replicate(fill, width - static_cast<int>(text.size()));
}

QString PadLeft(int width, const QString& field, const QString& fill)
{
    const QString text = PrintableText(field);
    if (width < 0) width = 0;
    if (text.size() > width) return text.left(width);
    return Replicate(fill, width - static_cast<int>(text.size())) + text;
}

QString FitAlignWide(int width, QString& text, int alignment)
{
    text = PrintableText(text);
    // An odd length gains one blank on the side away from the alignment, so the text fills whole
    // double-width cells: "ABC" aligned right becomes " ABC".
    if (text.size() % 2 == 1) {
        if (alignment == AlignLeft) text += QLatin1Char(' ');
        else text.prepend(QLatin1Char(' '));
    }
    const int half = static_cast<int>(text.size()) / 2;
    // Width counts double-width cells of two characters each: width 10 with 6 characters leaves 7
    // cells, which is 14 blanks on one side for left or right, or 7 on each side when centred.
    const int gap = width > half ? width - half : 0;
    switch (alignment) {
    case AlignLeft: return text + Spaces(2 * gap);
    case AlignRight: return Spaces(2 * gap) + text;
    case AlignCentre: return Spaces(gap) + text + Spaces(gap);
    default: alignmentMessage(); return {};
    }
}

QString DigitWord(int value, int place)
{
    const bool tens = isTensPlace(place);
    // At a tens place, 1..9 gives the tens word, and the teens are handled separately; at any
    // other place it gives the unit word.
    if (value >= 1 && value <= 9) return QLatin1String(tens ? kTens[value] : kUnits[value]);
    if (value >= 10 && value <= 19 && tens) return QLatin1String(kTeens[value - 10]);
    return {};
}

QString IndianWords(const QString& digits)
{
    QString w;
    const int n = static_cast<int>(digits.size());
    for (int i = 0; i < n; ++i) {
        const int place = n - i;
        const int d = digits.at(i).digitValue();
        // A character that is not a digit (digitValue below 0) is skipped like a zero.
        if (d <= 0) {
            // A zero still names its scale when the digit before it counts
            // ("2000000" is Twenty- Lakh).
            if (d == 0 && (place == 4 || place == 6 || place == 8 || place == 10 || place == 12) && i > 0
                && digits.at(i - 1).digitValue() > 0)
                w += indianScale(place);
            continue;
        }
        // A 1 at a tens place reads together with the next digit as a teen, consumes that digit,
        // and takes the scale of the next place. For "1500000", place 7 reads 15 and the result is
        // " Fifteen Lakh ".
        if (d == 1 && isTensPlace(place) && i + 1 < n) {
            const int next = digits.at(i + 1).digitValue();
            w += QLatin1Char(' ') + DigitWord(10 + (next < 0 ? 0 : next), place);
            ++i;
            w += indianScale(place - 1);
            continue;
        }
        // For "7426" this gives " Seven Thousand ", " Four Hundred ", " Twenty-" and " Six", which
        // readableWords turns into Seven Thousand Four Hundred Twenty-Six.
        w += QLatin1Char(' ') + DigitWord(d, place);
        if (place <= 13) w += indianScale(place);
    }
    return w;
}

QString IntlWords(const QString& digits)
{
    QString out;
    int end = static_cast<int>(digits.size());
    for (int group = 0; end > 0; ++group) {
        // Groups of three are taken from the right, each spelt by IndianWords, which for three
        // digits only names Hundred. A group of zeros adds nothing, so 1000000 gives One Million
        // with no Thousand.
        const int start = end > 3 ? end - 3 : 0;
        const QString w = IndianWords(digits.mid(start, end - start));
        if (!w.isEmpty()) out = w + intlScale(group) + out;
        end = start;
    }
    return out;
}

QString AmtToWords(double amount, int mode)
{
    // The words follow the amount as it is shown (two decimals, half away
    // from zero), so a fraction that rounds up makes a whole rupee more.
    const double shown = std::fabs(Round2(amount));
    if (shown == 0.0) return QStringLiteral("Zero Ruppes");

    const double whole = std::floor(shown);
    // The paise come from the rounded fraction; llround makes 12.29 give 29 even when the
    // difference is stored slightly below 0.29.
    const int paise = static_cast<int>(std::llround((shown - whole) * 100.0));
    const QString r = QString::number(static_cast<long long>(whole));
    // The paise are written as two digits: 5 becomes "05", whose tens zero is skipped, giving
    // Five; 50 becomes "50", giving Fifty.
    const QString p = paise > 0 ? QStringLiteral("%1").arg(paise, 2, 10, QLatin1Char('0')) : QString();
    const QString pw = readableWords(IndianWords(p));

    QString result;
    if (mode == 0) {
        const QString rw = readableWords(IndianWords(r));
        // With whole rupees of zero, only the paise are spelt: 0.5 gives "Paise Fifty".
        if (pw.isEmpty()) result = QStringLiteral("Rupees ") + rw.trimmed();
        else if (rw.isEmpty()) result = QStringLiteral("Paise ") + pw.trimmed();
        else result = QStringLiteral("Rupees ") + rw.trimmed() + QStringLiteral(" And Paise ") + pw.trimmed();
    } else if (mode == 1) {
        const QString rw = readableWords(IntlWords(r));
        // Mode 1 adds no currency words; it only joins the two spelt parts with "and".
        if (pw.isEmpty()) result = rw;
        else if (rw.isEmpty()) result = pw;
        else result = rw + QStringLiteral(" and ") + pw;
    } else {
        return QStringLiteral("Conversion Value is incorrect");
    }
    // The sign is taken from the original amount; an amount that rounds to zero has already
    // returned.
    return amount < 0 ? QStringLiteral("Negative ") + result : result;
}

QString NarrationOneLine(QString& narration)
{
    const QChar cr(13);
    // The search resumes at the replaced position. Each CR and the character after it become one
    // blank; a CR at the very end becomes one blank alone.
    for (qsizetype at = narration.indexOf(cr); at >= 0; at = narration.indexOf(cr, at))
        narration.replace(at, at + 1 < narration.size() ? 2 : 1, QStringLiteral(" "));
    narration = PrintableText(narration);
    return narration;
}

QString JoinParts(std::initializer_list<QString> parts, const QString& sep)
{
    QString out;
    for (const QString& p : parts) {
        const QString t = p.trimmed();
        if (t.isEmpty()) continue;
        if (!out.isEmpty()) out += sep;
        out += t;
    }
    return out;
}

QString CompanyCityLine(const QString& city, const QString& pin, const QString& state, const QString& country,
                        const QString& phone1, const QString& phone2)
{
    // City and PIN join with "-", then state and country follow after ", ": an empty PIN gives
    // "City, State, Country".
    const QString place = JoinParts({JoinParts({city, pin}, QStringLiteral("-")), state, country}, QStringLiteral(", "));
    const QString phones = JoinParts({phone1, phone2}, QStringLiteral(", "));
    // "Phone: " appears only when at least one phone is given; the place and the phones are joined
    // by ". ".
    return JoinParts({place, phones.isEmpty() ? QString() : QStringLiteral("Phone: ") + phones}, QStringLiteral(". "));
}
