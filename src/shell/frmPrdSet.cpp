/*
 * Edits a company's settings on three tabs: option checkboxes and radio groups, the text-mode
 * printer and local folder, and five heading lines per document type. load() reads the option
 * string from the system database and the captions and print setting from the company database,
 * and records a stamp of what it showed. Choosing a document loads its heading lines and updates
 * the heading part of that stamp. cmdSave_Click checks the printer, rounding and folder, gathers
 * every control into one AllSettings and passes it with the stamp to settings::SaveAll, which
 * refuses when the stored data no longer matches what was shown.
 */
#include "shell/frmPrdSet.h"

#include "platform/db/Schema.h"
#include "platform/msg/MsgBox.h"
#include "platform/print/Printers.h"
#include "platform/ui/FolderChooser.h"
#include "platform/ui/Kit.h"
#include "platform/ui/WindowRegistry.h"
#include "shell/CompanySettings.h"
#include "shell/ShellUi.h"
#include "shell/WorkContext.h"
#include "platform/files/SafeFiles.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFocusEvent>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>
#include <QTreeView>

REGISTER_WINDOW(frmPrdSet);

namespace {
const QString kMessage = QStringLiteral("Message");

// The child is owned by its Qt parent; it is named through kit::Name and then placed.
template <class T> T* make(QWidget* parent, const char* name, int l, int t, int w, int h)
{
    auto* c = new T(parent);
    kit::Name(c, QString::fromLatin1(name));
    kit::Place(c, l, t, w, h);
    return c;
}
// Checkboxes always get a height of 300.
QCheckBox* check(QWidget* p, const char* name, const char* caption, int l, int t, int w)
{
    auto* c = make<QCheckBox>(p, name, l, t, w, 300);
    c->setText(QString::fromLatin1(caption));
    return c;
}
void label(QWidget* p, const char* caption, int l, int t, int w)
{
    auto* lb = new QLabel(QString::fromLatin1(caption), p);
    kit::Place(lb, l, t, w, 300);
}
// The option of a group chosen now: its position's value.
std::optional<QChar> chosen(QButtonGroup* g)
{
    // Returns nullopt when there is no group or no button is checked; otherwise it returns the
    // button id as one character, so id 2 gives '2'.
    if (!g || g->checkedId() < 0) return std::nullopt;
    return QChar(QLatin1Char(static_cast<char>('0' + g->checkedId())));
}
void choose(QButtonGroup* g, const QString& value)
{
    bool ok = false;
    const int v = value.toInt(&ok);
    // Only a one-character number that names an existing button selects it: "2" checks button 2,
    // while "", "x", "12" or an id without a button fall through to clearing the group.
    QAbstractButton* b = ok && value.size() == 1 ? g->button(v) : nullptr;
    if (b) {
        b->setChecked(true);
        return;
    }
    // An exclusive group will not uncheck its last checked button, so exclusivity is lifted while
    // every button is cleared and then restored.
    g->setExclusive(false);
    for (QAbstractButton* x : g->buttons()) x->setChecked(false);
    g->setExclusive(true);
}
} // namespace

