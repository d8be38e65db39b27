/*
 * A fixed-size window sets, for each print form named in the DatSet database, a graphics format, a
 * text format and a heading, all stored for the open company (Ctx().NewId) in the CompSet
 * database. The constructor lists the form names and selects the first, which triggers
 * lstPrnt_Click. That method looks up the form, stamps its stored format rows, fills both combos
 * from the "W" and "T" format lists and preselects the stored choices. Picking a graphics format
 * shows its description, file and stored heading through cboPrnt_Click. Save passes the chosen
 * ids, the heading and the stamp to prnfrmt::SavePrintFormat and keeps the stamp it returns.
 */
#include "shell/frmPrntFrmt.h"

#include "platform/db/Schema.h"
#include "platform/msg/MsgBox.h"
#include "platform/ui/Kit.h"
#include "platform/ui/WindowRegistry.h"
#include "shell/PrintFormats.h"
#include "shell/ShellUi.h"
#include "shell/WorkContext.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>

REGISTER_WINDOW(frmPrntFrmt);

namespace {
void label(QWidget* p, const char* caption, int l, int t, int w)
{
    auto* lb = new QLabel(QString::fromLatin1(caption), p);
    kit::Place(lb, l, t, w, 300);
}
// Returns 0 when nothing is chosen, so an empty graphics combo and the blank text entry (data 0)
// both send 0.
long long itemId(const QComboBox* c) { return c->currentIndex() < 0 ? 0 : kit::ItemData(c, c->currentIndex()); }
} // namespace

frmPrntFrmt::frmPrntFrmt(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmPrntFrmt"));
    setWindowTitle(QStringLiteral("Document Print Format Definition"));
    setWindowFlags(windowFlags() & ~Qt::WindowMaximizeButtonHint);
    kit::Place(this, 1800, 1800, 8295, 4775);
    setFixedSize(size());

    label(this, "Document Name", 120, 100, 3000);
    lstPrnt = new QListWidget(this);
    kit::Name(lstPrnt, QStringLiteral("lstPrnt"));
    kit::Place(lstPrnt, 120, 400, 3300, 3700);
    label(this, "Graphics Print Format", 3600, 100, 3000);
    cboPrnt = new QComboBox(this);
    kit::Name(cboPrnt, QStringLiteral("cboPrnt"));
    kit::Place(cboPrnt, 3600, 400, 4400, 315);
    Label4 = new QLabel(QStringLiteral("File:"), this);
    kit::Name(Label4, QStringLiteral("Label4"));
    kit::Place(Label4, 3600, 780, 4400, 300);
    label(this, "New Name", 3600, 1120, 1500);
    txtNewName = new QLineEdit(this);
    kit::Name(txtNewName, QStringLiteral("txtNewName"));
    kit::Place(txtNewName, 5100, 1090, 2900, 315);
    label(this, "Text Print Format", 3600, 1520, 3000);
    cboText = new QComboBox(this);
    kit::Name(cboText, QStringLiteral("cboText"));
    kit::Place(cboText, 3600, 1820, 4400, 315);
    label(this, "Print Format Description", 3600, 2220, 3000);
    txtPrnt = new QPlainTextEdit(this);
    kit::Name(txtPrnt, QStringLiteral("txtPrnt"));
    kit::Place(txtPrnt, 3600, 2520, 4400, 1100);
    txtPrnt->setReadOnly(true);
    cmdsave = new QPushButton(QStringLiteral("&Save"), this);
    kit::Name(cmdsave, QStringLiteral("cmdsave"));
    kit::Place(cmdsave, 5400, 3800, 1200, 420);
    cmdclose = new QPushButton(QStringLiteral("&Close"), this);
    kit::Name(cmdclose, QStringLiteral("cmdclose"));
    kit::Place(cmdclose, 6800, 3800, 1200, 420);
    kit::SetCausesValidation(cmdclose, false);
    connect(cmdsave, &QPushButton::clicked, this, &frmPrntFrmt::cmdsave_Click);
    connect(cmdclose, &QPushButton::clicked, this, [this] { shellui::CloseWindow(this); });
    // currentRowChanged fires both for the user's selection and for setCurrentRow, so every row
    // change reloads the right side.
    connect(lstPrnt, &QListWidget::currentRowChanged, this, [this](int) { lstPrnt_Click(); });
    // activated fires only on user picks; programmatic index changes call cboPrnt_Click directly.
    connect(cboPrnt, &QComboBox::activated, this, [this](int) { cboPrnt_Click(); });
    kit::InstallFormKeys(this);

    try {
        // If the CompSet database fails to open, the DatSet one is never opened and the list stays
        // empty.
        cnSet_ = db::OpenDatabase(Ctx().strCompSetDb, db::DbKind::CompSet, Ctx().NewId);
        cnDat_ = db::OpenDatabase(Ctx().strDatSetDb, db::DbKind::DatSet);
        const QStringList names = prnfrmt::FormNames(*cnDat_);
        // With no names, the window still opens empty after the message.
        if (names.isEmpty()) MsgBox(QStringLiteral("Sorry no records"), vb::Information, QStringLiteral("Print Format"));
        // Signals are blocked while filling, so adding names does not trigger a load; the explicit
        // setCurrentRow below does it once.
        lstPrnt->blockSignals(true);
        lstPrnt->addItems(names);
        lstPrnt->blockSignals(false);
    } catch (const db::Error& e) {
        MsgBox(shellui::ErrorText(e), vb::Critical, QStringLiteral("Critical message"));
    }
    if (lstPrnt->count() > 0) lstPrnt->setCurrentRow(0);
}

