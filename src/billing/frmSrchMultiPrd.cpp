/*
 * Lists products by one of four searches and returns the chosen ones through the working context.
 * The searches are: name patterns in the PatternSearch boxes, up to five product parts, values of
 * extra fields typed into the Fg grid, and a supplier by name or code. Each result goes through
 * listRows, which refills lvwPrd, reapplies Select All and enables Ok when there are rows. Ok
 * writes the ticked products as a comma list into strSelPrdIds and the current row's product into
 * lngSrchPrdId. Activating a row sets only lngSrchPrdId, and reject clears both. Every query uses
 * the masters connection (cnMst2) with the company's NewId.
 */
#include "billing/frmSrchMultiPrd.h"

#include "platform/context/WorkContext.h"
#include "platform/msg/MsgBox.h"
#include "platform/ui/CellEditors.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/Kit.h"
#include "platform/ui/Views.h"
#include "platform/ui/WindowRegistry.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStringList>
#include <QTimer>

REGISTER_WINDOW(frmSrchMultiPrd);

namespace {

// kFieldId and kType are given width 0. kType holds the field's type text, and the types "2", "3"
// and "4" are the ones the editor treats as numbers.
enum FgCol { kSr = 0, kField = 1, kValue = 2, kFieldId = 3, kType = 4 };
const QColor kCurrentCell(0xC0, 0xFF, 0xFF);
const QString kValidation = QStringLiteral("Validation Message");

db::Connection& masters() { return *Ctx().cnMst2; }

} // namespace

