/*
 * Shared helpers for the voucher windows. They build captions, value boxes, arrow buttons and the
 * nine-button command bar, and test keys. They show, propose and look up voucher numbers in File1,
 * and provide a stepping cursor over one type's saved vouchers. They find and show bank accounts
 * in ActMst, and give the common linked-bill warnings and print dialog. Lookups use the working
 * context's NewId, and series lists also use OldId and SttsId. A lookup that fails shows a message
 * and returns 0, false or a Bad or Free result.
 */
#include "vouchers/ui_VoucherWindow.h"

#include "platform/context/WorkContext.h"
#include "platform/msg/MsgBox.h"
#include "platform/ui/Kit.h"
#include "platform/ui/WindowRegistry.h"
#include "vouchers/VoucherEngine.h"

#include <QComboBox>
#include <QDialog>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace vwin {

QLabel* Caption(QWidget* parent, const QString& name, const QString& text, int left, int top)
{
    auto* lb = new QLabel(text, parent);
    kit::Name(lb, name);
    lb->adjustSize();
    // The width is the text's pixel width in twips plus 60; the height is 255.
    kit::Place(lb, left, top, kit::ToTwips(lb->width()) + 60, 255);
    return lb;
}

QLabel* ValueLabel(QWidget* parent, const QString& name, int left, int top, int width, int height)
{
    auto* lb = new QLabel(parent);
    kit::Name(lb, name);
    kit::SetTag(lb, QStringLiteral("VAL"));
    kit::Place(lb, left, top, width, height);
    lb->setFrameStyle(QFrame::Box | QFrame::Plain);
    lb->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lb->setFont(QFont(QStringLiteral("Verdana")));
    return lb;
}

void CaptionOverValue(QLabel* caption, const QLabel* value)
{
    caption->adjustSize();
    const QRect v = value->geometry();
    caption->setAlignment(Qt::AlignRight | Qt::AlignBottom);
    // The right edges line up and the caption's bottom meets the value's top. For example, a value
    // spanning x 100 to 199 at y 50, with a 60 by 15 caption, puts the caption at x 140, y 35.
    caption->setGeometry(v.right() + 1 - caption->width(), v.top() - caption->height(), caption->width(), caption->height());
}

void MakeArrows(QWidget* parent, QPushButton*& up, QPushButton*& down, int left, int top)
{
    up = new QPushButton(QStringLiteral("p"), parent);
    kit::Name(up, QStringLiteral("cmdUp"));
    kit::Place(up, left, top, 315, 210);
    down = new QPushButton(QStringLiteral("q"), parent);
    kit::Name(down, QStringLiteral("cmdDown"));
    kit::Place(down, left, top + 210, 315, 195);
    // Arrow heads of the "Wingdings 3" font; plain arrows where it is missing.
    const bool wingdings = QFontDatabase::families().contains(QStringLiteral("Wingdings 3"));
    for (QPushButton* b : {up, down}) {
        if (wingdings) b->setFont(QFont(QStringLiteral("Wingdings 3")));
        b->setAutoDefault(false);
    }
    // Without the font, "p" and "q" would show as plain letters, so Unicode triangles replace
    // them.
    if (!wingdings) {
        up->setText(QStringLiteral("\u25B2"));
        down->setText(QStringLiteral("\u25BC"));
    }
}

