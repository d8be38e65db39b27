// The window tour: every registered window opened in the main window's work
// area with a company open and the super user logged in, checked as a
// person sees it: its size, its controls, its closing and its lists.
// Also the main window's keyboard: menus, the Window list, Ctrl+F4.
#include "accounts/AccountEngine.h"
#include "accounts/TermMst.h"
#include "billing/FrmGroupAddMaster.h"
#include "billing/RptQuotBill.h"
#include "billing/RptSales.h"
#include "billing/RptWIPSales.h"
#include "billing/frmSrchMultiPrd.h"
#include "billing/frmSrchPrd.h"
#include "sales/frmSales165.h"
#include "platform/db/Schema.h"
#include "platform/ui/Kit.h"
#include "platform/ui/Views.h"
#include "platform/ui/WindowRegistry.h"
#include "shell/KVFrmChk.h"
#include "shell/MDIQel2.h"
#include "support/Fixture.h"
#include "support/Layout.h"
#include "support/Modal.h"

#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QRadioButton>
#include <QStyle>
#include <QTableView>
#include <QTreeView>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <memory>

namespace {

class WindowTour : public CompanyTest {
protected:
    void SetUp() override
    {
        CompanyTest::SetUp();
        main = std::make_unique<MDIQel2>();
        main->resize(1280, 960);
        main->show();
        QApplication::setActiveWindow(main.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(main.get()));
    }
    void TearDown() override
    {
        for (QMdiSubWindow* s : main->Area()->subWindowList()) s->close();
        settle();
        main.reset();
        CompanyTest::TearDown();
    }

    static void settle()
    {
        for (int i = 0; i < 3; ++i) {
            QApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }

    QList<QMdiSubWindow*> frames() const
    {
        QList<QMdiSubWindow*> out;
        for (QMdiSubWindow* s : main->Area()->subWindowList())
            if (!s->isHidden()) out << s;
        return out;
    }

    std::unique_ptr<MDIQel2> main;
};

// Controls that lie inside another control (the inner box of a spin or combo
// box, the items of a scrolled view) are that control's business.
bool checkedControl(QWidget* c, QWidget* window)
{
    for (QWidget* p = c->parentWidget(); p && p != window; p = p->parentWidget())
        if (qobject_cast<QAbstractScrollArea*>(p) || qobject_cast<QAbstractSpinBox*>(p) || qobject_cast<QComboBox*>(p)) return false;
    return c->isVisibleTo(window);
}

} // namespace

TEST_F(WindowTour, EveryWindowOpensAtItsDesignShowsItsControlsAndClosesWithoutATrace)
{
    const QStringList names = kit::RegisteredWindows();
    ASSERT_TRUE(names.contains(QStringLiteral("frmActGrpMst")));
    ASSERT_TRUE(names.contains(QStringLiteral("frmSales165")));
    ASSERT_TRUE(names.contains(QStringLiteral("frmSales161")));
    ASSERT_TRUE(names.contains(QStringLiteral("frmPur170EX")));
    ASSERT_TRUE(names.contains(QStringLiteral("frmPur170DCL")));
    int toured = 0;
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        QWidget* w = kit::OpenWindow(name);
        ASSERT_NE(w, nullptr);
        settle();
        // Pick lists and dialogs are shown modally by their windows, not from the work area.
        if (qobject_cast<QDialog*>(w)) {
            delete w->parentWidget();
            settle();
            continue;
        }
        ++toured;
        auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget());
        ASSERT_NE(sub, nullptr);
        // The client area holds the design; the frame adds its border and title.
        const QRect design = kit::DesignRect(w);
        EXPECT_GE(w->width(), design.width());
        EXPECT_GE(w->height(), design.height());
        EXPECT_GT(sub->height(), design.height() / 2);
        EXPECT_GE(sub->width(), design.width());
        const QRect room = main->Area()->viewport()->rect();
        if (sub->width() <= room.width() && sub->height() <= room.height()) {
            EXPECT_TRUE(room.contains(sub->geometry())) << sub->geometry().x() << "," << sub->geometry().y();
        }
        if (!design.topLeft().isNull()) {
            EXPECT_EQ(sub->pos(), design.topLeft());
        }

        // Every visible control lies inside the visible client area.
        for (QWidget* c : w->findChildren<QWidget*>()) {
            if (!checkedControl(c, w)) continue;
            const QRect r(c->mapTo(w, QPoint(0, 0)), c->size());
            EXPECT_TRUE(w->rect().contains(r)) << c->objectName().toStdString() << " at " << r.x() << "," << r.y() << " "
                                               << r.width() << "x" << r.height();
        }