void frmPrntFrmt::lstPrnt_Click()
{
    // Cleared first, so a failed lookup leaves no form for Save, which then reports "NO records".
    form_.reset();
    if (!cnDat_ || !cnSet_ || !lstPrnt->currentItem()) return;
    try {
        const auto form = prnfrmt::FindForm(*cnDat_, lstPrnt->currentItem()->text());
        form_ = form;
        if (!form) {
            MsgBox(QStringLiteral("NO records"), vb::Information);
            return;
        }
        docId_ = form->DocId;
        // Reset before stamping, so a failing Stamp cannot leave the previous document's stamp.
        shown_ = QStringLiteral("?");
        shown_ = shown::Stamp(*cnSet_, prnfrmt::FormatRows(docId_));
        cboPrnt->clear();
        cboText->clear();
        // The graphics list has no blank entry, so a graphics format cannot be cleared from here.
        for (const prnfrmt::Format& f : prnfrmt::Formats(*cnDat_, docId_, QStringLiteral("W"))) kit::AddItem(cboPrnt, f.FrmtUsrName, f.FrmtListId);
        // The blank entry clears the text format.
        kit::AddItem(cboText, QString(), 0);
        for (const prnfrmt::Format& f : prnfrmt::Formats(*cnDat_, docId_, QStringLiteral("T"))) kit::AddItem(cboText, f.FrmtUsrName, f.FrmtListId);
        // The id read with 1 is matched in the graphics list; the one read with 2 (below) is
        // matched in the text list.
        const long long graphics = prnfrmt::StoredFormatId(*cnSet_, Ctx().NewId, docId_, 1);
        // A stored id of 0, or one missing from the list, leaves no graphics format shown (index
        // -1).
        const int gi = graphics > 0 ? cboPrnt->findData(graphics) : -1;
        cboPrnt->setCurrentIndex(gi);
        // The fields and chosenId_ are reset before cboPrnt_Click refills them for a stored
        // graphics format.
        txtNewName->clear();
        txtPrnt->clear();
        Label4->setText(QStringLiteral("File:"));
        chosenId_ = 0;
        // Called directly because setCurrentIndex does not emit activated.
        if (gi >= 0) cboPrnt_Click();
        const long long text = prnfrmt::StoredFormatId(*cnSet_, Ctx().NewId, docId_, 2);
        const int ti = text > 0 ? cboText->findData(text) : -1;
        // A text id that is not stored, or not listed, falls back to the blank entry at index 0.
        cboText->setCurrentIndex(ti < 0 ? 0 : ti);
        // Also names the file when the stored graphics id exists but is missing from the combo, a
        // case in which cboPrnt_Click did not run.
        if (graphics > 0)
            if (auto f = prnfrmt::FindFormat(*cnDat_, graphics)) Label4->setText(QStringLiteral("File: ") + f->FrmtName);
    } catch (const db::Error& e) {
        MsgBox(shellui::ErrorText(e), vb::Critical, QStringLiteral("Critical message"));
    }
}

void frmPrntFrmt::cboPrnt_Click()
{
    // chosenId_ is updated even when the lookup below is skipped.
    chosenId_ = itemId(cboPrnt);
    if (!cnDat_ || !cnSet_ || chosenId_ <= 0) return;
    try {
        const auto f = prnfrmt::FindFormat(*cnDat_, chosenId_);
        // Only the description is cleared; the file label and heading keep their earlier text.
        if (!f) {
            txtPrnt->clear();
            return;
        }
        txtPrnt->setPlainText(f->FrmtDesc);
        Label4->setText(QStringLiteral("File: ") + f->FrmtName);
        // The heading is stored per document and graphics format, so switching formats shows that
        // format's own heading.
        txtNewName->setText(prnfrmt::StoredHeading(*cnSet_, docId_, chosenId_));
    } catch (const db::Error& e) {
        MsgBox(shellui::ErrorText(e), vb::Critical, QStringLiteral("Critical message"));
    }
}

void frmPrntFrmt::cmdsave_Click()
{
    if (!lstPrnt->currentItem()) {
        MsgBox(QStringLiteral("Select one item form list "), vb::Information);
        return;
    }
    if (!cnDat_ || !cnSet_) return;
    try {
        // The form shown; the save looks it up again inside its transaction.
        const std::optional<prnfrmt::Form> form = form_;
        if (!form) {
            MsgBox(QStringLiteral("NO records"), vb::Information);
            return;
        }
        // What the window shows is of the document chosen last.
        const QString stamp = form->DocId == docId_ ? shown_ : QStringLiteral("?");
        // Saved again from this window: what it shows now is what it wrote.
        shown_ = prnfrmt::SavePrintFormat(*cnSet_, *cnDat_, Ctx().NewId, *form, itemId(cboPrnt), itemId(cboText), txtNewName->text(),
                                          stamp, Ctx().cnSysDb.get());
    } catch (const shown::Refused& refused) {
        shown::Show(refused);
        return;
    } catch (const db::Error& e) {
        MsgBox(shellui::ErrorText(e), vb::Critical, QStringLiteral("Save Error"));
        return;
    }
    // Nothing is reloaded after saving; shown_ alone is updated.
    MsgBox(QStringLiteral("Record saved"), vb::Information);
}
