// Keys, focus and validation of the window kit, driven as a user would.
#include "platform/db/Value.h"
#include "platform/msg/MsgBox.h"
#include "platform/ui/Kit.h"
#include "platform/ui/MsgBoxPresenter.h"
#include "platform/ui/Views.h"
#include "support/Modal.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QStyleOptionButton>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

// A small entry window: txtA, dtpDate, txtB, cboC, txtD, cmdSave, cmdCancel.
struct Form {
    std::unique_ptr<QWidget> w = std::make_unique<QWidget>();
    QLineEdit* txtA;
    DateBox* dtpDate;
    QLineEdit* txtB;
    QComboBox* cboC;
    QLineEdit* txtD;
    QPushButton* cmdSave;
    QPushButton* cmdCancel;
    int saves = 0;

    Form()
    {
        w->setObjectName(QStringLiteral("frmTest"));
        txtA = add<QLineEdit>("txtA", 100);
        dtpDate = add<DateBox>("dtpDate", 500);
        txtB = add<QLineEdit>("txtB", 900);
        cboC = add<QComboBox>("cboC", 1300);
        kit::AddItem(cboC, QStringLiteral("One"), 11);
        kit::AddItem(cboC, QStringLiteral("Two"), 22);
        txtD = add<QLineEdit>("txtD", 1700);
        cmdSave = add<QPushButton>("cmdSave", 2100);
        cmdCancel = add<QPushButton>("cmdCancel", 2500);
        QObject::connect(cmdSave, &QPushButton::clicked, [this] { ++saves; });
        kit::InstallFormKeys(w.get());
        w->resize(400, 300);
        w->show();
        QApplication::setActiveWindow(w.get());
        EXPECT_TRUE(QTest::qWaitForWindowActive(w.get()));
    }

    template <class T> T* add(const char* name, int top)
    {
        auto* c = new T(w.get());
        kit::Name(c, QString::fromLatin1(name));
        kit::Place(c, 150, top, 2400, 330);
        return c;
    }

    void focus(QWidget* c)
    {
        c->setFocus(Qt::OtherFocusReason);
        QApplication::processEvents();
    }
};

// The control holding the focus (a date box, not its inner line edit).
QWidget* focused()
{
    QWidget* w = QApplication::focusWidget();
    if (w && w->parentWidget() && (qobject_cast<QAbstractSpinBox*>(w->parentWidget()) || qobject_cast<QComboBox*>(w->parentWidget())))
        return w->parentWidget();
    return w;
}

} // namespace

TEST(Kit, TwipsNamesTagsAndItemData)
{
    EXPECT_EQ(kit::Tw(1500), 100);
    EXPECT_EQ(kit::Tw(7), 0);
    EXPECT_EQ(kit::Tw(8), 1);
    EXPECT_EQ(kit::ToTwips(100), 1500);

    QWidget form;
    auto* box = new QLineEdit(&form);
    kit::Name(box, QStringLiteral("txtAct"), 3);
    EXPECT_EQ(box->objectName(), QStringLiteral("txtAct(3)"));
    EXPECT_EQ(kit::Find<QLineEdit>(&form, QStringLiteral("txtAct"), 3), box);
    EXPECT_EQ(kit::Find(&form, QStringLiteral("txtAct")), nullptr);
    EXPECT_EQ(kit::Find<QComboBox>(&form, QStringLiteral("txtAct"), 3), nullptr);   // wrong kind
    kit::Place(box, 150, 300, 1500, 315);
    EXPECT_EQ(box->geometry(), QRect(10, 20, 100, 21));

    EXPECT_EQ(kit::Tag(box), QString());
    kit::SetTag(box, QStringLiteral("NOENTER"));
    EXPECT_EQ(kit::Tag(box), QStringLiteral("NOENTER"));

    auto* cbo = new QComboBox(&form);
    kit::AddItem(cbo, QStringLiteral("Cash"), 1);
    kit::AddItem(cbo, QStringLiteral("Bank"), 9000000000LL);
    kit::SetItemData(cbo, 0, 42);
    EXPECT_EQ(kit::ItemData(cbo, 0), 42);
    EXPECT_EQ(kit::ItemData(cbo, 1), 9000000000LL);
}

TEST(Kit, EnterMovesLikeTabThroughTextDateAndCombo)
{
    Form f;
    f.focus(f.txtA);
    ASSERT_EQ(focused(), f.txtA);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(focused(), f.dtpDate);
    // A synthetic Tab would only step to the date's next section; Enter leaves the box.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(focused(), f.txtB);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(focused(), f.cboC);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(focused(), f.txtD);
    // Hidden and disabled controls are passed over.
    f.cmdSave->setEnabled(false);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(focused(), f.cmdCancel);
    // An editable combo: Enter moves on and adds nothing to the list.
    f.cboC->setEditable(true);
    f.focus(f.cboC);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Three"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(focused(), f.txtD);
    EXPECT_EQ(f.cboC->count(), 2);
    EXPECT_EQ(f.cboC->currentText(), QStringLiteral("Three"));
    // Controls added after the window installed its keys are served too.
    auto* late = f.add<QLineEdit>("txtLate", 2900);
    late->show();
    f.focus(late);
    QTest::keyClicks(late, QStringLiteral("abc"));
    QTest::keyClick(late, Qt::Key_Return);
    EXPECT_EQ(focused(), f.txtA);   // wraps round to the first control
}

