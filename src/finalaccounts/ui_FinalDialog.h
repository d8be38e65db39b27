#pragma once
// What the four final-accounts dialogs share: the date boxes, the
// destination and print-mode frames, the progress bar and step messages,
// the report control, and the text outputs (to the printer or a file).
#include "books/LedgerText.h"
#include "finalaccounts/FinalBuild.h"
#include "platform/report/ReportControl.h"

#include <QWidget>
#include <functional>

class DateBox;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTextEdit;

class FinalDialog : public QWidget {
    Q_OBJECT
public:
    struct Options {
        const char* name;
        const char* caption;
        bool toDate = false;         // a second date box "To Date"
        bool preview = false;        // a fourth destination "&Print Preview"
        const char* printerCaption = "&Print / Preview";
        bool selectedPages = true;   // "Selected Pages" shown
        bool stepMessages = false;   // picMsg for the step messages
        const char* detailCaption = nullptr;
        int widthTw = 6015, heightTw = 4275, leftTw = 2500, topTw = 1000;
    };
    report::ReportControl Cr;

    DateBox* DTPFrDt = nullptr;
    DateBox* DTPToDt = nullptr;
    QRadioButton* optScreen = nullptr;
    QRadioButton* optPrinter = nullptr;
    QRadioButton* optPreview = nullptr;
    QRadioButton* optFile = nullptr;
    QLineEdit* txtFileName = nullptr;
    QGroupBox* frPrMode = nullptr;
    QRadioButton* optTextMode = nullptr;
    QRadioButton* optWinMode = nullptr;
    QGroupBox* Frame2 = nullptr;
    QRadioButton* OptA4 = nullptr;
    QRadioButton* Opt12 = nullptr;
    QCheckBox* chSelPg = nullptr;
    QLineEdit* txtPgNo = nullptr;
    QCheckBox* chkDet = nullptr;
    QProgressBar* pg = nullptr;
    QTextEdit* picMsg = nullptr;
    QPushButton* cmdOk = nullptr;
    QPushButton* cmdClose = nullptr;

protected:
    FinalDialog(const Options& o, QWidget* parent);

    // The books the builders read: the shared masters and year connections.
    finalacc::Books CurrentBooks() const;
    // The dialog's own connection to the work database.
    db::ConnPtr cnDatWk;

    // Progress and step messages of a build.
    finalacc::Progress ProgressSink();
    finalacc::StepMessage MessageSink();
    void EndProgress();

    // The first page to write: the typed page under "Selected Pages", else 1.
    int StartPage() const;
    // Printer, text mode, Selected Pages without a number: "Enter Page No.".
    bool PageNumberMissing();
    int PageLength() const;
    // The File destination's checked path in the export folder, or "" after a message.
    QString FilePath();
    // Writes a text layout into path and, when `send`, copies it raw to the
    // company's text printer. Returns false after a message when nothing
    // went out (a file that cannot be written, a start page past the last).
    bool WriteText(const QString& path, const std::function<int(books::LineSink&)>& write, bool send);
    // Holds a date inside the financial year when its box is left.
    void FitOnLeave(DateBox* box);
    // The company formulas 0 to 2 of the templates.
    void CompanyFormulas();

    virtual void Ok() = 0;
    // Moves the frames, the progress bar and the buttons down to make room
    // for a row of the dialog's own.
    void ShiftLower(int twips);

    QLabel* Label3 = nullptr;

private:
    int extraTop_ = 0;
    void destinationChanged();
    void modeChanged();
};
