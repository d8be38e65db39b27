/*
 * Modal voucher picker. On first show it lists the File1 rows of the context's document type,
 * company, year and status, and keeps the highlighted row's File1Id as the choice. Ok or Enter
 * writes that id to the caller's variable and accepts. The dialog opens its own year database
 * connection and releases it in the destructor.
 */
#include "vouchers/frmSearchVchrWP.h"

#include "platform/context/WorkContext.h"
#include "platform/db/Schema.h"
#include "platform/msg/MsgBox.h"
#include "platform/ui/Kit.h"
#include "platform/ui/Views.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>

namespace {
// kIdCol holds File1Id as text; the choice is read back from it.
enum { kNoCol = 0, kDateCol = 1, kIdCol = 2, kSortCol = 3 };
}

frmSearchVchrWP::frmSearchVchrWP(long* lngFile1Id, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint), target_(lngFile1Id)
{
    setObjectName(QStringLiteral("frmSearchVchrWP"));
    setWindowTitle(QStringLiteral("Search for Voucher"));
    setModal(true);
    kit::Place(this, 3700, 1500, 4755, 6060);
    setFixedSize(size());

    lvwDoc = MakePickList(this, {QStringLiteral("Voucher No"), QStringLiteral("Voucher Date"), QStringLiteral("Vchr Id"),
                                 QStringLiteral("Date")});
    lvwDoc->installEventFilter(this);
    MakePickButtons(this, cmdDoc0, cmdDoc1);

    connect(cmdDoc0, &QPushButton::clicked, this, [this] { handBack(); });
    connect(cmdDoc1, &QPushButton::clicked, this, [this] { reject(); });
    connect(lvwDoc, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* it, QTreeWidgetItem*) {
        // Moving through the list updates the choice only once fill has begun.
        if (it && filled_) choice_ = it->text(kIdCol).toLong();
    });
    try {
        // On failure trn_ stays empty, so fill shows the empty-list state.
        trn_ = db::OpenDatabase(Ctx().strTrnDb, db::DbKind::Year);
    } catch (const db::Error& e) {
        MsgBox(QStringLiteral("(Opening files): ") + e.message(), vb::Critical, QStringLiteral("Search for Voucher"));
    }
}

frmSearchVchrWP::~frmSearchVchrWP() { trn_.reset(); }

QString frmSearchVchrWP::EmptyMessage(int docId)
{
    switch (docId) {
    case 62: return QStringLiteral("There is no Cash Deposited.");
    case 63: return QStringLiteral("There is no Cash Withdrawal.");
    case 67: return QStringLiteral("There is no Receipt Voucher (WP).");
    case 68: return QStringLiteral("There is no Payment Voucher (WP).");
    case 69: return QStringLiteral("There is no Journal Voucher (WP).");
    case 70: return QStringLiteral("There is no Debit Note (WP).");
    case 71: return QStringLiteral("There is no Credit Note (WP).");
    default: return QStringLiteral("There is no Voucher.");
    }
}

void frmSearchVchrWP::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Filled only on the first show; later shows keep the list and choice.
    if (!filled_) fill();
}

void frmSearchVchrWP::fill()
{
    filled_ = true;
    lvwDoc->clear();
    choice_ = 0;
    QTreeWidgetItem* first = nullptr;
    if (trn_) {
        try {
            db::Recordset rs = trn_->Query(QStringLiteral("SELECT File1Id, DocPref, DocNo, DocDate FROM File1 WHERE DocId = ? "
                                                          "AND NewId = ? AND OldId = ? AND SttsId = ? ORDER BY DocPref, DocNo"),
                                           {QString::number(Ctx().intRptDocId), Ctx().NewId, Ctx().OldId, Ctx().SttsId});
            while (rs.next()) {
                const QDate d = rs["DocDate"].toDate();
                // DocNo is read as a double and truncated, e.g. 12.0 gives 12. The result is shown
                // after the prefix and two spaces.
                QTreeWidgetItem* it = lvwDoc->AddItem(
                    {rs["DocPref"].toString() + QStringLiteral("  ") + QString::number(static_cast<long long>(rs["DocNo"].toDouble())),
                     d.toString(QStringLiteral("dd/MMM/yyyy")), QString::number(rs["File1Id"].toLongLong()),
                     d.toString(QStringLiteral("yyyy/MM/dd"))});
                if (!first) first = it;
            }
        } catch (const db::Error& e) {
            MsgBox(QStringLiteral("(Search): ") + e.message(), vb::Exclamation, QStringLiteral("Search for Voucher"));
        }
    }
    // With no rows or a failed query, the list and Ok are disabled, so only Cancel remains.
    if (!first) {
        if (!silentWhenEmpty_) MsgBox(EmptyMessage(Ctx().intRptDocId), vb::Information, QStringLiteral("Search for Voucher"));
        lvwDoc->setEnabled(false);
        cmdDoc0->setEnabled(false);
        cmdDoc1->setFocus();
        return;
    }
    // The choice is the first row as read, ordered by prefix and number. It is taken before the
    // list is sorted on column 0's text.
    choice_ = first->text(kIdCol).toLong();
    lvwDoc->sortItems(kNoCol, Qt::AscendingOrder);
    {
        // Signals are blocked so selecting the row does not run the choice handler; choice_
        // already holds this id.
        const QSignalBlocker b(lvwDoc);
        lvwDoc->setCurrentItem(first);
    }
    lvwDoc->setFocus();
}

void frmSearchVchrWP::handBack()
{
    // Ok is disabled only for an empty list, so Enter then does nothing.
    if (!cmdDoc0->isEnabled()) return;
    // With a null target the dialog still accepts, and Choice() gives the id.
    if (target_) *target_ = choice_;
    accept();
}

bool frmSearchVchrWP::eventFilter(QObject* o, QEvent* e)
{
    if (o == lvwDoc && e->type() == QEvent::KeyPress) {
        auto* ke = static_cast<QKeyEvent*>(e);
        if (ke->key() == Qt::Key_Return || ke->key() == Qt::Key_Enter) {
            handBack();
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

frmSearchVchr::frmSearchVchr(long* lngFile1Id, QWidget* parent) : frmSearchVchrWP(lngFile1Id, parent)
{
    setObjectName(QStringLiteral("frmSearchVchr"));
}
