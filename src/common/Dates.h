#pragma once
// Date questions against the open financial year. Dates are compared by
// day only (as their "yyyyMMdd" text), never by time of day.
#include <QDate>

// Days of a month; 0 for a month outside 1 to 12.
int DaysInMonth(int month, int year);

// The date when it lies inside the working context's year, else the
// year's last day (a date before the year also gives the last day).
QDate CapToYrEnd(const QDate& d);

// True when the date lies inside the working context's year; otherwise
// "Date is out of financial year" and false.
bool IsInFinYr(const QDate& d);
// The same test without a message.
bool IsDateInFinYr(const QDate& d);

// A date kept inside the year from firstDay to lastDay: a date before it
// becomes firstDay, one after it lastDay, each with a message; a date
// inside comes back unchanged.
QDate FitToFinYr(const QDate& firstDay, const QDate& lastDay, const QDate& d);
