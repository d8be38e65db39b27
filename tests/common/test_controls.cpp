/*
 * Tests the control helpers on real Qt widgets. These helpers clear controls, clear and lock them,
 * enable them, move focus on Enter, select text, choose combo items and give date pickers their
 * default dates. add and grid build named child widgets, and EntryWindow fills one control of each
 * kind with a value, so a test can see what a helper empties, keeps or disables. Message boxes go
 * to the fixture's boxes recorder, which most tests expect to stay empty.
 */
#include "common/LibKeys.h"
#include "common/LibProc01.h"
#include "common/QAUtil01.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/Kit.h"
#include "support/Fixture.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// The widget is added to the parent's layout only if the parent has one. The SetDefaultDates
// window has none, while fraMode gets its layout before its children are added.
template <class T> T* add(QWidget* parent, const char* name)
{
    auto* w = new T(parent);
    w->setObjectName(QLatin1String(name));
    if (parent->layout()) parent->layout()->addWidget(w);
    return w;
}

// Every cell holds "r<row>c<col>", so a test can tell kept cells from cleared ones by their text.
QTableWidget* grid(QWidget* parent, const char* name, int rows)
{
    auto* g = add<QTableWidget>(parent, name);
    g->setColumnCount(2);
    g->setRowCount(rows);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < 2; ++c) g->setItem(r, c, new QTableWidgetItem(QStringLiteral("r%1c%2").arg(r).arg(c)));
    return g;
}

// A small entry window holding every kind of control, filled in.
struct EntryWindow : QWidget {
    QLineEdit* txtName;
    QPlainTextEdit* txtNarr;
    QComboBox* cboUnit;
    QComboBox* cmbFree;
    QListWidget* lstItems;
    QCheckBox* chkZero;
    QRadioButton* optCash;
    QRadioButton* optBank;
    QRadioButton* optDr;
    QTableWidget* fgMain;
    QTableWidget* fgExt;
    FlexGrid* FgBills;
    QDateEdit* DTPDate;
    QLabel* lblTotal;
    QLabel* lblValue;
    QLabel* lblCaption;
    QFrame* linTop;
    QPushButton* cmdSave;
    QTreeWidget* lvwBills;
    QGroupBox* fraMode;
    QLineEdit* txtInFrame;

    EntryWindow()
    {
        // The layout must exist before the first add, so that every child goes into it.
        new QVBoxLayout(this);
        txtName = add<QLineEdit>(this, "txtName");
        txtNarr = add<QPlainTextEdit>(this, "txtNarr");
        cboUnit = add<QComboBox>(this, "cboUnit");
        cmbFree = add<QComboBox>(this, "cmbFree");
        cmbFree->setEditable(true);
        lstItems = add<QListWidget>(this, "lstItems");
        chkZero = add<QCheckBox>(this, "chkZero");
        // The two payment options and txtInFrame sit inside the group box, so a helper only
        // reaches them by walking into nested children.
        fraMode = add<QGroupBox>(this, "fraMode");
        new QVBoxLayout(fraMode);
        optCash = add<QRadioButton>(fraMode, "optCash");
        optBank = add<QRadioButton>(fraMode, "optBank");
        txtInFrame = add<QLineEdit>(fraMode, "txtInFrame");
        optDr = add<QRadioButton>(this, "optDr");
        // optDr and optCr exclude each other through this explicit button group. optCash and
        // optBank share fraMode as their parent instead.
        auto* side = new QButtonGroup(this);
        side->addButton(optDr);
        side->addButton(add<QRadioButton>(this, "optCr"));
        fgMain = grid(this, "fgMain", 5);
        fgExt = grid(this, "fgExt", 4);
        FgBills = add<FlexGrid>(this, "FgBills");
        // The grid has the headings No and Amount in row 0.
        FgBills->SetFormatString("<No|>Amount");
        FgBills->SetRows(4);
        // The value sits in the last of the 4 rows, and clearing must remove that row.
        FgBills->SetTextMatrix(3, 1, "150.00");
        DTPDate = add<QDateEdit>(this, "DTPDate");
        lblTotal = add<QLabel>(this, "lblTotal");
        lblValue = add<QLabel>(this, "lblValue");
        lblCaption = add<QLabel>(this, "lblCaption");
        linTop = add<QFrame>(this, "linTop");
        linTop->setFrameShape(QFrame::HLine);
        cmdSave = add<QPushButton>(this, "cmdSave");
        lvwBills = add<QTreeWidget>(this, "lvwBills");

        txtName->setText("Ram Traders");
        txtNarr->setPlainText("Paid");
        cboUnit->addItems({"Nos", "BOX"});
        cboUnit->setCurrentIndex(1);
        cmbFree->addItems({"A", "B"});
        cmbFree->setCurrentIndex(0);
        lstItems->addItems({"x", "y"});
        lstItems->setCurrentRow(1);
        chkZero->setChecked(true);
        optBank->setChecked(true);
        optDr->setChecked(true);
        txtInFrame->setText("inside");
        DTPDate->setDate(QDate(2005, 6, 1));
        // After ClearControls the test expects lblTotal, tagged " val ", to be emptied. lblValue,
        // tagged "VALUE", and the untagged caption must keep their text.
        lblTotal->setProperty("tag", " val ");
        lblTotal->setText("1500.00");
        lblValue->setProperty("tag", "VALUE");
        lblValue->setText("kept");
        lblCaption->setText("Name");
        new QTreeWidgetItem(lvwBills, QStringList{"bill"});
    }

