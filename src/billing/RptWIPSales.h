#pragma once
// Bill print dialog of the sales invoice (165) and the purchase invoices
// (170): one saved bill through the bill, annexure or summary-bill
// template, with the copy's heading, to the screen, the printer or a file.
// The dialog stays open for further copies until Close.
//
// The bill window hands it a request: the bill and the amounts it shows.
// The bill and the summary bill carry the net amount in words, the
// annexure the gross amount.
#include "books/ui_BooksKit.h"
#include "platform/report/ReportControl.h"

#include <QDialog>

class QButtonGroup;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

struct BillPrintRequest {
    int docId = 0;            // the bill window's document id (intRptDocId)
    long long spId = 0;       // the saved bill (lngPrnTrnId)
    QString amtWords;         // the net in words as the window spelt it (strAmtWords)
    double net = 0;           // the window's net amount (LblNet)
    double gross = 0;         // the window's gross amount (LblGross)
};

class RptWIPSales : public QDialog {
    Q_OBJECT
public:
    // Takes the request into the working context's hand-over values.
    explicit RptWIPSales(const BillPrintRequest& request, QWidget* parent = nullptr);

    // Shows the dialog modally over the bill window until it is closed.
    static void ShowFor(const BillPrintRequest& request, QWidget* opener);

    // One print with the choices made now; the dialog stays open.
    Q_INVOKABLE void cmdOk_Click();

    report::ReportControl Cr;

    QRadioButton* optBill = nullptr;
    QRadioButton* optAnnex = nullptr;
    QRadioButton* optSumBill = nullptr;
    QGroupBox* frType = nullptr;
    QRadioButton* optRptType[4] = {};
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

private:
    BillPrintRequest request_;
    bookskit::Destination dest_;
    int copy_ = 0;   // the chosen copy, 0 to 3
};
