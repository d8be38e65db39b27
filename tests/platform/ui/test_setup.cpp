// The set-up window of a first start, and the real message-box presenter.
#include "platform/db/Connection.h"
#include "platform/ui/Kit.h"
#include "platform/ui/MsgBoxPresenter.h"
#include "platform/ui/Views.h"
#include "shell/Passwords.h"
#include "shell/Setup.h"
#include "shell/frmSetup.h"
#include "support/Fixture.h"
#include "support/Modal.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

namespace {
using SetupWindow = FolderTest;

// Makes the dialog the active window and waits until it is, so that typed keys and the focus reads
// that follow reach it.
void activate(QWidget* dlg)
{
    QApplication::setActiveWindow(dlg);
    EXPECT_TRUE(QTest::qWaitForWindowActive(dlg));
}
} // namespace

TEST_F(SetupWindow, UserSetsUpAndSecondStartDoesNotAsk)
{
    // A data folder that does not exist yet and that set-up must create.
    const QString dir = folder() + QStringLiteral("/data");
    QDate shownDay;
    QString shownName;
    QString focusAfterEnters;
    // The handler runs when a window named frmSetup is shown. It drives the dialog by keys, as a
    // person would, and records what it saw for the checks after RunFirstStartSetup returns.
    ModalHandler h([&](QWidget* dlg) {
        activate(dlg);
        auto* name = kit::Find<QLineEdit>(dlg, QStringLiteral("txtCompName"));
        auto* day = kit::Find<DateBox>(dlg, QStringLiteral("dtpFirstDay"));
        ASSERT_TRUE(name && day);
        // The defaults are recorded before anything is typed. They are later expected to be "My
        // Company" and the financial-year start of today's date.
        shownName = name->text();
        shownDay = day->date();
        name->setFocus();
        // selectAll makes the typed name replace the default instead of being added to it.
        name->selectAll();
        QTest::keyClicks(name, QStringLiteral("Acme Traders"));
        // Return moves the focus on to the date box, so the next keys go to whatever
        // QApplication::focusWidget() is at that moment.
        QTest::keyClick(name, Qt::Key_Return);
        // The date typed as the box shows it stays in the box.
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("01-Apr-2024"));
        // Return after the date. The focus is expected to land on txtPassword, which the next line
        // records.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        focusAfterEnters = QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
        // The super user's password, then the edit/delete password in boxes of its own.
        for (const char* typed : {"s3cret", "s3cret", "ed1t", "ed1t"}) {
            // Each password is typed and followed by Return, which moves the focus to its
            // confirmation box and then on to the next pair.
            QTest::keyClicks(QApplication::focusWidget(), QLatin1String(typed));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        }
        // OK with every box filled. No message box is expected at all, as checked after the run.
        QTest::mouseClick(kit::Find<QPushButton>(dlg, QStringLiteral("cmdOK")), Qt::LeftButton);
    }, QStringLiteral("frmSetup"));
    EXPECT_TRUE(RunFirstStartSetup(dir));
    ASSERT_TRUE(h.ran());
    // When the check fails, it prints the texts of every box shown, joined by '|'.
    EXPECT_TRUE(boxes.Shown().empty()) << boxes.Texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(shownName, QStringLiteral("My Company"));
    EXPECT_EQ(shownDay, FinancialYearStart(QDate::currentDate()));
    EXPECT_EQ(focusAfterEnters, QStringLiteral("txtPassword"));

    // Set-up reports success only after the installation is in place, so it must be found in the
    // folder.
    ASSERT_TRUE(InstallationExists(dir));
    // The folder and the data files are readable by their owner alone.
    const auto others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther |
                        QFileDevice::WriteOther | QFileDevice::ExeOther;
    // Any group or other permission bit set on the folder makes this fail.
    EXPECT_FALSE(QFileInfo(dir).permissions() & others);
    for (const char* f : {"KVSYSDB.MDB", "M1.sdb", "X1.sdb", "S1.sdb", "KVDATSet1.mdb"})
        EXPECT_FALSE(QFile::permissions(dir + QLatin1Char('/') + QLatin1String(f)) & others) << f;
    // Reads back what set-up stored in the system database.
    db::Connection sys(dir + QStringLiteral("/KVSYSDB.MDB"));
    auto rs = sys.Query(QStringLiteral("SELECT NewName FROM NewMst"));
    ASSERT_TRUE(rs.next());
    EXPECT_EQ(rs["NewName"].toString(), QStringLiteral("Acme Traders"));
    auto yr = sys.Query(QStringLiteral("SELECT OldFrDt, OldToDt FROM OldMst"));
    ASSERT_TRUE(yr.next());
    // The typed 01-Apr-2024 became the year's first day. The last day is the day before the same
    // date a year on: 2025-03-31.
    EXPECT_EQ(yr["OldFrDt"].toString(), QStringLiteral("2024-04-01"));
    EXPECT_EQ(yr["OldToDt"].toString(), QStringLiteral("2025-03-31"));
    auto pw = sys.Query(QStringLiteral("SELECT UsPass FROM KVCompSettings"));
    ASSERT_TRUE(pw.next());
    // The password is not stored as typed, yet VerifyPassword accepts it against the stored value.
    EXPECT_NE(pw["UsPass"].toString(), QStringLiteral("s3cret"));
    EXPECT_TRUE(VerifyPassword(QStringLiteral("s3cret"), pw["UsPass"].toString()));
    // The company's edit/delete password is the one given for it, not the super user's.
    const QString edtDel = sys.Query(QStringLiteral("SELECT NewRes2 FROM NewMst")).Field(0).toString();
    EXPECT_TRUE(VerifyPassword(QStringLiteral("ed1t"), edtDel));
    // The super user's password fails against the stored edit/delete value, so the two were stored
    // apart.
    EXPECT_FALSE(VerifyPassword(QStringLiteral("s3cret"), edtDel));

    // A second start finds the installation and asks nothing.
    ModalHandler again([](QWidget* dlg) { static_cast<QDialog*>(dlg)->reject(); }, QStringLiteral("frmSetup"), 200);
    EXPECT_TRUE(RunFirstStartSetup(dir));
    // Waits 300 ms so that a frmSetup shown late would still be seen before the check.
    QTest::qWait(300);
    EXPECT_FALSE(again.ran());
}