frmPrdSet::frmPrdSet(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmPrdSet"));
    setWindowTitle(QStringLiteral("Rounding, Printing & Other Settings"));
    setWindowFlags(windowFlags() & ~Qt::WindowMaximizeButtonHint);
    // The form is placed first and then fixed at that size, so it cannot be resized.
    kit::Place(this, 300, 200, 13400, 6915);
    setFixedSize(size());

    SSTab1 = make<QTabWidget>(this, "SSTab1", 120, 120, 13040, 5750);
    // The pages are created without a parent; addTab reparents them to the tab widget.
    auto* t0 = new QWidget;
    auto* t1 = new QWidget;
    auto* t2 = new QWidget;
    SSTab1->addTab(t0, QStringLiteral("&Options"));
    SSTab1->addTab(t1, QStringLiteral("&Printing"));
    SSTab1->addTab(t2, QStringLiteral("&Headings"));
    // The builders must run before the connection below, whose lambda uses ChPrdCode, ChkPrn and
    // CboDoc.
    buildOptions(t0);
    buildPrinting(t1);
    buildHeadings(t2);
    // The tab strip hands the focus to the first control of the tab shown.
    connect(SSTab1, &QTabWidget::currentChanged, this, [this](int i) {
        QWidget* first = i == 0 ? static_cast<QWidget*>(ChPrdCode) : i == 1 ? static_cast<QWidget*>(ChkPrn) : static_cast<QWidget*>(CboDoc);
        first->setFocus();
    });

    cmdSave = make<QPushButton>(this, "cmdSave", 10335, 5980, 1300, 420);
    cmdSave->setText(QStringLiteral("&Save"));
    cmdCancel = make<QPushButton>(this, "cmdCancel", 11735, 5980, 1300, 420);
    cmdCancel->setText(QStringLiteral("&Cancel"));
    // Cancel is exempt from validation, so it closes even while the printer list is being
    // validated.
    kit::SetCausesValidation(cmdCancel, false);
    connect(cmdSave, &QPushButton::clicked, this, &frmPrdSet::cmdSave_Click);
    connect(cmdCancel, &QPushButton::clicked, this, [this] { shellui::CloseWindow(this); });
    kit::InstallFormKeys(this);
    SSTab1->setCurrentIndex(0);
    // load() runs last because it fills controls that the builders created.
    load();
}

QButtonGroup* frmPrdSet::optionGroup(QWidget* tab, const char* title, int left, int top, int width,
                                     const std::vector<std::pair<const char*, const char*>>& options)
{
    // An option without a caption is the hidden placeholder of a group coded from 1.
    int shown = 0;
    // Counts only captioned options, so a hidden placeholder adds no height; for example 3
    // captions give 300 + 3*250 = 1050.
    for (const auto& o : options) shown += *o.second ? 1 : 0;
    auto* box = new QGroupBox(QString::fromLatin1(title), tab);
    kit::Place(box, left, top, width, 300 + 250 * shown);
    auto* g = new QButtonGroup(box);
    // Ids follow list order from 0, so a group with a placeholder gives it id 0 and its captioned
    // buttons ids 1 to n, which are the values chosen() reports.
    int id = 0, y = 250;
    for (const auto& [name, caption] : options) {
        auto* r = make<QRadioButton>(box, name, 120, y, width - 240, 250);
        r->setText(QString::fromLatin1(caption));
        // A hidden placeholder does not move the next button down.
        if (*caption) y += 250;
        else r->hide();
        g->addButton(r, id++);
    }
    return g;
}

