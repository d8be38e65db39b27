#pragma once
// What the three bill-wise report dialogs share: the account (or group)
// boxes, the as-on date, the destination and print-mode frames, Ok and
// Close, and the run of one report: the previous run's rows removed, a new
// run filled in the work table, then printed through its template. A run
// that fails while filling shows the error and prints nothing; the last
// run's rows go however the dialog closes.
#include "accounts/BillWiseReports.h"
#include "platform/report/ReportControl.h"

#include <QWidget>

class DateBox;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;

class BillWiseReport : public QWidget {
    Q_OBJECT
public:
    report::ReportControl Cr;
    long RunId() const { return runId_; }
    void cmdOk_Click();

protected:
    // caption, size in twips, the label of the account boxes.
    BillWiseReport(const QString& name, const QString& caption, int widthTw, int heightTw, QWidget* parent);
    void closeEvent(QCloseEvent* e) override;

    // Builds the common controls; top: where the first frame below the date starts.
    void buildCommon(const QString& accountLabel, int destTop);
    void fillNames(const QString& sql, const db::Params& p);

    // What each dialog adds.
    virtual bool validateRun() { return true; }
    virtual QString emptyMessage() const { return QStringLiteral("There is no any document pending."); }
    virtual int fill(const bwrpt::Conns& c, long runId) = 0;
    virtual QString templateName() const = 0;
    virtual void setFormulas() = 0;
    // The account boxes: code and name looked up in the masters file.
    virtual bool lookUpCode();
    virtual bool lookUpName();
    long chosenId() const;
    // The company formulas 1 to 6 and the date formula 8.
    void companyFormulas();

    db::ConnPtr mst_, trn_;
    long runId_ = 0;

    QLineEdit* txtActCode = nullptr;
    QComboBox* cmbActName = nullptr;
    DateBox* DTPToDt = nullptr;
    QRadioButton* optScreen = nullptr;
    QRadioButton* optPrinter = nullptr;
    QRadioButton* optFile = nullptr;
    QLineEdit* txtFileName = nullptr;
    QGroupBox* fraPrintMode = nullptr;
    QRadioButton* optTextMode = nullptr;
    QRadioButton* optWinMode = nullptr;
    QCheckBox* chSelPg = nullptr;
    QLineEdit* txtPgNo = nullptr;
    QPushButton* cmdOk = nullptr;
    QPushButton* cmdClose = nullptr;
    QProgressBar* pg = nullptr;

private:
    void destinationChanged();
};
