#pragma once
// Quotation bill print dialog: one saved trade document (intRptDocId and
// lngPrnTrnId of the working context) through the template the company's
// print formats name for its document type, with the document's terms in
// the subreport "subRptTerm", to the screen, the printer or a file; or, on
// the printer in a text mode, as a text bill on 6 x 6 or 8 x 6 stationery
// (or the standard 80 columns, a mode the person cannot choose).
#include "books/ui_BooksKit.h"
#include "platform/report/ReportControl.h"

#include <QDialog>

class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTextEdit;

class RptQuotBill : public QDialog {
    Q_OBJECT
public:
    explicit RptQuotBill(QWidget* parent = nullptr);

    // One print with the choices made now; the dialog stays open.
    Q_INVOKABLE void cmdOk_Click();

    report::ReportControl Cr;

    QGroupBox* frPrMode = nullptr;
    QRadioButton* OptText66 = nullptr;
    QRadioButton* OptText86 = nullptr;
    QRadioButton* optWinMode = nullptr;
    QRadioButton* optTextMode = nullptr;
    QGroupBox* Frame2 = nullptr;
    QRadioButton* optScreen = nullptr;
    QRadioButton* optPrinter = nullptr;
    QRadioButton* optFile = nullptr;
    QLineEdit* txtFileName = nullptr;
    QPushButton* cmdOk = nullptr;
    QPushButton* cmdClose = nullptr;
    QTextEdit* Text1 = nullptr;

private:
    bookskit::Destination dest_;
};