        // Every label, option and check box shows its whole text, and so
        // does every heading of a list or a grid; the title reads as text
        // ("Profit & Loss", not "Profit && Loss").
        for (const QString& cut : CutTexts(w)) ADD_FAILURE() << cut.toStdString();
        EXPECT_FALSE(sub->windowTitle().contains(QLatin1String("&&"))) << sub->windowTitle().toStdString();

        // A list opened and closed by Enter stays closed.
        if (auto* cmdNew = kit::Find<QPushButton>(w, QStringLiteral("cmdNew")); cmdNew && cmdNew->isEnabled()) cmdNew->click();
        settle();
        for (QComboBox* cbo : w->findChildren<QComboBox*>()) {
            if (!cbo->isVisibleTo(w) || !cbo->isEnabled() || cbo->count() == 0) continue;
            SCOPED_TRACE(cbo->objectName().toStdString());
            cbo->setFocus(Qt::TabFocusReason);
            settle();
            if (!cbo->view()->isVisible()) cbo->showPopup();
            ASSERT_TRUE(cbo->view()->isVisible());
            // The open list shows its items whole ("Excise S… Invoice" is cut).
            EXPECT_LE(cbo->view()->sizeHintForColumn(cbo->modelColumn()), cbo->view()->viewport()->width());
            QTest::keyClick(cbo->view(), Qt::Key_Return);
            settle();
            EXPECT_FALSE(cbo->view()->isVisible());
            QTest::qWait(20);
            settle();
            EXPECT_FALSE(cbo->view()->isVisible());
        }

        // Closing leaves no frame behind; the three ways take turns.
        QPointer<QMdiSubWindow> frame = sub;
        switch (toured % 3) {
        case 0: w->close(); break;
        case 1: sub->close(); break;
        default:
            // Ctrl+F4 closes the active window (a window that opened another
            // and hid itself is closed by its frame).
            if (main->Area()->activeSubWindow() == sub && sub->isVisible()) {
                sub->widget()->setFocus();
                QTest::keyClick(main.get(), Qt::Key_F4, Qt::ControlModifier);
            } else {
                sub->close();
            }
            break;
        }
        settle();
        EXPECT_TRUE(frame.isNull());
        // Windows it opened by itself (the test window shows About) are closed as well.
        for (QMdiSubWindow* other : frames())
            if (other->widget() != w) other->close();
        settle();
        for (QMdiSubWindow* left : frames()) ADD_FAILURE() << "frame left: " << left->windowTitle().toStdString();
        EXPECT_EQ(kit::FindOpen(name), nullptr);
        EXPECT_TRUE(kit::OpenChildren().isEmpty());
    }
    EXPECT_GE(toured, 5);
}

TEST_F(WindowTour, AWindowClosedByItsOwnButtonOpensAgainAsOneWindow)
{
    for (const char* name : {"frmActGrpMst", "frmActMst", "frmTermMaster"}) {
        SCOPED_TRACE(name);
        QWidget* w = kit::OpenWindow(QString::fromLatin1(name));
        ASSERT_NE(w, nullptr);
        auto* close = kit::Find<QPushButton>(w, QStringLiteral("cmdClose"));
        if (!close) close = kit::Find<QPushButton>(w, QStringLiteral("Command1"), 4);
        ASSERT_NE(close, nullptr);
        close->click();
        settle();
        EXPECT_TRUE(frames().isEmpty());
        // The open-window check before a log-out sees nothing left.
        boxes.Clear();
        EXPECT_FALSE(CheckOpenWindows(QString()));
        EXPECT_TRUE(boxes.Shown().empty()) << boxes.Texts().join(QLatin1Char('|')).toStdString();
        ASSERT_NE(kit::OpenWindow(QString::fromLatin1(name)), nullptr);
        settle();
        EXPECT_EQ(frames().size(), 1);
        frames().front()->close();
        settle();
    }
}

