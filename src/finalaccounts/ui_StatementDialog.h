#pragma once
// What the balance sheet and the profit and loss dialogs share: the opening
// and closing stock boxes with their Calculate button, the PLStd run the
// statement is built into (released when the dialog closes), a failed build
// reported with nothing output, and the four destinations of a built
// statement.
#include "finalaccounts/ui_FinalDialog.h"

#include <QDate>

class StatementDialog : public FinalDialog {
    Q_OBJECT
    Q_PROPERTY(qlonglong lngPLStdId READ PLStdId)
public:
    long long lngPLStdId = 0;
    qlonglong PLStdId() const { return lngPLStdId; }
    db::ConnPtr Work() const { return cnDatWk; }

    QLineEdit* TxtOpStk = nullptr;
    QLineEdit* TxtClStk = nullptr;
    QPushButton* cmdCal = nullptr;

    virtual void CalculateStock() = 0;

protected:
    // Where one statement goes apart from the other.
    struct Kind {
        bool balanceSheet;
        const char* screen;     // the window that shows it
        const char* plbs;       // that window's strPLBS
        const char* textFile;   // the text printer's file
        const char* report;     // the template
        const char* subject;    // in the messages
    };
    StatementDialog(const Options& o, const Kind& kind, QWidget* parent);

    // Runs a build into lngPLStdId; a failure is reported, the run kept for
    // release, and false returned.
    bool Build(const std::function<long long()>& build);
    // Sends the built statement of from..to where the dialog says; the
    // template gets the company formulas, then the dialog's own.
    void Output(const QDate& from, const QDate& to, const std::function<void()>& formulas);
    void closeEvent(QCloseEvent* e) override;

    finalacc::StatementRun run_;

private:
    const Kind kind_;
};