TEST(Kit, EnterOnNoEnterControlStaysAndOnButtonPressesIt)
{
    Form f;
    kit::SetTag(f.txtB, QStringLiteral("NOENTER"));
    kit::SetTag(f.txtA, QStringLiteral("noenter"));   // the comparison is exact
    int returns = 0;
    QObject::connect(f.txtB, &QLineEdit::returnPressed, [&] { ++returns; });
    f.focus(f.txtB);
    QTest::keyClick(f.txtB, Qt::Key_Return);
    EXPECT_EQ(focused(), f.txtB);
    EXPECT_EQ(returns, 1);   // the control's own Enter still happens
    f.focus(f.txtA);
    QTest::keyClick(f.txtA, Qt::Key_Return);
    EXPECT_EQ(focused(), f.dtpDate);

    f.focus(f.cmdSave);
    QTest::keyClick(f.cmdSave, Qt::Key_Return);
    EXPECT_EQ(f.saves, 1);
    EXPECT_EQ(focused(), f.cmdSave);
}

TEST(Kit, EnterOutsideKitWindowsIsLeftAlone)
{
    QWidget plain;
    auto* a = new QLineEdit(&plain);
    auto* b = new QLineEdit(&plain);
    b->move(0, 40);
    plain.show();
    QApplication::setActiveWindow(&plain);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&plain));
    a->setFocus();
    QTest::keyClick(a, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), a);
}

TEST(Kit, TextSelectedWholeOnFocus)
{
    Form f;
    f.txtB->setText(QStringLiteral("Sundry debtors"));
    f.txtB->setCursorPosition(3);
    f.focus(f.txtA);
    f.focus(f.txtB);   // by the program, not by Tab
    EXPECT_EQ(f.txtB->selectedText(), QStringLiteral("Sundry debtors"));
    f.dtpDate->setDate(QDate(2024, 4, 1));
    QTest::keyClick(f.txtB, Qt::Key_Tab, Qt::ShiftModifier);
    ASSERT_EQ(focused(), f.dtpDate);
    EXPECT_EQ(f.dtpDate->text(), QStringLiteral("01-Apr-2024"));
    EXPECT_EQ(f.dtpDate->findChild<QLineEdit*>()->selectedText(), QStringLiteral("01-Apr-2024"));
}