TEST_F(WindowTour, TheSalesInvoiceMenuOpensTheInvoiceWindowWhichClosesByItsButtonAfterItsQuestion)
{
    QAction* sales = main->MenuItem(QStringLiteral("mnuSal1"));
    ASSERT_NE(sales, nullptr);
    ASSERT_TRUE(sales->isEnabled());
    sales->trigger();
    settle();
    QWidget* w = kit::FindOpen(QStringLiteral("frmSales165"));
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(frames().size(), 1);
    EXPECT_EQ(frames().front()->windowTitle(), QStringLiteral("Sales Invoice"));
    auto* close = kit::Find<QPushButton>(w, QStringLiteral("CmdClose"));
    ASSERT_NE(close, nullptr);
    boxes.Answer(vb::No);
    close->click();
    settle();
    EXPECT_EQ(boxes.Last()->text, QStringLiteral("Are you sure to Quit?"));
    EXPECT_EQ(frames().size(), 1);
    boxes.Answer(vb::Yes);
    close->click();
    settle();
    EXPECT_TRUE(frames().isEmpty());
}

TEST_F(WindowTour, ThePurchaseBillMenuOpensTheWindowTheCompanysFormDefNames)
{
    for (const char* form : {"frmPur170EX", "frmPur170DCL"}) {
        SCOPED_TRACE(form);
        Ctx().cnCompSet->Execute(QStringLiteral("UPDATE FormDef SET FormName = ? WHERE MenuName = 'mnuPur1'"), {QString::fromLatin1(form)});
        QAction* purchase = main->MenuItem(QStringLiteral("mnuPur1"));
        ASSERT_NE(purchase, nullptr);
        ASSERT_TRUE(purchase->isEnabled());
        purchase->trigger();
        settle();
        QWidget* w = kit::FindOpen(QString::fromLatin1(form));
        ASSERT_NE(w, nullptr);
        ASSERT_EQ(frames().size(), 1);
        EXPECT_EQ(frames().front()->windowTitle(), QStringLiteral("Purchase Invoice"));
        // At the work area's top left (the second layout 50 twips in), at its design size.
        EXPECT_EQ(frames().front()->pos(), QPoint(qstrcmp(form, "frmPur170EX") == 0 ? 0 : kit::Tw(50), 0));
        EXPECT_EQ(w->size(), QSize(kit::Tw(11745), kit::Tw(qstrcmp(form, "frmPur170EX") == 0 ? 7297 : 7110)));
        auto* close = kit::Find<QPushButton>(w, QStringLiteral("CmdClose"));
        ASSERT_NE(close, nullptr);
        boxes.Answer(vb::Yes);
        close->click();
        settle();
        EXPECT_EQ(boxes.Last()->text, QStringLiteral("Are you sure to Quit?"));
        EXPECT_TRUE(frames().isEmpty());
    }
}

// The document picker is a dialog the tour skips: it is opened here from
// the invoice's Search, as a person opens it.
TEST_F(WindowTour, TheDocumentPickerOpensFromTheInvoiceSearchAtItsDesignAndClosesWithoutATrace)
{
    Ctx().cnTrn->Execute(QStringLiteral("INSERT INTO SP (NewId, OldId, DocId, DocPref, DocNo, DocDate) VALUES (1, 1, 165, 'A', 1, ?)"),
                         {Ctx().OldFrDt});
    QWidget* w = kit::OpenWindow(QStringLiteral("frmSales165"));
    ASSERT_NE(w, nullptr);
    settle();
    bool checked = false;
    ModalHandler h(
        [&](QWidget* d) {
            checked = true;
            EXPECT_EQ(d->windowTitle(), QStringLiteral("Search for Document"));
            EXPECT_EQ(d->size(), QSize(kit::Tw(4755), kit::Tw(6060)));
            for (QWidget* c : d->findChildren<QWidget*>()) {
                if (!checkedControl(c, d)) continue;
                const QRect r(c->mapTo(d, QPoint(0, 0)), c->size());
                EXPECT_TRUE(d->rect().contains(r)) << c->objectName().toStdString();
            }
            auto* list = kit::Find<ListView>(d, QStringLiteral("lvwDoc"));
            EXPECT_EQ(list->topLevelItemCount(), 1);
            EXPECT_EQ(d->focusWidget(), list);   // the list has the focus when the picker is active
            auto* ok = kit::Find<QPushButton>(d, QStringLiteral("cmdDoc"), 0);
            EXPECT_TRUE(ok->isDefault());
            EXPECT_TRUE(kit::Find<QPushButton>(d, QStringLiteral("cmdDoc"), 1)->isVisible());
            QTest::keyClick(list, Qt::Key_Escape);
        },
        QStringLiteral("frmSearchDoc"));
    kit::Find<QPushButton>(w, QStringLiteral("CmdSearch"))->click();
    settle();
    EXPECT_TRUE(checked);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(frames().size(), 1);
    EXPECT_EQ(Ctx().lngSrchId, 0);
    w->close();
    settle();
}

