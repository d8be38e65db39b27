#pragma once
// Accounts information ("Drill Down"): from the groups with their year's
// debits, credits and closing balances, to the accounts of a group, the
// twelve months of an account (with a chart of month-end balances), the
// days of a month that had movement, the voucher lines of a day, and the
// voucher itself. Enter or a click goes down, Esc goes up.
//
// Openers write the level code into txtAct(0) ("GRP", "ACT", "YER"), the
// account into txtAct(1) and the group into txtActGrp, and call DecideDisp.
#include <QWidget>
#include <unordered_map>
#include <vector>

struct DrCrTotals;

class ListView;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTreeWidgetItem;

// The month-end balances of one account, drawn as twelve bars.
class TallyChart : public QWidget {
    Q_OBJECT
public:
    explicit TallyChart(QWidget* parent = nullptr);
    void SetPoints(const std::vector<double>& values) { values_ = values; update(); }
    const std::vector<double>& Points() const { return values_; }
    QString RowLabel = QStringLiteral("Months");
protected:
    void paintEvent(QPaintEvent*) override;
private:
    std::vector<double> values_;
};

class frmActTally : public QWidget {
    Q_OBJECT
public:
    explicit frmActTally(QWidget* parent = nullptr);
    Q_INVOKABLE void DecideDisp();

    ListView* lwActGrp = nullptr;
    ListView* lwAct = nullptr;
    ListView* lwYear = nullptr;
    ListView* lwMonth = nullptr;
    ListView* lwDay = nullptr;
    TallyChart* chrt = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showOnly(ListView* list);
    void groupsLevel();
    void accountsLevel();
    // Lists the named rows that moved in the year or hold a balance, with
    // the progress bar and a message per row; `blankCell` adds an empty
    // last column.
    void listTotals(ListView* list, const std::vector<std::pair<long, QString>>& rows,
                    const std::unordered_map<long, DrCrTotals>& sides, const std::unordered_map<long, double>& bal, bool blankCell);
    void monthsLevel();
    void daysLevel();
    void vouchersLevel();
    void openVoucher();
    void enter(ListView* list, bool click);
    void escape(ListView* list);
    void message(const QString& text);
    QString code() const;
    long account() const;
    long group() const;

    QLineEdit* txtAct[2] = {nullptr, nullptr};
    QLineEdit* txtActGrp = nullptr;
    QLineEdit* txtMonthName = nullptr;
    QLineEdit* txtMonth = nullptr;
    QLineEdit* txtYear = nullptr;
    QLineEdit* txtDay = nullptr;
    QLabel* lblGrp = nullptr;
    QLabel* lblAct = nullptr;
    QLabel* lblMonth = nullptr;
    QLabel* lblDay = nullptr;
    QLabel* picMsg = nullptr;
    QProgressBar* pg = nullptr;
    QPushButton* cmdClose = nullptr;
    bool daysEmpty_ = true;
};