    // This is shared by both clear tests. Only the chosen item or row goes: cboUnit still holds
    // its 2 items afterwards.
    void expectInputsCleared() const
    {
        EXPECT_EQ(txtName->text(), "");
        EXPECT_EQ(txtNarr->toPlainText(), "");
        EXPECT_EQ(txtInFrame->text(), "");
        EXPECT_EQ(cboUnit->currentIndex(), -1);
        EXPECT_EQ(cmbFree->currentIndex(), -1);
        EXPECT_EQ(cmbFree->currentText(), "");
        EXPECT_TRUE(lstItems->selectedItems().isEmpty());
        EXPECT_EQ(lstItems->currentRow(), -1);
        EXPECT_FALSE(chkZero->isChecked());
        EXPECT_FALSE(optBank->isChecked());
        EXPECT_FALSE(optDr->isChecked());
        EXPECT_EQ(cboUnit->count(), 2);   // the items stay
    }
};

} // namespace

TEST_F(FolderTest, ClearControlsEmptiesEveryInputControlByKind)
{
    EntryWindow w;
    ClearControls(&w);
    w.expectInputsCleared();
    // fgMain goes from 5 rows to 2: the heading row keeps its text and the second row is blank.
    // fgExt, by contrast, keeps all 4 rows and their text.
    EXPECT_EQ(w.fgMain->rowCount(), 2);
    EXPECT_EQ(w.fgMain->item(0, 0)->text(), "r0c0");   // the heading row stays
    EXPECT_TRUE(!w.fgMain->item(1, 0) || w.fgMain->item(1, 0)->text().isEmpty());
    EXPECT_EQ(w.fgExt->rowCount(), 4);
    EXPECT_EQ(w.fgExt->item(3, 1)->text(), "r3c1");
    // The FlexGrid is also cut to the heading row plus one empty row.
    EXPECT_EQ(w.FgBills->Rows(), 2);
    EXPECT_EQ(w.FgBills->TextMatrix(0, 1), "Amount");
    EXPECT_EQ(w.FgBills->TextMatrix(1, 1), "");
    EXPECT_EQ(w.lblTotal->text(), "");
    EXPECT_EQ(w.lblValue->text(), "kept");
    EXPECT_EQ(w.lblCaption->text(), "Name");
    EXPECT_EQ(w.DTPDate->date(), QDate(2005, 6, 1));
    EXPECT_EQ(w.lvwBills->topLevelItemCount(), 1);

    // the options can be chosen again afterwards, one at a time
    w.optCash->setChecked(true);
    // Checking optBank after optCash must uncheck optCash, so the two options still exclude each
    // other after clearing.
    w.optBank->setChecked(true);
    EXPECT_FALSE(w.optCash->isChecked());
    EXPECT_TRUE(boxes.Shown().empty());
}