// The link and pending-line pickers are dialogs the tour skips: they are
// opened here from the invoice's "Load from Lin&k", as a person opens them.
TEST_F(WindowTour, TheLinkPickersOpenFromTheInvoiceAtTheirDesignAndCloseWithoutATrace)
{
    Ctx().cnMst2->Execute(QStringLiteral("INSERT INTO ActMst (ActId, NewId, OldId, ActName, ActGrpId, ActUsrCode1) VALUES (41, 1, 1, 'Ravi', 4, 'R')"));
    Ctx().cnMst2->Execute(QStringLiteral("INSERT INTO AgQDef (AgQDefId, NewId, LinkName, DocType1, DocId1, DocType2, DocId2) "
                                         "VALUES (3, 1, 'DC to Invoice', '1', 164, '1', 165)"));
    Ctx().cnTrn->Execute(QStringLiteral("INSERT INTO LnkNew1 (NewId, OldId, AgQDefId, DocType, TrnId, DocId, DocPref, DocNo, DocDate, ActId) "
                                        "VALUES (1, 1, 3, '1', 1, 164, 'DC', 7, ?, 41)"),
                         {Ctx().OldFrDt});
    auto* w = qobject_cast<frmSales165*>(kit::OpenWindow(QStringLiteral("frmSales165")));
    ASSERT_NE(w, nullptr);
    settle();
    w->BeginNewDoc();
    kit::SetTag(kit::Find(w, QStringLiteral("TxtParty")), QStringLiteral("41"));
    auto checkDialog = [](QWidget* d, const char* title, QSize designTw, int controls) {
        EXPECT_EQ(d->windowTitle(), QString::fromLatin1(title));
        EXPECT_EQ(d->size(), QSize(kit::Tw(designTw.width()), kit::Tw(designTw.height())));
        int visible = 0;
        for (QWidget* c : d->findChildren<QWidget*>()) {
            if (!checkedControl(c, d)) continue;
            ++visible;
            const QRect r(c->mapTo(d, QPoint(0, 0)), c->size());
            EXPECT_TRUE(d->rect().contains(r)) << c->objectName().toStdString();
        }
        EXPECT_GE(visible, controls);
    };
    bool link = false, lines = false;
    ModalHandler h1(
        [&](QWidget* d) {
            link = true;
            checkDialog(d, "Select Link", {6045, 6060}, 3);
            auto* list = kit::Find<ListView>(d, QStringLiteral("lvwDoc"));
            EXPECT_EQ(list->topLevelItemCount(), 1);
            EXPECT_EQ(d->focusWidget(), list);
            EXPECT_TRUE(kit::Find<QPushButton>(d, QStringLiteral("cmdDoc"), 0)->isDefault());
            QTest::keyClick(list, Qt::Key_Return);
        },
        QStringLiteral("frmSearchLink"));
    ModalHandler h2(
        [&](QWidget* d) {
            lines = true;
            checkDialog(d, "Product Selection", {10140, 6660}, 8);
            EXPECT_FALSE(kit::Find(d, QStringLiteral("ArrSelPrd"))->isVisible());
            EXPECT_EQ(kit::Find<ListView>(d, QStringLiteral("LvwLnkNew1"))->topLevelItemCount(), 1);
            QTest::keyClick(d, Qt::Key_Escape);
        },
        QStringLiteral("frmPrdOrdSel"));
    kit::Find<QPushButton>(w, QStringLiteral("CmdLink"))->click();
    settle();
    EXPECT_TRUE(link);
    EXPECT_TRUE(lines);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(frames().size(), 1);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Sales Invoice"));
    EXPECT_EQ(w->SttsId(), QStringLiteral("1"));
    EXPECT_EQ(w->AgQDefId(), 3);
    w->close();
    settle();
}