void frmPrdSet::buildOptions(QWidget* t)
{
    // The options tab holds many long captions: a slightly smaller font.
    QFont f = t->font();
    // The font is scaled to 85% of the tab's current size.
    f.setPointSizeF(f.pointSizeF() * 0.85);
    t->setFont(f);
    ChPrdCode = check(t, "ChPrdCode", "Product Code Editable", 120, 100, 6800);
    ChEnbNoCtrl = check(t, "ChEnbNoCtrl", "By Default Enable Product Number Control", 120, 360, 6800);
    ChkPurRate = check(t, "ChkPurRate", "Automatic update Purchase Rate && Product Source from Purchase Voucher.", 120, 620, 6800);
    ChRound = check(t, "ChRound", "Round Document Net Amount by", 120, 900, 3100);
    CboRound = make<QComboBox>(t, "CboRound", 3250, 870, 1250, 315);
    label(t, "Rounding Style", 4560, 900, 1400);
    CboRndStyle = make<QComboBox>(t, "CboRndStyle", 6000, 870, 1500, 315);
    ChDupPrd = check(t, "ChDupPrd", "Allow Duplicate Products in Opening Stock", 120, 1250, 4500);
    chkStoreQty = check(t, "chkStoreQty", "Store total quantity in narration of sales invoice.", 4700, 1250, 5700);
    chkPrdRange = check(t, "chkPrdRange", "Use product selection by range of codes.", 7600, 900, 3900);
    // The ids are 0 to 2 in the order listed; the same holds for grpCash and grpOrd.
    grpStk = optionGroup(t, "Stock control options", 120, 1700, 3000,
                         {{"optStkYes", "Allow negative stock"}, {"optStkNo", "Do not allow negative stock"}, {"optStkAsk", "Ask me for negative stock"}});
    grpCash = optionGroup(t, "Cash Balance options", 3200, 1700, 3700,
                          {{"optCashYes", "Allow negative cash balance"}, {"optCashDont", "Do not allow negative cash balance"},
                           {"optCashAsk", "Ask me for negative cash balance"}});
    // Codes 1 to 3: the first button of the groups below carries id 0.
    grpPrdCode = optionGroup(t, "Product code system", 6980, 1700, 2400,
                             {{"optPrdCodeNone", ""}, {"optPrdCode7", "7 digits (2, 2, 3)"}, {"optPrdCodeNo", "No product code"}, {"optPrdCode8", "8 digits (2, 2, 4)"}});
    grpOrd = optionGroup(t, "Order Execution Qty control options", 9460, 1700, 3400,
                         {{"OptOrdYes", "Allow more qunatity"}, {"OptOrdDont", "Do not allow more quantity"}, {"OptOrdAsk", "Ask me for more quantity"}});
    // The placeholder takes id 0, so the visible options carry ids 1 to 3; in grpRateSys below
    // they carry 1 to 4.
    grpPrdNo = optionGroup(t, "Product Number Control System", 120, 2850, 12740,
                           {{"optPrdNoNone", ""},
                            {"optPrdNo1", "&1. User Product Number Control System For Appliances Type Business"},
                            {"optPrdNo2", "&2. Use System For Franchisee"},
                            {"optPrdNo3", "&3. User System for 'Multiple Two Units For Single Product."}});
    grpRateSys = optionGroup(t, "Sales Rate Pick Up System", 120, 3950, 12740,
                             {{"optRateSysNone", ""},
                              {"optRateSys1", "1. Pick latest sale rate to any customer, Then from customer wise rate definition, Then General rate definition"},
                              {"optRateSys2", "2. Pick from Latest rate of customer, Then latest rate to anycustomer, Then from customer wise rate definition, Then General rate definition"},
                              {"optRateSys3", "3. Pick sales rate from latest purchase entry, Then as per above point (1)"},
                              {"optRateSys4", "4. Pick sales rate from latest purchase entry, Then as per above point (2)"}});
    label(t, "Caption first", 7000, 130, 1700);
    txtCap1 = make<QLineEdit>(t, "txtCap1", 8750, 100, 2500, 315);
    label(t, "Caption second", 7000, 500, 1700);
    txtCap2 = make<QLineEdit>(t, "txtCap2", 8750, 470, 2500, 315);

    const char* rounds[] = {"5 Paise", "10 Paise", "20 Paise", "25 Paise", "50 Paise", "1 Rupee"};
    // Item data runs from 1 to 6 in list order, so index i holds code i+1; for example "25 Paise"
    // at index 3 carries 4.
    for (int i = 0; i < 6; ++i) kit::AddItem(CboRound, QString::fromLatin1(rounds[i]), i + 1);
    kit::AddItem(CboRndStyle, QStringLiteral("Full Rounding"), 1);
    kit::AddItem(CboRndStyle, QStringLiteral("Half Rounding"), 2);
    connect(ChRound, &QCheckBox::toggled, this, [this] { chRoundChanged(); });
}

