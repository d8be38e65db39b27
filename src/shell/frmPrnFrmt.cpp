/*
 * A fixed-size window edits the format name and the top and bottom margins of text-mode prints,
 * one document type at a time. The document list is built from kDocs, sorted by name, and each
 * item carries its DocId as item data. Choosing a document clears the fields, stamps that
 * document's margin rows with shown::Stamp and then fills the fields from prnfrmt::ReadMargin.
 * Save sends the fields and that stamp to prnfrmt::SaveMargin, which returns the stamp kept for
 * the next save. If the connection fails to open in the constructor, cn_ stays null, and choosing
 * a document or saving then does nothing.
 */
#include "shell/frmPrnFrmt.h"

#include "platform/db/Schema.h"
#include "platform/msg/MsgBox.h"
#include "platform/ui/Kit.h"
#include "platform/ui/WindowRegistry.h"
#include "shell/PrintFormats.h"
#include "shell/ShellUi.h"
#include "shell/WorkContext.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <algorithm>

REGISTER_WINDOW(frmPrnFrmt);

namespace {
// The documents whose text prints have margins. Two entries share DocId 87
// and so edit the same row.
const std::pair<const char*, int> kDocs[] = {
    {"Lorb - Sales Invoice - Cash(Retail)", 135}, {"Lorb - Sales Invoice - Credit(Retail)", 141}, {"Lorb - Sales Return (Retail)", 142},
    {"Cash Deposit", 62}, {"Cash Withdrawal", 63}, {"Rceipt Voucher", 67}, {"Payment Voucher", 68}, {"JV", 69}, {"Debit Note", 70},
    {"Credit Note", 71}, {"Sales Invoice (Appliances)", 87}, {"JV - Mfg Buy Down", 138}, {"JV - Dealer Buy Down", 139},
    {"Sales Invoice (Manufacturing)", 146}, {"Sales Invoice (Cash/Card/Credit)", 148}, {"Sales Invoice - Standard", 7},
    {"Goods Received Note Standard (6x6 Text)", 9}, {"Delivery Challan Standard ", 10}, {"Sales Return (6x6 Text)", 11},
    {"Sales Invoice Excise(Gantheryl/Orveld) ", 165}, {"Sales Invoice Excise(Dosterim) 2", 161}, {"Quotation 6X6 Text mode", 77},
    {"Delivery Challan Prd Disc ", 171}, {"Sales Invoice excise(Dealers)", 2}, {"Sales Invoice Pharma", 93}, {"Delivery challan Pharma", 95},
    {"Sales Invoice (PrdNos)", 87}, {"Restaurant Bill (KOT)", 104}, {"GDN For process", 130}, {"KOT Entry", 256},
};

// Builds one captioned row: the label sits 30 units below the box's top so that it lines up with
// the 315-high edit. Only the edit is returned, and the caller keeps it in a member.
QLineEdit* box(QWidget* p, const char* name, const char* caption, int top)
{
    auto* lb = new QLabel(QString::fromLatin1(caption), p);
    kit::Place(lb, 120, top + 30, 1500, 300);
    auto* b = new QLineEdit(p);
    kit::Name(b, QString::fromLatin1(name));
    kit::Place(b, 1700, top, 2800, 315);
    return b;
}
} // namespace

