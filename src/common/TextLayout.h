#pragma once
// Fixed-width text for plain-text printing: fields cut and padded to
// their columns, amounts spelt in words, narrations on one line.
#include "platform/print/TextPrintFile.h"

#include <QString>
#include <initializer_list>

// The parts that are not blank, each trimmed, joined by sep: a heading
// line never shows the separators of parts a company left empty.
QString JoinParts(std::initializer_list<QString> parts, const QString& sep);
// A company's city line as report headings print it, "City-PIN, State,
// Country. Phone: phone1, phone2", with empty parts left out.
QString CompanyCityLine(const QString& city, const QString& pin, const QString& state, const QString& country,
                        const QString& phone1, const QString& phone2);

// PrintableText (platform/print/TextPrintFile.h), the one filter of a
// field's text for a text print: the fitting and padding routines below
// pass every field through it.

// The text repeated count times; empty for a count below 1.
QString Replicate(const QString& text, int count);
// count blanks.
QString Spaces(int count);

// The amount spelt digit by digit between "**" marks:
// 1250.5 gives "** One Two Five Zero Point Five **".
QString DigitWords(double amount);

enum TextAlign : int { AlignLeft = 0, AlignRight = 1, AlignCentre = 2 };

// Cuts the text to width (the caller's variable receives the cut text) and
// pads it with blanks: left (0), right (1) or centred (2; one character
// short of the width when the blanks do not split evenly). Any other
// alignment shows a message and gives an empty text.
QString FitAlign(int width, QString& text, int alignment);
// FitAlign of a copy of the text, for building a line from fields.
QString FitLeft(int width, const QString& text);
QString FitRight(int width, const QString& text);
QString FitCentre(int width, const QString& text);
// The text followed (PadRight) or preceded (PadLeft) by the fill text once
// for each missing column, or the text cut to the width.
QString PadRight(int width, const QString& text, const QString& fill);
QString PadLeft(int width, const QString& text, const QString& fill);

// Alignment for double-width printing: the text (made even in length, the
// caller's variable too) with blanks for width minus half its length.
QString FitAlignWide(int width, QString& text, int alignment);

// Amount in words: mode 0 Indian ("Rupees ... And Paise ..."), mode 1
// international; one blank between words and a tens word joined to its
// unit ("Rupees Seven Thousand Four Hundred Twenty-Six"); "Zero Ruppes" for 0; "Conversion Value is incorrect" for
// any other mode. Callers append " Only".
QString AmtToWords(double amount, int mode);
// The words of a whole number given as digits, Indian scale (Lakh, Crore, ...).
QString IndianWords(const QString& digits);
// The words of a whole number given as digits, international scale.
QString IntlWords(const QString& digits);
// The word of one digit (or of 10 to 19) at a place counted from the right.
QString DigitWord(int value, int place);

// Each line break (CR and the character after it) becomes one blank; the
// caller's variable is changed too.
QString NarrationOneLine(QString& narration);