TEST_F(SetupWindow, RefusesEmptyNameEmptyOrMismatchedPasswords)
{
    // One attempt: the five box values, the message expected in reply, and the box expected to
    // hold the focus afterwards.
    struct Step {
        QString name, pass, confirm, edtDel, edtDelConfirm, message, focus;
    };
    const QString e = QStringLiteral("ed");
    // In order: a name of spaces, no password, passwords differing only in case, no edit/delete
    // password, an edit/delete pair differing in case, and an edit/delete password equal to the
    // super user's. The last pair is "secret " with a trailing space, and it is still refused as
    // the same password.
    const std::vector<Step> steps = {
        {QStringLiteral("  "), QStringLiteral("a"), QStringLiteral("a"), e, e,
         QStringLiteral("Please enter the company's name."), QStringLiteral("txtCompName")},
        {QStringLiteral("Acme"), QString(), QString(), e, e,
         QStringLiteral("Please enter the super user's password."), QStringLiteral("txtPassword")},
        {QStringLiteral("Acme"), QStringLiteral("secret"), QStringLiteral("Secret"), e, e,
         QStringLiteral("The two passwords do not match. Please type the same password in both boxes."), QStringLiteral("txtPassword")},
        {QStringLiteral("Acme"), QStringLiteral("secret"), QStringLiteral("secret"), QString(), QString(),
         QStringLiteral("Please enter the edit/delete password."), QStringLiteral("txtEdtDelPass")},
        {QStringLiteral("Acme"), QStringLiteral("secret"), QStringLiteral("secret"), e, QStringLiteral("eD"),
         QStringLiteral("The two edit/delete passwords do not match. Please type the same password in both boxes."),
         QStringLiteral("txtEdtDelPass")},
        {QStringLiteral("Acme"), QStringLiteral("secret"), QStringLiteral("secret"), QStringLiteral("secret "), QStringLiteral("secret "),
         QStringLiteral("The edit/delete password is told to every user who edits or deletes entries: "
                        "it must differ from the super user's password."),
         QStringLiteral("txtEdtDelPass")},
    };
    std::vector<QString> focusAfter;
    int cleared = 0;
    // All steps run within one showing of the dialog, since each refusal leaves the dialog open
    // for the next try.
    ModalHandler h([&](QWidget* dlg) {
        activate(dlg);
        auto* name = kit::Find<QLineEdit>(dlg, QStringLiteral("txtCompName"));
        auto* pass = kit::Find<QLineEdit>(dlg, QStringLiteral("txtPassword"));
        auto* confirm = kit::Find<QLineEdit>(dlg, QStringLiteral("txtConfirm"));
        auto* edtDel = kit::Find<QLineEdit>(dlg, QStringLiteral("txtEdtDelPass"));
        auto* edtDelConfirm = kit::Find<QLineEdit>(dlg, QStringLiteral("txtEdtDelConfirm"));
        for (const Step& s : steps) {
            name->setText(s.name);
            pass->setText(s.pass);
            confirm->setText(s.confirm);
            edtDel->setText(s.edtDel);
            edtDelConfirm->setText(s.edtDelConfirm);
            // Each click brings up exactly one validation box, answered by the next queued OK.
            QTest::mouseClick(kit::Find<QPushButton>(dlg, QStringLiteral("cmdOK")), Qt::LeftButton);
            focusAfter.push_back(QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString());
            // A refused pair of passwords is not kept in its boxes.
            if (s.message.contains(QStringLiteral("do not match")) || s.message.contains(QStringLiteral("must differ"))) {
                // su picks the super user's pair when the expected focus is txtPassword, otherwise
                // the edit/delete pair. A pair that is empty afterwards adds 1 to cleared. Three
                // steps are mismatches or "must differ", so cleared must reach 3.
                const bool su = s.focus == QLatin1String("txtPassword");
                cleared += (su ? pass->text() + confirm->text() : edtDel->text() + edtDelConfirm->text()).isEmpty();
            }
        }
        // Cancel asks whether to quit. The seventh queued answer, Yes, ends set-up, and
        // RunFirstStartSetup returns false.
        QTest::mouseClick(kit::Find<QPushButton>(dlg, QStringLiteral("cmdCancel")), Qt::LeftButton);
    }, QStringLiteral("frmSetup"));
    boxes.Answers({vb::OK, vb::OK, vb::OK, vb::OK, vb::OK, vb::OK, vb::Yes});   // the last one: yes, quit the set-up
    EXPECT_FALSE(RunFirstStartSetup(folder()));
    ASSERT_TRUE(h.ran());
    // Six validation boxes, plus the quit question.
    ASSERT_EQ(boxes.Shown().size(), steps.size() + 1);
    for (size_t i = 0; i < steps.size(); ++i) {
        EXPECT_EQ(boxes.Shown()[i].text, steps[i].message);
        EXPECT_EQ(boxes.Shown()[i].title, QStringLiteral("Validation message"));
        EXPECT_EQ(focusAfter[i], steps[i].focus);
    }
    EXPECT_EQ(cleared, 3);
    EXPECT_FALSE(InstallationExists(folder()));
    // Refusals followed by cancelling leave no Settings.mdb in the folder.
    EXPECT_FALSE(QFileInfo::exists(file(QStringLiteral("Settings.mdb"))));
}

