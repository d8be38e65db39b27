#pragma once
// The report dialog of the ledgers: an account, a period, options, and the
// destination (screen, printer in text or window mode, a text file, or the
// print preview of a template). OK checks the choice, builds the run into
// the work table ActLedg in one transaction and hands it to the output.
// rptLedger, rptLedgerBank and rptLedgerCash are its three forms.
//
// The screen views read the public members below by name after a build.
#include "books/LedgerBuild.h"
#include "books/LedgerText.h"
#include "platform/report/ReportControl.h"

#include <QWidget>
#include <memory>

class DateBox;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;

class ReportDialog : public QWidget {
    Q_OBJECT
public:
    enum class Kind { Ledger, Bank, Cash };
    ReportDialog(Kind kind, QWidget* parent = nullptr);
    ~ReportDialog() override;

    // Read by the screen views.
    long lngActLedgId = 0;
    DateBox* DTPFrDt = nullptr;
    DateBox* DTPToDt = nullptr;
    QLineEdit* txtActCode = nullptr;     // tag: the chosen ActId
    QComboBox* cmbActName = nullptr;     // tag: the chosen account's ActGrpId
    QCheckBox* chkInt = nullptr;
    QRadioButton* optBal[2] = {nullptr, nullptr};   // cash book: Daily, Monthly

    report::ReportControl Cr;

    Kind kind() const { return kind_; }
    // The cash book's break choice: 0 daily, 1 monthly, -1 neither.
    int BalMode() const;
    // The print inputs of the last run as the dialog stands.
    books::LedgerPrintInfo PrintInfo() const;
    db::Connection& WorkConnection() { return *cnWork_; }

    void cmdOk_Click();

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    bool validateCode();
    bool validateName();
    bool lookUp(const QString& column, const QString& text, long* actId);
    void showAccount(long actId, bool fillCode, bool fillName);
    bool build();
    // Each output says whether the book came out.
    bool toPrinter();
    bool toFile();
    void toPreview();
    bool sendText(const QString& fileName);
    void writeText(books::LineSink& out);
    bool printWindow();
    int startPage() const;
    void destinationChanged();

    Kind kind_;
    db::ConnPtr cnMst_, cnTrn_, cnWork_;
    std::unique_ptr<books::ReportRun> run_;
    int groupCounter_ = 0;

    QLineEdit* txtIntRate = nullptr;
    QCheckBox* chkActFilt = nullptr;
    QComboBox* cmbActFilt = nullptr;
    QRadioButton* optScreen = nullptr;
    QRadioButton* optPrinter = nullptr;
    QRadioButton* optFile = nullptr;
    QRadioButton* optPreview = nullptr;
    QLineEdit* txtFileName = nullptr;
    QGroupBox* frPrMode = nullptr;
    QRadioButton* optTextMode = nullptr;
    QRadioButton* optWinMode = nullptr;
    QRadioButton* OptA4 = nullptr;
    QRadioButton* Opt12 = nullptr;
    QCheckBox* chSelPg = nullptr;
    QLineEdit* txtPgNo = nullptr;
    QProgressBar* pg = nullptr;
    QPushButton* cmdOk = nullptr;
    QPushButton* cmdClose = nullptr;
};

// The account ledger: any account, interest by rate, a filter account, preview.
class rptLedger : public ReportDialog {
    Q_OBJECT
public:
    explicit rptLedger(QWidget* parent = nullptr) : ReportDialog(Kind::Ledger, parent) {}
};

// The bank book: bank accounts only, one book an opening.
class rptLedgerBank : public ReportDialog {
    Q_OBJECT
public:
    explicit rptLedgerBank(QWidget* parent = nullptr) : ReportDialog(Kind::Bank, parent) {}
};

// The cash book: cash accounts only, daily or monthly balances, one book an opening.
class rptLedgerCash : public ReportDialog {
    Q_OBJECT
public:
    explicit rptLedgerCash(QWidget* parent = nullptr) : ReportDialog(Kind::Cash, parent) {}
};
