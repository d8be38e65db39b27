#pragma once
// Combo, list and date utilities shared by the windows, with the utility
// error box through which these routines report a failing step.
#include <QDate>
#include <QString>

class QComboBox;
class QWidget;

// The utility error box: tag, description, number and source, information
// icon, titled "Informative message". The routine carries on afterwards.
void ShowUtilInfo(const QString& tag, const QString& description, int number, const QString& source = QString());

// A date text whose first two characters are the day ("05-Mar-2004") as a
// date; the null date for an empty text or one that is no date (after the
// utility error box).
QDate TextToDate(const QString& text);

// Puts the combo on the item whose text (trimmed, any case) is the given
// text, or, with an empty text, on the first item whose item data is id;
// a negative id clears the selection. Each item tried raises the combo's
// selection signals, as a user's choice would.
void SelectComboItem(QComboBox* combo, long long id, const QString& text);

// Gives every date picker of the window its default date: the last
// document date when it lies in the year, else today kept inside the year.
void SetDefaultDates(QWidget* form);