void frmPrdSet::buildPrinting(QWidget* t)
{
    label(t, "For Text Mode Printing Use Printer - ", 120, 150, 3700);
    CboPrinter = make<QComboBox>(t, "CboPrinter", 3850, 120, 3800, 315);
    ChkPrn = check(t, "ChkPrn", "Default Printer", 7700, 150, 2200);
    label(t, "Local working folder :", 120, 650, 2300);
    TxtFldr = make<QLineEdit>(t, "TxtFldr", 2500, 620, 6000, 315);
    folders_ = new kit::FolderChooser(t);
    Drive1 = folders_->Drive1;
    Dir1 = folders_->Dir1;
    kit::Place(Drive1, 2500, 1050, 3000, 315);
    kit::Place(Dir1, 2500, 1450, 6000, 3200);
    kit::Place(folders_->chkHidden, 2500, 4700, 6000, 285);
    // Clicking a folder in the tree copies its path, in native separators, into the folder box.
    connect(Dir1, &QTreeView::clicked, this, [this] { TxtFldr->setText(QDir::toNativeSeparators(folders_->Folder())); });

    CboPrinter->addItems(printers::InstalledPrinters());
    CboPrinter->addItem(QStringLiteral("LPT1"));
    // The system printers come first, then LPT1, with nothing selected; saving refuses until a
    // printer is picked.
    CboPrinter->setCurrentIndex(-1);
    CboPrinter->installEventFilter(this);
    connect(ChkPrn, &QCheckBox::toggled, this, [this](bool on) {
        // Checking the box selects the default printer; if that name is not in the list, findText
        // gives -1 and the selection clears.
        if (on) CboPrinter->setCurrentIndex(CboPrinter->findText(printers::DefaultPrinter()));
    });
    // Always returns true, so this check only brings ChkPrn into line with the chosen printer and
    // never holds the focus.
    kit::OnValidate(CboPrinter, [this] {
        const QString def = printers::DefaultPrinter();
        ChkPrn->setChecked(!def.isEmpty() && CboPrinter->currentText() == def);
        return true;
    });
}

bool frmPrdSet::eventFilter(QObject* obj, QEvent* ev)
{
    // Reaching the printer list with the keyboard drops it down.
    if (obj == CboPrinter && ev->type() == QEvent::FocusIn) {
        const auto reason = static_cast<QFocusEvent*>(ev)->reason();
        // Only keyboard focus opens the list; a mouse click opens it on its own. The timer waits
        // until the focus change has finished.
        if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::ShortcutFocusReason)
            QTimer::singleShot(0, CboPrinter, [this] { CboPrinter->showPopup(); });
    }
    // The event is always passed on, so the combo still receives its focus.
    return QWidget::eventFilter(obj, ev);
}

void frmPrdSet::buildHeadings(QWidget* t)
{
    label(t, "Document :", 120, 150, 1300);
    CboDoc = make<QComboBox>(t, "CboDoc", 1450, 120, 5000, 315);
    for (int i = 0; i < 5; ++i) {
        const QByteArray cap = "Line " + QByteArray::number(i + 1) + " :";
        label(t, cap.constData(), 120, 650 + i * 450, 1300);
        // The boxes are named TxtLine1 to TxtLine5, with tops at 620, 1070, 1520, 1970 and 2420,
        // and hold at most 100 characters each.
        TxtLine[i] = make<QLineEdit>(t, ("TxtLine" + QByteArray::number(i + 1)).constData(), 1450, 620 + i * 450, 8800, 315);
        TxtLine[i]->setMaxLength(100);
    }
    // Every change of document, including a return to no selection, reloads the five lines.
    connect(CboDoc, &QComboBox::currentIndexChanged, this, [this] { loadLines(); });
}

void frmPrdSet::chRoundChanged()
{
    const bool on = ChRound->isChecked();
    // Turning rounding on selects the first entry of both lists (5 Paise, Full Rounding) and
    // discards any earlier choice; turning it off clears both.
    for (QComboBox* c : {CboRound, CboRndStyle}) {
        c->setEnabled(on);
        c->setCurrentIndex(on ? 0 : -1);
    }
}

