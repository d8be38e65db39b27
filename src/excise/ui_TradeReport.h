#pragma once
// What the sales and purchase analysis dialogs share: an opener sets
// intRptDocId and shows one; Ok checks the dates as the dialog does, builds
// its selection (its form by kind), picks the template and title by the
// document id's class and runs the report with the company's formulas
// (CompName .. CompPhone1, slot 7 the title). A document id, class or tax
// place without a template stops with a message. Some dialogs choose all
// products or parties or one of them ("Selected" and the list beside it,
// checked when left).
#include "excise/TradeReports.h"
#include "excise/ui_ExciseReport.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QRadioButton;

class TradeReport : public ExciseReport {
    Q_OBJECT
public:
    // The product or party choice (its frame "Products" or "Parties").
    QGroupBox* fraSelect = nullptr;
    QRadioButton* OptAll = nullptr;
    QRadioButton* OptSelected = nullptr;
    QComboBox* CmbSelected = nullptr;   // tag: the chosen id

    // Where the company shows sales tax (1 footer, 2 products), read at load.
    int TaxPlace() const { return taxPlace_; }

protected:
    enum class Trap { None, Help, Informative };
    struct Member {
        excise::TradeKind kind;
        Layout layout;
        bool fit = false;           // Ok first keeps both dates inside the year
        bool year = true;           // Ok refuses dates outside the year
        bool toFocusesFrom = false; // a To date before the year: the focus to the From date
        QString orderMessage = QStringLiteral("From Date Should not be Greater than To Date");
        bool toToday = false;       // the To date at open: today (else today kept inside the year)
        excise::TradeFilter::Pick pick = excise::TradeFilter::Pick::None;
        bool taxPlace = false;      // reads the tax place at load
        Trap trap = Trap::None;
    };
    TradeReport(const Member& m, QWidget* parent);
    // The layout of a dialog with a products or parties frame above its dates.
    static Layout ChooserLayout(const char* name, const char* caption, int top, int width, int height);

    void Ok() override;
    // The year and order checks of the dialog (the dates first kept inside
    // the year when it does so); false after the message, the focus put.
    bool DatesOk();
    // What the selection adds besides the period and the documents.
    virtual excise::TradeFilter Filter() const;
    // The text slot 7's title adds after the dates (the account of the date-wise sales report).
    virtual QString TitleTail() const { return {}; }
    // Data files: 0 and 1 the year file, 2 and 3 the masters file, 4 the
    // year file again (a purchase bill's TDS block); the count of them.
    virtual int DataFileCount() const { return 4; }
    // The template for the document id, or "" after the message that says why there is none.
    QString TemplateOrSay(int docId);
    // Sets up and runs the report control; a failure shows the dialog's box.
    void RunReport(const QString& templateName, const QString& selection, const QString& titleFormula,
                   const std::vector<QString>& dataFiles);
    // Lays the products or parties frame out at top (twips).
    void MakeSelectFrame(int top);
    // A product or party list that is typed into: its names, dropped down
    // on focus, checked when left (the id found goes into its tag; a name
    // not found keeps the focus there after the message).
    void SetUpNameList(QComboBox* cbo, excise::TradeFilter::Pick kind);

    Member m_;
    int taxPlace_ = 0;
};
