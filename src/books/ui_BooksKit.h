#pragma once
// Pieces the register and master report windows of the books share: date
// pickers, the destination frame, and the run of a report control with its
// error box.
#include "platform/report/ReportControl.h"

#include <QString>

class QDateEdit;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QWidget;

namespace bookskit {

// A date picker named name, showing format.
QDateEdit* Date(QWidget* parent, const QString& name, const QString& format, int left, int top, int width);

// The destination frame: Screen (chosen), Printer, File and the file name.
struct Destination {
    QGroupBox* frame = nullptr;
    QRadioButton* screen = nullptr;
    QRadioButton* printer = nullptr;
    QRadioButton* file = nullptr;
    QLineEdit* fileName = nullptr;
    // 0 screen, 1 printer, 2 file.
    int Chosen() const;
};
struct DestinationNames {
    QString frame, screen, printer, file, fileName;
    QString screenCaption, printerCaption, fileCaption;
};
// Builds the frame; when clearing, Screen and Printer empty and disable
// the file name box and File enables, empties and focuses it.
Destination MakeDestination(QWidget* parent, const DestinationNames& names, const QString& caption, int left, int top,
                            int width, int height, bool clearing);

// True when File is chosen without a name: "Please enter correct file
// name." is shown and the focus goes to the box.
bool FileNameMissing(const Destination& d);
// Sets the control's destination (and print file name) from the frame.
void SetDestination(report::ReportControl& cr, const Destination& d);

// Runs the report; an error shows its description, number and source in a
// box with that title (information icon), prefixed by prefix. Returns the
// engine's code.
int Run(report::ReportControl& cr, const QString& title, const QString& prefix = QString());
// Run of a dialog that gives one report an opening, its OK disabled by the
// run: a report that did not come out (a file refused or not written, a
// print that failed) leaves OK usable again.
int RunOnce(report::ReportControl& cr, QPushButton* ok, const QString& title, const QString& prefix = QString());

// The OK and Close buttons; Escape presses Close, which causes no validation.
void MakeButtons(QWidget* parent, QPushButton*& ok, const QString& okName, QPushButton*& close, const QString& closeName,
                 const QString& closeCaption, int left, int top);

// The company fields as named formulas.
QString Company(const QString& name, const QString& value);

} // namespace bookskit