std::vector<QPushButton*> MakeCommandBar(QWidget* parent, const std::vector<int>& lefts, int top,
                                         const QString& saveAndPrintCaption, const std::function<void(int)>& click)
{
    // Index 5 is Save & Print, captioned by the caller. lefts must hold at least nine positions.
    const char* const captions[] = {"&New", "&Edit", "&Delete", "Sea&rch", "&Print", "", "&Save", "&Cancel", "C&lose"};
    std::vector<QPushButton*> bar;
    for (int i = 0; i < 9; ++i) {
        auto* b = new QPushButton(i == 5 ? saveAndPrintCaption : QString::fromLatin1(captions[i]), parent);
        kit::Name(b, QStringLiteral("cmdVchr"), i);
        kit::Place(b, lefts[static_cast<size_t>(i)], top, 1095, 405);
        b->setAutoDefault(false);
        // click receives the button's index, so one handler serves all nine buttons.
        QObject::connect(b, &QPushButton::clicked, parent, [click, i] { click(i); });
        // New, Edit, Delete, Save & Print and Save change the books.
        if (i <= 2 || i == 5 || i == 6) kit::MarkEditControl(b);
        bar.push_back(b);
    }
    // Cancel and Close leave a box without checking it.
    kit::SetCausesValidation(bar[7], false);
    kit::SetCausesValidation(bar[8], false);
    return bar;
}

int KeyCode(const QKeyEvent* ke)
{
    // Backspace gives 8. A key with one character of text gives that character's code, e.g. 'a'
    // gives 97; anything else gives 0.
    if (ke->key() == Qt::Key_Backspace) return 8;
    const QString t = ke->text();
    return t.size() == 1 ? t.at(0).unicode() : 0;
}

bool IsEnter(const QKeyEvent* ke) { return ke->key() == Qt::Key_Return || ke->key() == Qt::Key_Enter; }