TEST(MessageBoxPresenter, ShowsStyleTitleLinesAndReturnsTheButton)
{
    // Its destructor resets both presenters even when an ASSERT leaves the test early, so later
    // tests do not meet real boxes.
    struct Restore {
        ~Restore()
        {
            msgbox::SetPresenter(nullptr);
            msgbox::SetInputPresenter(nullptr);
        }
    } restore;
    // From here on MsgBox and InputBox show real Qt dialogs, which the ModalHandlers below answer.
    InstallMessageBoxPresenter();

    QString text, title;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QStringList buttons;
    QString defaultButton;
    // Records the box's text, title, icon, buttons and default button, then answers Yes.
    ModalHandler h([&](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        ASSERT_NE(box, nullptr);
        text = box->text();
        title = box->windowTitle();
        icon = box->icon();
        for (QAbstractButton* b : box->buttons()) buttons << b->text();
        if (box->defaultButton()) defaultButton = box->defaultButton()->text();
        box->button(QMessageBox::Yes)->click();
    });
    // The text joins its lines with a lone CR and with a CRLF. Both are expected to come out as a
    // single '\n'.
    const int a = MsgBox(QStringLiteral("Delete this voucher?") + QChar(13) + QStringLiteral("Line two\r\nLine three"),
                         vb::YesNo | vb::Question | vb::DefaultButton2, QStringLiteral("Confirm Message"));
    ASSERT_TRUE(h.ran());
    EXPECT_EQ(a, vb::Yes);
    EXPECT_EQ(text, QStringLiteral("Delete this voucher?\nLine two\nLine three"));
    EXPECT_EQ(title, QStringLiteral("Confirm Message"));
    EXPECT_EQ(icon, QMessageBox::Question);
    EXPECT_EQ(buttons.size(), 2);
    // The '&' access-key mark is stripped before comparing. DefaultButton2 made the second button,
    // No, the default.
    EXPECT_EQ(defaultButton.remove(QLatin1Char('&')), QStringLiteral("No"));

    // A short text under a long title: the box is wide enough for the whole title.
    int boxWidth = 0, titleWidth = 0;
    const QString longTitle = QStringLiteral("Someone else on network is saving this document: confirmation question.");
    ModalHandler wide([&](QWidget* w) {
        boxWidth = w->width();
        QFont f = w->font();
        f.setBold(true);
        // Width of the long title drawn in a bold copy of the box's font. The box must be more
        // than 100 px wider than that.
        titleWidth = QFontMetrics(f).horizontalAdvance(longTitle);
        static_cast<QMessageBox*>(w)->button(QMessageBox::Ok)->click();
    });
    MsgBox(QStringLiteral("Saved."), vb::Information, longTitle);
    ASSERT_TRUE(wide.ran());
    EXPECT_GT(boxWidth, titleWidth + 100);

    // Escape answers Cancel, once the message has been read: a key that
    // comes at once was typed ahead of it and answers nothing.
    bool openAfterTypedAhead = false;
    ModalHandler esc([&](QWidget* w) {
        // A Return that arrives at once counts as typed ahead and must leave the box open.
        QTest::keyClick(w, Qt::Key_Return);
        openAfterTypedAhead = w->isVisible();
        // After a 400 ms wait, Escape answers Cancel.
        QTest::qWait(400);
        QTest::keyClick(w, Qt::Key_Escape);
    });
    EXPECT_EQ(MsgBox(QStringLiteral("Save?"), vb::YesNoCancel | vb::Exclamation, QStringLiteral("t")), vb::Cancel);
    EXPECT_TRUE(esc.ran());
    EXPECT_TRUE(openAfterTypedAhead);

    // A burst typed 12 ms apart, which a slowed program gets to with long
    // gaps of its own, is still one burst: the time each key was typed
    // counts, and only a key after a pause in the typing answers.
    QStringList stillOpen;
    // Keys below carry timestamps set from this base in ms, not read from the clock, so the gaps
    // the box sees are the ones chosen here.
    const ulong start = 1'000'000;
    // Sends a press and a release of one key, both stamped `at`. Escape also carries its "\x1b"
    // text.
    auto send = [](QWidget* to, Qt::Key k, ulong at) {
        for (QEvent::Type t : {QEvent::KeyPress, QEvent::KeyRelease}) {
            QKeyEvent ke(t, k, Qt::NoModifier, k == Qt::Key_Escape ? QStringLiteral("\x1b") : QString());
            ke.setTimestamp(at);
            QApplication::sendEvent(to, &ke);
        }
    };
    QWidget form;
    kit::SetKeyPreview(&form, [](QKeyEvent*) { return false; });   // a window of the kit
    send(&form, Qt::Key_S, start - 12);   // the key that brought the message up
    ModalHandler burst([&](QWidget* w) {
        QWidget* to = w->focusWidget() ? w->focusWidget() : w;
        QTest::qWait(400);
        // The keys are stamped start, start+12, start+24 and start+36: 12 ms apart by timestamp,
        // although 400 ms of real time pass between each.
        send(to, Qt::Key_N, start);
        for (int i = 1; i <= 3; ++i) {
            QTest::qWait(400);   // the program busy between two keys of the burst
            send(to, i == 3 ? Qt::Key_Escape : Qt::Key_Return, start + 12 * i);
            // Each key of the burst, the Escape at i == 3 included, leaves the box open, so
            // stillOpen becomes "1", "2", "3".
            if (w->isVisible()) stillOpen << QString::number(i);
        }
        // Stamped start+536, 500 ms after the last key of the burst. After that pause, this Escape
        // answers Cancel.
        send(to, Qt::Key_Escape, start + 36 + 500);   // typed after a pause
    });
    EXPECT_EQ(MsgBox(QStringLiteral("Save?"), vb::YesNoCancel | vb::Exclamation, QStringLiteral("t")), vb::Cancel);
    EXPECT_TRUE(burst.ran());
    EXPECT_EQ(stillOpen, QStringList({"1", "2", "3"}));

    // The input box: the typed text, or "" when cancelled.
    ModalHandler in([](QWidget* w) {
        auto* edit = w->findChild<QLineEdit*>();
        ASSERT_NE(edit, nullptr);
        edit->setText(QStringLiteral("42"));
        // Accepting returns the edited text "42", not the default "1".
        static_cast<QDialog*>(w)->accept();
    });
    EXPECT_EQ(InputBox(QStringLiteral("Number?"), QStringLiteral("Input"), QStringLiteral("1")), QStringLiteral("42"));
    ModalHandler cancel([](QWidget* w) { static_cast<QDialog*>(w)->reject(); });
    // A rejected input box returns an empty string, not its default.
    EXPECT_EQ(InputBox(QStringLiteral("Number?"), QStringLiteral("Input"), QStringLiteral("1")), QString());
}

