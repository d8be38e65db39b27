#pragma once
// Bill print dialog of the excise sales invoice (161), "Report View": one
// saved invoice to the screen, the printer or a file through the template
// the company's print formats name for document 161, or, on the printer in
// Text Mode, as the text bill "WIPBill.txt" (billing/WipBill.h) sent raw to
// the company's text printer. The dialog stays open for further copies
// until Close.
//
// The template "RptSalVarnik.rpt" (in any case) gets the duty and net in
// words, the gross and the net as the bill window shows them; any other
// template the company's data and the net in words.
#include "billing/RptWIPSales.h"
#include "billing/ui_BillPrintFrames.h"
#include "platform/db/Connection.h"
#include "platform/report/ReportControl.h"

#include <QDialog>

class RptSales : public QDialog, public billprint::Controls {
    Q_OBJECT
public:
    // Takes the request into the working context's hand-over values.
    explicit RptSales(const BillPrintRequest& request, QWidget* parent = nullptr);

    // Shows the dialog modally over the bill window until it is closed.
    static void ShowFor(const BillPrintRequest& request, QWidget* opener);

    // One print with the choices made now; the dialog stays open.
    Q_INVOKABLE void cmdOk_Click();
    // Text Mode: writes "WIPBill.txt" and sends it; false after a message
    // when nothing went to the printer.
    bool PrintTextBill();

    report::ReportControl Cr;

private:
    BillPrintRequest request_;
    db::ConnPtr frmt_;   // the company's print-format file (Frmt1), kept while the dialog is open
};