frmSrchMultiPrd::frmSrchMultiPrd(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmSrchMultiPrd"));
    setWindowTitle(QStringLiteral("Search Product"));
    kit::Place(this, 0, 1100, 11910, 7005);
    setFixedSize(size());
    const int newId = Ctx().NewId;

    // Left: the patterns and the result list.
    boxes = new prdui::PatternSearch(this, 120, 120, 3900, 5760, 1200, [this](prdsearch::Column column, const prdsearch::Pattern& p) {
        // The pattern search keeps the list's sorting (true); the other searches switch it off, so
        // their rows stay in query order.
        listRows(prdsearch::ByPattern(masters(), Ctx().NewId, column, p), true);
    });
    lvwPrd = prdui::MakeResultList(this, 1200, 4000);
    lvwPrd->SetCheckBoxes(true);
    lvwPrd->setSelectionMode(QAbstractItemView::ExtendedSelection);
    kit::Place(lvwPrd, 120, 2220, 5760, 3900);
    ChSelAll = new QCheckBox(QStringLiteral("&Select All"), this);
    kit::Name(ChSelAll, QStringLiteral("ChSelAll"));
    kit::Place(ChSelAll, 120, 6270, 1800, 300);
    cmdOk = new QPushButton(QStringLiteral("&Ok"), this);
    kit::Name(cmdOk, QStringLiteral("cmdOk"));
    kit::Place(cmdOk, 3360, 6210, 1200, 420);
    cmdOk->setEnabled(false);
    cmdCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    kit::Name(cmdCancel, QStringLiteral("cmdCancel"));
    kit::Place(cmdCancel, 4680, 6210, 1200, 420);
    kit::SetCausesValidation(cmdCancel, false);

    // Right: name parts, extra fields, supplier.
    fr1 = new QGroupBox(QStringLiteral("Product Parts"), this);
    kit::Name(fr1, QStringLiteral("fr1"));
    kit::Place(fr1, 6000, 60, 5790, 2400);
    const std::array<QString, 5> caps = prdsearch::PartCaptions(masters(), newId);
    for (int i = 0; i < 5; ++i) {
        lbl[i] = new QLabel(caps[static_cast<size_t>(i)], fr1);
        kit::Name(lbl[i], QStringLiteral("lbl%1").arg(i + 1));
        kit::Place(lbl[i], 120, 310 + i * 390, 1380, 300);
        cmbPrd[i] = new QComboBox(fr1);
        kit::Name(cmbPrd[i], QStringLiteral("cmbPrd%1").arg(i + 1));
        kit::Place(cmbPrd[i], 1560, 280 + i * 390, 2820, 330);
        cmbPrd[i]->setEditable(true);
        cmbPrd[i]->setInsertPolicy(QComboBox::NoInsert);
        for (const LookupItem& it : prdsearch::PartNames(masters(), newId, i + 1)) kit::AddItem(cmbPrd[i], it.text, it.id);
        // With no current item at the start, no part is chosen until one is typed or picked.
        cmbPrd[i]->setCurrentIndex(-1);
        lbl[i]->setBuddy(cmbPrd[i]);
        kit::DropApostrophe(cmbPrd[i]->lineEdit());
        kit::DropDownOnFocus(cmbPrd[i]);
        // partValidate turns the combo's text into a part id stored in the combo's tag; the Show
        // button reads those tags.
        kit::OnValidate(cmbPrd[i], [this, i] { return partValidate(i); });
    }
    cmdShow1 = new QPushButton(QStringLiteral("Show"), fr1);
    kit::Name(cmdShow1, QStringLiteral("cmdShow1"));
    kit::Place(cmdShow1, 4500, 1880, 1140, 400);
    cmdShow1->setEnabled(false);

    fr2 = new QGroupBox(QStringLiteral("Extra Filelds"), this);
    kit::Name(fr2, QStringLiteral("fr2"));
    kit::Place(fr2, 6000, 2520, 5790, 2760);
    Fg = new FlexGrid(fr2);
    kit::Name(Fg, QStringLiteral("Fg"));
    kit::Place(Fg, 120, 300, 4320, 2340);
    kit::SetTag(Fg, QStringLiteral("NOENTER"));
    Fg->SetFormatString(QStringLiteral("^Sr.|<Extra Field|<value|PrdFldId|FldValid"));
    const std::vector<prdsearch::ExtraField> fields = prdsearch::ExtraFields(masters(), newId);
    // The grid always has at least one body row, so SetRow(1) below is valid even with no fields:
    // 0 fields give 2 rows and 3 fields give 4.
    Fg->SetRows(1 + std::max<int>(1, static_cast<int>(fields.size())));
    for (size_t r = 0; r < fields.size(); ++r) {
        const int row = static_cast<int>(r) + 1;
        Fg->SetTextMatrix(row, kSr, QString::number(row));
        Fg->SetTextMatrix(row, kField, fields[r].name);
        Fg->SetTextMatrix(row, kFieldId, QString::number(fields[r].id));
        Fg->SetTextMatrix(row, kType, fields[r].type);
    }
    Fg->SetColWidth(kSr, 500);
    Fg->SetColWidth(kField, 1800);
    Fg->SetColWidth(kValue, 1700);
    Fg->SetColWidth(kFieldId, 0);
    Fg->SetColWidth(kType, 0);
    Fg->SetRow(1);
    Fg->SetCol(kField);
    txtGrid = new QLineEdit(fr2);
    kit::Name(txtGrid, QStringLiteral("txtGrid"));
    kit::SetTag(txtGrid, QStringLiteral("NOENTER"));
    // Whether a cell is numeric is decided from the current row's type, read each time the editor
    // needs it.
    kit::SetNumericCells(Fg, txtGrid, [this] {
        const QString type = Fg->TextMatrix(Fg->Row(), kType);
        return type == QLatin1String("2") || type == QLatin1String("3") || type == QLatin1String("4");
    });
    txtGrid->hide();
    // Rows are made as tall as the line editor, so txtGrid fits exactly over a value cell.
    Fg->verticalHeader()->setMinimumSectionSize(txtGrid->sizeHint().height());
    Fg->verticalHeader()->setDefaultSectionSize(txtGrid->sizeHint().height());
    kit::HideEditorsOnLeave(this, {txtGrid});
    cmdShow2 = new QPushButton(QStringLiteral("Show"), fr2);
    kit::Name(cmdShow2, QStringLiteral("cmdShow2"));
    kit::Place(cmdShow2, 4560, 2240, 1110, 400);

    fr3 = new QGroupBox(QStringLiteral("Product Source"), this);
    kit::Name(fr3, QStringLiteral("fr3"));
    kit::Place(fr3, 6000, 5340, 5790, 900);
    cmbPrdSrc = new QComboBox(fr3);
    kit::Name(cmbPrdSrc, QStringLiteral("cmbPrdSrc"));
    kit::Place(cmbPrdSrc, 120, 360, 3600, 330);
    cmbPrdSrc->setEditable(true);
    cmbPrdSrc->setInsertPolicy(QComboBox::NoInsert);
    cmbPrdSrc->lineEdit()->setPlaceholderText(QStringLiteral("Supplier name"));
    for (const LookupItem& it : prdsearch::SupplierNames(masters(), newId)) kit::AddItem(cmbPrdSrc, it.text, it.id);
    cmbPrdSrc->setCurrentIndex(-1);
    kit::DropApostrophe(cmbPrdSrc->lineEdit());
    kit::DropDownOnFocus(cmbPrdSrc);
    txtPrdSrc = new QLineEdit(fr3);
    kit::Name(txtPrdSrc, QStringLiteral("txtPrdSrc"));
    kit::Place(txtPrdSrc, 3840, 360, 1830, 330);
    txtPrdSrc->setPlaceholderText(QStringLiteral("Code"));
    kit::OnValidate(cmbPrdSrc, [this] { return supplierValidate(false); });
    kit::OnValidate(txtPrdSrc, [this] { return supplierValidate(true); });

    for (QPushButton* b : {cmdShow1, cmdShow2, cmdOk, cmdCancel}) b->setAutoDefault(false);

    connect(cmdShow1, &QPushButton::clicked, this, [this] {
        std::array<long long, 5> ids{};
        // An empty tag parses as 0, so parts left blank go to ByParts as 0.
        for (int i = 0; i < 5; ++i) ids[static_cast<size_t>(i)] = kit::Tag(cmbPrd[i]).toLongLong();
        listRows(prdsearch::ByParts(masters(), Ctx().NewId, ids), false);
    });
    connect(cmdShow2, &QPushButton::clicked, this, [this] {
        std::vector<prdsearch::FieldValue> values;
        // Only fields with a typed value are sent; rows left blank are no filter.
        for (int r = 1; r < Fg->Rows(); ++r)
            if (!Fg->TextMatrix(r, kValue).isEmpty()) values.push_back({Fg->TextMatrix(r, kFieldId).toLongLong(), Fg->TextMatrix(r, kValue)});
        listRows(prdsearch::ByFields(masters(), Ctx().NewId, values), false);
    });
    connect(ChSelAll, &QCheckBox::stateChanged, this, [this](int state) {
        // The partial state is ignored, so only a full tick or untick is spread to the rows.
        if (state == Qt::PartiallyChecked) return;
        for (int i = 0; i < lvwPrd->topLevelItemCount(); ++i)
            lvwPrd->topLevelItem(i)->setCheckState(0, state == Qt::Checked ? Qt::Checked : Qt::Unchecked);
    });
    connect(lvwPrd, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* row) {
        // current_ follows the current row and is what Ok returns as the single product.
        if (row) current_ = prdui::RowProduct(row);
    });
    // Activating a row returns only that product and leaves strSelPrdIds as it was.
    connect(lvwPrd, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem* row) { finish(prdui::RowProduct(row), false); });
    connect(cmdOk, &QPushButton::clicked, this, [this] { finish(current_, true); });
    connect(cmdCancel, &QPushButton::clicked, this, &frmSrchMultiPrd::reject);
    connect(Fg, &QTableWidget::currentCellChanged, this, [this](int, int, int prevRow, int prevCol) {
        // The previous cell is set back to white unless it is a fixed header cell; then the new
        // current cell is painted.
        if (QTableWidgetItem* it = Fg->item(prevRow, prevCol); it && prevRow >= Fg->FixedRows() && prevCol >= Fg->FixedCols())
            it->setBackground(Qt::white);
        paintCurrentCell(Fg->hasFocus());
    });
    Fg->installEventFilter(this);

    kit::InstallFormKeys(this);
    kit::SetKeyPreview(this, [this](QKeyEvent* e) {
        if (e->type() != QEvent::KeyPress) return false;
        QWidget* focus = focusWidget();
        // The pattern boxes get the key first; then the open editor, then the grid; any other key
        // takes its normal path.
        if (boxes->Key(focus, e)) return true;
        if (focus == txtGrid) {
            if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
                // Enter in the editor writes its text into the value cell, closes the editor and
                // returns the focus to the grid.
                Fg->SetTextMatrix(Fg->Row(), kValue, txtGrid->text());
                txtGrid->hide();
                Fg->setFocus();
                return true;
            }
            const QString t = e->text();
            // A printable character that the field's type does not allow is swallowed; other keys
            // reach the editor.
            return t.size() == 1 && t.at(0).isPrint() && !prdsearch::FieldKeyAllowed(Fg->TextMatrix(Fg->Row(), kType), t.at(0));
        }
        if (focus == Fg) {
            gridKey(e);
            return e->isAccepted();
        }
        return false;
    });
    // The focus is set after a zero-delay timer, so it lands once the dialog is shown rather than
    // during construction.
    QTimer::singleShot(0, boxes->txtPrdName, [box = boxes->txtPrdName] { box->setFocus(); });
}

