#pragma once
// Voucher print dialog: prints one saved voucher of any voucher window
// (intRptDocId and lngPrnTrnId of the working context) through its
// template to the screen, a printer or a PDF file, or in text mode as an
// 80-column text print sent to the default printer.
//
// The voucher windows show it modally. A window may instead drive it
// without showing it: set the output and print mode options and call
// CmdOk_Click, as the receipt window does by its print setting.
#include "platform/report/ReportControl.h"
#include "vouchers/VoucherEngine.h"

#include <QDialog>

class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

class RptVoucherWP : public QDialog {
    Q_OBJECT
public:
    explicit RptVoucherWP(QWidget* parent = nullptr);
    ~RptVoucherWP() override;

    // One print with the options set now. A failure shows its box and ends
    // that print; the dialog stays open. Invokable by name.
    Q_INVOKABLE void CmdOk_Click();

    // The window caption of a document id ("Report View" for any other).
    static QString CaptionFor(int docId);

    report::ReportControl Cr;

    QGroupBox* Frame2 = nullptr;
    QRadioButton* optScreen = nullptr;
    QRadioButton* optPrinter = nullptr;
    QRadioButton* optFile = nullptr;
    QGroupBox* frPrMode = nullptr;
    QRadioButton* optTextMode = nullptr;
    QRadioButton* optWinMode = nullptr;
    QLineEdit* txtFileName = nullptr;
    QPushButton* cmdOk = nullptr;
    QPushButton* cmdClose = nullptr;

    // Modal, also when the window registry has already shown the dialog as
    // a child window (where exec() alone would leave it modeless): it then
    // leaves the work area and comes back as a dialog of the main window.
    int exec() override;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void applyOutput();
    bool openConnections();

    vchr::Connections cn_;
};
