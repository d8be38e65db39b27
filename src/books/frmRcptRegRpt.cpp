/*
 * Builds one parameter form for six voucher registers, chosen by Kind: DesignOf and Template give
 * each kind its geometry, captions and report template, and the constructor lays out only the
 * frames that kind needs. The account code box and name list keep each other in step through
 * codeLookUp and nameLookUp, which read the masters database opened at construction. ok() checks
 * the choices and builds the kind's selection formula. It then fills the shared ReportControl Cr
 * with template, headings, data files and destination and hands it to bookskit::RunOnce. Every
 * kind resets Cr before setting any of its fields for a run, but at different points in ok().
 */
#include "books/frmRcptRegRpt.h"

#include "books/RegisterFormula.h"
#include "common/Dates.h"
#include "platform/db/Schema.h"
#include "platform/msg/MsgBox.h"
#include "platform/ui/Kit.h"
#include "platform/ui/WindowRegistry.h"
#include "platform/context/WorkContext.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

REGISTER_WINDOW(frmRcptRegRpt);
REGISTER_WINDOW(frmPayRegRpt);
REGISTER_WINDOW(frmCshDepRegRpt);
REGISTER_WINDOW(frmCshWthRegRpt);
REGISTER_WINDOW(frmExpeRpt);
REGISTER_WINDOW(frmIncoRpt);

namespace {

using Kind = VoucherRegister::Kind;

// Per-kind constants: name and caption become the object name and window title, the four numbers
// go to kit::Place, title opens the report heading formula, and errorTitle is the caption handed
// to RunOnce.
struct Design {
    const char* name;
    const char* caption;
    int left, top, width, height;
    const char* control;
    const char* title;
    const char* errorTitle;
};

Design DesignOf(Kind k)
{
    switch (k) {
    case Kind::Receipt:
        return {"frmRcptRegRpt", "Receipt Register", 2000, 500, 7590, 6285, "CrRcptReg", "Receipt Register for  ", "Information message"};
    case Kind::Payment:
        return {"frmPayRegRpt", "Payment Register", 2000, 500, 7680, 6120, "CrPayReg", "Payment Register for  ", "Information message"};
    case Kind::CashDeposit:
        return {"frmCshDepRegRpt", "Cash Deposit Register", 2700, 1800, 6780, 4785, "CrCshDepReg", "Cash Deposit Register for  ",
                "Informative message"};
    case Kind::CashWithdrawal:
        return {"frmCshWthRegRpt", "Cash Withdrawal Register", 2700, 1800, 6780, 4785, "CrCshWthReg",
                "Cash Withdrawal Register for  ", "Informative message"};
    case Kind::Expense:
        return {"frmExpeRpt", "Expences Register", 2000, 1000, 7425, 5775, "CrExpe", "Expences Report for  ", "Information message"};
    case Kind::Income:
        return {"frmIncoRpt", "Income Report", 2000, 1000, 7425, 5775, "CrInco", "Income Report for  ", "Information message"};
    }
    // Reached only for a value outside Kind; every field is then zero or null.
    return {};
}

QString Template(Kind k)
{
    switch (k) {
    case Kind::Receipt: return QStringLiteral("RptRcptReg.rpt");
    case Kind::Payment: return QStringLiteral("RptPayReg.rpt");
    case Kind::CashDeposit: return QStringLiteral("RptCshDepReg.rpt");
    case Kind::CashWithdrawal: return QStringLiteral("RptWithdrawalReg.rpt");
    case Kind::Expense: return QStringLiteral("RptExpe.rpt");
    case Kind::Income: return QStringLiteral("RptInco.rpt");
    }
    // An empty template name for a value outside Kind.
    return {};
}

QLabel* Label(QWidget* parent, const QString& text, int left, int top, int width)
{
    auto* l = new QLabel(text, parent);
    kit::Place(l, left, top, width, 285);
    return l;
}

QComboBox* NameBox(QWidget* parent, const QString& name, int left, int top, int width)
{
    auto* c = new QComboBox(parent);
    kit::Name(c, name);
    c->setEditable(true);
    c->setInsertPolicy(QComboBox::NoInsert);
    kit::Place(c, left, top, width, 315);
    return c;
}

bool IsNumber(const QString& s)
{
    bool ok = false;
    s.trimmed().toDouble(&ok);
    return ok;
}

// Truncates the parsed number toward zero: "12.9" gives 12, and blank or unparsable text gives 0.
long long CodeOf(const QLineEdit* box) { return static_cast<long long>(box->text().trimmed().toDouble()); }

} // namespace