bool frmSrchMultiPrd::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Fg && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
        paintCurrentCell(event->type() == QEvent::FocusIn);
    return QDialog::eventFilter(watched, event);
}

// The current value cell is coloured while the grid has the focus.
void frmSrchMultiPrd::paintCurrentCell(bool focused)
{
    const int r = Fg->Row(), c = Fg->Col();
    if (r < Fg->FixedRows() || c < Fg->FixedCols()) return;
    // An empty cell may have no item; writing its own text creates one so that its background can
    // be set.
    if (!Fg->item(r, c)) Fg->SetTextMatrix(r, c, Fg->TextMatrix(r, c));
    if (QTableWidgetItem* it = Fg->item(r, c)) it->setBackground(focused ? QBrush(kCurrentCell) : QBrush(Qt::white));
}

// Keys on the grid: Enter moves right (from the value back to the field's
// name); a key typed on a value opens the editor over it. The event is
// left accepted when the grid took the key.
void frmSrchMultiPrd::gridKey(QKeyEvent* e)
{
    // The key starts as ignored, so keys the grid does not take go on to normal handling.
    e->ignore();
    const int row = Fg->Row();
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        // Enter steps one column right, and from the value back to the field name: 0 goes to 1, 1
        // goes to 2, and 2 goes back to 1.
        Fg->SetCol(Fg->Col() == kValue ? kField : Fg->Col() + 1);
        e->accept();
        return;
    }
    const QString t = e->text();
    const bool space = e->key() == Qt::Key_Space, back = e->key() == Qt::Key_Backspace;
    // Only the value column of a body row reacts, and only to Space, Backspace or one printable
    // character.
    if (Fg->Col() != kValue || row < 1 || (!space && !back && (t.size() != 1 || !t.at(0).isPrint()))) return;
    e->accept();
    const QString type = Fg->TextMatrix(row, kType);
    const QString cellText = Fg->TextMatrix(row, kValue);
    // For a field that cannot be edited, or Backspace on an empty cell, the key is taken but no
    // editor opens.
    if (!prdsearch::FieldEditable(type) || (back && cellText.isEmpty())) return;
    // Space and Backspace are passed on as their character codes 32 and 8; any other key passes
    // its own character.
    const int key = space ? 32 : back ? 8 : t.at(0).unicode();
    // Numbers open with one of their own characters, else empty.
    const bool numeric = type == QLatin1String("2") || type == QLatin1String("3") || type == QLatin1String("4");
    const bool sign = key == '+' || key == ',' || key == '-';
    // An apostrophe never opens the editor, the same rule the combos keep through DropApostrophe.
    if (!space && !back && t.at(0) == QLatin1Char('\'')) return;
    kit::OpenTextEditor(txtGrid, Fg->CellRect(row, kValue), key, cellText, t, numeric && !sign);
}