TEST_F(SetupWindow, KeysReachTheBoxesTabLeavesTheDateAndCancelAsksFirst)
{
    QStringList labels, afterKeys;
    QString afterTab, note;
    bool stayedAfterNo = false;
    ModalHandler h([&](QWidget* dlg) {
        activate(dlg);
        // Each label shows its access key and hands the focus to its box.
        for (const char* n : {"lblCompName", "lblFirstDay", "lblPassword", "lblConfirm", "lblEdtDelPass", "lblEdtDelConfirm"}) {
            auto* l = kit::Find<QLabel>(dlg, QLatin1String(n));
            // Records the object name of each label's buddy, or an empty string when the label has
            // none.
            labels << (l->buddy() ? l->buddy()->objectName() : QString());
        }
        // Expected focus after Alt+P, N, M, E, D, F: txtPassword, txtCompName, txtConfirm,
        // txtEdtDelPass, txtEdtDelConfirm, dtpFirstDay. F comes last, so the Tab that follows
        // starts in the date box.
        for (Qt::Key k : {Qt::Key_P, Qt::Key_N, Qt::Key_M, Qt::Key_E, Qt::Key_D, Qt::Key_F}) {
            QTest::keyClick(QApplication::focusWidget(), k, Qt::AltModifier);
            afterKeys << QApplication::focusWidget()->objectName();
        }
        // In the date box Tab goes on to the next box in one step.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        afterTab = QApplication::focusWidget()->objectName();
        // The note is checked for the menu item it names.
        note = kit::Find<QLabel>(dlg, QStringLiteral("lblEdtDelNote"))->text();
        // Cancel asks; No keeps the window, Yes quits.
        kit::Find<QPushButton>(dlg, QStringLiteral("cmdCancel"))->click();
        // The first Cancel gets the queued No and the dialog stays visible. The second Cancel gets
        // Yes and set-up ends.
        stayedAfterNo = dlg->isVisible();
        kit::Find<QPushButton>(dlg, QStringLiteral("cmdCancel"))->click();
    }, QStringLiteral("frmSetup"));
    boxes.Answers({vb::No, vb::Yes});
    EXPECT_FALSE(RunFirstStartSetup(folder()));
    ASSERT_TRUE(h.ran());
    EXPECT_EQ(labels, QStringList({"txtCompName", "dtpFirstDay", "txtPassword", "txtConfirm", "txtEdtDelPass", "txtEdtDelConfirm"}));
    EXPECT_EQ(afterKeys, QStringList({"txtPassword", "txtCompName", "txtConfirm", "txtEdtDelPass", "txtEdtDelConfirm", "dtpFirstDay"}));
    EXPECT_EQ(afterTab, QStringLiteral("txtPassword"));
    EXPECT_TRUE(note.contains(QStringLiteral("Change Edit/Del Passward")));
    EXPECT_TRUE(stayedAfterNo);
    ASSERT_EQ(boxes.Shown().size(), 2u);
    // The quit question offers Yes and No and carries its own title.
    EXPECT_EQ(boxes.Shown()[0].buttons(), vb::YesNo);
    EXPECT_EQ(boxes.Shown()[0].title, QStringLiteral("Confirmation question."));
    EXPECT_FALSE(InstallationExists(folder()));
}

