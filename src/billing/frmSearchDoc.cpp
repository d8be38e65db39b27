/*
 * Lets the user pick one saved trade document and returns its SPId. Pick puts the document id into
 * the working context and clears lngSrchId before showing the dialog. On the first show, fill
 * reads the SP rows of that id for the company and year from the year file. choice_ follows the
 * current row's SPId; Ok copies it into lngSrchId, and done() zeroes lngSrchId on any other way
 * out, so Pick returns 0 unless Ok was used.
 */
#include "billing/frmSearchDoc.h"

#include "platform/context/WorkContext.h"
#include "platform/msg/MsgBox.h"
#include "platform/ui/Kit.h"
#include "platform/ui/Views.h"

#include <QKeyEvent>
#include <QPushButton>

namespace {
// Column 2 holds the SPId; the last column holds the date as yyyy/MM/dd text, which sorts in date
// order, unlike the dd/MMM/yyyy text on show.
enum { kIdCol = 2 };
const QString kTitle = QStringLiteral("Search for Document");
} // namespace

frmSearchDoc::frmSearchDoc(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("frmSearchDoc"));
    setWindowTitle(kTitle);
    setModal(true);
    kit::Place(this, 3500, 1500, 4755, 6060);
    setFixedSize(size());
    kit::InstallFormKeys(this);

    lvwDoc = MakePickList(this, {QStringLiteral("Doc No"), QStringLiteral("Doc Date"), QStringLiteral("Doc Id"), QStringLiteral("DateAsc")});
    kit::SetTag(lvwDoc, QStringLiteral("NOENTER"));
    lvwDoc->installEventFilter(this);
    MakePickButtons(this, cmdDoc0, cmdDoc1);

    connect(cmdDoc0, &QPushButton::clicked, this, [this] { cmdDoc_Click(0); });
    connect(cmdDoc1, &QPushButton::clicked, this, [this] { cmdDoc_Click(1); });
    connect(lvwDoc, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* it, QTreeWidgetItem*) {
        // Until fill has run, row changes do not touch choice_.
        if (it && filled_) choice_ = it->text(kIdCol).toLong();
    });
}

long frmSearchDoc::Pick(int docId, QWidget* parent)
{
    // The context must be set before the dialog exists, because fill reads intRptDocId from it
    // when the dialog is shown.
    Ctx().intRptDocId = docId;
    Ctx().lngSrchId = 0;
    frmSearchDoc picker(parent);
    picker.exec();
    return Ctx().lngSrchId;
}

void frmSearchDoc::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // The list is read on the first show only; later shows keep it as it is.
    if (!filled_) fill();
}

void frmSearchDoc::fill()
{
    filled_ = true;
    lvwDoc->clear();
    choice_ = 0;
    QTreeWidgetItem* first = nullptr;
    bool failed = false;
    try {
        if (!Ctx().cnTrn) throw db::Error(0, QStringLiteral("No year file is open."));
        db::Recordset rs = Ctx().cnTrn->Query(QStringLiteral("SELECT SPId, DocPref, DocNo, DocDate FROM SP WHERE NewId = ? AND OldId = ? "
                                                             "AND DocId = ? ORDER BY DocPref, DocNo"),
                                              {Ctx().NewId, Ctx().OldId, Ctx().intRptDocId});
        while (rs.next()) {
            const QDate d = rs["DocDate"].toDate();
            // The number shown is the prefix with the number appended, for example prefix "A" and
            // number 12 give "A12".
            QTreeWidgetItem* it = lvwDoc->AddItem({rs["DocPref"].toString() + QString::number(rs["DocNo"].toLongLong()),
                                                   d.toString(QStringLiteral("dd/MMM/yyyy")), QString::number(rs["SPId"].toLongLong()),
                                                   d.toString(QStringLiteral("yyyy/MM/dd"))});
            if (!first) first = it;
        }
    } catch (const db::Error& e) {
        // Reported; the picker then answers as Cancel does.
        lvwDoc->clear();
        first = nullptr;
        failed = true;
        MsgBox(QStringLiteral("(Search): ") + e.message() + QLatin1Char(' ') + QString::number(e.code()), vb::Exclamation, kTitle);
    }
    // With nothing listed, Ok is disabled and Cancel takes the focus. The message is skipped after
    // a read error, which was already reported.
    if (!first) {
        if (!failed) MsgBox(QStringLiteral("There is no Document."), vb::Information, kTitle);
        lvwDoc->setEnabled(false);
        cmdDoc0->setEnabled(false);
        cmdDoc1->setFocus();
        return;
    }
    // choice_ is set directly because the current row is changed below with signals blocked.
    choice_ = first->text(kIdCol).toLong();
    {
        const QSignalBlocker b(lvwDoc);
        lvwDoc->setCurrentItem(first);
    }
    lvwDoc->setFocus();
}

void frmSearchDoc::cmdDoc_Click(int index)
{
    if (index == 0) {
        // The check also covers Enter on the list, which reaches here without the button being
        // clicked.
        if (!cmdDoc0->isEnabled()) return;
        Ctx().lngSrchId = choice_;
        accept();
        return;
    }
    reject();
}

void frmSearchDoc::done(int r)
{
    // Every way out but Ok (Cancel, Escape, the close box) answers 0.
    if (r != QDialog::Accepted) Ctx().lngSrchId = 0;
    QDialog::done(r);
}

bool frmSearchDoc::eventFilter(QObject* o, QEvent* e)
{
    if (o == lvwDoc && e->type() == QEvent::KeyPress) {
        auto* ke = static_cast<QKeyEvent*>(e);
        if (ke->key() == Qt::Key_Return || ke->key() == Qt::Key_Enter) {
            // Enter on the list acts as Ok and is consumed.
            cmdDoc_Click(0);
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}
