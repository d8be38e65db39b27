#pragma once
// The checks a sales invoice passes before it is saved (ValidateBill), for
// both invoice windows (documents 165 and 161): the first check that fails
// names its message, title, icon and the control (and grid row) that takes
// the focus. The window fills the input from its controls, shows the
// failure and moves the focus.
#include <QDate>
#include <QString>
#include <QTime>
#include <optional>
#include <vector>

namespace sales {

// One grid line as the checks read it (rows 1 to Rows - 2).
struct BillCheckLine {
    QString nos, packId, duty, amount;
};

struct BillCheckInput {
    int docId = 165;
    bool strict = false;          // the document-check switch (DocValid)
    int taxOnAsk = 0, showCngee = 0, noExcise = 0;
    QString gross, net;           // LblGross, LblNet
    QString taxOn, sTaxRate;      // txtTaxOn, TxtSTaxRate
    QString partyTag, cngeeTag, custTag, exGoodTag;
    QString docNo, dcNo, orderNo, jobName, colour, lrNo, chapter, vehNo, dutyRate, remark;
    int gridRows = 2;             // with the heading row and the entry row
    std::vector<BillCheckLine> lines;
    QDate date, dueDate, issDate, remDate;
    QTime issTime, remTime;
};

struct BillCheckFailure {
    QString message, title;       // an empty message: the person answered No to the "Tax on %" question
    int style = 0;                // MsgBox icon
    QString focus;                // control name; empty: the focus stays
    int row = -1;                 // the grid row of a failed line check
};

// Runs the checks in order. The "Tax on %" question (165) is asked here;
// the bill date is moved into the financial year (with FitToFinYr's
// message) and written back into in.date. No failure: the bill may be saved.
std::optional<BillCheckFailure> ValidateBill(BillCheckInput& in);

// The parts the purchase bill's checks share: the strict header checks
// (DC number to remark; the DC number's and chapter head's controls named
// by the window) and the line checks a to d (d, the line amount, only when
// amountChecked). Nothing: passed.
std::optional<BillCheckFailure> StrictHeaderFailure(const BillCheckInput& in, const QString& dcFocus, const QString& chapterFocus);
std::optional<BillCheckFailure> LineFailure(const BillCheckInput& in, bool amountChecked);

} // namespace sales
