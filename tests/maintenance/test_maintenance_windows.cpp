// The year-end and data windows driven as a user drives them.
#include "maintenance/YearEndFixture.h"

#include "maintenance/DataBackup.h"
#include "maintenance/frmBackUp.h"
#include "maintenance/frmDelDat.h"
#include "maintenance/frmGenYear.h"
#include "maintenance/frmRestore.h"
#include "maintenance/frmUpdateBal.h"
#include "platform/db/DataFiles.h"
#include "platform/ui/FolderChooser.h"
#include "platform/ui/Views.h"
#include "platform/ui/WindowRegistry.h"
#include "shell/MDIQel2.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QDir>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QMdiSubWindow>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTextEdit>

namespace {

// Fixture for driving the maintenance windows through the UI. Windows are opened by name through
// kit::OpenWindow, and TearDown closes every open child and lets their deferred deletes run before
// the base fixture's TearDown.
class MaintenanceWindows : public YearEndTest {
protected:
    void TearDown() override
    {
        for (QWidget* w : kit::OpenChildren()) w->close();
        settle();
        YearEndTest::TearDown();
    }
    // qobject_cast gives null when the window opened under that name is not a W. That is why each
    // test checks the pointer with ASSERT_TRUE before using it.
    template <class W> W* open(const char* name) { return qobject_cast<W*>(kit::OpenWindow(QString::fromLatin1(name))); }
    // Near the left edge: an option's text may end well before its box does.
    static void click(QAbstractButton* b) { QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(8, b->height() / 2)); }
    // Three rounds of event processing and DeferredDelete flushing, so that events and deletions
    // posted while earlier ones were handled are also carried out.
    static void settle()
    {
        for (int i = 0; i < 3; ++i) {
            QApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
};

// The period labels follow each option. The next period is normally the day after the year end to
// one year later; it ends on the closing date when one is set.
TEST_F(MaintenanceWindows, GenerateYearShowsThePeriodOfEachChoice)
{
    auto* w = open<frmGenYear>("frmGenYear");
    ASSERT_TRUE(w);
    const QDate to = yearEnd();
    EXPECT_EQ(w->lblCompName->text(), QStringLiteral(" My Company"));
    EXPECT_EQ(w->lblCurDate->text(), yearend::PeriodText(F, to));
    EXPECT_EQ(w->lblNextDate->text(), yearend::PeriodText(to.addDays(1), to.addYears(1)));
    EXPECT_FALSE(w->PicPrg->isVisible());
    EXPECT_FALSE(w->PrgBar->isVisible());
    EXPECT_FALSE(w->CmdHelp->isVisible());
    EXPECT_FALSE(w->DTPClDate->isEnabled());
    EXPECT_TRUE(w->OptVal[0]->isChecked());

    // With the second year option the period shown is the year before F, from F.addYears(-1) to
    // F.addDays(-1). The carry and closing-date boxes are disabled for it.
    click(w->optYear[1]);
    EXPECT_EQ(w->lblNextDate->text(), yearend::PeriodText(F.addYears(-1), F.addDays(-1)));
    for (QCheckBox* b : {w->chActBal, w->chPrdStk, w->ChClD}) EXPECT_FALSE(b->isEnabled());
    click(w->optYear[0]);
    click(w->chActBal);
    // Ticking the closing-date box enables the date picker and disables the overwrite box until
    // the closing-date box is unticked again.
    click(w->ChClD);
    EXPECT_TRUE(w->DTPClDate->isEnabled());
    EXPECT_FALSE(w->ChOvrWrt->isEnabled());
    // A closing date six months after the year end makes both the shown period and LastDay end
    // there instead of a year later.
    w->DTPClDate->setDate(to.addMonths(6));
    EXPECT_EQ(w->lblNextDate->text(), yearend::PeriodText(to.addDays(1), to.addMonths(6)));
    EXPECT_EQ(w->LastDay(), to.addMonths(6));
    click(w->ChClD);
    EXPECT_TRUE(w->ChOvrWrt->isEnabled());
    EXPECT_EQ(w->lblNextDate->text(), yearend::PeriodText(to.addDays(1), to.addYears(1)));

    // The answers are used in order. The first click's warning gets No, so the box stays unticked;
    // the second click's warning gets Yes, so the box stays ticked.
    boxes.Answers({vb::No, vb::Yes});
    click(w->ChOvrWrt);
    EXPECT_FALSE(w->ChOvrWrt->isChecked());
    EXPECT_TRUE(boxes.Last()->text.startsWith(QStringLiteral("Enabling this option will overwrite existing data, \nthat means")));
    click(w->ChOvrWrt);
    EXPECT_TRUE(w->ChOvrWrt->isChecked());
}

// With OptVal[1] chosen, Widget's stock is carried at rate 150, and the bank opens at 35000. A
// second Generate is refused with a single box, and the year count stays at 2.
TEST_F(MaintenanceWindows, GenerateYearMakesTheYearAndCarriesByTheChosenRate)
{
    auto* w = open<frmGenYear>("frmGenYear");
    click(w->chActBal);
    click(w->chPrdStk);
    click(w->OptVal[1]);
    click(w->cmdGenerate);
    ASSERT_EQ(boxes.Texts(), QStringList{QStringLiteral("Completed Process.")});
    EXPECT_FALSE(w->PicPrg->isVisible());
    EXPECT_FALSE(w->PrgBar->isVisible());
    EXPECT_EQ(openings(*next()).at(Bank), 35000);
    EXPECT_EQ(stock(*next()).at(Widget).rate, 150);
    boxes.Clear();
    click(w->cmdGenerate);
    EXPECT_EQ(boxes.Texts(), QStringList{QStringLiteral("Can't generate. Year already generated.")});
    EXPECT_EQ(years(), 2);
}

// With no next year yet, Update shows one Validation Message box. Once a year is generated,
// ticking both boxes gives one combined box whose lines are joined by \r.
TEST_F(MaintenanceWindows, UpdateNextYearBalancesLooksForTheYearThenUpdates)
{
    auto* w = open<frmUpdateBal>("frmUpdateBal");
    ASSERT_TRUE(w);
    EXPECT_FALSE(w->lblMessage->isVisible());
    EXPECT_FALSE(w->chActBal->isChecked());
    click(w->cmdUpdate);
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Last()->title, QStringLiteral("Validation Message"));
    ASSERT_EQ(generateNext(false, false), yearend::Generated::Done);
    boxes.Clear();
    click(w->chActBal);
    click(w->chPrdStk);
    click(w->cmdUpdate);
    EXPECT_EQ(boxes.Texts(), QStringList{QStringLiteral("Account Balances Updated\rProduct Stock Updated")});
    EXPECT_FALSE(w->lblMessage->isVisible());
    EXPECT_EQ(openings(*next()).at(14), 12000);
}

// The cash kind boxes are enabled only for optCashTrn and optDelTrnNoOp. They are disabled again
// for optTrn and are disabled at the start under optActTrn.
TEST_F(MaintenanceWindows, DeleteDataOffersTheCashKindsOnlyForTheCashScopeAndAsksFirst)
{
    auto* w = open<frmDelDat>("frmDelDat");
    ASSERT_TRUE(w);
    EXPECT_EQ(w->optActTrn->text(), QStringLiteral("Accounts && Transactions"));
    EXPECT_TRUE(w->optActTrn->isChecked());
    EXPECT_FALSE(w->ChkSale->isEnabled());
    click(w->optCashTrn);
    EXPECT_TRUE(w->ChkGRN->isEnabled());
    click(w->optDelTrnNoOp);
    EXPECT_TRUE(w->ChkGRN->isEnabled());
    click(w->optTrn);
    EXPECT_FALSE(w->ChkGRN->isEnabled());

    boxes.Answer(vb::No);
    click(w->cmdYes);
    EXPECT_EQ(boxes.Last()->text, QStringLiteral("Are you sure you want to delete data?"));
    // DefaultButton2 makes No the default, and with No nothing in File1 is deleted.
    EXPECT_EQ(boxes.Last()->style, vb::YesNo | vb::Question | vb::DefaultButton2);
    EXPECT_GT(trn->Query(QStringLiteral("SELECT COUNT(*) FROM File1")).Field(0).toInt(), 0);
    boxes.Answer(vb::Yes);
    click(w->cmdYes);
    // After a Yes the window closes itself. FindOpen returns null only once settle has run its
    // deferred delete.
    settle();
    EXPECT_EQ(boxes.Last()->text, QStringLiteral("Deleted sucessfully complete data."));
    EXPECT_EQ(trn->Query(QStringLiteral("SELECT COUNT(*) FROM File1")).Field(0).toInt(), 0);
    EXPECT_EQ(kit::FindOpen(QStringLiteral("frmDelDat")), nullptr);
}

// After the backup, the store folder holds the same data file names as the program folder. The
// drive list ends with the root "/".
TEST_F(MaintenanceWindows, BackUpCopiesTheDataIntoTheChosenFolder)
{
    QTemporaryDir store;
    auto* w = open<frmBackUp>("frmBackUp");
    ASSERT_TRUE(w);
    EXPECT_EQ(w->Label1->text(), QStringLiteral("BackUp Data To :"));
    EXPECT_EQ(w->Drive1->itemText(w->Drive1->count() - 1), QStringLiteral("/"));
    ASSERT_TRUE(w->Folders->SetFolder(store.path()));
    EXPECT_EQ(w->Folder(), store.path());
    click(w->cmdBackUp);
    EXPECT_EQ(boxes.Texts(), QStringList{QStringLiteral("Completed back up of data")});
    EXPECT_EQ(db::DataFileNames(store.path()), db::DataFileNames(folder()));
}

// The folder lists start at the places a person keeps data (the home
// folder first) and show hidden folders when asked, so the program's own
// data folder can be chosen; a hidden folder set by the program shows them.
TEST_F(MaintenanceWindows, FolderChooserStartsAtHomeAndShowsHiddenFoldersWhenAsked)
{
    // The folder chooser is expected to start at home, so home's listing shows only Plain until
    // hidden folders are asked for.
    const QString home = QDir::homePath();
    ASSERT_TRUE(QDir().mkpath(home + QStringLiteral("/.hidden/books")));
    ASSERT_TRUE(QDir().mkpath(home + QStringLiteral("/Plain")));
    auto* w = open<frmBackUp>("frmBackUp");
    ASSERT_TRUE(w);
    EXPECT_EQ(w->Drive1->itemText(0), home);
    EXPECT_EQ(w->Folder(), home);
    auto* hidden = kit::Find<QCheckBox>(w, QStringLiteral("chkHidden"));
    ASSERT_TRUE(hidden);
    EXPECT_EQ(hidden->text(), QStringLiteral("Show &hidden folders"));
    EXPECT_FALSE(hidden->isChecked());
    auto names = [&] {
        QStringList out;
        QAbstractItemModel* m = w->Dir1->model();
        const QModelIndex root = w->Dir1->rootIndex();
        // The listing fills in asynchronously. The test waits up to 3000 ms for the first row,
        // then 50 ms more so later rows are in before the names are read.
        EXPECT_TRUE(QTest::qWaitFor([&] { return m->rowCount(root) > 0; }, 3000));
        QTest::qWait(50);
        for (int r = 0; r < m->rowCount(root); ++r) out << m->index(r, 0, root).data().toString();
        out.sort();
        return out;
    };
    EXPECT_EQ(names(), QStringList({"Plain"}));
    // Asked for by its key: the box is ticked and the hidden folder shows.
    w->Dir1->setFocus();
    // Alt+H reaches the box through the "&hidden" mnemonic even while the folder list has the
    // focus.
    QTest::keyClick(w, Qt::Key_H, Qt::AltModifier);
    EXPECT_TRUE(hidden->isChecked());
    EXPECT_EQ(names(), QStringList({".hidden", "Plain"}));
    hidden->setChecked(false);
    EXPECT_EQ(names(), QStringList({"Plain"}));
    // The program's own kind of folder, hidden, set by the program: it is
    // the chosen folder at once, and stays so once the lists have loaded.
    const QString books = home + QStringLiteral("/.hidden/books");
    // SetFolder on a hidden path ticks the hidden box by itself. The 300 ms wait checks that the
    // listing, loading later, does not move the choice away from books.
    ASSERT_TRUE(w->Folders->SetFolder(books));
    EXPECT_TRUE(hidden->isChecked());
    EXPECT_EQ(w->Folder(), books);
    QTest::qWait(300);
    EXPECT_EQ(w->Folder(), books);
    EXPECT_EQ(w->Dir1->currentIndex().data().toString(), QStringLiteral("books"));
    w->close();
    settle();
}

// A hidden folder several levels down in folders not yet listed (the
// program's own data folder, as a restore or merge is first opened) becomes
// the chosen one, in a window just opened and in one that has listed home.
TEST_F(MaintenanceWindows, FolderChooserMakesAHiddenFolderTheChosenOne)
{
    const QString home = QDir::homePath();
    const QString data = home + QStringLiteral("/.local/share/Books-Data");
    ASSERT_TRUE(QDir().mkpath(data));
    ASSERT_TRUE(QDir().mkpath(home + QStringLiteral("/Plain")));
    // The loop runs twice: once calling SetFolder at once, and once after home has been listed,
    // when the hidden box starts unticked.
    for (bool listedFirst : {false, true}) {
        SCOPED_TRACE(listedFirst ? "after home is listed" : "at once");
        auto* w = open<frmRestore>("frmRestore");
        ASSERT_TRUE(w);
        auto* hidden = kit::Find<QCheckBox>(w, QStringLiteral("chkHidden"));
        ASSERT_TRUE(hidden);
        if (listedFirst) {
            EXPECT_TRUE(QTest::qWaitFor([&] { return w->Dir1->model()->rowCount(w->Dir1->rootIndex()) > 0; }, 3000));
            EXPECT_FALSE(hidden->isChecked());
        }
        ASSERT_TRUE(w->Folders->SetFolder(data));
        EXPECT_TRUE(hidden->isChecked());
        EXPECT_TRUE(QTest::qWaitFor([&] { return w->Folder() == data; }, 3000)) << w->Folder().toStdString();
        QTest::qWait(300);
        EXPECT_EQ(w->Folder(), data);
        EXPECT_EQ(w->Dir1->currentIndex().data().toString(), QStringLiteral("Books-Data"));
        // Hidden folders put away again: the choice goes back to the drive.
        hidden->setChecked(false);
        EXPECT_EQ(w->Folder(), home);
        w->close();
        settle();
    }
}

// Restore refuses while another window is open and names that window in its box. Once the window
// is closed, the restore completes, signs the user out and opens company selection.
TEST_F(MaintenanceWindows, RestoreWaitsForTheOtherWindowsThenAsksForTheCompanyAgain)
{
    QTemporaryDir store;
    ASSERT_TRUE(backup::BackupData(store.path()).done());
    // The fixture keeps no file open.
    for (db::ConnPtr* p : {&sys, &mst, &trn, &work, &comp}) p->reset();
    MDIQel2 main;
    main.show();
    kit::OpenWindow(QStringLiteral("frmGenYear"));
    auto* w = open<frmRestore>("frmRestore");
    ASSERT_TRUE(w);
    ASSERT_TRUE(w->Folders->SetFolder(store.path()));
    click(w->cmdBackUp);
    EXPECT_EQ(boxes.Last()->title, QStringLiteral("Some forms are opened."));
    EXPECT_TRUE(boxes.Last()->text.startsWith(QStringLiteral("Generate Year\r")));
    // The refused restore leaves the company's masters connection open.
    EXPECT_TRUE(Ctx().cnMst);
    kit::FindOpen(QStringLiteral("frmGenYear"))->close();
    settle();
    boxes.Clear();
    click(w->cmdBackUp);
    settle();
    EXPECT_EQ(boxes.Texts(), QStringList{QStringLiteral("Completed restoring of data")});
    // After the restore the user and year ids are 0, which means the company has to be chosen
    // again.
    EXPECT_EQ(Ctx().UserId, 0);
    EXPECT_EQ(Ctx().NewId, 0);
    EXPECT_EQ(kit::FindOpen(QStringLiteral("frmRestore")), nullptr);
    EXPECT_NE(kit::FindOpen(QStringLiteral("frmSelAccQel2")), nullptr);
    // Exactly one AutoBack-* folder is made in the program folder by the restore.
    EXPECT_EQ(QDir(folder()).entryList({QStringLiteral("AutoBack-*")}, QDir::Dirs).size(), 1);
    for (QWidget* c : kit::OpenChildren()) c->close();
    settle();
}

} // namespace