// A year typed short of its digits does not hold Tab back in silence: it
// is said, the box keeps its date and the focus, and the whole date typed
// next is taken and Tab goes on.
TEST_F(SetupWindow, AnIncompleteDateIsSaidAndTheWholeDateTypedNextIsTaken)
{
    QString afterShort, afterWhole;
    QDate keptDay, startDay, takenDay;
    ModalHandler h([&](QWidget* dlg) {
        activate(dlg);
        auto* day = kit::Find<DateBox>(dlg, QStringLiteral("dtpFirstDay"));
        startDay = day->date();
        // Alt+F puts the focus in the date box before the short date is typed.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F, Qt::AltModifier);
        // A year of only three digits.
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("01-04-202"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget* f = QApplication::focusWidget();
        // The focus may sit in a child of the date box, such as its inner editor. It is then
        // reported as the date box itself.
        afterShort = day->isAncestorOf(f) ? day->objectName() : f->objectName();
        keptDay = day->date();
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("01-04-2024"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        afterWhole = QApplication::focusWidget()->objectName();
        takenDay = day->date();
        kit::Find<QPushButton>(dlg, QStringLiteral("cmdCancel"))->click();
    }, QStringLiteral("frmSetup"));
    // OK answers the not-a-date box. Yes answers the quit question asked by Cancel.
    boxes.Answers({vb::OK, vb::Yes});
    EXPECT_FALSE(RunFirstStartSetup(folder()));
    ASSERT_TRUE(h.ran());
    EXPECT_EQ(afterShort, QStringLiteral("dtpFirstDay"));
    // The short date left the box's date unchanged.
    EXPECT_EQ(keptDay, startDay);
    ASSERT_EQ(boxes.Shown().size(), 2u);
    EXPECT_TRUE(boxes.Shown()[0].text.startsWith(QStringLiteral("\"01-04-202\" is not a date."))) << boxes.Shown()[0].text.toStdString();
    EXPECT_EQ(afterWhole, QStringLiteral("txtPassword"));
    // 01-04-2024 is read as day, month, year: 1 April 2024.
    EXPECT_EQ(takenDay, QDate(2024, 4, 1));
}

TEST_F(SetupWindow, AFolderThatCannotBeMadeIsReportedAndTheWindowStays)
{
    // A plain file named blocker makes blocker/data impossible to create as a folder.
    QFile blocker(file(QStringLiteral("blocker")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QString dir = file(QStringLiteral("blocker/data"));
    bool stillOpen = false;
    ModalHandler h([&](QWidget* dlg) {
        // Only the password boxes are filled. The name keeps its default, so the failure shown
        // comes from the folder and not from validation.
        kit::Find<QLineEdit>(dlg, QStringLiteral("txtPassword"))->setText(QStringLiteral("pw"));
        kit::Find<QLineEdit>(dlg, QStringLiteral("txtConfirm"))->setText(QStringLiteral("pw"));
        kit::Find<QLineEdit>(dlg, QStringLiteral("txtEdtDelPass"))->setText(QStringLiteral("ed"));
        kit::Find<QLineEdit>(dlg, QStringLiteral("txtEdtDelConfirm"))->setText(QStringLiteral("ed"));
        QTest::mouseClick(kit::Find<QPushButton>(dlg, QStringLiteral("cmdOK")), Qt::LeftButton);
        stillOpen = dlg->isVisible();
        // Escape asks the quit question, which the queued Yes answers.
        QTest::keyClick(dlg, Qt::Key_Escape);
    }, QStringLiteral("frmSetup"));
    boxes.Answers({vb::OK, vb::Yes});
    EXPECT_FALSE(RunFirstStartSetup(dir));
    ASSERT_TRUE(h.ran());
    EXPECT_TRUE(stillOpen);
    ASSERT_EQ(boxes.Shown().size(), 2u);   // the error, then Escape's question
    const ShownBox& error = boxes.Shown()[0];
    EXPECT_EQ(error.icon(), vb::Critical);
    EXPECT_EQ(error.title, QStringLiteral("Error message"));
    // The error text starts with a fixed line ending in CRLF and includes the folder's path.
    EXPECT_TRUE(error.text.startsWith(QStringLiteral("The company data could not be created.\r\n")));
    EXPECT_TRUE(error.text.contains(dir));
}

// The system database went missing while the company's books stayed in the
// folder: set-up takes the books over and never deletes them, also when it
// fails half-way.
TEST_F(SetupWindow, SetUpOverLeftBooksKeepsThemEvenWhenItFails)
{
    // A full installation with the password "pw", whose system files the test then removes.
    MakeDefaultInstallation(QStringLiteral("pw"));
    {
        db::Connection m(file(QStringLiteral("M1.sdb")));
        // A marker account that must survive both the failed and the successful set-up.
        m.Execute(QStringLiteral("INSERT INTO ActMst (ActId, ActName) VALUES (?, ?)"), {31, QStringLiteral("Kept Ltd")});
    }
    // Opens a file in the test folder and returns the first field of the query's result as an int.
    const auto count = [&](const QString& f, const QString& sql) {
        db::Connection cn(file(f));
        return cn.Query(sql).Field(0).toInt();
    };
    // The Files row count is kept to compare with after the successful set-up.
    const int files = count(QStringLiteral("Settings.mdb"), QStringLiteral("SELECT count(*) FROM Files"));
    // Removes the system database with its -wal and -shm side files, and F1.sdb, leaving the books
    // without a system database.
    for (const char* f : {"KVSYSDB.MDB", "KVSYSDB.MDB-wal", "KVSYSDB.MDB-shm", "F1.sdb"}) QFile::remove(file(QLatin1String(f)));
    ASSERT_TRUE(QDir().mkdir(file(QStringLiteral("F1.sdb"))));   // a print-margin file that cannot be opened

    SetupRequest req;
    req.folder = folder();
    req.suPassword = QStringLiteral("pw2");
    QString err;
    // The first try fails. The checks below show it left no installation but kept Settings.mdb,
    // the year file and the marker account.
    EXPECT_FALSE(CreateDefaultInstallation(req, &err));
    EXPECT_FALSE(InstallationExists(folder()));
    EXPECT_TRUE(QFileInfo::exists(file(QStringLiteral("Settings.mdb"))));
    EXPECT_TRUE(QFileInfo::exists(file(YearFileName(1, 1))));
    EXPECT_EQ(count(QStringLiteral("M1.sdb"), QStringLiteral("SELECT count(*) FROM ActMst WHERE ActName = 'Kept Ltd'")), 1);

    // With the folder gone, F1.sdb can be made and the second try succeeds.
    ASSERT_TRUE(QDir().rmdir(file(QStringLiteral("F1.sdb"))));
    ASSERT_TRUE(CreateDefaultInstallation(req, &err)) << err.toStdString();
    EXPECT_EQ(count(QStringLiteral("M1.sdb"), QStringLiteral("SELECT count(*) FROM ActMst WHERE ActName = 'Kept Ltd'")), 1);
    // Settings.mdb has the same number of Files rows as before the system database was removed.
    EXPECT_EQ(count(QStringLiteral("Settings.mdb"), QStringLiteral("SELECT count(*) FROM Files")), files);
    // The new installation writes two FormDef rows and one company row in NewMst.
    EXPECT_EQ(count(QStringLiteral("X1.sdb"), QStringLiteral("SELECT count(*) FROM FormDef")), 2);
    EXPECT_EQ(count(QStringLiteral("KVSYSDB.MDB"), QStringLiteral("SELECT count(*) FROM NewMst")), 1);
}