frmPrnFrmt::frmPrnFrmt(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmPrnFrmt"));
    setWindowTitle(QStringLiteral("Document Print Margin Setting"));
    setWindowFlags(windowFlags() & ~Qt::WindowMaximizeButtonHint);
    kit::Place(this, 3000, 2000, 4800, 3060);
    // Fixes the window at the size kit::Place just gave it, so it cannot be resized.
    setFixedSize(size());

    auto* lb = new QLabel(QStringLiteral("Document :"), this);
    kit::Place(lb, 120, 150, 1500, 300);
    cmbDocName = new QComboBox(this);
    kit::Name(cmbDocName, QStringLiteral("cmbDocName"));
    kit::Place(cmbDocName, 1700, 120, 2800, 315);
    txtFrmtName = box(this, "txtFrmtName", "Format Name :", 570);
    txtTop = box(this, "txtTop", "Top Margin :", 1020);
    txtBottom = box(this, "txtBottom", "Bottom Margin :", 1470);
    // The format name is limited to 10 characters.
    txtFrmtName->setMaxLength(10);
    kit::SetNumeric(txtTop, false);
    kit::SetNumeric(txtBottom, false);
    cmdSave = new QPushButton(QStringLiteral("&Save"), this);
    kit::Name(cmdSave, QStringLiteral("cmdSave"));
    kit::Place(cmdSave, 1900, 2050, 1200, 420);
    cmdClose = new QPushButton(QStringLiteral("C&lose"), this);
    kit::Name(cmdClose, QStringLiteral("cmdClose"));
    kit::Place(cmdClose, 3300, 2050, 1200, 420);
    kit::SetCausesValidation(cmdClose, false);
    connect(cmdSave, &QPushButton::clicked, this, &frmPrnFrmt::cmdSave_Click);
    connect(cmdClose, &QPushButton::clicked, this, [this] { shellui::CloseWindow(this); });

    std::vector<std::pair<QString, int>> docs;
    for (const auto& [name, id] : kDocs) docs.emplace_back(QString::fromLatin1(name), id);
    // The sort ignores case, so "JV" is placed after "Goods Received…". A stable sort keeps names
    // that differ only in case in kDocs order. Each id moves with its name, so both DocId 87
    // entries still appear.
    std::stable_sort(docs.begin(), docs.end(), [](const auto& a, const auto& b) { return QString::compare(a.first, b.first, Qt::CaseInsensitive) < 0; });
    for (const auto& [name, id] : docs) kit::AddItem(cmbDocName, name, id);
    // No document is chosen at first, and Save stays disabled until one is. The index is set
    // before currentIndexChanged is connected, so no read happens here.
    cmbDocName->setCurrentIndex(-1);
    cmdSave->setEnabled(false);
    connect(cmbDocName, &QComboBox::currentIndexChanged, this, [this](int) { docChosen(); });
    // Reaching the list with the keyboard drops it down.
    cmbDocName->installEventFilter(this);
    kit::InstallFormKeys(this);

    // On failure the window still opens with cn_ null.
    try {
        cn_ = db::OpenDatabase(Ctx().strFrmtDb, db::DbKind::Frmt);
    } catch (const db::Error& e) {
        MsgBox(shellui::ErrorText(e), vb::Critical, QStringLiteral("Critical message"));
    }
}

bool frmPrnFrmt::eventFilter(QObject* obj, QEvent* ev)
{
    if (obj == cmbDocName && ev->type() == QEvent::FocusIn) {
        const auto reason = static_cast<QFocusEvent*>(ev)->reason();
        // Only keyboard focus (Tab, Shift+Tab, mnemonic) drops the list down; a mouse click does
        // not. The popup is deferred to the event loop so that it opens after focus handling has
        // finished.
        if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::ShortcutFocusReason)
            QTimer::singleShot(0, cmbDocName, [this] { cmbDocName->showPopup(); });
    }
    return QWidget::eventFilter(obj, ev);
}

void frmPrnFrmt::docChosen()
{
    // The fields are cleared first, so a failed read or a missing row shows blanks rather than the
    // previous document's values.
    txtFrmtName->clear();
    txtTop->clear();
    txtBottom->clear();
    const bool any = cmbDocName->currentIndex() >= 0;
    cmdSave->setEnabled(any);
    if (!any || !cn_) return;
    // Reset before stamping: if Stamp throws, the previous document's stamp is not left to go out
    // with this document's save.
    shown_ = QStringLiteral("?");
    try {
        shown_ = shown::Stamp(*cn_, prnfrmt::MarginRows(kit::ItemData(cmbDocName, cmbDocName->currentIndex())));
        // When no margin row exists, the fields stay blank.
        if (auto m = prnfrmt::ReadMargin(*cn_, kit::ItemData(cmbDocName, cmbDocName->currentIndex()))) {
            txtFrmtName->setText(m->FrmtName);
            txtTop->setText(QString::number(m->TopMargin));
            txtBottom->setText(QString::number(m->BotMargin));
        }
    } catch (const db::Error& e) {
        MsgBox(shellui::ErrorText(e), vb::Critical, QStringLiteral("Critical message"));
    }
}

void frmPrnFrmt::cmdSave_Click()
{
    // A blank format name stops the save before the document or connection is checked.
    if (txtFrmtName->text().isEmpty()) {
        MsgBox(QStringLiteral("Enter format name."), vb::Information, QStringLiteral("validation Message"));
        txtFrmtName->setFocus();
        return;
    }
    if (cmbDocName->currentIndex() < 0 || !cn_) return;
    // Non-numeric or blank margins convert to 0, so an empty Top Margin is saved as 0.
    prnfrmt::Margin m{txtFrmtName->text(), txtTop->text().toLongLong(), txtBottom->text().toLongLong()};
    try {
        const long long docId = kit::ItemData(cmbDocName, cmbDocName->currentIndex());
        // The window stays on the document: what it shows now is what it wrote.
        shown_ = prnfrmt::SaveMargin(*cn_, docId, m, shown_);
    } catch (const shown::Refused& refused) {
        shown::Show(refused);
        return;
    } catch (const db::Error& e) {
        MsgBox(shellui::ErrorText(e), vb::Critical, QStringLiteral("Save Error"));
        return;
    }
    // The document stays chosen and focus returns to the list, ready for the next document.
    MsgBox(QStringLiteral("Print Format Setting for selected doument saved."), vb::Information, QStringLiteral("Validation Message"));
    cmbDocName->setFocus();
}
