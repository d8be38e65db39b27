#pragma once
// The grid voucher window: one header account against contra lines entered
// in a grid. The journal, debit note, credit note, payment and receipt
// windows are this window configured (Config) and extended through the
// virtual steps below; the grid controller, the command bar, the Up/Down
// navigation list and the save protocol live here once.
//
// States: idle (number boxes, arrows, New, Search, Cancel, Close), view (a
// voucher shown: also Edit, Delete, Print, the grid without keys), new,
// edit, and restricted edit (a voucher tied to another document: only the
// line amounts change).
#include "vouchers/VoucherEngine.h"
#include "vouchers/ui_VoucherWindow.h"

#include <QWidget>
#include <optional>
#include <vector>

class DateBox;
class FlexGrid;
class QComboBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class frmGridVoucher : public QWidget {
    Q_OBJECT
public:
    struct Config {
        QString name;                 // objectName, the registry's name
        QString caption;
        int docId = vchr::kJournal;
        QString savedMessage = QStringLiteral("Voucher Saved.");
        QString headerTypeFilter = QStringLiteral("ActGrpType NOT in ('CASH')");
        bool sideChosen = true;       // the Credit/Debit box is the user's choice
        QString fixedEffect;          // the header effect when the side is fixed
        bool headerBillWise = true;
        // What the other grid windows change (the journal's values by default).
        QString headerLabel = QStringLiteral("Account :");
        QString lineNameHeading = QStringLiteral("Account Name");     // grid column 2
        QString underTypeFilter = QStringLiteral("ActGrpType NOT in ('CASH', 'BANK', 'PERS')");   // under accounts by name
        bool amountBox = true;            // false: no amount box, the amount is the grid total
        QString noLineMessage = QStringLiteral("Enter atleast one transaction.");
        QString mismatchMessage = QStringLiteral("Total Amount is not matching with entered Amount.");
        bool uniqueLineAccounts = false;  // an account may stand on one line only
        bool readLink = true;             // the voucher may be tied to another document
        bool newWithoutQuestion = false;  // a free number opens a new voucher at once
        bool f12SaveAndPrint = false;     // F12 acts as Save & Print while it is enabled
        QString saveAndPrintCaption = QStringLiteral("S&a&ve && Print");
        QString errorPrefix;              // before the save's error texts
        bool amountToNextLine = false;    // an accepted amount moves on to the next line's code
        // What the TR-6 challan changes.
        QString newQuestion = QStringLiteral("Do you want to add new voucher?");
        QString deleteQuestion = QStringLiteral("Are you sure to delete this Voucher?");
        bool guardWithDocDate = false;    // Edit and Delete hand the guard the voucher's stored date
        bool fixedLineAccounts = false;   // the line account columns (code, name) take no keys
        bool zeroLines = false;           // a line may keep an amount of 0
        std::optional<QString> seriesEmptyTitle;   // title of "No records"; unset: "Search " and the caption
    };

    explicit frmGridVoucher(const Config& config, QWidget* parent = nullptr);
    ~frmGridVoucher() override;

    // The voucher shown or being edited, 0 for none; the voucher pickers write it.
    long lngFile1Id = 0;

    // The operations every grid voucher window shares.
    void ResetVoucher();
    void ShowVoucher();
    // A ledger line asks for a voucher while this window is open already.
    Q_INVOKABLE void ShowLookedUp(qlonglong file1Id);
    virtual bool ValidateVoucher();
    void SaveVoucher();
    bool DeleteVoucher();
    void cmdVchr_Click(int index);
    void cmdUp_Click();
    void cmdDown_Click();

    // How a person answers a bill-wise hand-over; the bill-wise window by
    // default (tests and tools may answer without a window).
    void SetBillWiseAnswerer(vchr::BillWiseAnswerer answerer) { answerer_ = std::move(answerer); }

    bool Saved() const { return saved_; }
    bool IsNew() const { return newFlag_; }
    bool IsRestricted() const { return restricted_; }
    const vchr::Connections& Connections() const { return cn_; }

protected:
    // Opens the connections, fills the lists, resets and shows a voucher a
    // ledger line asked for: the most derived constructor calls it last.
    void Load();

    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;
    // The window's own link steps (journal: the sales bill).
    virtual vchr::Protocol MakeProtocol() const;
    // The link of a shown voucher (kind: File1.LinkId).
    virtual vchr::Link ReadVoucherLink(long file1Id, int kind);
    // Steps of the windows with more header fields than the journal.
    virtual void OnReset() {}
    virtual void OnNewState() {}
    virtual void OnShown(db::Recordset& file1Row) { (void)file1Row; }
    virtual void OnHeaderAccount(long actId) { (void)actId; }   // chosen, or 0 when cleared
    virtual void OnEdit() {}                                     // after Edit (restricted_ is set by then)
    virtual void FillVoucher(vchr::Voucher& v) { (void)v; }
    virtual void PrintVoucher();
    // Search: the picker writes the chosen voucher into lngFile1Id (left
    // alone when nothing is chosen).
    virtual void PickVoucher();
    // The new state: every field open and empty, the number kept.
    void EnterNewState();
    // The date the edit/delete guard is given.
    QDate guardDate();
    // The line-account look-ups of the grid's code cell (the editor's text)
    // and name combo (its text), on the current row.
    bool SetGridAccountByCode();
    bool SetGridAccountByName();