VoucherRegister::VoucherRegister(Kind kind, QWidget* parent) : QWidget(parent), kind_(kind)
{
    const Design d = DesignOf(kind);
    setObjectName(QString::fromLatin1(d.name));
    setWindowTitle(QString::fromLatin1(d.caption));
    kit::Place(this, d.left, d.top, d.width, d.height);
    kit::SetFixedBorder(this);
    const WorkContext& c = Ctx();
    // The masters connection is kept in cnMst_ and serves every name fill and lookup below.
    cnMst_ = db::OpenDatabase(c.strMstDb, db::DbKind::Masters);

    const bool receipt = kind == Kind::Receipt, payment = kind == Kind::Payment;
    const bool bankOnly = kind == Kind::CashDeposit || kind == Kind::CashWithdrawal;
    // Frames are 360 narrower than the form: the receipt form gives 7590 - 360 = 7230.
    const int w = d.width - 360;

    Label(this, QStringLiteral("From Date"), 180, 180, 1000);
    dtpfrom = bookskit::Date(this, QStringLiteral("dtpfrom"), QStringLiteral("dd/MM/yyyy"), 1200, 150, 1600);
    Label(this, QStringLiteral("To Date"), 3000, 180, 900);
    dtpto = bookskit::Date(this, QStringLiteral("dtpto"), QStringLiteral("dd/MM/yyyy"), 3900, 150, 1600);
    const QDate today = QDate::currentDate();
    // Receipt and bank-only registers open on the stored start date, with the end date from
    // FitToFinYr over the stored range and today; payment, expense and income open on today for
    // both dates.
    if (receipt || bankOnly) {
        dtpfrom->setDate(c.OldFrDt);
        dtpto->setDate(FitToFinYr(c.OldFrDt, c.OldToDt, today));
    } else {
        dtpfrom->setDate(today);
        dtpto->setDate(today);
    }

    // y is the running top of the next block: on the receipt form it goes 600, then 1800 after the
    // cash frame, 3000 after the party frame and 3800 after the sort row, where the destination
    // frame starts; the buttons then sit at 5060.
    int y = 600;
    if (!bankOnly) {
        auto* frame1 = new QGroupBox(QStringLiteral("Cash / Bank Account"), this);
        kit::Name(frame1, QStringLiteral("Frame1"));
        kit::Place(frame1, 120, y, w, 1080);
        optall = new QRadioButton(QStringLiteral("All"), frame1);
        kit::Name(optall, QStringLiteral("optall"));
        kit::Place(optall, 120, 270, 900, 285);
        optselected = new QRadioButton(QStringLiteral("Selected"), frame1);
        kit::Name(optselected, QStringLiteral("optselected"));
        kit::Place(optselected, 1200, 270, 1200, 285);
        Label(frame1, QStringLiteral("Account "), 120, 660, 900);
        txtaccount = new QLineEdit(frame1);
        kit::Place(txtaccount, 1000, 630, 1000, 315);
        cboAccount = NameBox(frame1, QStringLiteral("cboAccount"), 2100, 630, w - 2300);
        y += 1200;
    } else {
        // Deposit and withdrawal always name one bank account, so they get a bare code and name
        // row with no All or Selected choice, taking 600 instead of 1200.
        Label(this, QStringLiteral("Account "), 180, y + 30, 900);
        txtaccount = new QLineEdit(this);
        kit::Place(txtaccount, 1200, y, 1000, 315);
        cboAccount = NameBox(this, QStringLiteral("cboAccount"), 2300, y, w - 2300);
        y += 600;
    }
    kit::Name(txtaccount, QStringLiteral("txtaccount"));

    // Receipts filter on the debit side and payments on the credit side; the frame starts on All
    // with both boxes disabled, and only the payment list also shows the word All.
    if (receipt || payment) {
        auto* frame3 = new QGroupBox(receipt ? QStringLiteral("Debit Account") : QStringLiteral("Credit Account"), this);
        kit::Name(frame3, QStringLiteral("Frame3"));
        kit::Place(frame3, 120, y, w, 1080);
        optPartyAll = new QRadioButton(QStringLiteral("All"), frame3);
        kit::Name(optPartyAll, receipt ? QStringLiteral("optdrall") : QStringLiteral("optcrall"));
        kit::Place(optPartyAll, 120, 270, 900, 285);
        optPartySel = new QRadioButton(QStringLiteral("Selected"), frame3);
        kit::Name(optPartySel, receipt ? QStringLiteral("optdrselected") : QStringLiteral("optcrselected"));
        kit::Place(optPartySel, 1200, 270, 1200, 285);
        Label(frame3, QStringLiteral("Account"), 120, 660, 900);
        txtParty = new QLineEdit(frame3);
        kit::Name(txtParty, receipt ? QStringLiteral("txtdraccount") : QStringLiteral("txtcraccount"));
        kit::Place(txtParty, 1000, 630, 1000, 315);
        cboParty = NameBox(frame3, receipt ? QStringLiteral("cbodraccount") : QStringLiteral("cbocraccount"), 2100, 630, w - 2300);
        optPartyAll->setChecked(true);
        txtParty->setEnabled(false);
        cboParty->setEnabled(false);
        if (payment) cboParty->setEditText(QStringLiteral("All"));
        y += 1200;
    }
    if (receipt) {
        auto* frame4 = new QGroupBox(QStringLiteral("Sort Options"), this);
        kit::Name(frame4, QStringLiteral("Frame4"));
        // The sort frame is as wide as its two captions need; the list takes the rest of the line.
        const int sortW = 4600;
        kit::Place(frame4, 120, y, sortW, 700);
        optSortDt = new QRadioButton(QStringLiteral("Sort on date"), frame4);
        kit::Name(optSortDt, QStringLiteral("optSortDt"));
        kit::Place(optSortDt, 120, 270, 1500, 285);
        optSortNo = new QRadioButton(QStringLiteral("Sort on document number"), frame4);
        kit::Name(optSortNo, QStringLiteral("optSortNo"));
        kit::Place(optSortNo, 1700, 270, sortW - 1800, 285);
        optSortDt->setChecked(true);
        cmbList = new QComboBox(this);
        kit::Name(cmbList, QStringLiteral("cmbList"));
        // The list combo starts right of the sort frame at 240 + 4600 = 4840 and is 7230 - 4600 -
        // 120 = 2510 wide on the receipt form.
        kit::Place(cmbList, 240 + sortW, y + 270, w - sortW - 120, 315);
        for (int i = 1; i <= 3; ++i) kit::AddItem(cmbList, QStringLiteral("List - %1").arg(i), i);
        // No list is chosen at first, so ok() runs the plain register until one is picked.
        cmbList->setCurrentIndex(-1);
        kit::DropDownOnFocus(cmbList);
        y += 800;
    }

    bookskit::DestinationNames dn{QStringLiteral("Frame2"), QStringLiteral("optscreen"), QStringLiteral("optprinter"),
                                  QStringLiteral("optfile"), QStringLiteral("txtfilename"), QStringLiteral("Screen"),
                                  QStringLiteral("Printer"), receipt ? QStringLiteral("File Name") : QStringLiteral("File")};
    dest_ = bookskit::MakeDestination(this, dn, QStringLiteral("Destination"), 120, y, w, 1140, true);
    // Forms other than receipt still get a File Name label inside the destination frame, created
    // hidden.
    if (!receipt) Label(dest_.frame, QStringLiteral("File Name"), 120, 1160, 1200)->hide();
    y += 1260;
    bookskit::MakeButtons(this, cmdok, QStringLiteral("cmdok"), cmdclose, QStringLiteral("cmdclose"), QStringLiteral("&Close"),
                          w - 2400, y);
    // Only the expense and income forms mark OK as the default button.
    if (kind == Kind::Expense || kind == Kind::Income) cmdok->setDefault(true);

    // The cash and bank frame: All or one account.
    if (optall) {
        auto allChosen = [this] {
            txtaccount->clear();
            txtaccount->setEnabled(false);
            cboAccount->clear();
            cboAccount->setEditText(QStringLiteral("All"));
            cboAccount->setEnabled(false);
        };
        connect(optall, &QRadioButton::clicked, this, allChosen);
        connect(optselected, &QRadioButton::clicked, this, [this] {
            txtaccount->clear();
            txtaccount->setEnabled(true);
            fillNames(cboAccount, cashFrameTypes());
            cboAccount->setEnabled(true);
        });
        // setChecked does not emit clicked, so the All state is applied by calling the same
        // handler directly.
        optall->setChecked(true);
        allChosen();
    } else {
        // Without the All or Selected choice the list is filled once, here with bank accounts
        // only.
        fillNames(cboAccount, cashFrameTypes());
    }
    if (optPartyAll) {
        connect(optPartySel, &QRadioButton::clicked, this, [this] {
            txtParty->clear();
            txtParty->setEnabled(true);
            // The party list is filled with an empty type list, unlike the cash frame list, which
            // cashFrameTypes limits.
            fillNames(cboParty, {});
            cboParty->setEnabled(true);
        });
        // On the payment form a click on All clears the code, disables both boxes and shows All
        // again, matching the state set at construction.
        if (payment)
            connect(optPartyAll, &QRadioButton::clicked, this, [this] {
                txtParty->clear();
                txtParty->setEnabled(false);
                cboParty->clear();
                cboParty->setEditText(QStringLiteral("All"));
                cboParty->setEnabled(false);
            });
        // The party code lookup passes false, so its search carries an empty type list rather than
        // the cash and bank types.
        kit::OnValidate(txtParty, [this] { return codeLookUp(txtParty, cboParty, false); });
        kit::OnValidate(cboParty, [this] { return nameLookUp(cboParty, txtParty); });
    }
    // The receipt register's name lists drop down when the focus reaches them.
    if (receipt) {
        kit::DropDownOnFocus(cboAccount);
        kit::DropDownOnFocus(cboParty);
    }
    // The cash frame code lookup passes true, limiting the search to the types cashFrameTypes
    // returns for this kind.
    kit::OnValidate(txtaccount, [this] { return codeLookUp(txtaccount, cboAccount, true); });
    kit::OnValidate(cboAccount, [this] { return nameLookUp(cboAccount, txtaccount); });

    connect(cmdok, &QPushButton::clicked, this, &VoucherRegister::ok);
    connect(cmdclose, &QPushButton::clicked, this, &QWidget::close);
    setAttribute(Qt::WA_DeleteOnClose);
    kit::InstallFormKeys(this);
}