TEST_F(FolderTest, ClearLockControlsLocksInputsButNotLabelsAndLines)
{
    EntryWindow w;
    ClearLockControls(&w);
    w.expectInputsCleared();
    // The disabled set includes the button, the list view and the edit nested in fraMode, not only
    // the controls that hold values.
    for (QWidget* c : std::initializer_list<QWidget*>{w.txtName, w.txtNarr, w.cboUnit, w.cmbFree, w.lstItems, w.chkZero,
                                                       w.optCash, w.optDr, w.fgMain, w.fgExt, w.FgBills, w.DTPDate, w.cmdSave,
                                                       w.lvwBills, w.txtInFrame})
        EXPECT_FALSE(c->isEnabled()) << c->objectName().toStdString();
    for (QWidget* c : std::initializer_list<QWidget*>{w.lblTotal, w.lblValue, w.lblCaption, w.linTop})
        EXPECT_TRUE(c->isEnabled()) << c->objectName().toStdString();
    // Unlike ClearControls, locking leaves the grids with all their rows.
    EXPECT_EQ(w.fgMain->rowCount(), 5);         // grids keep their rows
    EXPECT_EQ(w.lblTotal->text(), "1500.00");   // and labels their captions
    EXPECT_EQ(w.DTPDate->date(), QDate(2005, 6, 1));

    EnableControls(&w);
    // findChildren is recursive, so every descendant must be enabled again, including the inner
    // children of the composite widgets.
    for (QWidget* c : w.findChildren<QWidget*>()) EXPECT_TRUE(c->isEnabled()) << c->objectName().toStdString();
}

TEST_F(FolderTest, EnterMovesTheFocusUnlessTheControlSaysNoEnter)
{
    QWidget w;
    new QVBoxLayout(&w);
    auto* txt1 = add<QLineEdit>(&w, "txt1");
    auto* txt2 = add<QLineEdit>(&w, "txt2");
    // Only the exact tag "NOENTER" keeps the focus in place. txt3, tagged "noenter" in lowercase,
    // moves on like an untagged control.
    txt2->setProperty("tag", "NOENTER");
    auto* txt3 = add<QLineEdit>(&w, "txt3");
    txt3->setProperty("tag", "noenter");   // the comparison is exact
    auto* dtp = add<QDateEdit>(&w, "DTPDate");
    auto* cbo = add<QComboBox>(&w, "cboUnit");
    cbo->setEditable(true);
    w.show();
    // The window must be shown and active, or the focus changes below would not take effect.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));

    txt1->setFocus();
    // Any key code other than 13 leaves the focus where it is. Code 13 moves it to the next
    // control in tab order.
    EnterToTab(txt1, 65);
    EXPECT_EQ(w.focusWidget(), txt1);
    EnterToTab(txt1, 13);
    EXPECT_EQ(w.focusWidget(), txt2);
    EnterToTab(txt2, 13);
    EXPECT_EQ(w.focusWidget(), txt2);
    txt3->setFocus();
    EnterToTab(txt3, 13);
    EXPECT_EQ(w.focusWidget(), dtp);

    // date pickers: only DtpEnterToTab of a date picker moves on
    DtpEnterToTab(dtp, 65);
    EXPECT_EQ(w.focusWidget(), dtp);
    DtpEnterToTab(dtp, 13);
    EXPECT_EQ(w.focusWidget(), cbo);
    txt1->setFocus();
    // The date picker variant does nothing for a control that is not a date picker, even on code
    // 13.
    DtpEnterToTab(txt1, 13);
    EXPECT_EQ(w.focusWidget(), txt1);

    // the inner line edit of a combo counts as the combo: the focus leaves it
    cbo->setFocus();
    EnterToTab(cbo->lineEdit(), 13);
    // The combo is the last control, so the focus wraps round to the first.
    EXPECT_EQ(w.focusWidget(), txt1);   // round the chain
    // A null control with code 13 changes nothing.
    EnterToTab(nullptr, 13);
    EXPECT_EQ(w.focusWidget(), txt1);
}

TEST_F(FolderTest, SelectAllTextSelectsTheWholeText)
{
    QLineEdit box;
    box.setText("1250.50");
    // The cursor in the middle of the text does not stop the whole text from being selected.
    box.setCursorPosition(3);
    SelectAllText(&box);
    EXPECT_EQ(box.selectedText(), "1250.50");
    QPlainTextEdit memo;
    memo.setPlainText("two\nlines");
    SelectAllText(&memo);
    // Nine characters are selected: "two", one paragraph separator in place of the newline, and
    // "lines".
    EXPECT_EQ(memo.textCursor().selectedText().size(), 9);
}