void frmPrdSet::load()
{
    const WorkContext& c = Ctx();
    try {
        // The document list is filled only when cnDatSet is open.
        if (c.cnDatSet) {
            db::Recordset rs = c.cnDatSet->Query(QStringLiteral("Select DocId, DocName from DocIdDef order by DocName"));
            while (rs.next()) kit::AddItem(CboDoc, rs["DocName"].toString(), rs["DocId"].toLongLong());
        }
        // No document is left selected, so the heading lines stay blank until the user picks one.
        CboDoc->setCurrentIndex(-1);
        sys_ = db::OpenDatabase(c.strSysDb, db::DbKind::System);
        // Stamped before the reads: a change landing between the two makes
        // the save refuse rather than pass over it.
        if (c.cnCompSet && c.cnMst) shown_ = settings::StampShown(*sys_, *c.cnCompSet, *c.cnMst, c.NewId);
        const QString r = settings::ReadOptionString(*sys_, c.NewId);
        // Positions 1 and 7 are inverted: a stored "1" unchecks the box and any other value checks
        // it. Positions 2 and 3 check their box on any nonzero number.
        ChPrdCode->setChecked(settings::OptionAt(r, 1) != QLatin1String("1"));
        ChDupPrd->setChecked(settings::OptionAt(r, 7) != QLatin1String("1"));
        ChEnbNoCtrl->setChecked(settings::OptionAt(r, 2).toInt() != 0);
        ChkPurRate->setChecked(settings::OptionAt(r, 3).toInt() != 0);
        const int round = settings::OptionAt(r, 4).toInt();
        // Codes 1 to 6 map to indexes 0 to 5, so 4 gives index 3 ("25 Paise"); any other value
        // means no rounding.
        const int ri = round >= 1 && round <= 6 ? round - 1 : -1;
        // Signals are blocked so that chRoundChanged does not overwrite the indexes set just
        // below.
        ChRound->blockSignals(true);
        ChRound->setChecked(ri >= 0);
        ChRound->blockSignals(false);
        CboRound->setCurrentIndex(ri);
        CboRound->setEnabled(ri >= 0);
        const QString style = settings::OptionAt(r, 5);
        // The style counts only when rounding is on: "1" gives Full, "2" gives Half, and anything
        // else leaves it unset.
        const int si = ri < 0 ? -1 : style == QLatin1String("1") ? 0 : style == QLatin1String("2") ? 1 : -1;
        CboRndStyle->setCurrentIndex(si);
        CboRndStyle->setEnabled(si >= 0);
        // Each radio group paired with its position in the option string.
        const std::pair<QButtonGroup*, int> groups[] = {{grpStk, 8}, {grpCash, 9}, {grpPrdCode, 12}, {grpOrd, 15}, {grpPrdNo, 16}, {grpRateSys, 18}};
        for (const auto& [g, pos] : groups) {
            const QString v = settings::OptionAt(r, pos);
            // The hidden placeholder of a group coded from 1 is never chosen.
            choose(g, v == QLatin1String("0") && g->button(0)->isHidden() ? QString() : v);
        }
        // Only a stored "1" checks these two boxes.
        chkPrdRange->setChecked(settings::OptionAt(r, 13) == QLatin1String("1"));
        chkStoreQty->setChecked(settings::OptionAt(r, 17) == QLatin1String("1"));

        if (c.cnCompSet) {
            const settings::Captions caps = settings::ReadCaptions(*c.cnCompSet, c.NewId);
            txtCap1->setText(caps.cap1);
            txtCap2->setText(caps.cap2);
            const settings::PrintSetting p = settings::ReadPrintSetting(*c.cnCompSet, c.NewId);
            if (p.found) {
                TxtFldr->setText(p.locFldr);
                const int i = CboPrinter->findText(p.printName, Qt::MatchExactly | Qt::MatchCaseSensitive);
                // An unknown printer is reported, but loading continues; the list stays
                // unselected, so saving will refuse until a printer is chosen.
                if (i < 0) {
                    MsgBox(QStringLiteral("Printer ") + p.printName + QStringLiteral(" not found in the collection."), vb::Critical, kMessage);
                } else {
                    CboPrinter->setCurrentIndex(i);
                    // Blocked so that the toggled handler does not reselect the printer by
                    // default-printer lookup.
                    ChkPrn->blockSignals(true);
                    ChkPrn->setChecked(p.printName == printers::DefaultPrinter());
                    ChkPrn->blockSignals(false);
                }
            }
        }
    } catch (const db::Error& e) {
        // With no stamp, a later save compares against the "unread" placeholder stamp instead.
        shown_.reset();
        MsgBox(shellui::ErrorText(e), vb::Critical, QStringLiteral("Critical message"));
    }
}