TEST_F(WindowTour, WindowMenuListsTheOpenWindowsAndActivatesTheOneChosen)
{
    QMenu* menu = main->Menu(QStringLiteral("mnuWind"));
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->actions().isEmpty());
    QWidget* groups = kit::OpenWindow(QStringLiteral("frmActGrpMst"));
    settle();
    // Already listed before the menu is opened: a menu without items would not open.
    ASSERT_EQ(menu->actions().size(), 1);
    EXPECT_EQ(menu->actions()[0]->text(), QStringLiteral("&1 Account Group Master"));
    kit::OpenWindow(QStringLiteral("frmTermMaster"));
    settle();
    ASSERT_EQ(menu->actions().size(), 2);
    EXPECT_TRUE(menu->actions()[1]->isChecked());
    menu->actions()[0]->trigger();
    EXPECT_EQ(main->Area()->activeSubWindow()->widget(), groups);
    groups->close();
    settle();
    ASSERT_EQ(menu->actions().size(), 1);
    EXPECT_EQ(menu->actions()[0]->text(), QStringLiteral("&1 Term Master"));
}

TEST_F(WindowTour, MenuLettersReachTheEnabledItem)
{
    // "User &Rights" (no window in this build) is disabled; R chooses "Account G&roup Master".
    QAction* rights = main->MenuItem(QStringLiteral("mnuUsrRights1"));
    ASSERT_NE(rights, nullptr);
    QMenu* menu = main->Menu(QStringLiteral("mnuMain0"));
    ASSERT_NE(menu, nullptr);
    menu->popup(QPoint(10, 10));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
    rights->setEnabled(false);   // as when the user's rights leave it out
    QTest::keyClick(menu, Qt::Key_R);
    settle();
    EXPECT_FALSE(menu->isVisible());
    QWidget* w = kit::FindOpen(QStringLiteral("frmActGrpMst"));
    ASSERT_NE(w, nullptr);
    // With both enabled the letter moves between them and chooses neither.
    w->close();
    settle();
    if (!kit::IsRegistered(QStringLiteral("UserMngADM")))
        kit::RegisterWindow(QStringLiteral("UserMngADM"), [] { return new QWidget; });
    menu->popup(QPoint(10, 10));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
    rights->setEnabled(true);
    QTest::keyClick(menu, Qt::Key_R);
    EXPECT_EQ(menu->activeAction(), rights);
    QTest::keyClick(menu, Qt::Key_R);
    EXPECT_EQ(menu->activeAction(), main->MenuItem(QStringLiteral("mnuActGrpMst1")));
    menu->close();
    settle();
    EXPECT_TRUE(frames().isEmpty());
}

TEST_F(WindowTour, AccessKeysOfTheActiveWindowWinOverTheMenuBar)
{
    auto* groups = kit::OpenWindow(QStringLiteral("frmActGrpMst"));
    settle();
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    EXPECT_TRUE(groups->isAncestorOf(focus));
    // Alt+N is "&New" of the window: the box opens for a new group, no menu.
    QTest::keyClick(focus, Qt::Key_N, Qt::AltModifier);
    settle();
    EXPECT_EQ(main->menuBar()->activeAction(), nullptr);
    auto* name = kit::Find<QWidget>(groups, QStringLiteral("txtGrpName"));
    EXPECT_TRUE(name->isEnabled());
    EXPECT_TRUE(name->hasFocus());
    // Alt+C is "&Cancel" there.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_C, Qt::AltModifier);
    settle();
    EXPECT_FALSE(name->isEnabled());

    // With a second window open, its keys act in the active one only.
    auto* accounts = kit::OpenWindow(QStringLiteral("frmActMst"));
    settle();
    ASSERT_TRUE(accounts->isAncestorOf(QApplication::focusWidget()));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_N, Qt::AltModifier);
    settle();
    EXPECT_TRUE(kit::Find<QWidget>(accounts, QStringLiteral("txtActName"))->hasFocus());
    EXPECT_FALSE(name->isEnabled());
    // Alt+M is "Non-&Modvate" of the account window, not the Main menu.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_M, Qt::AltModifier);
    settle();
    EXPECT_EQ(main->menuBar()->activeAction(), nullptr);
    EXPECT_TRUE(kit::Find<QAbstractButton>(accounts, QStringLiteral("OptNonMod"))->isChecked());
    // A letter no control carries still opens the menu bar (Alt+W, the Window menu).
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_W, Qt::AltModifier);
    settle();
    ASSERT_NE(main->menuBar()->activeAction(), nullptr);
    EXPECT_EQ(main->menuBar()->activeAction()->objectName(), QStringLiteral("mnuWind"));
    main->menuBar()->activeAction()->menu()->close();
    settle();
    // Alt alone reaches it as well.
    kit::Find<QWidget>(accounts, QStringLiteral("txtActName"))->setFocus();
    QTest::keyPress(QApplication::focusWidget(), Qt::Key_Alt, Qt::AltModifier);
    QTest::keyRelease(QApplication::focusWidget(), Qt::Key_Alt);
    settle();
    ASSERT_NE(main->menuBar()->activeAction(), nullptr);
    EXPECT_EQ(main->menuBar()->activeAction()->objectName(), QStringLiteral("mnuMain0"));
    main->menuBar()->activeAction()->menu()->close();
    settle();
    // F10 reaches the menu bar from inside a window.
    accounts->activateWindow();
    kit::Find<QWidget>(accounts, QStringLiteral("txtActName"))->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F10);
    settle();
    ASSERT_NE(main->menuBar()->activeAction(), nullptr);
    EXPECT_EQ(main->menuBar()->activeAction()->objectName(), QStringLiteral("mnuMain0"));
    main->menuBar()->activeAction()->menu()->close();
    settle();
}