void frmSrchMultiPrd::listRows(const std::vector<prdsearch::Found>& rows, bool keepSort)
{
    if (!keepSort) lvwPrd->setSortingEnabled(false);
    // ListFound fills the list and returns the product that becomes current_.
    current_ = prdui::ListFound(lvwPrd, rows);
    // A new result comes in already ticked while Select All is on.
    if (ChSelAll->checkState() == Qt::Checked)
        for (int i = 0; i < lvwPrd->topLevelItemCount(); ++i) lvwPrd->topLevelItem(i)->setCheckState(0, Qt::Checked);
    cmdOk->setEnabled(!rows.empty());
}

bool frmSrchMultiPrd::partValidate(int i)
{
    QComboBox* box = cmbPrd[i];
    const QString text = box->currentText();
    // Clearing the text clears the part's id. A name that is not found shows a message, returns
    // false and leaves the old tag in place.
    if (text.isEmpty()) {
        kit::SetTag(box, QString());
    } else {
        const long long id = prdsearch::PartId(masters(), Ctx().NewId, i + 1, text);
        if (id == 0) {
            MsgBox(lbl[i]->text() + QStringLiteral(" not found."), vb::Information, kValidation);
            return false;
        }
        kit::SetTag(box, QString::number(id));
    }
    bool any = false;
    // Show is enabled while at least one part has a non-zero id.
    for (QComboBox* b : cmbPrd) any = any || kit::Tag(b).toLongLong() != 0;
    cmdShow1->setEnabled(any);
    return true;
}