// A whole date typed into a date box reached by the keyboard: the keys stay
// in the box until Enter or Tab, which take the date or, for no date, keep
// the focus and the date the box had.
TEST(Kit, DateBoxTakesAWholeTypedDate)
{
    struct Case {
        const char* format;
        const char* typed;
        QDate date;               // invalid: refused
        Qt::Key end = Qt::Key_Return;
        bool yearOnly = false;    // typed over the year part alone
    };
    const QDate start(2025, 6, 15);
    const Case cases[] = {
        {"dd-MMM-yyyy", "01-Apr-2025", {2025, 4, 1}},
        {"dd-MMM-yyyy", "01-Apr-2025", {2025, 4, 1}, Qt::Key_Tab},
        {"dd/MM/yyyy", "01/04/2025", {2025, 4, 1}},
        {"dd/MM/yyyy", "01-Apr-2025", {2025, 4, 1}, Qt::Key_Tab},
        {"dd-MMM-yyyy", "01042025", {2025, 4, 1}},
        {"dd-MMM-yyyy", "010425", {2025, 4, 1}},
        {"dd-MM-yyyy", "1.4.25", {2025, 4, 1}},
        {"dd-MMM-yyyy", "1 april 2025", {2025, 4, 1}},
        {"dd-MMM-yyyy", "0104", {2025, 4, 1}},   // the box's year
        {"dd-MMM-yyyy", "5", {2025, 6, 5}},      // the box's month and year
        {"dd-MMM-yyyy", "2026", {2026, 6, 15}, Qt::Key_Tab, true},
        {"dd-MMM-yyyy", "31-Feb-2025", {}},
        {"dd-MMM-yyyy", "01-Apl-2025", {}, Qt::Key_Tab},
        {"dd/MM/yyyy", "010420251", {}},
        {"dd-MMM-yyyy", "01-Apr-2024", {}},      // before the box's first day
    };
    Form f;
    f.dtpDate->setMinimumDate(QDate(2025, 4, 1));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        f.dtpDate->setDisplayFormat(QString::fromLatin1(c.format));
        f.dtpDate->setDate(start);
        f.txtB->clear();
        f.focus(f.txtA);
        QTest::keyClick(f.txtA, Qt::Key_Tab);
        ASSERT_EQ(focused(), f.dtpDate);
        if (c.yearOnly) f.dtpDate->setSelectedSection(QDateTimeEdit::YearSection);
        // As a keyboard sends them: Shift pressed on its own before a capital.
        for (QChar ch : QString::fromLatin1(c.typed)) {
            QWidget* to = QApplication::focusWidget();
            if (ch.isUpper()) {
                QTest::keyPress(to, Qt::Key_Shift);
                QTest::keyClick(to, ch.toLatin1(), Qt::ShiftModifier);
                QTest::keyRelease(to, Qt::Key_Shift, Qt::ShiftModifier);
            } else {
                QTest::keyClick(to, ch.toLatin1());
            }
        }
        EXPECT_EQ(focused(), f.dtpDate);
        QTest::keyClick(QApplication::focusWidget(), c.end);
        EXPECT_EQ(f.dtpDate->date(), c.date.isValid() ? c.date : start);
        EXPECT_EQ(focused(), c.date.isValid() ? static_cast<QWidget*>(f.txtB) : f.dtpDate);
        EXPECT_EQ(f.txtB->text(), QString());
        EXPECT_EQ(f.dtpDate->text(), QLocale(QLocale::English).toString(f.dtpDate->date(), QString::fromLatin1(c.format)));
    }
    // Escape drops what was typed; BackSpace mends it.
    f.dtpDate->setDisplayFormat(QStringLiteral("dd-MMM-yyyy"));
    f.focus(f.txtA);
    QTest::keyClick(f.txtA, Qt::Key_Tab);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("07-Ju"));
    EXPECT_EQ(f.dtpDate->text(), QStringLiteral("07-Ju"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_EQ(f.dtpDate->text(), QStringLiteral("15-Jun-2025"));
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("07-Jux"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("l-2025"));
    // Leaving the box by a click takes the date too.
    QTest::mouseClick(f.txtD, Qt::LeftButton);
    EXPECT_EQ(f.dtpDate->date(), QDate(2025, 7, 7));
}

// A box entered by a click is typed over, as one entered by Tab: a number
// the box's neighbour proposed as the focus left it ("4") becomes what is
// typed ("1"), not "41". A second click places the cursor.
TEST(Kit, ClickIntoABoxSelectsItsTextAsTabDoes)
{
    Form f;
    kit::OnValidate(f.txtA, [&] {
        f.txtB->setText(QStringLiteral("4"));
        return true;
    });
    f.focus(f.txtA);
    // Clicked through the window, as the window system delivers a click.
    const QPoint atB = f.txtB->mapTo(f.w.get(), QPoint(f.txtB->width() - 5, f.txtB->height() / 2));
    QTest::mouseClick(f.w->windowHandle(), Qt::LeftButton, {}, atB);
    ASSERT_EQ(focused(), f.txtB);
    QTest::keyClicks(f.txtB, QStringLiteral("1"));
    EXPECT_EQ(f.txtB->text(), QStringLiteral("1"));
    QTest::qWait(500);   // not a double click
    QTest::mouseClick(f.w->windowHandle(), Qt::LeftButton, {}, atB);
    QTest::keyClicks(f.txtB, QStringLiteral("2"));
    EXPECT_EQ(f.txtB->text(), QStringLiteral("12"));
}

TEST(Kit, NumericBoxTakesDigitsAndPointOnly)
{
    Form f;
    kit::SetNumeric(f.txtA);
    kit::SetNumeric(f.txtB, false);
    f.focus(f.txtA);
    QTest::keyClicks(f.txtA, QStringLiteral("1a2.5-x'"));
    EXPECT_EQ(f.txtA->text(), QStringLiteral("12.5"));
    QTest::keyClick(f.txtA, Qt::Key_Backspace);
    EXPECT_EQ(f.txtA->text(), QStringLiteral("12."));
    f.focus(f.txtB);
    QTest::keyClicks(f.txtB, QStringLiteral("7.5"));
    EXPECT_EQ(f.txtB->text(), QStringLiteral("75"));
    // Pasted text is filtered as well.
    QApplication::clipboard()->setText(QStringLiteral("Rs 1,250.75"));
    f.focus(f.txtA);
    f.txtA->clear();
    QTest::keyClick(f.txtA, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(f.txtA->text(), QStringLiteral("1250.75"));
    // One decimal point at most, typed or pasted; one typed over a selection replaces it.
    f.txtA->clear();
    QTest::keyClicks(f.txtA, QStringLiteral("12.3.4"));
    EXPECT_EQ(f.txtA->text(), QStringLiteral("12.34"));
    f.txtA->selectAll();
    QTest::keyClicks(f.txtA, QStringLiteral(".5"));
    EXPECT_EQ(f.txtA->text(), QStringLiteral(".5"));
    QApplication::clipboard()->setText(QStringLiteral("1.2.3"));
    f.txtA->selectAll();
    QTest::keyClick(f.txtA, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(f.txtA->text(), QStringLiteral("1.23"));
    // Enter still moves on.
    QTest::keyClick(f.txtA, Qt::Key_Return);
    EXPECT_EQ(focused(), f.dtpDate);
}

// Keys as a keyboard of another script sends them: each character with
// its own code (QTest::keyClicks takes Latin-1 only).
void typeText(QWidget* w, const QString& text)
{
    for (QChar ch : text) {
        QKeyEvent press(QEvent::KeyPress, ch.unicode(), Qt::NoModifier, QString(ch));
        QApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, ch.unicode(), Qt::NoModifier, QString(ch));
        QApplication::sendEvent(w, &release);
    }
}

// The program reads the digits 0 to 9 only: "१५०" typed as an amount was
// read as 0.00, "५" as a voucher number was refused. The digits of other
// scripts are taken as the digits they stand for, typed or pasted, in a
// numeric box and in a grid's cell editor while its cell is numeric.
TEST(Kit, NumericBoxesAndCellsTakeOtherScriptsDigitsAsTheDigitsZeroToNine)
{
    Form f;
    kit::SetNumeric(f.txtA);          // an amount
    kit::SetNumeric(f.txtB, false);   // a voucher number
    bool numericCell = true;
    kit::SetNumericCells(nullptr, f.txtD, [&] { return numericCell; });
    const struct {
        const char* what;
        QLineEdit* box;
        QString input;
        bool paste;
        QString shown;
    } cases[] = {
        {"Devanagari amount typed", f.txtA, QString::fromUtf8("१५०"), false, QStringLiteral("150")},
        {"Devanagari amount pasted", f.txtA, QString::fromUtf8("१५०.२५"), true, QStringLiteral("150.25")},
        {"Gujarati typed", f.txtA, QString::fromUtf8("૧૨.૫"), false, QStringLiteral("12.5")},
        {"Arabic-Indic pasted", f.txtA, QString::fromUtf8("٣٤"), true, QStringLiteral("34")},
        {"full width typed", f.txtA, QString::fromUtf8("１２"), false, QStringLiteral("12")},
        {"superscripts are no digits", f.txtA, QString::fromUtf8("²³"), false, QString()},
        {"voucher number typed", f.txtB, QString::fromUtf8("५"), false, QStringLiteral("5")},
        {"voucher number pasted", f.txtB, QString::fromUtf8("१.२"), true, QStringLiteral("12")},
        {"numeric cell typed", f.txtD, QString::fromUtf8("१५०"), false, QStringLiteral("150")},
        {"numeric cell pasted", f.txtD, QString::fromUtf8("७.५"), true, QStringLiteral("7.5")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        f.focus(c.box);
        c.box->clear();
        if (c.paste) {
            QApplication::clipboard()->setText(c.input);
            QTest::keyClick(c.box, Qt::Key_V, Qt::ControlModifier);
        } else {
            typeText(c.box, c.input);
        }
        EXPECT_EQ(c.box->text(), c.shown);
        EXPECT_EQ(db::Val(c.box->text()), c.shown.toDouble());
    }
    // A cell of text keeps what was typed or pasted.
    numericCell = false;
    f.txtD->clear();
    typeText(f.txtD, QString::fromUtf8("राम १"));
    EXPECT_EQ(f.txtD->text(), QString::fromUtf8("राम १"));
    QApplication::clipboard()->setText(QString::fromUtf8("२"));
    QTest::keyClick(f.txtD, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(f.txtD->text(), QString::fromUtf8("राम १२"));
}

TEST(Kit, TypedApostropheDroppedPastedKept)
{
    Form f;
    kit::DropApostrophe(f.txtA);
    f.focus(f.txtA);
    QTest::keyClicks(f.txtA, QStringLiteral("D'Souza"));
    EXPECT_EQ(f.txtA->text(), QStringLiteral("DSouza"));
    QApplication::clipboard()->setText(QStringLiteral("O'Brien"));
    f.txtA->clear();
    QTest::keyClick(f.txtA, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(f.txtA->text(), QStringLiteral("O'Brien"));
}

TEST(Kit, KeyPreviewSeesKeysFirstAndMayEatThem)
{
    Form f;
    QList<int> seen;
    kit::SetKeyPreview(f.w.get(), [&](QKeyEvent* e) {
        seen << e->key();
        return e->key() == Qt::Key_F5;
    });
    int f5 = 0;
    struct Counter : QObject {
        int* n;
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_F5) ++*n;
            return false;
        }
    } counter;
    counter.n = &f5;
    f.txtA->installEventFilter(&counter);
    f.focus(f.txtA);
    QTest::keyClick(f.txtA, Qt::Key_X);
    QTest::keyClick(f.txtA, Qt::Key_F5);
    QTest::keyClick(f.txtA, Qt::Key_Escape);   // ignored by the box, climbs to the window: seen once
    EXPECT_EQ(seen, (QList<int>{Qt::Key_X, Qt::Key_F5, Qt::Key_Escape}));
    EXPECT_EQ(f5, 0);
    EXPECT_EQ(f.txtA->text(), QStringLiteral("x"));
}

TEST(Kit, ValidateKeepsFocusAndCancelSkipsIt)
{
    Form f;
    int runs = 0;
    kit::OnValidate(f.txtA, [&] {
        ++runs;
        return !f.txtA->text().isEmpty();
    });
    kit::SetCausesValidation(f.cmdCancel, false);
    int cancels = 0;
    QObject::connect(f.cmdCancel, &QPushButton::clicked, [&] { ++cancels; });

    f.focus(f.txtA);
    QTest::keyClick(f.txtA, Qt::Key_Return);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(focused(), f.txtA);
    QTest::keyClick(f.txtA, Qt::Key_Tab);
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(focused(), f.txtA);

    // A button that causes validation: its click does not run.
    QTest::mouseClick(f.cmdSave, Qt::LeftButton);
    EXPECT_EQ(runs, 3);
    EXPECT_EQ(f.saves, 0);
    EXPECT_EQ(focused(), f.txtA);

    // Cancel does not cause validation: focus goes and its click runs.
    QTest::mouseClick(f.cmdCancel, Qt::LeftButton);
    EXPECT_EQ(runs, 3);
    EXPECT_EQ(cancels, 1);
    EXPECT_EQ(focused(), f.cmdCancel);

    // A valid value lets the focus go, and the save click then runs.
    f.focus(f.txtA);
    QTest::keyClicks(f.txtA, QStringLiteral("ok"));
    QTest::mouseClick(f.cmdSave, Qt::LeftButton);
    EXPECT_EQ(runs, 4);
    EXPECT_EQ(f.saves, 1);
    EXPECT_EQ(focused(), f.cmdSave);
}

TEST(Kit, ValidateWithARealMessageBoxStillStopsTheClick)
{
    struct Restore {
        ~Restore() { msgbox::SetPresenter(nullptr); }
    } restore;
    InstallMessageBoxPresenter();
    Form f;
    kit::OnValidate(f.txtA, [&] {
        if (!f.txtA->text().isEmpty()) return true;
        MsgBox(QStringLiteral("Enter a name."), vb::Information, QStringLiteral("Validation message"));
        return false;
    });
    f.focus(f.txtA);
    QString shown;
    ModalHandler h([&](QWidget* box) {
        shown = static_cast<QMessageBox*>(box)->text();
        static_cast<QMessageBox*>(box)->button(QMessageBox::Ok)->click();
    });
    QTest::mouseClick(f.cmdSave, Qt::LeftButton);
    ASSERT_TRUE(h.ran());
    EXPECT_EQ(shown, QStringLiteral("Enter a name."));
    EXPECT_EQ(f.saves, 0);
    QApplication::setActiveWindow(f.w.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(f.w.get()));
    QApplication::processEvents();
    EXPECT_EQ(focused(), f.txtA);
    // The next click, with a name given, saves.
    QTest::keyClicks(f.txtA, QStringLiteral("Ram"));
    QTest::mouseClick(f.cmdSave, Qt::LeftButton);
    EXPECT_EQ(f.saves, 1);
}

TEST(Kit, FocusNextWalksBothWays)
{
    Form f;
    f.txtB->hide();
    f.focus(f.dtpDate);
    kit::FocusNext(QApplication::focusWidget());
    EXPECT_EQ(focused(), f.cboC);
    kit::FocusNext(QApplication::focusWidget(), true);
    EXPECT_EQ(focused(), f.dtpDate);
    kit::FocusNext(QApplication::focusWidget(), true);
    EXPECT_EQ(focused(), f.txtA);
}

TEST(Kit, DropDownListOpensOnceChoosesByEnterAndKeepsItsValueOnEscape)
{
    Form f;
    kit::DropDownOnFocus(f.cboC);
    f.cboC->setCurrentIndex(0);
    auto settle = [] {
        for (int i = 0; i < 3; ++i) QApplication::processEvents();
    };
    // Arriving by Enter from the box before: the list drops down.
    f.focus(f.txtB);
    QTest::keyClick(f.txtB, Qt::Key_Return);
    settle();
    ASSERT_TRUE(f.cboC->view()->isVisible());
    // Escape closes it, keeps the value and the focus, and it stays closed.
    QTest::keyClick(f.cboC->view(), Qt::Key_Down);
    QTest::keyClick(f.cboC->view(), Qt::Key_Escape);
    settle();
    EXPECT_FALSE(f.cboC->view()->isVisible());
    EXPECT_EQ(f.cboC->currentText(), QStringLiteral("One"));
    EXPECT_EQ(focused(), f.cboC);
    // Keys meant for the next box do not reach a reopened list.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    settle();
    EXPECT_EQ(focused(), f.txtD);
    QTest::keyClicks(f.txtD, QStringLiteral("abc"));
    EXPECT_EQ(f.txtD->text(), QStringLiteral("abc"));
    EXPECT_EQ(f.cboC->currentText(), QStringLiteral("One"));
    EXPECT_FALSE(f.cboC->view()->isVisible());
    // Back by Shift+Tab: drops once; Enter on an item chooses it and moves on.
    QTest::keyClick(f.txtD, Qt::Key_Tab, Qt::ShiftModifier);
    settle();
    ASSERT_TRUE(f.cboC->view()->isVisible());
    QTest::keyClick(f.cboC->view(), Qt::Key_Down);
    QTest::keyClick(f.cboC->view(), Qt::Key_Return);
    settle();
    EXPECT_FALSE(f.cboC->view()->isVisible());
    EXPECT_EQ(f.cboC->currentText(), QStringLiteral("Two"));
    EXPECT_EQ(focused(), f.txtD) << focused()->objectName().toStdString();
    // The window activated again with the focus on the list: it stays closed.
    f.cboC->setFocus(Qt::ActiveWindowFocusReason);
    settle();
    EXPECT_FALSE(f.cboC->view()->isVisible());
    // An editable box opened with a key already typed (a grid's list box):
    // the list stands on what was typed, and Enter chooses that, not the first item.
    f.cboC->setEditable(true);
    f.cboC->addItem(QStringLiteral("Three"));
    f.cboC->setCurrentIndex(0);
    f.focus(f.txtB);
    f.cboC->setEditText(QStringLiteral("T"));
    QTest::keyClick(f.txtB, Qt::Key_Return);
    settle();
    ASSERT_TRUE(f.cboC->view()->isVisible());
    QTest::keyClick(f.cboC->view(), Qt::Key_Return);
    settle();
    EXPECT_EQ(f.cboC->currentText(), QStringLiteral("Two"));
}

// An open list never traps the keyboard: Tab takes the item the list
// stands on and moves on, Shift+Tab goes back; Escape closes the list
// alone and never reaches the window's own Escape (its Close).
TEST(Kit, OpenListLetsTabOnAndEscapeClosesTheListAlone)
{
    Form f;
    kit::DropDownOnFocus(f.cboC);
    f.cboC->setCurrentIndex(0);
    int closes = 0;
    auto* esc = new QShortcut(QKeySequence(Qt::Key_Escape), f.w.get(), nullptr, nullptr, Qt::WidgetWithChildrenShortcut);
    QObject::connect(esc, &QShortcut::activated, [&] { ++closes; });
    auto settle = [] {
        for (int i = 0; i < 3; ++i) QApplication::processEvents();
    };
    f.focus(f.txtB);
    QTest::keyClick(f.txtB, Qt::Key_Tab);
    settle();
    ASSERT_TRUE(f.cboC->view()->isVisible());
    QTest::keyClick(f.cboC->view(), Qt::Key_Escape);
    settle();
    EXPECT_FALSE(f.cboC->view()->isVisible());
    EXPECT_EQ(closes, 0);
    EXPECT_EQ(focused(), f.cboC);
    // With the list closed Escape is the window's again.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_EQ(closes, 1);
    // Tab in the open list: the item it stands on, and on to the next box.
    f.focus(f.txtB);
    QTest::keyClick(f.txtB, Qt::Key_Tab);
    settle();
    ASSERT_TRUE(f.cboC->view()->isVisible());
    QTest::keyClick(f.cboC->view(), Qt::Key_Down);
    QTest::keyClick(f.cboC->view(), Qt::Key_Tab);
    settle();
    EXPECT_FALSE(f.cboC->view()->isVisible());
    EXPECT_EQ(f.cboC->currentText(), QStringLiteral("Two"));
    EXPECT_EQ(focused(), f.txtD);
    // Shift+Tab goes back; an editable box keeps a name typed that no item begins with.
    f.cboC->setEditable(true);
    QTest::keyClick(f.txtD, Qt::Key_Tab, Qt::ShiftModifier);
    settle();
    ASSERT_TRUE(f.cboC->view()->isVisible());
    QTest::keyClicks(f.cboC->view(), QStringLiteral("Zed"));
    QTest::keyClick(f.cboC->view(), Qt::Key_Tab, Qt::ShiftModifier);
    settle();
    EXPECT_FALSE(f.cboC->view()->isVisible());
    EXPECT_EQ(f.cboC->currentText(), QStringLiteral("Zed"));
    EXPECT_EQ(focused(), f.txtB);
    EXPECT_EQ(closes, 1);
}

// A list opened on a box that holds nothing, and left by Tab untouched,
// chooses nothing: the list stands on its first item by itself, which is
// not the person's choice (an optional consignee stayed empty).
TEST(Kit, AnUntouchedListOfAnEmptyBoxIsLeftByTabChoosingNothing)
{
    Form f;
    kit::DropDownOnFocus(f.cboC);
    f.cboC->setCurrentIndex(-1);
    auto settle = [] {
        for (int i = 0; i < 3; ++i) QApplication::processEvents();
    };
    f.focus(f.txtB);
    QTest::keyClick(f.txtB, Qt::Key_Tab);
    settle();
    ASSERT_TRUE(f.cboC->view()->isVisible());
    QTest::keyClick(f.cboC->view(), Qt::Key_Tab);
    settle();
    EXPECT_FALSE(f.cboC->view()->isVisible());
    EXPECT_EQ(f.cboC->currentIndex(), -1) << f.cboC->currentText().toStdString();
    EXPECT_EQ(focused(), f.txtD);
    // Moved in by a key, the item moved to is taken.
    QTest::keyClick(f.txtD, Qt::Key_Tab, Qt::ShiftModifier);
    settle();
    ASSERT_TRUE(f.cboC->view()->isVisible());
    QTest::keyClick(f.cboC->view(), Qt::Key_Down);
    QTest::keyClick(f.cboC->view(), Qt::Key_Tab);
    settle();
    EXPECT_GE(f.cboC->currentIndex(), 0);
    EXPECT_EQ(focused(), f.txtD);
}

// Enter moves the focus as Tab does, so the control reached shows it
// holds the focus: a button draws its focus frame, and the next Enter
// presses it.
TEST(Kit, EnterOntoAButtonShowsItsFocusAndTheNextEnterPressesIt)
{
    Form f;
    f.focus(f.txtD);
    f.w->setAttribute(Qt::WA_KeyboardFocusChange, false);
    QTest::keyClick(f.txtD, Qt::Key_Return);
    ASSERT_EQ(focused(), f.cmdSave);
    EXPECT_TRUE(f.w->testAttribute(Qt::WA_KeyboardFocusChange));
    QStyleOptionButton opt;
    opt.initFrom(f.cmdSave);
    EXPECT_TRUE(opt.state & QStyle::State_HasFocus);
    EXPECT_TRUE(opt.state & QStyle::State_KeyboardFocusChange);
    EXPECT_EQ(f.saves, 0);
    QTest::keyClick(f.cmdSave, Qt::Key_Return);
    EXPECT_EQ(f.saves, 1);
}

// A date box entered by a click is typed over whole, as after Tab; a date
// that cannot be read is refused with a message, the box keeping its date
// and the focus, never put back in silence.
TEST(Kit, DateBoxEnteredByAClickTakesTheWholeDateAndRefusesWithAMessage)
{
    msgbox::Script boxes;
    Form f;
    f.dtpDate->setDate(QDate(2026, 3, 31));
    f.focus(f.txtA);
    QLineEdit* edit = f.dtpDate->findChild<QLineEdit*>();
    const QPoint inMonth(edit->width() / 2, edit->height() / 2);
    QTest::mouseClick(edit, Qt::LeftButton, {}, inMonth);
    ASSERT_EQ(focused(), f.dtpDate);
    EXPECT_EQ(edit->selectedText(), QStringLiteral("31-Mar-2026"));
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("03/04/2025"));
    EXPECT_EQ(f.dtpDate->text(), QStringLiteral("03/04/2025"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(f.dtpDate->date(), QDate(2025, 4, 3));
    EXPECT_EQ(focused(), f.txtB);
    EXPECT_TRUE(boxes.Shown().empty());

    // A box that has the focus already (a new voucher puts it in its date)
    // and is clicked again selects the whole date too: the date typed
    // replaces it, not the part under the mouse.
    f.focus(f.txtA);
    QTest::keyClick(f.txtA, Qt::Key_Tab);
    ASSERT_EQ(focused(), f.dtpDate);
    QTest::qWait(500);   // not a double click
    QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(edit->width() - 8, edit->height() / 2));
    EXPECT_EQ(edit->selectedText(), QStringLiteral("03-Apr-2025"));
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("31/03/2026"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(f.dtpDate->date(), QDate(2026, 3, 31));
    EXPECT_TRUE(boxes.Shown().empty());
    // While a date is being typed a click places the cursor in it.
    f.focus(f.txtA);
    QTest::keyClick(f.txtA, Qt::Key_Tab);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("3/04/2025"));
    QTest::qWait(500);
    QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(2, edit->height() / 2));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_0);
    EXPECT_EQ(f.dtpDate->text(), QStringLiteral("03/04/2025"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(f.dtpDate->date(), QDate(2025, 4, 3));

    // No date: a message names what was typed; the box keeps its date and the focus.
    f.focus(f.txtA);
    QTest::qWait(500);   // not a double click
    QTest::mouseClick(edit, Qt::LeftButton, {}, inMonth);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("31-03/04/2025"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_TRUE(boxes.Texts().last().startsWith(QStringLiteral("\"31-03/04/2025\" is not a date."))) << boxes.Texts().last().toStdString();
    EXPECT_TRUE(boxes.Texts().last().contains(QStringLiteral("03-Apr-2025")));
    EXPECT_EQ(boxes.Titles().last(), QStringLiteral("Validation message"));
    EXPECT_EQ(f.dtpDate->date(), QDate(2025, 4, 3));
    EXPECT_EQ(focused(), f.dtpDate);
    // Left by a click, the same: said, and the focus comes back.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("99"));
    QTest::mouseClick(f.txtD, Qt::LeftButton);
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
    EXPECT_EQ(boxes.Shown().size(), 2u);
    EXPECT_EQ(focused(), f.dtpDate);
    EXPECT_EQ(f.dtpDate->date(), QDate(2025, 4, 3));
    // BackSpace edits the text as typing does: a date rubbed out and left
    // by Tab is said, not put back in silence; one mended is taken.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace);
    EXPECT_EQ(f.dtpDate->text(), QString());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(boxes.Shown().size(), 3u);
    EXPECT_TRUE(boxes.Texts().last().startsWith(QStringLiteral("\"\" is not a date."))) << boxes.Texts().last().toStdString();
    EXPECT_EQ(focused(), f.dtpDate);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_End);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_6);
    EXPECT_EQ(f.dtpDate->text(), QStringLiteral("03-Apr-2026"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(f.dtpDate->date(), QDate(2026, 4, 3));
    EXPECT_EQ(focused(), f.txtB);
}

TEST(Kit, AccessKeysPressButtonsAndMoveToLabelledBoxes)
{
    Form f;
    f.cmdSave->setText(QStringLiteral("&Save"));
    f.cmdCancel->setText(QStringLiteral("&Cancel"));
    auto* lbl = new QLabel(QStringLiteral("&Bill No"), f.w.get());
    lbl->setBuddy(f.txtB);
    lbl->show();
    auto* dup = new QPushButton(QStringLiteral("&Close"), f.w.get());
    dup->show();
    f.focus(f.txtA);
    // A label's key moves to its box; a button's key presses it.
    QTest::keyClick(f.txtA, Qt::Key_B, Qt::AltModifier);
    EXPECT_EQ(focused(), f.txtB);
    QTest::keyClick(f.txtB, Qt::Key_S, Qt::AltModifier);
    EXPECT_EQ(f.saves, 1);
    // A disabled button is passed over; a key two controls share moves between them.
    f.cmdSave->setEnabled(false);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::AltModifier);
    EXPECT_EQ(f.saves, 1);
    f.focus(f.txtA);
    QTest::keyClick(f.txtA, Qt::Key_C, Qt::AltModifier);
    EXPECT_EQ(focused(), f.cmdCancel);
    QTest::keyClick(f.cmdCancel, Qt::Key_C, Qt::AltModifier);
    EXPECT_EQ(focused(), dup);
    // An option button already chosen still takes the focus by its key.
    auto* optA = new QRadioButton(QStringLiteral("Option &A"), f.w.get());
    auto* optZ = new QRadioButton(QStringLiteral("Option &Z"), f.w.get());
    optA->show();
    optZ->show();
    optA->setChecked(true);
    f.focus(f.txtA);
    QTest::keyClick(f.txtA, Qt::Key_A, Qt::AltModifier);
    EXPECT_EQ(focused(), optA);
    QTest::keyClick(optA, Qt::Key_Z, Qt::AltModifier);
    EXPECT_EQ(focused(), optZ);
    EXPECT_TRUE(optZ->isChecked());
    QTest::keyClick(optZ, Qt::Key_A, Qt::AltModifier);
    EXPECT_EQ(focused(), optA);
    EXPECT_TRUE(optA->isChecked());
    // A box whose validation refuses keeps the focus; the button is not pressed.
    f.cmdSave->setEnabled(true);
    kit::OnValidate(f.txtA, [] { return false; });
    f.focus(f.txtA);
    QTest::keyClick(f.txtA, Qt::Key_S, Qt::AltModifier);
    EXPECT_EQ(f.saves, 1);
    EXPECT_EQ(focused(), f.txtA);
}

// A refused box in a window of the work area keeps the focus, and its
// access-key button is not pressed, whatever closes the message.
TEST(Kit, RefusedValidationInTheWorkAreaKeepsTheFocus)
{
    struct Restore {
        ~Restore() { msgbox::SetPresenter(nullptr); }
    } restore;
    InstallMessageBoxPresenter();
    QMdiArea area;
    area.resize(600, 400);
    auto* form = new QWidget;
    auto* txtA = new QLineEdit(form);
    auto* txtB = new QLineEdit(form);
    auto* cmdSave = new QPushButton(QStringLiteral("&Save"), form);
    txtA->setGeometry(10, 10, 100, 22);
    txtB->setGeometry(10, 40, 100, 22);
    cmdSave->setGeometry(10, 70, 100, 26);
    int saves = 0;
    QObject::connect(cmdSave, &QPushButton::clicked, [&] { ++saves; });
    kit::InstallFormKeys(form);
    kit::OnValidate(txtA, [&] {
        if (!txtA->text().isEmpty()) return true;
        MsgBox(QStringLiteral("Enter a name."), vb::Information, QStringLiteral("Validation message"));
        return false;
    });
    area.addSubWindow(form)->show();
    area.show();
    QApplication::setActiveWindow(&area);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&area));
    // A key answers the message once the person has read it (keys at once are typed ahead, refused).
    const auto read = [] { QTest::qWait(400); };
    const std::vector<std::pair<const char*, std::function<void(QMessageBox*)>>> closers{
        {"Enter", [read](QMessageBox* b) { read(); QTest::keyClick(b->focusWidget(), Qt::Key_Return); }},
        {"Space", [read](QMessageBox* b) { read(); QTest::keyClick(b->focusWidget(), Qt::Key_Space); }},
        {"Escape", [read](QMessageBox* b) { read(); QTest::keyClick(b->focusWidget(), Qt::Key_Escape); }},
        {"click", [](QMessageBox* b) { QTest::mouseClick(b->button(QMessageBox::Ok), Qt::LeftButton); }},
    };
    for (const auto& [how, close] : closers) {
        SCOPED_TRACE(how);
        txtA->setFocus();
        QApplication::processEvents();
        ASSERT_EQ(QApplication::focusWidget(), txtA);
        ModalHandler h([&, close = close](QWidget* b) { close(static_cast<QMessageBox*>(b)); });
        QTest::keyClick(txtA, Qt::Key_S, Qt::AltModifier);
        ASSERT_TRUE(h.ran());
        QApplication::setActiveWindow(&area);
        QApplication::processEvents();
        EXPECT_EQ(saves, 0);
        EXPECT_EQ(QApplication::focusWidget(), txtA);
        EXPECT_EQ(txtB->text(), QString());
    }
    // With a name the same keys save.
    QTest::keyClicks(txtA, QStringLiteral("Ram"));
    QTest::keyClick(txtA, Qt::Key_S, Qt::AltModifier);
    EXPECT_EQ(saves, 1);
}