QStringList VoucherRegister::cashFrameTypes() const
{
    // Deposit and withdrawal offer only bank accounts.
    if (kind_ == Kind::CashDeposit || kind_ == Kind::CashWithdrawal) return {QStringLiteral("BANK")};
    // The expense and income registers filter the header account too: their
    // list offers the cash and bank accounts the filter applies to.
    return {QStringLiteral("CASH"), QStringLiteral("BANK")};
}

void VoucherRegister::fillNames(QComboBox* box, const QStringList& types)
{
    box->clear();
    try {
        box->addItems(books::lookup::AccountNames(*cnMst_, types, Ctx().NewId));
    } catch (const db::Error& e) {
        MsgBox(e.message(), vb::Critical, QStringLiteral("Critical message"));
    }
    // The index and edit text are cleared after filling so no account appears chosen; after a
    // database error the message shows and the list stays empty.
    box->setCurrentIndex(-1);
    box->setEditText(QString());
}

bool VoucherRegister::codeLookUp(QLineEdit* code, QComboBox* name, bool cashFrame)
{
    const QString typed = code->text().trimmed();
    // A blank code blanks the name and is accepted.
    if (typed.isEmpty()) {
        name->setEditText(QString());
        return true;
    }
    // A non-numeric code is reported but still accepted, leaving the name box as it was.
    if (!IsNumber(typed)) {
        MsgBox(QStringLiteral("Please enter the numeric code."), vb::Information, QStringLiteral("Validation message"));
        return true;
    }
    QString found;
    try {
        found = books::lookup::NameByCode(*cnMst_, CodeOf(code), cashFrame ? cashFrameTypes() : QStringList(), Ctx().NewId);
    } catch (const db::Error& e) {
        MsgBox(e.message(), vb::Critical, QStringLiteral("Critical message"));
    }
    // After a database error found is still empty, so the name box is blanked and the not-found
    // message follows the critical one; every path returns true, and problems surface only as
    // messages.
    name->setEditText(found);
    if (found.isEmpty())
        MsgBox(QStringLiteral("Could not find name corresponding to ") + code->text(), vb::Information, QStringLiteral("Information"));
    return true;
}