bool IsTab(const QKeyEvent* ke)
{
    // Ctrl+Tab and Alt+Tab do not count as Tab.
    return (ke->key() == Qt::Key_Tab || ke->key() == Qt::Key_Backtab) && !(ke->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
}

void ShowStoredNumber(db::Connection& trn, long file1Id, QLineEdit* prefix, QLineEdit* number)
{
    // A new voucher (id 0 or less) or a missing row leaves both boxes unchanged.
    if (file1Id <= 0) return;
    db::Recordset rs = trn.Query(QStringLiteral("SELECT DocPref, DocNo FROM File1 WHERE File1Id = ?"), {file1Id});
    if (rs.eof()) return;
    prefix->setText(rs["DocPref"].toString());
    number->setText(QString::number(static_cast<long long>(rs["DocNo"].toDouble())));
}

void ProposeNumber(db::Connection& trn, int docId, long shownFile1Id, const QLineEdit* prefix, QLineEdit* number)
{
    // A shown voucher whose stored prefix matches the typed one, ignoring case and spaces, keeps
    // its number. Otherwise the next number for the typed prefix is proposed.
    if (shownFile1Id > 0) {
        db::Recordset rs = trn.Query(QStringLiteral("SELECT 1 FROM File1 WHERE File1Id = ? AND "
                                                    "upper(trim(COALESCE(DocPref, ''))) = upper(trim(?))"),
                                     {shownFile1Id, prefix->text()});
        if (!rs.eof()) return;
    }
    number->setText(QString::number(vchr::NextNumber(trn, docId, prefix->text())));
}

bool ReadNumber(const QLineEdit* number, long long* n)
{
    QString msg;
    if (vchr::ParseVoucherNumber(number->text(), n, &msg)) return true;
    MsgBox(msg, vb::Exclamation, QStringLiteral("Validation Message"));
    return false;
}

NumberLookup LookUpNumber(db::Connection& trn, int docId, const QLineEdit* prefix, const QLineEdit* number, long* file1Id)
{
    // Empty means a blank box and Bad means the parse message was shown. Free means no voucher has
    // this prefix and number. Found sets file1Id, and only Found writes it.
    if (number->text().trimmed().isEmpty()) return NumberLookup::Empty;
    long long n = 0;
    if (!ReadNumber(number, &n)) return NumberLookup::Bad;
    const long id = vchr::FindVoucher(trn, docId, prefix->text(), n);
    if (id <= 0) return NumberLookup::Free;
    *file1Id = id;
    return NumberLookup::Found;
}

void VoucherSeries::Open(db::Connection& trn, int docId, const QString& prefix)
{
    // The series covers one document type in the context's company, year and status. A blank
    // prefix takes every prefix.
    db::Params p{QString::number(docId), Ctx().NewId, Ctx().OldId, Ctx().SttsId};
    QString sql = QStringLiteral("SELECT File1Id, DocNo FROM File1 WHERE DocId = ? AND NewId = ? AND OldId = ? AND SttsId = ?");
    if (!prefix.trimmed().isEmpty()) {
        sql += QStringLiteral(" AND upper(trim(COALESCE(DocPref, ''))) = upper(trim(?))");
        p.push_back(prefix);
    }
    // Ordered by File1Id, so steps follow the order of entry, not the number order.
    sql += QStringLiteral(" ORDER BY File1Id");
    std::vector<Entry> entries;
    db::Recordset rs = trn.Query(sql, p);
    while (rs.next())
        entries.push_back({static_cast<long>(rs["File1Id"].toLongLong()), static_cast<long long>(rs["DocNo"].toDouble())});
    // Replaces any earlier series and starts at its first entry.
    entries_ = std::move(entries);
    prefix_ = prefix;
    pos_ = 0;
}

long VoucherSeries::Step(db::Connection& trn, int docId, bool up, const QString& prefix, const QString& typed,
                         const QString& emptyTitle)
{
    // An open series moves one step and will not pass either end; at an end it shows a message and
    // returns 0.
    if (entries_) {
        const int n = static_cast<int>(entries_->size());
        if (up && pos_ + 1 >= n) {
            MsgBox(QStringLiteral("Last record of the series"), vb::Information);
            return 0;
        }
        if (!up && pos_ <= 0) {
            MsgBox(QStringLiteral("First record of the series"), vb::Information);
            return 0;
        }
        pos_ += up ? 1 : -1;
    } else {
        // The first step opens the series. -1 tells the caller there were no rows, and the series
        // is closed again.
        Open(trn, docId, prefix);
        if (entries_->empty()) {
            Close();
            MsgBox(QStringLiteral("No records"), vb::Information, emptyTitle);
            return -1;
        }
        const QString no = typed.trimmed();
        const int n = static_cast<int>(entries_->size());
        for (int i = 0; !no.isEmpty() && i < n; ++i) {
            if ((*entries_)[static_cast<size_t>(i)].docNo != no.toLongLong()) continue;
            // Lands one step past the typed number, in the pressed direction. Going off either
            // end, or typing a number that is not found, gives entry 0. For example, with numbers
            // 5, 6, 7 and 6 typed, up gives 7 and down gives 5; with 7 typed, up wraps to 5.
            pos_ = up ? i + 1 : i - 1;
            if (pos_ >= n || pos_ < 0) pos_ = 0;
            break;
        }
    }
    return (*entries_)[static_cast<size_t>(pos_)].file1Id;
}

void FillBankList(db::Connection& mst, QComboBox* names)
{
    db::Recordset rs = mst.Query(QStringLiteral("SELECT ActId, ActName FROM ActMst, ActGrpMst WHERE ActMst.NewId = ? AND "
                                                "ActMst.ActGrpId = ActGrpMst.ActGrpId AND ActGrpType in ('BANK') "
                                                "ORDER BY ActName"),
                                 {Ctx().NewId});
    while (rs.next()) kit::AddItem(names, rs["ActName"].toString(), rs["ActId"].toLongLong());
    // No bank is preselected; each item carries its ActId.
    names->setCurrentIndex(-1);
}

long BankByCode(db::Connection& mst, QLineEdit* code)
{
    // The code match ignores case and surrounding spaces and takes cash as well as bank groups.
    db::Recordset rs = mst.Query(QStringLiteral("SELECT ActMst.ActId FROM ActMst, ActGrpMst WHERE ActMst.ActGrpId = "
                                                "ActGrpMst.ActGrpId AND ActGrpType in ('CASH', 'BANK') AND ActMst.NewId = ? "
                                                "AND upper(trim(ActUsrCode1)) = upper(trim(?))"),
                                 {Ctx().NewId, code->text()});
    if (rs.eof()) {
        MsgBox(QStringLiteral("There is no Account with this code!"), vb::Exclamation, QStringLiteral("Validation message"));
        code->selectAll();
        return 0;
    }
    // If several accounts share the code, the first row returned is used.
    return static_cast<long>(rs.Field(0).toLongLong());
}

long BankByName(db::Connection& mst, const QString& name)
{
    db::Recordset rs = mst.Query(QStringLiteral("SELECT ActMst.ActId FROM ActMst, ActGrpMst WHERE ActMst.ActGrpId = "
                                                "ActGrpMst.ActGrpId AND ActGrpType in ('BANK') AND ActMst.NewId = ? "
                                                "AND upper(trim(ActName)) = upper(trim(?))"),
                                 {Ctx().NewId, name});
    // Returns 0 after the message. Unlike BankByCode, it selects no text.
    if (rs.eof()) {
        MsgBox(QStringLiteral("There is no Account with this name!"), vb::Exclamation, QStringLiteral("Validation message"));
        return 0;
    }
    return static_cast<long>(rs.Field(0).toLongLong());
}

void ShowBank(db::Connection& mst, long id, QLineEdit* code, QComboBox* name)
{
    // The id goes into the code's tag even when no account row is found; the texts and the name's
    // tag are then cleared.
    kit::SetTag(code, id > 0 ? QString::number(id) : QString());
    db::Recordset a = mst.Query(QStringLiteral("SELECT ActUsrCode1, ActName, ActGrpId FROM ActMst WHERE ActId = ?"), {id});
    code->setText(a.eof() ? QString() : a["ActUsrCode1"].toString());
    {
        // Signals are blocked so setting the name does not set off the combo box's handlers.
        const QSignalBlocker b(name);
        name->setCurrentIndex(-1);
        name->setEditText(a.eof() ? QString() : a["ActName"].toString());
    }
    // The name box's tag holds the account's group id, not the account id.
    kit::SetTag(name, a.eof() ? QString() : QString::number(a["ActGrpId"].toLongLong()));
}

void WarnLinkedEdit(const QString& billNo)
{
    MsgBox(QStringLiteral("This voucher is entered from Sales Bill '") + billNo +
               QStringLiteral("' ; Editing this amount, will also change amount in Bill."),
           vb::Exclamation, QStringLiteral("Warning"));
}

bool ConfirmLinkedDelete(long billId, const QString& billNo)
{
    // No linked bill: deletion goes on without a question.
    if (billId <= 0) return true;
    return MsgBox(QStringLiteral("This Voucher is entered from Sales Bill '") + billNo +
                      QStringLiteral("' ; Deleting this will also change amount in Bill.\n Continue Process?"),
                  vb::YesNo | vb::Exclamation | vb::DefaultButton2, QStringLiteral("Warning")) == vb::Yes;
}

void OpenPrintDialog(int docId)
{
    Ctx().intRptDocId = docId;
    if (!kit::IsRegistered(QStringLiteral("RptVoucherWP"))) return;
    // Only a window that is a QDialog is run, modally; any other window is not shown here.
    if (auto* d = qobject_cast<QDialog*>(kit::OpenWindow(QStringLiteral("RptVoucherWP")))) d->exec();
}

bool RefuseLookUpWhileEntering(const QWidget* save)
{
    // An enabled Save button is taken to mean a voucher is being entered. The lookup is then
    // refused with a message and true.
    if (!save->isEnabled()) return false;
    MsgBox(QStringLiteral("A voucher is being entered in this window. Save or cancel it, then open the voucher again from the ledger."),
           vb::Information, QStringLiteral("Information message"));
    return true;
}

} // namespace vwin