TEST_F(FolderTest, SelectComboItemByTextOrByItemData)
{
    QComboBox cbo;
    kit::AddItem(&cbo, "Nos", 0);
    kit::AddItem(&cbo, "BOX", 7);
    kit::AddItem(&cbo, "Box", 9);
    cbo.addItem("Pcs");   // no item data: 0
    QSignalSpy changed(&cbo, &QComboBox::currentIndexChanged);

    // The index is reset and the spy cleared, so only the signals of the next call are counted.
    cbo.setCurrentIndex(-1);
    changed.clear();
    // The text is matched after trimming and regardless of case, and the search walks the items
    // from index 0. It sets index 0 (Nos), then index 1 (BOX), and stops there, so "Box" at index
    // 2 is never reached.
    SelectComboItem(&cbo, 0, "  box ");
    EXPECT_EQ(cbo.currentIndex(), 1);
    ASSERT_EQ(changed.size(), 2);   // Nos was tried first
    EXPECT_EQ(changed.at(0).at(0).toInt(), 0);

    SelectComboItem(&cbo, -1, "");
    EXPECT_EQ(cbo.currentIndex(), -1);
    // With an empty text the item data decides: data 9 selects index 2.
    SelectComboItem(&cbo, 9, "");
    EXPECT_EQ(cbo.currentIndex(), 2);
    // Data 0 picks the first item with that data, Nos, not Pcs.
    SelectComboItem(&cbo, 0, "");
    EXPECT_EQ(cbo.currentIndex(), 0);
    changed.clear();
    // No item has data 55, so the selection stays at 0 and no signal is sent.
    SelectComboItem(&cbo, 55, "");
    EXPECT_EQ(cbo.currentIndex(), 0);
    EXPECT_TRUE(changed.isEmpty());
    EXPECT_TRUE(boxes.Shown().empty());

    // a text no item has: an editable combo shows it, a list-only combo cannot
    cbo.setEditable(true);
    SelectComboItem(&cbo, 0, "Kgs");
    EXPECT_EQ(cbo.currentText(), "Kgs");
    EXPECT_EQ(cbo.currentIndex(), -1);
    cbo.setEditable(false);
    SelectComboItem(&cbo, 0, "Kgs");
    // A list-only combo cannot show the text, so it stays on the last item it tried and one
    // Util-01/04 information box is shown.
    EXPECT_EQ(cbo.currentIndex(), 3);   // where the search stopped
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_TRUE(boxes.Last()->text.startsWith("(Util-01/04) "));
    EXPECT_EQ(boxes.Last()->title, "Informative message");
}

TEST_F(FolderTest, SetDefaultDatesGivesEveryDatePickerItsDate)
{
    QWidget w;
    auto* d1 = add<QDateEdit>(&w, "DTPFrom");
    auto* d2 = add<QDateEdit>(&w, "DTPTo");
    auto* txt = add<QLineEdit>(&w, "txtDate");
    // This line edit is named like a date but must stay untouched: only the date pickers change.
    txt->setText("unchanged");
    const QDate today = QDate::currentDate();

    // This year lies before today, which the later cases rely on.
    Ctx().OldFrDt = QDate(2005, 4, 1);
    Ctx().OldToDt = QDate(2006, 3, 31);
    Ctx().dtLastDocDate = QDate(2005, 6, 15);
    SetDefaultDates(&w);
    // A last document date inside the year goes to every date picker.
    EXPECT_EQ(d1->date(), QDate(2005, 6, 15));
    EXPECT_EQ(d2->date(), QDate(2005, 6, 15));
    EXPECT_EQ(txt->text(), "unchanged");

    Ctx().dtLastDocDate = QDate();   // year before today: its last day
    SetDefaultDates(&w);
    EXPECT_EQ(d1->date(), QDate(2006, 3, 31));

    Ctx().OldFrDt = today.addDays(10);   // year after today: its first day
    Ctx().OldToDt = today.addDays(375);
    SetDefaultDates(&w);
    EXPECT_EQ(d2->date(), today.addDays(10));

    Ctx().OldFrDt = today.addDays(-10);
    Ctx().OldToDt = today.addDays(300);
    Ctx().dtLastDocDate = today.addDays(-20);   // outside the year: today wins
    SetDefaultDates(&w);
    EXPECT_EQ(d1->date(), today);
    // No case shows a message.
    EXPECT_TRUE(boxes.Shown().empty());
}
