#pragma once
// "Bill Wise Adjustment": the settlement of one document's amount for one
// account against the account's open bills. A document's save fills it with
// PopGrid and shows it modally; Save & Close (F12) writes the settlement in
// a level nested in the caller's transaction and unloads the window.
//
// Closing it without Save & Close (Escape, or a caller unloading it with
// the hand-over unsaved) cancels the caller's save and says so: a document
// never lands without its bill-wise rows.
#include "accounts/BillWiseEngine.h"

#include <QDialog>

class FlexGrid;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

class FrmBilAdjDoc : public QDialog {
    Q_OBJECT
public:
    enum class Outcome { None, Saved, Cancelled, Failed };

    explicit FrmBilAdjDoc(QWidget* parent = nullptr);
    ~FrmBilAdjDoc() override;

    // Lets the person settle a hand-over that the caller prepared with
    // PopGrid New or Edit before opening its transaction. True when closed
    // with Save & Close: the engine then holds the answer, which the caller
    // writes with WriteAnswer inside its transaction. Nothing is written
    // here, and closing without Save & Close only answers false.
    static bool Answer(billwise::BillWiseEngine& engine, QWidget* parent = nullptr);

    void PopGrid(db::ConnPtr KVMst, db::ConnPtr KVCon, int KVNewId, int KVOldId, long KVActId,
                 const QString& SvActEff, int LocId, int KVDocId, const QString& KVDocPref, long KVDocNo,
                 const QDate& KVDocDate, const QDate& KVDueDate, const QString& KVActEff, long KVFile1Id,
                 double KVAmt, billwise::HandOver Stts);
    // An edited document whose new amount is below what others settled
    // against it (the window stays hidden). Errors propagate (db::Error).
    void SaveNegative();
    void CmdSaveClose_Click();
    void CmdAdjust_Click();

    // What came of the hand-over.
    Outcome outcome() const { return outcome_; }
    billwise::BillWiseEngine& engine() { return engine_; }
    // The values the callers read after PopGrid.
    double Total() const { return engine_.Total(); }
    double AdjBy() const { return engine_.AdjBy(); }

    QCheckBox* ChZero = nullptr;

protected:
    void done(int r) override;
    void showEvent(QShowEvent* e) override;

private:
    void refresh();
    void refreshLabels();
    void showRefusedRow();
    void beginCellEdit(int key, const QString& text);
    bool commitCell();
    bool previewKey(QKeyEvent* ke);
    void cancelIfPending();
    void paintCurrent(int row, int col, int prevRow, int prevCol);

    billwise::BillWiseEngine engine_;
    Outcome outcome_ = Outcome::None;
    bool filling_ = false;
    bool answerOnly_ = false;

    FlexGrid* Fg = nullptr;
    QLineEdit* txtGrid = nullptr;
    QLabel* lblAccount = nullptr;
    QLabel* lblTotal = nullptr;
    QLabel* lblAdjBy = nullptr;
    QLabel* lblAdjust = nullptr;
    QLabel* lblUnAdjust = nullptr;
    QLabel* lblPreAmt = nullptr;
    QGroupBox* fraAmount = nullptr;
    QPushButton* CmdAdjust = nullptr;
    QPushButton* CmdSaveClose = nullptr;
};