bool frmSrchMultiPrd::supplierValidate(bool byCode)
{
    const QString text = byCode ? txtPrdSrc->text() : cmbPrdSrc->currentText();
    // Emptying the name also empties the code and its id; emptying the code alone changes nothing.
    if (text.isEmpty()) {
        if (!byCode) {
            txtPrdSrc->clear();
            kit::SetTag(txtPrdSrc, QString());
        }
        return true;
    }
    const std::optional<prdsearch::Supplier> s =
        byCode ? prdsearch::SupplierByCode(masters(), Ctx().NewId, text) : prdsearch::SupplierByName(masters(), Ctx().NewId, text);
    const QString notFound = byCode ? QStringLiteral("Source Code not found.") : QStringLiteral("Source Name not found.");
    // An unknown supplier only shows a message and returns true. One that is found but has no
    // partyKind shows the same message and returns false.
    if (!s) {
        MsgBox(notFound, vb::Information, kValidation);
        return true;
    }
    if (!s->partyKind) {
        MsgBox(notFound, vb::Information, kValidation);
        return false;
    }
    // A match fills both boxes, stores the supplier id in the code box's tag and lists that
    // supplier's products at once.
    cmbPrdSrc->setEditText(s->name);
    txtPrdSrc->setText(s->code);
    kit::SetTag(txtPrdSrc, QString::number(s->id));
    listRows(prdsearch::BySupplier(masters(), Ctx().NewId, s->id), false);
    return true;
}

void frmSrchMultiPrd::finish(long long prdId, bool withTicks)
{
    WorkContext& c = Ctx();
    if (withTicks) {
        // The ids are joined in list order, for example ticked products 12 and 40 give "12,40";
        // nothing ticked gives an empty text.
        QStringList ids;
        for (int i = 0; i < lvwPrd->topLevelItemCount(); ++i)
            if (ListView::IsChecked(lvwPrd->topLevelItem(i))) ids << QString::number(prdui::RowProduct(lvwPrd->topLevelItem(i)));
        c.strSelPrdIds = ids.join(QLatin1Char(','));
    }
    // lngSrchPrdId is set on both paths; the current row's product is returned even when it is not
    // ticked.
    c.lngSrchPrdId = static_cast<long>(prdId);
    accept();
}

void frmSrchMultiPrd::reject()
{
    // Cancel, Escape and the title bar's close box all end here, so both answers are cleared and
    // the caller sees no choice.
    Ctx().strSelPrdIds.clear();
    Ctx().lngSrchPrdId = 0;
    QDialog::reject();
}