TEST_F(WindowTour, AltMOnAnAccountOnShowOpensTheMainMenuAndTicksNothing)
{
    acc::AccountInput in;
    in.id = acc::NextAccountId();
    in.name = QStringLiteral("Mehta Traders");
    in.groupId = 4;
    ASSERT_TRUE(acc::SaveAccount(in, true).saved);
    QWidget* accounts = kit::OpenWindow(QStringLiteral("frmActMst"));
    settle();
    {
        ModalHandler pick(
            [](QWidget* d) {
                auto* lv = kit::Find<ListView>(d, QStringLiteral("lvS"));
                for (int i = 0; lv && i < lv->topLevelItemCount(); ++i)
                    if (lv->topLevelItem(i)->text(0) == QLatin1String("Mehta Traders")) lv->setCurrentItem(lv->topLevelItem(i));
                kit::Find<QPushButton>(d, QStringLiteral("cmdSelect"))->click();
            },
            QStringLiteral("frmSrchAct"));
        kit::Find<QPushButton>(accounts, QStringLiteral("cmdSearch"))->click();
        ASSERT_TRUE(pick.ran());
    }
    settle();
    ASSERT_EQ(kit::Find<QLineEdit>(accounts, QStringLiteral("txtActName"))->text(), QStringLiteral("Mehta Traders"));
    auto* nonMod = kit::Find<QAbstractButton>(accounts, QStringLiteral("OptNonMod"));
    ASSERT_NE(nonMod, nullptr);
    // Back from the pick list, the focus in the account window.
    QApplication::setActiveWindow(main.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(main.get()));
    kit::Find<QWidget>(accounts, QStringLiteral("cmdEdit"))->setFocus();
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    ASSERT_TRUE(accounts->isAncestorOf(focus));
    // The menu with the access key M is the Main menu: Alt+M opens it.
    QTest::keyClick(focus, Qt::Key_M, Qt::AltModifier);
    settle();
    EXPECT_FALSE(nonMod->isChecked());
    ASSERT_NE(main->menuBar()->activeAction(), nullptr);
    EXPECT_EQ(main->menuBar()->activeAction()->objectName(), QStringLiteral("mnuMain0"));
    if (main->menuBar()->activeAction() && main->menuBar()->activeAction()->menu()) main->menuBar()->activeAction()->menu()->close();
    settle();
}

TEST_F(WindowTour, BoxesTakeNoMoreThanTheirColumnsKeep)
{
    const QString longText(300, QLatin1Char('x'));
    QWidget* groups = kit::OpenWindow(QStringLiteral("frmActGrpMst"));
    kit::Find<QPushButton>(groups, QStringLiteral("cmdNew"))->click();
    auto* grpName = kit::Find<QLineEdit>(groups, QStringLiteral("txtGrpName"));
    QTest::keyClicks(grpName, longText);
    EXPECT_EQ(grpName->text().size(), 50);
    auto* grpCode = kit::Find<QLineEdit>(groups, QStringLiteral("txtGrpCode"));
    QTest::keyClicks(grpCode, longText);
    EXPECT_EQ(grpCode->text().size(), 15);

    QWidget* accounts = kit::OpenWindow(QStringLiteral("frmActMst"));
    kit::Find<QPushButton>(accounts, QStringLiteral("cmdNew"))->click();
    // The address lines keep 50 characters: the box takes 50.
    kit::Find<QWidget>(accounts, QStringLiteral("FrameActMst"))->setEnabled(true);
    for (const auto& [box, kept] : std::vector<std::pair<const char*, int>>{{"TxtAdd1", 50}, {"TxtAdd3", 100}, {"TxtMobile", 15}, {"TxtCity", 30}}) {
        auto* b = kit::Find<QLineEdit>(accounts, QLatin1String(box));
        QTest::keyClicks(b, longText);
        EXPECT_EQ(b->text().size(), kept) << box;
    }
    // Credit days are whole; the amount takes one decimal point.
    auto* days = kit::Find<QLineEdit>(accounts, QStringLiteral("txtCrDays"));
    auto* amount = kit::Find<QLineEdit>(accounts, QStringLiteral("txtCrAmt"));
    QTest::keyClicks(days, QStringLiteral("12.3.4"));
    QTest::keyClicks(amount, QStringLiteral("12.3.4"));
    EXPECT_EQ(days->text(), QStringLiteral("1234"));
    EXPECT_EQ(amount->text(), QStringLiteral("12.34"));
}

