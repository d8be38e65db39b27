#pragma once
// The frames every bill print dialog holds: the destination (Screen,
// Printer, File with its "File Name") and the printer's print mode (Text
// Mode chosen, Window Mode), and how the choice of destination enables the
// file name (focused when File is clicked) and the print mode (the printer
// only).
#include "books/ui_BooksKit.h"

class QDialog;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace billprint {

// The controls by their names, held by each bill print dialog.
struct Controls {
    bookskit::Destination dest;
    QGroupBox* frDest = nullptr;
    QRadioButton* optScreen = nullptr;
    QRadioButton* optPrinter = nullptr;
    QRadioButton* optFile = nullptr;
    QLineEdit* txtFileName = nullptr;
    QGroupBox* frPrMode = nullptr;
    QRadioButton* optTextMode = nullptr;
    QRadioButton* optWinMode = nullptr;
    QPushButton* cmdOk = nullptr;
    QPushButton* cmdClose = nullptr;

    // The frames at their tops (twips), 4950 wide from the left edge, and
    // "&Ok" and "&Close" (Escape) at buttonsTop; Screen chosen, the file
    // name and the print mode disabled.
    void MakeControls(QDialog* dlg, int destTop, int modeTop, int buttonsTop);
};

} // namespace billprint