    // Pieces of the checks before a save.
    bool checkLines(const QString& noLineMessage, const QString& zeroTitle);
    long headerActId() const;
    QString headerGroupType();
    void CalcTotal();
    QString balanceText(long actId);
    bool rowHasAccount(int row) const;
    int lastFilledRow() const;
    void hideEditors();
    void restoreStoredNumber();
    void closeList() { series_.Close(); }
    QLabel* lblAcc = nullptr;
    QLabel* lblAmount = nullptr;
    bool newFlag_ = false;
    bool restricted_ = false;
    bool saved_ = false;
    vchr::Connections cn_;
    enum GridCol { kColAmt = 4, kColActId = 8, kColUnderId = 9, kColType = 10 };
    // Edit of a linked voucher: false refuses (after its message).
    virtual bool EditAllowed() { return true; }
    // The warning before a linked voucher is edited in restricted edit.
    virtual void WarnLinkedEdit() {}
    // Delete of a linked voucher: false stops.
    virtual bool ConfirmLinkedDelete() { return true; }

    const Config cfg_;
    vchr::Link link_;
    std::vector<QLineEdit*> txtDocNo;
    QPushButton *cmdUp = nullptr, *cmdDown = nullptr;
    DateBox* dtpDate = nullptr;
    QLineEdit* txtActCode = nullptr;
    QComboBox* cmbActName = nullptr;
    QLabel* lblBalance = nullptr;
    QLineEdit* txtAmt = nullptr;
    QComboBox* cmbCrDr = nullptr;
    FlexGrid* Fg = nullptr;
    QLineEdit* txtGrid = nullptr;
    QComboBox* cmbAct = nullptr;
    QComboBox* cmbUnderAct = nullptr;
    QLabel* lblTotal = nullptr;
    QPlainTextEdit* txtRmk = nullptr;
    std::vector<QPushButton*> cmdVchr;

private:
    void InitVoucherWindow();
    void FillAccountLists();
    void fillList(QComboBox* box, const QString& typeFilter);
    void setIdleControls();
    void setSide(const QString& effect);
    QString headerEffect() const { return effect_; }
    QString lineHeading() const;
    QString zeroLineMessage() const;
    long accountBy(const QString& column, const QString& value, const QString& typeFilter);

    // Validate handlers
    bool prefixValidate();
    bool numberValidate();
    bool dateValidate();
    bool codeValidate();
    bool nameValidate();
    bool amountValidate();
    bool gridValidate();
    bool headerAccountTaken(long id);
    bool lineAccountTaken(long id, int row);

    // Grid controller
    bool previewKey(QKeyEvent* ke);
    bool gridKey(QKeyEvent* ke);
    bool editorKey(QKeyEvent* ke);
    bool comboKey(QComboBox* box, QKeyEvent* ke);
    void EditGridCell(int key, const QString& text, bool amountColumn);
    void EditGridCombo(QComboBox* box, int key, const QString& text);
    bool CheckGridCell(int col);
    // A line's account found (id) or not (0, the message notFound): checked
    // against the header and the other lines and put on the row.
    bool takeLineAccount(int row, long id, const QString& notFound);
    bool SetGridAmount();
    bool SetUnderAccountByCode();
    void fillRowAccount(int row, long id);
    void addEntryRowIfNeeded();
    // Cells that take typing: a column that is not read-only (in restricted
    // edit only the amount). Enter, Tab and a typed key go on to the next
    // such cell (Tab and the arrows pass over the hidden columns too).
    bool cellTakesKeys(int row, int col) const;
    int nextInputCol(int row, int col) const;   // after col on the row; -1 for none
    void goToRowStart(int row);                 // the row's first cell that takes typing
    void goAfterAmount(int row);
    void RemoveGridRow(int row);
    bool ValidateGridRow(int row);
    void cellChanged(int row, int col, int prevRow, int prevCol);

    // Navigation list
    void navigate(bool up);


    vchr::BillWiseAnswerer answerer_;
    QString effect_ = QStringLiteral("2");
    long readActId_ = 0;
    QString readEffect_;
    double readAmount_ = 0;     // the stored total as shown
    QString readStamp_;         // the voucher as stored when shown (vchr::VoucherStamp)
    bool closedByEnter_ = false;
    int lastRow_ = 0;
    bool inCellChange_ = false;
    bool placed_ = false;
    vwin::VoucherSeries series_;
    std::vector<int> colKind_;
    QString newPrefix_, newNumber_;
};
