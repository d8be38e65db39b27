/*
 * Builds widgets shared by the books' report windows and provides the report-run helpers that go
 * with them. MakeDestination creates a group box with three radio buttons and a file-name box and
 * returns their pointers in a Destination value. FileNameMissing and SetDestination read that
 * value before a run, and Chosen maps the checked button to the report control's destination code.
 * Run prints and reports any error other than a cancel, while RunOnce also enables the OK button
 * again whenever the result is not kOk.
 */
#include "books/ui_BooksKit.h"

#include "books/RegisterFormula.h"
#include "platform/msg/MsgBox.h"
#include "platform/ui/Kit.h"
#include "platform/ui/Views.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>

namespace bookskit {

QDateEdit* Date(QWidget* parent, const QString& name, const QString& format, int left, int top, int width)
{
    auto* d = new DateBox(parent);
    kit::Name(d, name);
    d->setDisplayFormat(format);
    kit::Place(d, left, top, width, 315);
    return d;
}

int Destination::Chosen() const
{
    // Printer is checked first, then File. When neither is checked the result is ToWindow, and a
    // null pointer counts as unchecked.
    if (printer && printer->isChecked()) return report::ToPrinter;
    if (file && file->isChecked()) return report::ToFile;
    return report::ToWindow;
}

Destination MakeDestination(QWidget* parent, const DestinationNames& n, const QString& caption, int left, int top, int width,
                            int height, bool clearing)
{
    Destination d;
    d.frame = new QGroupBox(caption, parent);
    kit::Name(d.frame, n.frame);
    kit::Place(d.frame, left, top, width, height);
    // The three options share the width minus 240 of margins. For example, width 5600 gives col
    // 1786, so the options start at 120, 1906 and 3692, and each is 1726 wide.
    const int col = (width - 240) / 3;
    d.screen = new QRadioButton(n.screenCaption, d.frame);
    kit::Name(d.screen, n.screen);
    kit::Place(d.screen, 120, 300, col - 60, 300);
    d.printer = new QRadioButton(n.printerCaption, d.frame);
    kit::Name(d.printer, n.printer);
    kit::Place(d.printer, 120 + col, 300, col - 60, 300);
    d.file = new QRadioButton(n.fileCaption, d.frame);
    kit::Name(d.file, n.file);
    kit::Place(d.file, 120 + 2 * col, 300, col - 60, 300);
    d.fileName = new QLineEdit(d.frame);
    kit::Name(d.fileName, n.fileName);
    kit::Place(d.fileName, 120, 720, width - 240, 315);
    // Screen starts checked, so Chosen returns ToWindow until the user picks another option.
    d.screen->setChecked(true);
    if (clearing) {
        d.fileName->setEnabled(false);
        QLineEdit* box = d.fileName;
        // The handler reacts only when its button becomes checked. The unchecked toggle of the
        // button being left is ignored, so the box is not cleared twice.
        auto off = [box](bool on) {
            if (!on) return;
            box->clear();
            box->setEnabled(false);
        };
        QObject::connect(d.screen, &QRadioButton::toggled, box, off);
        QObject::connect(d.printer, &QRadioButton::toggled, box, off);
        QObject::connect(d.file, &QRadioButton::toggled, box, [box](bool on) {
            if (!on) return;
            box->setEnabled(true);
            box->clear();
            box->setFocus();
        });
    }
    return d;
}

bool FileNameMissing(const Destination& d)
{
    // This returns false unless File is checked and the name is empty after trimming, so a name
    // made only of spaces counts as missing.
    if (!d.file->isChecked() || !d.fileName->text().trimmed().isEmpty()) return false;
    MsgBox(QStringLiteral("Please enter correct file name."), vb::Information, QStringLiteral("Validation message"));
    d.fileName->setFocus();
    return true;
}

void SetDestination(report::ReportControl& cr, const Destination& d)
{
    cr.Destination = d.Chosen();
    // PrintFileName is written only for ToFile; for the other destinations the control keeps
    // whatever file name it already had.
    if (cr.Destination == report::ToFile) cr.PrintFileName = d.fileName->text();
}

int Run(report::ReportControl& cr, const QString& title, const QString& prefix)
{
    const int rc = cr.PrintReport();
    // A cancel returns quietly. Any other code except kOk shows the prefix, the control's last
    // error, the code and "ReportControl".
    if (rc != report::kOk && rc != report::kErrCancelled)
        MsgBox(prefix + cr.LastError() + QLatin1Char(' ') + QString::number(rc) + QStringLiteral(" ReportControl"), vb::Information,
               title);
    return rc;
}

int RunOnce(report::ReportControl& cr, QPushButton* ok, const QString& title, const QString& prefix)
{
    const int rc = Run(cr, title, prefix);
    // Only kOk leaves OK disabled, so a cancelled or failed run makes it usable again.
    if (rc != report::kOk) ok->setEnabled(true);
    return rc;
}

void MakeButtons(QWidget* parent, QPushButton*& ok, const QString& okName, QPushButton*& close, const QString& closeName,
                 const QString& closeCaption, int left, int top)
{
    ok = new QPushButton(QStringLiteral("&Ok"), parent);
    kit::Name(ok, okName);
    kit::Place(ok, left, top, 1200, 400);
    close = new QPushButton(closeCaption, parent);
    kit::Name(close, closeName);
    kit::Place(close, left + 1320, top, 1200, 400);
    // Close is marked as causing no validation, so pressing it does not first run a field's
    // validator, such as the date fitting.
    kit::SetCausesValidation(close, false);
    auto* esc = new QShortcut(QKeySequence(Qt::Key_Escape), parent);
    // Escape anywhere in the parent clicks Close, which runs whatever the window connected to that
    // button.
    QObject::connect(esc, &QShortcut::activated, close, &QPushButton::click);
}

QString Company(const QString& name, const QString& value) { return books::NamedFormula(name, value); }

} // namespace bookskit