bool VoucherRegister::nameLookUp(QComboBox* name, QLineEdit* code)
{
    const QString typed = name->currentText().trimmed();
    if (typed.isEmpty()) {
        code->clear();
        return true;
    }
    QString id;
    try {
        // The search uses the trimmed name with an empty type filter; a failed query or unknown
        // name leaves the code box empty and shows a message.
        id = books::lookup::IdByName(*cnMst_, typed, Ctx().NewId);
    } catch (const db::Error& e) {
        MsgBox(e.message(), vb::Critical, QStringLiteral("Critical message"));
    }
    code->setText(id);
    if (id.isEmpty())
        MsgBox(QStringLiteral("Could not find name ") + name->currentText(), vb::Information, QStringLiteral("Information"));
    return true;
}

void VoucherRegister::ok()
{
    const Design d = DesignOf(kind_);
    const bool bankOnly = kind_ == Kind::CashDeposit || kind_ == Kind::CashWithdrawal;
    // Deposit and withdrawal always count as one selected account; the other kinds do only when
    // Selected is checked.
    const bool selected = bankOnly || (optselected && optselected->isChecked());
    if (kind_ == Kind::Payment) {
        Cr.Reset();
        SetReportWindow(Cr);
    }
    // A selected account needs both a code and a name; the check reads the two boxes but not
    // whether they match.
    if (selected && (txtaccount->text().trimmed().isEmpty() || cboAccount->currentText().trimmed().isEmpty())) {
        MsgBox(QStringLiteral("Invalid selection"), vb::Information, QStringLiteral("Information"));
        return;
    }
    if (bankOnly) {
        Cr.Reset();
        SetReportWindow(Cr);
    }
    const QDate from = dtpfrom->date(), to = dtpto->date();
    // Equal dates pass; only a start after the end is refused.
    if (from > to) {
        MsgBox(QStringLiteral("ToDate Should be Greater than From Date"));
        return;
    }
    // Returns when bookskit::FileNameMissing reports true for the chosen destination, before OK is
    // disabled.
    if (bookskit::FileNameMissing(dest_)) return;
    // Disabled before the formula is built; RunOnce receives the button along with Cr.
    cmdok->setEnabled(false);

    const WorkContext& c = Ctx();
    const books::FormulaScope scope{c.NewId, c.OldId, c.SttsId};
    // Parsed once for every formula; with All chosen the code box is blank, so this is 0.
    const long long account = CodeOf(txtaccount);
    QString formula;
    switch (kind_) {
    case Kind::Receipt:
    case Kind::Payment:
        // The party code is read whether or not Selected is checked in the party frame; the
        // formula builder receives the flag beside it.
        formula = books::ReceiptPaymentFormula(kind_ == Kind::Receipt ? books::RegisterKind::Receipt : books::RegisterKind::Payment,
                                               from, to, selected, account, optPartySel->isChecked(), CodeOf(txtParty), scope);
        break;
    case Kind::CashDeposit:
    case Kind::CashWithdrawal:
        formula = books::CashDepositFormula(kind_ == Kind::CashWithdrawal, from, to, account, scope);
        break;
    case Kind::Expense:
    case Kind::Income:
        formula = books::ExpenseIncomeFormula(kind_ == Kind::Income, from, to, selected, account, scope);
        break;
    }
    if (kind_ == Kind::Receipt || kind_ == Kind::Expense || kind_ == Kind::Income) {
        Cr.Reset();
        SetReportWindow(Cr);
    }
    QString tpl = Template(kind_);
    // Receipts sorted on document number use a separate template; the selection formula is the
    // same.
    if (kind_ == Kind::Receipt && optSortNo->isChecked()) tpl = QStringLiteral("RptRcptRegNo.rpt");
    Cr.ReportFileName = c.InFolder(tpl);
    Cr.WindowState = 2;
    Cr.SelectionFormula = formula;
    bookskit::SetDestination(Cr, dest_);
    Cr.Password = QString(QChar(10)) + c.strDbPwd;
    Cr.Formulas(1) = bookskit::Company(QStringLiteral("CompName"), c.strCompName);
    Cr.Formulas(2) = bookskit::Company(QStringLiteral("CompAdd1"), c.strCompAdd1);
    Cr.Formulas(3) = bookskit::Company(QStringLiteral("CompCity"), c.strCompCity);
    Cr.Formulas(4) = bookskit::Company(QStringLiteral("CompPin"), c.strCompPin);
    const QString fmt = QStringLiteral("dd/MM/yyyy");
    // The heading joins the kind's title, the account name as shown and both dates, as "Receipt
    // Register for  " + name + "  From  " + from + " to " + to; with All chosen the name is the
    // word All.
    Cr.Formulas(5) = books::TitleFormula(QString::fromLatin1(d.title) + cboAccount->currentText() + QStringLiteral("  From  ") +
                                         from.toString(fmt) + QStringLiteral(" to ") + to.toString(fmt));
    // Slots 0 and 1 take the transactions database and slot 2 the masters; slot 3 is set only for
    // expense, income and a cheque list.
    Cr.DataFiles(0) = c.strTrnDb;
    Cr.DataFiles(1) = c.strTrnDb;
    Cr.DataFiles(2) = c.strMstDb;
    if (kind_ == Kind::Expense || kind_ == Kind::Income) Cr.DataFiles(3) = c.strMstDb;
    // A picked cheque deposit list replaces the template, including the sort-by-number one, and
    // the heading, now with dd-MMM-yyyy dates, and appends its condition to the formula; List - 2
    // gives the heading "Cheque deposit list - 2  " followed by the account and dates.
    if (kind_ == Kind::Receipt && cmbList->currentIndex() >= 0) {
        const int list = static_cast<int>(kit::ItemData(cmbList, cmbList->currentIndex()));
        const QString longFmt = QStringLiteral("dd-MMM-yyyy");
        Cr.ReportFileName = c.InFolder(QStringLiteral("RptChqDep1.rpt"));
        Cr.Formulas(5) = books::TitleFormula(QStringLiteral("Cheque deposit list - %1  ").arg(list) + cboAccount->currentText() +
                                             QStringLiteral("  From  ") + from.toString(longFmt) + QStringLiteral(" to ") +
                                             to.toString(longFmt));
        Cr.SelectionFormula = formula + books::ChequeListCondition(list);
        Cr.DataFiles(3) = c.strMstDb;
    }
    // The kind's errorTitle is the caption handed to RunOnce.
    bookskit::RunOnce(Cr, cmdok, QString::fromLatin1(d.errorTitle));
}