TEST_F(WindowTour, TermMasterKeepsTheSelectionOnTheTermTouchedAndTheFocusOnItsList)
{
    {
        auto cn = db::OpenDatabase(Ctx().strMstDb, db::DbKind::Masters);
        for (const char* t : {"Ex works", "Net 30 days", "Freight paid"}) terms::SaveTerm(*cn, 0, QString::fromLatin1(t));
    }
    QWidget* w = kit::OpenWindow(QStringLiteral("frmTermMaster"));
    ASSERT_NE(w, nullptr);
    settle();
    auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget());
    ASSERT_NE(sub, nullptr);
    // A fixed border without a maximise button.
    EXPECT_FALSE(sub->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_EQ(sub->minimumSize(), sub->maximumSize());
    auto* lv = kit::Find<ListView>(w, QStringLiteral("lvwTermMst"));
    auto selected = [lv] { return lv->currentItem() ? lv->currentItem()->text(1) : QString(); };
    auto entry = [](const QString& text) {
        return ModalHandler([text](QWidget* d) {
            auto* box = kit::Find<QLineEdit>(d, QStringLiteral("txtTerm"));
            box->setText(text);
            kit::Find<QPushButton>(d, QStringLiteral("Command1"), 0)->click();
        }, QStringLiteral("frmTermEntry"));
    };

    // Edit the second term: it stays selected.
    lv->setCurrentItem(lv->topLevelItem(1));
    {
        ModalHandler h = entry(QStringLiteral("Net 45 days"));
        kit::Find<QPushButton>(w, QStringLiteral("Command1"), 1)->click();
        EXPECT_TRUE(h.ran());
    }
    settle();
    EXPECT_EQ(selected(), QStringLiteral("Net 45 days"));
    EXPECT_TRUE(lv->hasFocus());
    // New: the new term is selected.
    {
        ModalHandler h = entry(QStringLiteral("Insurance extra"));
        kit::Find<QPushButton>(w, QStringLiteral("Command1"), 0)->click();
        EXPECT_TRUE(h.ran());
    }
    settle();
    EXPECT_EQ(selected(), QStringLiteral("Insurance extra"));
    EXPECT_TRUE(lv->hasFocus());
    // Delete the second term by its key: the question meets the term shown,
    // and the selection goes to its neighbour.
    lv->setCurrentItem(lv->topLevelItem(1));
    boxes.Clear();
    boxes.Answer(vb::Yes);
    QTest::keyClick(lv, Qt::Key_Delete);
    settle();
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Last()->text, QStringLiteral("Are you sure to delete the entry?"));
    EXPECT_EQ(selected(), QStringLiteral("Freight paid"));
    EXPECT_EQ(lv->topLevelItemCount(), 3);
    EXPECT_TRUE(lv->hasFocus());
}

TEST_F(WindowTour, AMaximisedWindowClosingLeavesTheOthersAtTheirSize)
{
    QWidget* terms = kit::OpenWindow(QStringLiteral("frmTermMaster"));
    QWidget* groups = kit::OpenWindow(QStringLiteral("frmActGrpMst"));
    settle();
    auto* big = new QWidget;
    big->setWindowTitle(QStringLiteral("Preview"));
    kit::ShowChild(big);
    qobject_cast<QMdiSubWindow*>(big->parentWidget())->showMaximized();
    settle();
    big->close();
    settle();
    for (QWidget* w : {terms, groups}) {
        auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget());
        ASSERT_NE(sub, nullptr);
        EXPECT_FALSE(sub->isMaximized()) << w->objectName().toStdString();
    }
    // A window with a fixed border is never maximised.
    auto* termFrame = qobject_cast<QMdiSubWindow*>(terms->parentWidget());
    termFrame->showMaximized();
    settle();
    EXPECT_FALSE(termFrame->isMaximized());
}

