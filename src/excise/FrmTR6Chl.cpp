#include "excise/FrmTR6Chl.h"

#include "books/ui_BooksKit.h"
#include "common/Amounts.h"
#include "common/Dates.h"
#include "common/LibFun01.h"
#include "common/TextLayout.h"
#include "excise/ChallanEngine.h"
#include "excise/FrmSearchTR6.h"
#include "platform/context/WorkContext.h"
#include "platform/msg/MsgBox.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/Kit.h"
#include "platform/ui/Views.h"
#include "platform/ui/WindowRegistry.h"

#include <QComboBox>
#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

REGISTER_WINDOW(FrmTR6Chl);

frmGridVoucher::Config FrmTR6Chl::ChallanConfig()
{
    // The cash and bank voucher's configuration under this window's name and document, with the
    // challan's own captions and messages; fixedLineAccounts and zeroLines fit the preset lines
    // that OnNewState writes.
    Config c = CashBankConfig(QStringLiteral("FrmTR6Chl"), QStringLiteral("TR-6 Challan"), excise::kChallanDocId, QStringLiteral("2"));
    c.headerLabel = QStringLiteral("Pay By Account :");
    c.lineNameHeading = QStringLiteral("Paid to");
    c.noLineMessage = QStringLiteral("Enter atleast one debit transaction.");
    c.newQuestion = QStringLiteral("Do you want to add new challan?");
    c.deleteQuestion = QStringLiteral("Are you sure to delete this Challan?");
    c.guardWithDocDate = true;
    c.fixedLineAccounts = true;
    c.zeroLines = true;
    c.readLink = false;
    c.seriesEmptyTitle = QString();
    return c;
}

FrmTR6Chl::FrmTR6Chl(QWidget* parent) : frmCashBankVoucher(ChallanConfig(), parent)
{
    // Headings 8 and 9 of the Label1 set, both bold on the same row: Credit on the left and Debit
    // further right.
    for (int i : {8, 9}) {
        auto* l = new QLabel(i == 8 ? QStringLiteral("Credit") : QStringLiteral("Debit"), this);
        kit::Name(l, QStringLiteral("Label1"), i);
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
        if (i == 8) kit::Place(l, 120, 540, 700, 255);
        else kit::Place(l, 120, 1710, 700, 255);
    }
    // Print and Save & Print of the bar stay out of reach; cmdPrint stands
    // between Search and Save.
    cmdPrint = new QPushButton(QStringLiteral("&Print"), this);
    kit::Name(cmdPrint, QStringLiteral("cmdPrint"));
    kit::Place(cmdPrint, 5295, 5400, 1095, 405);
    cmdPrint->setAutoDefault(false);
    for (int i : {4, 5}) {
        cmdVchr[static_cast<size_t>(i)]->hide();
        kit::Place(cmdVchr[static_cast<size_t>(i)], 12000, 5400, 1095, 405);
    }
    // Keyboard order follows the placement: cmdVchr[3], then cmdPrint, then cmdVchr[6].
    setTabOrder(cmdVchr[3], cmdPrint);
    setTabOrder(cmdPrint, cmdVchr[6]);
    connect(cmdPrint, &QPushButton::clicked, this, [this] { ChallanPrint(); });
    // Load runs last, once the labels, cmdPrint and the hidden buttons are in place.
    Load();
}

// Asks ChallanEngine for the next number under prefix, through the year-file connection.
long long FrmTR6Chl::NextChallanNo(const QString& prefix) { return excise::NextChallanNo(*cn_.trn, prefix); }

void FrmTR6Chl::ShowChallan(long file1Id)
{
    // The id is stored before ShowVoucher, which works on lngFile1Id.
    lngFile1Id = file1Id;
    ShowVoucher();
}

void FrmTR6Chl::StartNewChallan() { EnterNewState(); }

void FrmTR6Chl::OnNewState()
{
    Fg->SetRows(5);
    int row = 1;
    for (long id : {excise::kPlaDutyAct, excise::kPlaCessAct, excise::kExciseInterestAct}) {
        // Each fixed account's user code, name and trimmed upper-case group type; the LEFT JOIN
        // keeps an account whose group row is missing.
        db::Recordset a = cn_.mst->Query(QStringLiteral("SELECT ActMst.ActUsrCode1, ActMst.ActName, upper(trim(ActGrpMst.ActGrpType)) "
                                                        "FROM ActMst LEFT JOIN ActGrpMst ON ActGrpMst.ActGrpId = ActMst.ActGrpId "
                                                        "WHERE ActMst.ActId = ?"),
                                         {id});
        Fg->SetTextMatrix(row, 0, QString::number(row));
        // An account missing from ActMst leaves the code, name and type empty, but its id still
        // goes into kColActId.
        Fg->SetTextMatrix(row, 1, a.eof() ? QString() : a.Field(0).toString());
        Fg->SetTextMatrix(row, 2, a.eof() ? QString() : a.Field(1).toString());
        Fg->SetTextMatrix(row, kColActId, QString::number(id));
        Fg->SetTextMatrix(row, kColUnderId, QStringLiteral("0"));
        Fg->SetTextMatrix(row, kColType, a.eof() ? QString() : a.Field(2).toString());
        ++row;
    }
    Fg->SetTextMatrix(4, 0, QStringLiteral("4"));
}

void FrmTR6Chl::OnShown(db::Recordset& file1Row)
{
    frmCashBankVoucher::OnShown(file1Row);
    // The shown challan can be printed (the bar's own Print is out of reach).
    cmdPrint->setEnabled(true);
}

