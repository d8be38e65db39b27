/*
 * Builds the destination and print mode frames of a bill print dialog, keeps them both in dest and
 * in the named fields, and adds Ok and Close. Every destination option runs one shared handler. It
 * enables the file name only for File and the print mode only for Printer. Close rejects the
 * dialog; Ok is not connected here, so each dialog wires its own.
 */
#include "billing/ui_BillPrintFrames.h"

#include "platform/ui/Kit.h"

#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace billprint {

void Controls::MakeControls(QDialog* dlg, int destTop, int modeTop, int buttonsTop)
{
    Controls& f = *this;
    const bookskit::DestinationNames names{QStringLiteral("frDest"), QStringLiteral("optScreen"), QStringLiteral("optPrinter"),
                                           QStringLiteral("optFile"), QStringLiteral("txtFileName"), QStringLiteral("&Screen"),
                                           QStringLiteral("&Printer"), QStringLiteral("&File")};
    f.dest = bookskit::MakeDestination(dlg, names, QStringLiteral("Destination"), 60, destTop, 4950, 1200, false);
    auto* lblFile = new QLabel(QStringLiteral("File Name"), f.dest.frame);
    kit::Name(lblFile, QStringLiteral("lblFileName"));
    kit::Place(lblFile, 120, 740, 1000, 300);
    lblFile->setBuddy(f.dest.fileName);
    // The file name box sits inside the frame below the options, beside its label. The label's
    // buddy is this box, so the label's mnemonic focuses it.
    kit::Place(f.dest.fileName, 1140, 720, 3690, 315);

    f.frPrMode = new QGroupBox(QStringLiteral("Print Mode"), dlg);
    kit::Name(f.frPrMode, QStringLiteral("frPrMode"));
    kit::Place(f.frPrMode, 60, modeTop, 4950, 700);
    f.optTextMode = new QRadioButton(QStringLiteral("Text Mode"), f.frPrMode);
    kit::Name(f.optTextMode, QStringLiteral("optTextMode"));
    kit::Place(f.optTextMode, 120, 300, 2000, 300);
    f.optWinMode = new QRadioButton(QStringLiteral("Window Mode"), f.frPrMode);
    kit::Name(f.optWinMode, QStringLiteral("optWinMode"));
    kit::Place(f.optWinMode, 2400, 300, 2000, 300);
    f.optTextMode->setChecked(true);
    // Print mode starts disabled because Screen is checked below; afterwards it follows the
    // Printer option.
    f.frPrMode->setEnabled(false);

    // Screen is checked before the toggled handlers are connected, so the enable states set here
    // are the starting ones.
    f.dest.screen->setChecked(true);
    f.dest.fileName->setEnabled(false);
    frDest = dest.frame;
    optScreen = dest.screen;
    optPrinter = dest.printer;
    optFile = dest.file;
    txtFileName = dest.fileName;
    bookskit::MakeButtons(dlg, cmdOk, QStringLiteral("cmdOk"), cmdClose, QStringLiteral("cmdClose"), QStringLiteral("&Close"), 2490, buttonsTop);
    cmdOk->setAutoDefault(false);
    cmdClose->setAutoDefault(false);
    QObject::connect(cmdClose, &QPushButton::clicked, dlg, &QDialog::reject);

    // These are captured by value, so the handler holds the widget pointers and does not depend on
    // this Controls object's lifetime.
    const bookskit::Destination d = f.dest;
    QGroupBox* mode = f.frPrMode;
    auto chosen = [d, mode] {
        d.fileName->setEnabled(d.file->isChecked());
        mode->setEnabled(d.printer->isChecked());
        // Focus moves to the file name only when File itself has the focus, as after a click or a
        // key. It does not move when File is checked from code.
        if (d.file->isChecked() && d.file->hasFocus()) d.fileName->setFocus();
    };
    for (QRadioButton* o : {d.screen, d.printer, d.file})
        QObject::connect(o, &QRadioButton::toggled, dlg, [chosen](bool on) {
            if (on) chosen();
        });
}

} // namespace billprint