// Dialogs are shown modally by the windows that open them, so the tour
// above skips them: here each one is shown at its design size with every
// control inside it, and closes by its Escape key.
TEST_F(WindowTour, BillPrintAndSearchDialogsShowTheirControlsAtTheirDesignSize)
{
    struct Opener : GroupMasterOpener {
        bool blnAdd() const override { return true; }
        db::Connection& CnView() override { return *Ctx().cnMst2; }
        int intId() const override { return 0; }
        QString SelectedKey() const override { return {}; }
        void SetAddOk(bool) override {}
    } opener;
    struct Dialog {
        std::function<QDialog*()> make;
        QSize designTw;
        int controls;   // at least this many visible controls
    };
    const Dialog dialogs[] = {
        {[] { return new RptWIPSales({165, 1, QString(), 0, 0}); }, {5130, 3555}, 16},
        {[] { return new RptSales({161, 1, QString(), 0, 0, 0}); }, {5130, 2940}, 11},
        {[] { return new RptQuotBill; }, {5220, 2655}, 10},
        {[] { return new frmSrchMultiPrd; }, {11910, 7005}, 25},
        {[] { return new frmSrchPrd; }, {7905, 6810}, 7},
        {[&opener] { return new FrmGroupAddMaster(opener); }, {5460, 2700}, 6},
    };
    for (const Dialog& d : dialogs) {
        QPointer<QDialog> dlg = d.make();
        SCOPED_TRACE(dlg->objectName().toStdString());
        dlg->show();
        settle();
        EXPECT_EQ(dlg->size(), QSize(kit::Tw(d.designTw.width()), kit::Tw(d.designTw.height())));
        int visible = 0;
        for (QWidget* c : dlg->findChildren<QWidget*>()) {
            if (!checkedControl(c, dlg)) continue;
            ++visible;
            const QRect r(c->mapTo(dlg.data(), QPoint(0, 0)), c->size());
            EXPECT_TRUE(dlg->rect().contains(r)) << c->objectName().toStdString() << " at " << r.x() << "," << r.y() << " " << r.width() << "x"
                                                 << r.height();
        }
        EXPECT_GE(visible, d.controls);
        QTest::keyClick(dlg, Qt::Key_Escape);
        settle();
        ASSERT_FALSE(dlg.isNull());
        EXPECT_FALSE(dlg->isVisible());
        delete dlg.data();
    }
}

// "R.G. 1 Register" and "Excise Register" open one window; the menu's
// switch lays it out again, every control it shows inside its client area.
TEST_F(WindowTour, TheExciseMenusLayOutTheDailyStockWindowAgain)
{
    struct Case { const char* item; const char* caption; bool productShown; };
    for (const Case& c : {Case{"mnuExReg2", "Excise Duty and Education Cess", false}, Case{"mnuRGI2", "Daily Stock Account", true},
                          Case{"mnuExReg2", "Excise Duty and Education Cess", false}}) {
        SCOPED_TRACE(c.item);
        QAction* item = main->MenuItem(QString::fromLatin1(c.item));
        ASSERT_NE(item, nullptr);
        item->trigger();
        settle();
        ASSERT_EQ(frames().size(), 1);
        QWidget* w = frames().front()->widget();
        EXPECT_EQ(w->windowTitle(), QString::fromLatin1(c.caption));
        EXPECT_EQ(frames().front()->windowTitle(), QString::fromLatin1(c.caption));
        EXPECT_EQ(kit::Find<QWidget>(w, QStringLiteral("cboProduct"))->isVisibleTo(w), c.productShown);
        EXPECT_EQ(kit::Find<QWidget>(w, QStringLiteral("frmSP"))->isVisibleTo(w), !c.productShown);
        for (QWidget* ctl : w->findChildren<QWidget*>()) {
            if (!checkedControl(ctl, w)) continue;
            const QRect r(ctl->mapTo(w, QPoint(0, 0)), ctl->size());
            EXPECT_TRUE(w->rect().contains(r)) << ctl->objectName().toStdString();
        }
    }
}
