/*
 * Lets the user pick a link definition and returns its AgQDefId. Pick clears lngSrchId and calls
 * PopLinks, which fills lvwDoc from the masters file, all before the dialog is shown. lngChoice_
 * follows the current row's AgQDefId, including after a header click re-sorts the list. Ok copies
 * lngChoice_ into lngSrchId, and done() zeroes it on every other way out, so Pick returns 0 unless
 * Ok was used.
 */
#include "billing/frmSearchLink.h"

#include "billing/LinkPick.h"
#include "platform/context/WorkContext.h"
#include "platform/msg/MsgBox.h"
#include "platform/ui/Kit.h"
#include "platform/ui/Views.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>

namespace {
enum { kIdCol = 2 };
// kTitle heads the message boxes only; the window itself is titled "Select Link".
const QString kTitle = QStringLiteral("Search for Document");
} // namespace

frmSearchLink::frmSearchLink(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("frmSearchLink"));
    setWindowTitle(QStringLiteral("Select Link"));
    setModal(true);
    kit::Place(this, 3000, 1500, 6045, 6060);
    setFixedSize(size());
    kit::InstallFormKeys(this);

    lvwDoc = new ListView(this);
    kit::Name(lvwDoc, QStringLiteral("lvwDoc"));
    kit::Place(lvwDoc, 120, 120, 5685, 5040);
    lvwDoc->SetHeaders({QStringLiteral("Link Name"), QStringLiteral("Base Document"), QStringLiteral("AgQDefId")}, {2500, 2500, 0});
    lvwDoc->setRootIsDecorated(false);
    lvwDoc->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvwDoc->setSelectionMode(QAbstractItemView::SingleSelection);
    lvwDoc->header()->setSectionsClickable(true);
    kit::SetTag(lvwDoc, QStringLiteral("NOENTER"));
    lvwDoc->installEventFilter(this);
    // A header click always sorts ascending by that column; a second click does not reverse the
    // order.
    connect(lvwDoc->header(), &QHeaderView::sectionClicked, lvwDoc, [this](int col) { lvwDoc->sortItems(col, Qt::AscendingOrder); });
    // A row clicked or reached by the keys is the choice; sorting keeps it.
    connect(lvwDoc, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* it, QTreeWidgetItem*) {
        if (it) lngChoice_ = it->text(kIdCol).toLong();
    });

    MakePickButtons(this, cmdDoc0, cmdDoc1);
    // The buttons are moved after MakePickButtons to fit this wider list.
    kit::Place(cmdDoc0, 3240, 5280, 1215, 375);
    kit::Place(cmdDoc1, 4590, 5280, 1215, 375);
    connect(cmdDoc0, &QPushButton::clicked, this, [this] { cmdDoc_Click(0); });
    connect(cmdDoc1, &QPushButton::clicked, this, [this] { cmdDoc_Click(1); });
}

long frmSearchLink::Pick(int family, int docId, QWidget* parent)
{
    // lngSrchId is cleared before showing, so a failed or empty list still leaves 0.
    Ctx().lngSrchId = 0;
    frmSearchLink picker(parent);
    picker.PopLinks(family, docId);
    picker.exec();
    return Ctx().lngSrchId;
}

void frmSearchLink::PopLinks(int KVDocType, int KVDocId)
{
    lvwDoc->clear();
    lngChoice_ = 0;
    std::vector<billing::LinkDef> links;
    bool failed = false;
    try {
        if (!Ctx().cnMst2) throw db::Error(0, QStringLiteral("No masters file is open."));
        // Only definitions of the open company (the context's NewId) are listed.
        links = billing::ListLinks(*Ctx().cnMst2, Ctx().NewId, KVDocType, KVDocId);
    } catch (const db::Error& e) {
        // Reported; the picker then answers as Cancel does.
        failed = true;
        MsgBox(QStringLiteral("(Select Link): ") + e.message() + QLatin1Char(' ') + QString::number(e.code()), vb::Exclamation, kTitle);
    }
    // The list is empty after a read error or when no link is defined; only the second case gets
    // the information message.
    if (links.empty()) {
        if (!failed) MsgBox(QStringLiteral("There is no Link defined for this document."), vb::Information, kTitle);
        lvwDoc->setEnabled(false);
        cmdDoc0->setEnabled(false);
        cmdDoc1->setFocus();
        return;
    }
    for (const billing::LinkDef& l : links) lvwDoc->AddItem({l.linkName, l.baseName, QString::number(l.agQDefId)});
    QTreeWidgetItem* first = lvwDoc->topLevelItem(0);
    // lngChoice_ is set directly because the current row is changed below with signals blocked.
    lngChoice_ = links.front().agQDefId;
    {
        const QSignalBlocker b(lvwDoc);
        lvwDoc->setCurrentItem(first);
    }
    lvwDoc->setFocus();
}

void frmSearchLink::cmdDoc_Click(int index)
{
    if (index == 0) {
        // Ok is disabled when nothing was listed, and this also stops Enter on an empty list from
        // accepting.
        if (!cmdDoc0->isEnabled()) return;
        Ctx().lngSrchId = lngChoice_;
        accept();
        return;
    }
    reject();
}

void frmSearchLink::done(int r)
{
    // Every way out but Ok (Cancel, Escape, the close box) answers 0.
    if (r != QDialog::Accepted) Ctx().lngSrchId = 0;
    QDialog::done(r);
}

bool frmSearchLink::eventFilter(QObject* o, QEvent* e)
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