void frmPrdSet::loadLines()
{
    // A docId of 0 means no document, and then nothing is read.
    const int docId = CboDoc->currentIndex() < 0 ? 0 : static_cast<int>(kit::ItemData(CboDoc, CboDoc->currentIndex()));
    // Five empty strings, so the loop at the end can always index 0 to 4.
    QStringList lines(5);
    if (docId > 0 && Ctx().cnCompSet) {
        try {
            // The stamp is taken before the read, for the same reason as in load().
            const QString stamp = shown::Stamp(*Ctx().cnCompSet, settings::HeadRows(Ctx().NewId, docId));
            lines = settings::ReadHeadLines(*Ctx().cnCompSet, Ctx().NewId, docId);
            // The heading stamp is recorded only when load() produced a stamp.
            if (shown_) {
                shown_->headDocId = docId;
                shown_->heading = stamp;
            }
        } catch (const db::Error& e) {
            // A failed read clears the recorded document, so the save does not pair these lines
            // with an earlier stamp.
            if (shown_) shown_->headDocId = 0;
            MsgBox(shellui::ErrorText(e), vb::Critical, QStringLiteral("Critical message"));
        }
    }
    for (int i = 0; i < 5; ++i) TxtLine[i]->setText(lines[i]);
}

void frmPrdSet::cmdSave_Click()
{
    // Shows the message, switches to the tab that holds the problem and focuses the control.
    auto refuse = [this](const QString& text, int tab, QWidget* focus) {
        MsgBox(text, vb::Critical, kMessage);
        SSTab1->setCurrentIndex(tab);
        focus->setFocus();
    };
    // The printer is checked first, then rounding, then printer spaces, then the folder; the first
    // failure stops the save.
    if (CboPrinter->currentIndex() < 0) return refuse(QStringLiteral("Select Printer Nmae"), 1, CboPrinter);
    if (ChRound->isChecked() && CboRndStyle->currentIndex() < 0)
        return refuse(QStringLiteral("Please select the method of rounding."), 0, CboRndStyle);
    const QString printer = CboPrinter->currentText();
    if (printer.contains(QLatin1Char(' ')))
        return refuse(QStringLiteral("Printer Name contains spaces. \nSelect another printer OR Change name of printer using printer properties."), 1,
                      CboPrinter);
    const QString folder = TxtFldr->text();
    // An empty folder is allowed; a relative one such as "Reports" is refused.
    if (!folder.trimmed().isEmpty() && !QDir::isAbsolutePath(folder.trimmed()))
        return refuse(QStringLiteral("The local working folder must be a full path, such as ") + QDir::homePath() +
                          QStringLiteral("/Reports."),
                      1, TxtFldr);
    // A folder that is missing is created; if creation fails, the save stops before anything is
    // written.
    if (!folder.trimmed().isEmpty() && !QDir(folder).exists() && !files::MakeOwnFolder(folder))
        return refuse(QStringLiteral("The folder ") + folder + QStringLiteral(" could not be created."), 1, TxtFldr);

    settings::OptionValues v;
    v.prdCodeEditable = ChPrdCode->isChecked();
    v.enableNoCtrl = ChEnbNoCtrl->isChecked();
    v.autoPurRate = ChkPurRate->isChecked();
    v.round = ChRound->isChecked();
    // Item data is stored, not the index, and 0 means no selection; for example "25 Paise" stores
    // 4.
    v.roundCode = CboRound->currentIndex() < 0 ? 0 : static_cast<int>(kit::ItemData(CboRound, CboRound->currentIndex()));
    v.roundStyle = CboRndStyle->currentIndex() < 0 ? 0 : static_cast<int>(kit::ItemData(CboRndStyle, CboRndStyle->currentIndex()));
    v.dupPrdAllowed = ChDupPrd->isChecked();
    // A group with no button checked passes nullopt.
    v.negStock = chosen(grpStk);
    v.negCash = chosen(grpCash);
    v.prdCodeSystem = chosen(grpPrdCode);
    v.ordExcess = chosen(grpOrd);
    v.prdNoSystem = chosen(grpPrdNo);
    v.rateSystem = chosen(grpRateSys);
    v.prdRange = chkPrdRange->isChecked();
    v.storeQty = chkStoreQty->isChecked();
    // The lines are sent with the selected document; docId is 0 when none is selected.
    const int docId = CboDoc->currentIndex() < 0 ? 0 : static_cast<int>(kit::ItemData(CboDoc, CboDoc->currentIndex()));
    QStringList lines;
    for (QLineEdit* l : TxtLine) lines << l->text();

    // The three files together: what the window showed is compared, every
    // step written, and only then all committed; a failure before the
    // commits saves nothing.
    WorkContext& c = Ctx();
    const QStringList steps = {QStringLiteral("the options"), QStringLiteral("the captions, printer, folder and headings"),
                               QStringLiteral("the product code range")};
    // SaveAll advances step through the pointer, which tells the handler below how far it got.
    int step = 0;
    try {
        // Thrown with step still 0, so the message names "the options" and says nothing was saved.
        if (!sys_ || !c.cnCompSet || !c.cnMst) throw db::Error(0, QStringLiteral("The company's files are not open."));
        settings::AllSettings all{v, {txtCap1->text(), txtCap2->text()}, printer, folder, docId, lines};
        // A window whose read failed showed nothing it may save over.
        const settings::ShownSettings unread{QStringLiteral("?"), QStringLiteral("?"), QStringLiteral("?"), QStringLiteral("?"), 0, {}};
        settings::SaveAll(*sys_, *c.cnCompSet, *c.cnMst, c.NewId, all, shown_ ? *shown_ : unread, &step);
        // The working context takes the new folder only after SaveAll returns without a throw.
        c.strLocFldr = folder;
    } catch (const shown::Refused& refused) {
        // On a refusal the window stays open with its values.
        shown::Show(refused);
        return;
    } catch (const db::Error& e) {
        // Steps 0 to 2 fail before the commits, so nothing was stored; step 3 or more means the
        // failure came while the files were being written.
        QString text = step < 3 ? QStringLiteral("Saving ") + steps[step] + QStringLiteral(" failed: ") + shellui::ErrorText(e) +
                                      QStringLiteral("\nNo setting was saved.")
                                : QStringLiteral("Saving the settings failed while the files were written: ") + shellui::ErrorText(e) +
                                      QStringLiteral("\nPlease open the settings again to see what was saved.");
        MsgBox(text, vb::Critical, kMessage);
        return;
    }
    MsgBox(QStringLiteral("Settings Saved"), vb::Information, QStringLiteral("Product Master Settings"));
    // The window closes only after a successful save.
    shellui::CloseWindow(this);
}