bool FrmTR6Chl::ValidateVoucher()
{
    // The header is checked first; CalcTotal then refreshes the totals before the lines are
    // checked.
    if (!checkHeader()) return false;
    CalcTotal();
    // lastFilledRow returning 0 means no line is filled in at all.
    if (lastFilledRow() == 0) {
        MsgBox(QStringLiteral("Enter atleast one debit transaction."), vb::Exclamation, QStringLiteral("validation Message"));
        Fg->setFocus();
        return false;
    }
    // Only the duty and cess lines reach the PLA: one of them must be paid.
    if (Val(Fg->TextMatrix(1, kColAmt)) <= 0 && (Fg->Rows() < 3 || Val(Fg->TextMatrix(2, kColAmt)) <= 0)) {
        MsgBox(QStringLiteral("Enter amount for atleast one entry."), vb::Information, QStringLiteral("Validation Message"));
        Fg->setFocus();
        Fg->setCurrentCell(1, kColAmt);
        return false;
    }
    return true;
}

vchr::Protocol FrmTR6Chl::MakeProtocol() const
{
    // The challan engine's save protocol for this voucher, with the configured error prefix laid
    // over it.
    vchr::Protocol p = excise::ChallanProtocol(lngFile1Id);
    p.errorPrefix = cfg_.errorPrefix;
    return p;
}

void FrmTR6Chl::PickVoucher()
{
    // intRptDocId tells the search which document to list. FrmSearchTR6 zeroes lngSrchId when it
    // is built, so a cancel (0) leaves lngFile1Id as it was.
    Ctx().intRptDocId = excise::kChallanDocId;
    FrmSearchTR6 picker(this);
    picker.exec();
    if (Ctx().lngSrchId > 0) lngFile1Id = Ctx().lngSrchId;
}

bool FrmTR6Chl::LookUpLineAccountByCode(int row, const QString& code)
{
    // The code column becomes current and txtGrid carries the code, as when the cell's editor
    // commits; the editor is emptied afterwards, whatever the result.
    Fg->setCurrentCell(row, 1);
    txtGrid->setText(code);
    const bool ok = SetGridAccountByCode();
    txtGrid->clear();
    return ok;
}

bool FrmTR6Chl::LookUpLineAccountByName(int row, const QString& name)
{
    Fg->setCurrentCell(row, 2);
    // Index -1 drops any selected item, so the combo holds only the given name as edit text for
    // SetGridAccountByName.
    cmbAct->setCurrentIndex(-1);
    cmbAct->setEditText(name);
    return SetGridAccountByName();
}

void FrmTR6Chl::ChallanPrint()
{
    const WorkContext& c = Ctx();
    // The challan as stored (an edit not saved yet is not printed); a
    // challan not saved yet, or gone meanwhile, has nothing to print.
    const long id = newFlag_ ? 0 : lngFile1Id;
    if (id < 1) {
        MsgBox(QStringLiteral("This challan is not saved yet: save it first, then print it."), vb::Information,
               QStringLiteral("Validation Message"));
        return;
    }
    if (GetValue(*cn_.trn, QStringLiteral("SELECT COUNT(*) FROM File1 WHERE File1Id = ?"), {id}).toInt() == 0) {
        MsgBox(QStringLiteral("This challan was deleted by another user meanwhile: there is nothing to print."), vb::Exclamation,
               QStringLiteral("Validation Message"));
        return;
    }
    // sys reads one column of the current company's NewMst row (NewId) from the system database,
    // for the excise office details.
    auto sys = [&](const char* col) {
        return GetValue(c.cnSysDb, QStringLiteral("SELECT %1 FROM NewMst WHERE NewId = ?").arg(QString::fromLatin1(col)), {c.NewId})
            .toString();
    };
    // The amount in words comes from the stored DocAmt, so it matches the stored challan being
    // printed.
    const double stored = GetValue(*cn_.trn, QStringLiteral("SELECT DocAmt FROM File1 WHERE File1Id = ?"), {id}).toDouble();
    cr.Reset();
    cr.ReportFileName = c.InFolder(QStringLiteral("RptTR6Challan.rpt"));
    // The report is limited to this one File1 row.
    cr.SelectionFormula = QStringLiteral("{File1.File1Id} = ") + QString::number(id);
    cr.WindowState = 2;
    cr.Formulas(1) = bookskit::Company(QStringLiteral("CompName"), c.strCompName);
    cr.Formulas(2) = bookskit::Company(QStringLiteral("CompAdd1"), c.strCompAdd1);
    cr.Formulas(3) = bookskit::Company(QStringLiteral("CompAdd2"), c.strCompAdd2);
    cr.Formulas(4) = bookskit::Company(QStringLiteral("CompCity"), c.strCompCity);
    cr.Formulas(5) = bookskit::Company(QStringLiteral("CompState"), c.strCompState);
    cr.Formulas(6) = bookskit::Company(QStringLiteral("valCommissioner"), sys("ExComm"));
    cr.Formulas(7) = bookskit::Company(QStringLiteral("valDivision"), sys("ExDiv"));
    cr.Formulas(8) = bookskit::Company(QStringLiteral("valRange"), sys("ExRange"));
    cr.Formulas(9) = bookskit::Company(QStringLiteral("valECCNo"), sys("ECCNo"));
    cr.Formulas(10) = bookskit::Company(QStringLiteral("AmtInWords"), DigitWords(stored));
    cr.Password = QString(QChar(10)) + c.strDbPwd;
    // Data files 0 to 3 point at the year file, and 4 to 7 at the master file.
    for (int i = 0; i <= 3; ++i) cr.DataFiles(i) = c.strTrnDb;
    for (int i = 4; i <= 7; ++i) cr.DataFiles(i) = c.strMstDb;
    bookskit::Run(cr, QStringLiteral("Informative message"));
}
