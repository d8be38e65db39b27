/*
 * Builds and runs the program's main MDI window: a menu bar built from the kMenus table, a
 * two-button toolbar and five status panels. Each menu item's triggered signal goes to MenuClick.
 * MenuClick handles log-in, log-out, company choice and exit, and sets up the report windows that
 * need hand-over values. Any other item opens the window its table row names, through
 * kit::OpenWindow. Every menu's aboutToShow reruns RefreshWindowAvailability, and the Window menu
 * is rebuilt from the visible subwindows. The constructor installs the MDI area and the Alt
 * handler, which the destructor removes.
 */
#include "shell/MDIQel2.h"

#include "platform/msg/MsgBox.h"
#include "platform/ui/Kit.h"
#include "platform/ui/WindowRegistry.h"
#include "shell/CompanyOpen.h"
#include "shell/KVChkRgt.h"
#include "shell/ShellStart.h"
#include "shell/WorkContext.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMetaObject>
#include <QKeyEvent>
#include <QPointer>
#include <QShortcut>
#include <QStatusBar>
#include <QStyle>
#include <QThread>
#include <QToolBar>
#include <functional>

namespace {
// A QPointer, so Instance returns null once the main window has been destroyed.
QPointer<MDIQel2> g_main;

using K = MenuDef;
// One row per bar, submenu, separator or item, built in table order. A row's parent must appear
// earlier, because buildMenus looks it up among the menus built so far. The last field lists the
// windows the item opens, several joined by '|'; rows without one are handled by name in MenuClick
// or do nothing.
const QList<MenuDef> kMenus = {
    {K::Bar, "", "mnuMain0", "&Main  ", nullptr, nullptr},
    {K::Item, "mnuMain0", "mnuLogIn", "Log &In", "Ctrl+I", nullptr},
    {K::Item, "mnuMain0", "mnuLogOut", "Log &Out", "Ctrl+O", nullptr},
    {K::Item, "mnuMain0", "mnuChPWD1", "&Change Password", nullptr, "frmChangePwd"},
    {K::Item, "mnuMain0", "mnuUsrMst1", "&User Master", nullptr, "frmUserMaster"},
    {K::Item, "mnuMain0", "mnuUsrRights1", "User &Rights", nullptr, "UserMngADM"},
    {K::Separator, "mnuMain0", "l20ll", "-", nullptr, nullptr},
    {K::Item, "mnuMain0", "mnuSelComp", "&Select Company", nullptr, nullptr},
    {K::Item, "mnuMain0", "mnuGenYr1", "&Generate Financial Year", nullptr, "frmGenYear"},
    {K::Item, "mnuMain0", "mnuUpNxtBal1", "&Update Next Balances", nullptr, "frmUpdateBal"},
    {K::Separator, "mnuMain0", "l1l", "-", nullptr, nullptr},
    {K::Item, "mnuMain0", "mnuActGrpMst1", "Account G&roup Master", nullptr, "frmActGrpMst"},
    {K::Item, "mnuMain0", "mnuActMst1", "&Account Master", nullptr, "frmActMst"},
    {K::Item, "mnuMain0", "mnuTrmMst1", "&Terms Master", nullptr, "frmTermMaster"},
    {K::Separator, "mnuMain0", "l16l", "-", nullptr, nullptr},
    {K::Item, "mnuMain0", "mnuExit", "E&xit", "Ctrl+Q", nullptr},

    {K::Bar, "", "OthEnt0", "&Entries", nullptr, nullptr},
    {K::Item, "OthEnt0", "mnuPur1", "&Purchase Bill", nullptr, "frmPur170EX|frmPur170DCL"},
    {K::Item, "OthEnt0", "mnuSal1", "&Sales Invoice", nullptr, "frmSales165|frmSales161"},
    {K::Item, "OthEnt0", "mnuTR6Chl1", "&TR-6 Challan", nullptr, "FrmTR6Chl"},
    {K::Separator, "OthEnt0", "l2l", "-", nullptr, nullptr},
    {K::Item, "OthEnt0", "mnuBWSet1", "&Bill Wise Settlement", nullptr, "FrmBilAdjAct"},
    {K::Item, "OthEnt0", "mnuRctVoc1", "R&eceipt Voucher", nullptr, "frmRecVchrWP"},
    {K::Item, "OthEnt0", "mnuPayVoc1", "P&ayment Voucher", nullptr, "frmPayVchrWP"},
    {K::Item, "OthEnt0", "mnuCashDep1", "&Cash Deposit in Bank", nullptr, "frmCashDep"},
    {K::Item, "OthEnt0", "mnuCashWith1", "Cas&h Withdrawal From Bank", nullptr, "frmCashWi"},
    {K::Separator, "OthEnt0", "l15l(1)", "-", nullptr, nullptr},
    {K::Item, "OthEnt0", "mnuJV1", "&Journal Voucher Entry", nullptr, "frmJVWP"},
    {K::Item, "OthEnt0", "mnuDbNt1", "De&bit Note Entry", nullptr, "frmJVDbtWP"},
    {K::Item, "OthEnt0", "mnuCrNt1", "Cred&it Note Entry", nullptr, "frmJVCdtWP"},
    {K::Item, "OthEnt0", "mnuActStk1", "Accounts' &Opening Balance", nullptr, "FrmOpenBal"},
    {K::Item, "OthEnt0", "mnuExOpBal1", "Excise Opening &Balance", nullptr, "FrmExOpBal"},
    {K::Item, "OthEnt0", "menuPurchesVoucher", "Purches voucher", nullptr, nullptr},

    {K::Bar, "", "mnuReports0", "&Reports  ", nullptr, nullptr},
    {K::Item, "mnuReports0", "mnuActTally1", "Accounts &Info", nullptr, "frmActTally"},
    {K::Item, "mnuReports0", "mnuActLedg1", "Account &Ledger", nullptr, "rptLedger"},
    {K::Item, "mnuReports0", "mnuTB1", "Trial Balance", nullptr, "rptTotBal"},
    {K::Separator, "mnuReports0", "l14l", "-", nullptr, nullptr},
    {K::Submenu, "mnuReports0", "mnuActRpts1", "&Accounts Reports", nullptr, nullptr},
    {K::Item, "mnuActRpts1", "mnuLedg2", "&Ledger", nullptr, "rptLedger"},
    {K::Item, "mnuActRpts1", "mnuCashBk2", "&Cash Book", nullptr, "rptLedgerCash"},
    {K::Item, "mnuActRpts1", "mnuBankBk2", "Ban&k Book", nullptr, "rptLedgerBank"},
    {K::Item, "mnuActRpts1", "mnuDayBk2", "&Day Book", nullptr, "frmDayBookRpt"},
    {K::Item, "mnuActRpts1", "mnuDayBkSC2", "Da&y Book - Indian Traditional", nullptr, "rptDayBook"},
    {K::Separator, "mnuActRpts1", "l19l", "-", nullptr, nullptr},
    {K::Item, "mnuActRpts1", "mnuRemLet2", "Re&minder Letter", nullptr, "RptRmndLtr"},
    {K::Item, "mnuActRpts1", "mnuRctReg2", "&Receipt Register", nullptr, "frmRcptRegRpt"},
    {K::Item, "mnuActRpts1", "mnuPmtReg2", "P&ayment Register", nullptr, "frmPayRegRpt"},
    {K::Item, "mnuActRpts1", "mnuCashDepRpt2", "Cas&h Deposit Register", nullptr, "frmCshDepRegRpt"},
    {K::Item, "mnuActRpts1", "mnuCashWithReg2", "Cash &Withdrawal Register", nullptr, "frmCshWthRegRpt"},
    {K::Item, "mnuActRpts1", "mnuJVReg2", "&JV Register", nullptr, "frmJVRegRpt"},
    {K::Item, "mnuActRpts1", "mnuDbNtReg2", "Deb&it Note Register", nullptr, "frmDebitNoteRegRpt"},
    {K::Item, "mnuActRpts1", "mnuCrNtRpt2", "Cr&edit Note Entry", nullptr, "frmCreditNoteRegRpt"},
    {K::Item, "mnuActRpts1", "mnuOpBalReg2", "&Opening Balance Register", nullptr, "RptOpBal"},
    {K::Separator, "mnuActRpts1", "l18l", "-", nullptr, nullptr},
    {K::Item, "mnuActRpts1", "mnuOLSD2", "O&utstanding List - Sundry Debitors", nullptr, "RptSchedule"},
    {K::Item, "mnuActRpts1", "mnuOLSC2", "Outsta&nding List - Sundry Creditors", nullptr, "RptSchedule"},
    {K::Item, "mnuActRpts1", "mnuSch2", "&Schedules", nullptr, "RptSchedule"},
    {K::Item, "mnuActRpts1", "mnuTL2", "&Trial Balance", "Ctrl+T", "rptTotBal"},
    {K::Item, "mnuActRpts1", "mnuPL2", "Pro&fit && Loss Account", "Ctrl+P", "RptPNL"},
    {K::Item, "mnuActRpts1", "mnuBalSht2", "&Balance Sheet", "Ctrl+B", "RptBS"},
    {K::Separator, "mnuReports0", "l7l", "-", nullptr, nullptr},
    {K::Submenu, "mnuReports0", "mnuBWRpt1", "&Bill Wise Report", nullptr, nullptr},
    {K::Item, "mnuBWRpt1", "mnuBWO2", "&Bill Wise Outstanding", nullptr, "rptBWOST"},
    {K::Item, "mnuBWRpt1", "mnuBWG2", "Bill Wise Outstanding - &Group", nullptr, "rptBWOSTGrp"},
    {K::Item, "mnuBWRpt1", "mnuGWA2", "Bill Wise &Aging Report", nullptr, "rptBWAgin"},
    {K::Separator, "mnuReports0", "l5l", "-", nullptr, nullptr},
    {K::Submenu, "mnuReports0", "mnuTaxRpts1", "Ta&x Reports", nullptr, nullptr},
    {K::Item, "mnuTaxRpts1", "mnuTaxRegSalPrd2", "Tax Register Sales - Product Wise", nullptr, "RptTaxWIP"},
    {K::Item, "mnuTaxRpts1", "mnuTaxRegSalBill2", "Tax Register Sales - Bill Wise", nullptr, "RptTaxWIP"},
    {K::Item, "mnuTaxRpts1", "mnuTaxRegPurPrd2", "Tax Register Purchase - Product Wise", nullptr, "RptTaxWIP"},
    {K::Item, "mnuTaxRpts1", "mnuTaxRegPurBill2", "Tax Register Purchase - Bill Wise", nullptr, "RptTaxWIP"},
    {K::Separator, "mnuReports0", "l8l", "-", nullptr, nullptr},
    {K::Submenu, "mnuReports0", "mnuExRpts1", "&Excise Reports", nullptr, nullptr},
    {K::Item, "mnuExRpts1", "mnuExReg2", "&Excise Register", nullptr, "RptDailyStock"},
    {K::Item, "mnuExRpts1", "mnuEXLedg2", "Excise &Ledger", nullptr, "FrmExLedger"},
    {K::Separator, "mnuExRpts1", "l6l", "-", nullptr, nullptr},
    {K::Item, "mnuExRpts1", "mnuPLAReg2", "&PLA Register", nullptr, "RptPLA"},
    {K::Item, "mnuExRpts1", "mnuCENVAT2", "&CENVAT Register", nullptr, "RptCENVAT"},
    {K::Item, "mnuExRpts1", "mnuER1Rpt2", "E&R-1 Report", nullptr, "RptER1"},
    {K::Item, "mnuExRpts1", "mnuRGI2", "R.&G. 1 Register", nullptr, "RptDailyStock"},
    {K::Separator, "mnuReports0", "l24l", "-", nullptr, nullptr},
    {K::Submenu, "mnuReports0", "mnuMstRpts1", "&Master Reports", nullptr, nullptr},
    {K::Item, "mnuMstRpts1", "mnuActMstRpt2", "&Account Master Report", nullptr, "RptPrdMst"},
    {K::Item, "mnuMstRpts1", "mnuPrdMstRpt2", "&Product Master Report", nullptr, "RptPrdMst"},
    {K::Item, "mnuMstRpts1", "mnuUnitRpt2", "&Unit Master Report", nullptr, "RptUnitMst"},
    {K::Item, "mnuMstRpts1", "mnuTrmRpt2", "&Terms Master Report", nullptr, "RptTermMst"},
    {K::Separator, "mnuMstRpts1", "l4l", "-", nullptr, nullptr},

    {K::Bar, "", "mnuWind", "&Window", nullptr, nullptr},

    {K::Bar, "", "mnuUtil0", "&Utilities", nullptr, nullptr},
    {K::Item, "mnuUtil0", "mnuBkUp1", "&Back Up Data", nullptr, "frmBackUp"},
    {K::Item, "mnuUtil0", "mnuRestore1", "&Restore Data", nullptr, "frmRestore"},
    {K::Item, "mnuUtil0", "mnuMerge1", "&Merge Data", nullptr, "frmMergeWIP"},
    {K::Item, "mnuUtil0", "mnuChPwEdtDel1", "&Change Edit/Del Passward", nullptr, "frmChnPwdEdt"},
    {K::Separator, "mnuUtil0", "l3l", "-", nullptr, nullptr},
    {K::Item, "mnuUtil0", "mnuPrnFrmSet1", "Document &Print Format Definition", nullptr, "frmPrntFrmt"},
    {K::Item, "mnuUtil0", "mnuPrnBilSet1", "P&rint Bill Margin Setting", nullptr, "frmPrnFrmt"},
    {K::Item, "mnuUtil0", "mnuPref1", "Rounding, Printing && Other &Settings", nullptr, "frmPrdSet"},
    {K::Item, "mnuUtil0", "mnuDelDat1", "&Delete Data", nullptr, "frmDelDat"},

    {K::Bar, "", "mnuAbout", "A&bout", nullptr, nullptr},
    {K::Item, "mnuAbout", "mnuAbt", "&About", nullptr, "frmAbout"},
};

// The property under which each menu item and toolbar button carries the list of windows it opens.
const char* kWindowsProp = "orvWindows";

// A menu whose letters reach the enabled items: a letter that only one
// enabled item carries chooses it, even where a disabled item shares it;
// a letter of several enabled items moves from one to the next.
class KeyMenu : public QMenu {
public:
    KeyMenu(const QString& title, QWidget* parent) : QMenu(title, parent) {}

protected:
    void keyPressEvent(QKeyEvent* e) override
    {
        // Shift, Alt and keypad are masked out, so Alt+letter and Shift+letter count as the plain
        // letter. Any other modifier, a key without text or a character that is not a letter or
        // digit gets QMenu's own handling.
        const auto mods = e->modifiers() & ~(Qt::ShiftModifier | Qt::AltModifier | Qt::KeypadModifier);
        const QString t = e->text();
        if (mods != Qt::NoModifier || t.size() != 1 || !t.at(0).isLetterOrNumber()) return QMenu::keyPressEvent(e);
        // The typed character is upper-cased and turned into a mnemonic sequence, so it compares
        // with the sequence QKeySequence::mnemonic takes from each caption's '&' letter.
        const QKeySequence wanted = QKeySequence::mnemonic(QLatin1Char('&') + t.toUpper());
        QList<QAction*> hits;
        for (QAction* a : actions())
            if (a->isVisible() && a->isEnabled() && !a->isSeparator() && QKeySequence::mnemonic(a->text()) == wanted) hits << a;
        if (hits.isEmpty()) return QMenu::keyPressEvent(e);
        if (hits.size() > 1) {
            // When the active action is not among the hits, indexOf gives -1 and (-1 + 1) % size
            // selects the first. Otherwise the next hit is chosen, wrapping at the end: with three
            // hits and the second active, the third becomes active.
            const int at = static_cast<int>(hits.indexOf(activeAction()));
            setActiveAction(hits[(at + 1) % hits.size()]);
            return;
        }
        setActiveAction(hits.front());
        // Enter on the item: a submenu opens, an item is chosen and the menus close.
        QKeyEvent enter(QEvent::KeyPress, hits.front()->menu() ? Qt::Key_Right : Qt::Key_Return, Qt::NoModifier);
        QMenu::keyPressEvent(&enter);
    }
};

// The table holds Latin-1 char strings.
QString S(const char* t) { return QString::fromLatin1(t); }

// Returns what kit::OpenWindow returns; the callers test it for null before use.
QWidget* openWindow(const char* name) { return kit::OpenWindow(S(name)); }

void focusChild(QWidget* w, const char* name)
{
    if (!w) return;
    // findChild searches all descendants by object name; when no child has that name, the focus
    // stays where it is.
    if (QWidget* c = w->findChild<QWidget*>(S(name))) c->setFocus();
}

// Captions, hand-over values and calls the menus pass to a report window.
void setUpTaxRegister(QWidget* w, const char* caption, const char* opt1, const char* opt2, int indicator, int showOrHid)
{
    if (!w) return;
    w->setWindowTitle(S(caption));
    if (auto* o = w->findChild<QAbstractButton*>(QStringLiteral("optSal"))) o->setText(S(opt1));
    if (auto* o = w->findChild<QAbstractButton*>(QStringLiteral("optSalRet"))) o->setText(S(opt2));
    // The call is made by name at run time; for a window without a SalOrPur slot taking two ints,
    // invokeMethod returns false and nothing happens.
    QMetaObject::invokeMethod(w, "SalOrPur", Q_ARG(int, indicator), Q_ARG(int, showOrHid));
}
} // namespace

// The order matters: the MDI area is handed to kit before the menus are built, and
// RefreshWindowAvailability runs only once the menus and the toolbar whose actions it sets exist.
MDIQel2::MDIQel2()
{
    setObjectName(QStringLiteral("MDIQel2"));
    setWindowTitle(S(kMainCaption));
    area_ = new QMdiArea(this);
    area_->setObjectName(QStringLiteral("MDIArea"));
    area_->setBackground(QColor(0x80, 0x00, 0x80));
    // A window that closes hands the front back to the one the person came
    // from (a voucher opened from a ledger line gives it back to the
    // ledger), not to whichever window was opened first.
    area_->setActivationOrder(QMdiArea::ActivationHistoryOrder);
    setCentralWidget(area_);
    kit::SetMdiArea(area_);
    buildMenus();
    buildToolbar();
    buildStatusBar();
    RefreshWindowAvailability(this);
    // F10 opens the menu bar from the keyboard whatever window has the
    // focus (Ctrl+F4 closing the active child is the frame's own key).
    auto openMenuBar = [this] {
        // Activates the first visible and enabled top-level menu; when there is none, nothing
        // happens.
        for (QAction* a : menuBar()->actions())
            if (a->isVisible() && a->isEnabled()) {
                menuBar()->setActiveAction(a);
                return;
            }
    };
    auto* menuKey = new QShortcut(QKeySequence(Qt::Key_F10), this);
    menuKey->setObjectName(QStringLiteral("MenuBarShortcut"));
    connect(menuKey, &QShortcut::activated, this, openMenuBar);
    // Alt pressed and released alone does the same (the widget style offers
    // no Alt navigation of its own).
    kit::SetAltAloneHandler([this, openMenuBar] {
        // Acts only while this window is the active one and no popup or modal dialog is up, so Alt
        // inside a dialog or an open menu is left alone.
        if (QApplication::activeWindow() == this && !QApplication::activePopupWidget() && !QApplication::activeModalWidget()) openMenuBar();
    });
    // The window list is kept current (a menu without items would not open
    // to be filled), again once a closing window has left the area.
    connect(area_, &QMdiArea::subWindowActivated, this, [this] {
        fillWindowList();
        QMetaObject::invokeMethod(this, &MDIQel2::fillWindowList, Qt::QueuedConnection);
    });
    // Set last, so Instance returns the window only once it is fully built.
    g_main = this;
}

MDIQel2::~MDIQel2()
{
    // The handler captures this, so it is removed before the window goes.
    kit::SetAltAloneHandler(nullptr);
    // The area is cleared only while kit still holds this window's area.
    if (kit::MdiArea() == area_) kit::SetMdiArea(nullptr);
}

MDIQel2* MDIQel2::Instance() { return g_main.data(); }

const QList<MenuDef>& MDIQel2::MenuTable() { return kMenus; }

void MDIQel2::buildMenus()
{
    QMap<QString, QMenu*> menus;
    for (const MenuDef& m : kMenus) {
        const QString name = S(m.name);
        QMenu* parent = menus.value(S(m.parent));
        switch (m.kind) {
        case MenuDef::Bar:
        case MenuDef::Submenu: {
            // Every bar and submenu is a KeyMenu; its widget parent is its parent menu, or the
            // menu bar for a bar.
            QMenu* menu = new KeyMenu(S(m.caption), parent ? static_cast<QWidget*>(parent) : menuBar());
            if (parent) parent->addMenu(menu);
            else menuBar()->addMenu(menu);
            // The QMenu is named name + "Menu" and its menuAction carries the table name, so
            // Menu() finds the menu and MenuItem the action under the same name.
            menu->setObjectName(name + QStringLiteral("Menu"));
            menu->menuAction()->setObjectName(name);
            menus[name] = menu;
            // Rights and window availability are worked out again each time any menu opens.
            connect(menu, &QMenu::aboutToShow, this, [this] { RefreshWindowAvailability(this); });
            if (name == QLatin1String("mnuWind")) {
                windowMenu_ = menu;
                connect(menu, &QMenu::aboutToShow, this, &MDIQel2::fillWindowList);
            }
            break;
        }
        case MenuDef::Separator: {
            // parent is the menu already built for the row's parent name; see the table order
            // rule.
            QAction* sep = parent->addSeparator();
            sep->setObjectName(name);
            break;
        }
        case MenuDef::Item: {
            QAction* a = parent->addAction(S(m.caption));
            a->setObjectName(name);
            if (m.shortcut) {
                a->setShortcut(QKeySequence(S(m.shortcut)));
                // Application-wide, so the shortcut fires whichever window of the program has the
                // focus, an MDI child included.
                a->setShortcutContext(Qt::ApplicationShortcut);
            }
            // "frmSales165|frmSales161" becomes a list of two names.
            if (m.window) a->setProperty(kWindowsProp, S(m.window).split(QLatin1Char('|')));
            // name is captured by value; every item goes through MenuClick, including those
            // MenuClick handles by name.
            connect(a, &QAction::triggered, this, [this, name] { MenuClick(name); });
            break;
        }
        }
    }
}

void MDIQel2::buildToolbar()
{
    toolbar_ = addToolBar(QStringLiteral("Toolbar1"));
    toolbar_->setObjectName(QStringLiteral("Toolbar1"));
    toolbar_->setMovable(false);
    toolbar_->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    // Each button carries its window under kWindowsProp, like the menu items, and reports a
    // 1-based index to Toolbar1_ButtonClick: 1 for payment, 2 for receipt.
    QAction* pay = toolbar_->addAction(QStringLiteral("Payment"));
    pay->setObjectName(QStringLiteral("Toolbar1Button(1)"));
    pay->setToolTip(QStringLiteral("Payment Voucher"));
    pay->setIcon(style()->standardIcon(QStyle::SP_ArrowUp));
    pay->setProperty(kWindowsProp, QStringList{QStringLiteral("frmPayVchrWP")});
    connect(pay, &QAction::triggered, this, [this] { Toolbar1_ButtonClick(1); });
    QAction* rct = toolbar_->addAction(QStringLiteral("Receipt"));
    rct->setObjectName(QStringLiteral("Toolbar1Button(2)"));
    rct->setToolTip(QStringLiteral("Receipt Voucher"));
    rct->setIcon(style()->standardIcon(QStyle::SP_ArrowDown));
    rct->setProperty(kWindowsProp, QStringList{QStringLiteral("frmRecVchrWP")});
    connect(rct, &QAction::triggered, this, [this] { Toolbar1_ButtonClick(2); });
}

void MDIQel2::buildStatusBar()
{
    QStatusBar* bar = statusBar();
    bar->setObjectName(QStringLiteral("StatusBar2"));
    for (int i = 1; i <= 5; ++i) {
        auto* l = new QLabel(bar);
        l->setObjectName(QStringLiteral("Panel(%1)").arg(i));
        l->setFrameShape(QFrame::Panel);
        l->setFrameShadow(QFrame::Sunken);
        // Panels 1 and 2 keep their size hint, panel 3 takes all the stretch, and panels 4 and 5
        // sit at the right as permanent widgets.
        if (i <= 3)
            bar->addWidget(l, i == 3 ? 1 : 0);
        else
            bar->addPermanentWidget(l);
        panels_ << l;
    }
    // panels_ is 0-based: indexes 3 and 4 are panels 4 and 5, which get the fixed texts "NUM" and
    // "CAPS".
    panels_[3]->setText(QStringLiteral("NUM"));
    panels_[4]->setText(QStringLiteral("CAPS"));
    // A hidden, zero-height child named StatusBar1 that shows nothing and is reached only by its
    // name.
    auto* zero = new QWidget(this);
    zero->setObjectName(QStringLiteral("StatusBar1"));
    zero->setFixedHeight(0);
    zero->hide();
}

void MDIQel2::SetPanel(int index, const QString& text)
{
    // The index is 1-based, like the panel names; an index outside 1 to 5 is ignored, and
    // PanelText then gives "".
    if (index >= 1 && index <= panels_.size()) panels_[index - 1]->setText(text);
}

QString MDIQel2::PanelText(int index) const
{
    return index >= 1 && index <= panels_.size() ? panels_[index - 1]->text() : QString();
}

QAction* MDIQel2::MenuItem(const QString& name) const
{
    // findChildren is recursive, so items inside submenus and the menuActions of submenus are
    // found. The first action with the name wins, and the toolbar is searched only after the
    // menus.
    for (QAction* a : menuBar()->findChildren<QAction*>())
        if (a->objectName() == name) return a;
    for (QAction* a : toolbar_->actions())
        if (a->objectName() == name) return a;
    return nullptr;
}

QMenu* MDIQel2::Menu(const QString& name) const
{
    return menuBar()->findChild<QMenu*>(name + QStringLiteral("Menu"));
}

bool MDIQel2::Load()
{
    WorkContext& c = Ctx();
    c.arrTallyIds = {0, 0};
    // When the template files cannot be seeded, the load stops with false before rights are locked
    // or connections opened.
    if (!SeedTemplateFiles()) return false;
    // Rights are locked before the shared connections open, so no rights-controlled item is usable
    // while nobody is logged in.
    LockRightsControls(this);
    OpenSharedStartupConnections();
    return true;
}

void MDIQel2::fillWindowList()
{
    if (!windowMenu_) return;
    // The list is rebuilt from scratch each time; hidden subwindows get no entry.
    windowMenu_->clear();
    QList<QMdiSubWindow*> subs;
    for (QMdiSubWindow* sub : area_->subWindowList())
        if (!sub->isHidden()) subs << sub;
    for (int i = 0; i < subs.size(); ++i) {
        QMdiSubWindow* sub = subs[i];
        QWidget* w = sub->widget();
        // Entries are numbered from 1 with the digit as mnemonic, e.g. "&2 Account Ledger" for the
        // second visible window; the child widget's title is used, or the frame's when it has no
        // widget.
        QAction* a = windowMenu_->addAction(QStringLiteral("&%1 %2").arg(i + 1).arg(w ? w->windowTitle() : sub->windowTitle()));
        a->setCheckable(true);
        a->setChecked(sub == area_->activeSubWindow());
        // A QPointer, so an entry whose subwindow closed before it was chosen does nothing.
        QPointer<QMdiSubWindow> target = sub;
        connect(a, &QAction::triggered, area_, [this, target] {
            if (!target) return;
            // A minimized window is restored before it is activated.
            if (target->isMinimized()) target->showNormal();
            area_->setActiveSubWindow(target);
        });
    }
}

void MDIQel2::ShowEntryForm(const db::ConnPtr& conn, const db::ConnPtr& /*conn2*/, const QString& menuName)
{
    // Nothing happens without a settings connection; the form's name comes from EntryFormName for
    // this menu name, and an empty result opens nothing.
    if (!conn) return;
    const std::optional<QString> form = EntryFormName(*conn, menuName);
    if (!form) return;
    // Only these four trade-document windows are opened; any other name EntryFormName gives is
    // ignored.
    for (const char* known : {"frmSales165", "frmSales161", "frmPur170EX", "frmPur170DCL"})
        if (*form == QLatin1String(known)) {
            kit::OpenWindow(*form);
            return;
        }
}

void MDIQel2::MenuClick(const QString& name)
{
    WorkContext& c = Ctx();
    // Converted once to Latin-1 so the name compares with the char literals below.
    const QByteArray n = name.toLatin1();
    if (n == "mnuLogIn") return mnuLogIn_Click();
    if (n == "mnuLogOut") return mnuLogOut_Click();
    if (n == "mnuSelComp") return mnuSelComp_Click();
    if (n == "mnuExit") return mnuExit_Click();
    // This item opens nothing.
    if (n == "menuPurchesVoucher") return;
    // Purchase and sales go through ShowEntryForm, which takes the window from the settings
    // database instead of the table's list.
    if (n == "mnuPur1" || n == "mnuSal1") return ShowEntryForm(c.cnCompSet, c.cnDatSet, name);
    if (n == "mnuActTally1") {
        QWidget* w = openWindow("frmActTally");
        if (!w) return;
        // Account info opens on the group view: "GRP" goes into txtAct(0) before DecideDisp is
        // invoked by name, and lwActGrp then gets the focus.
        if (auto* t = w->findChild<QLineEdit*>(QStringLiteral("txtAct(0)"))) t->setText(QStringLiteral("GRP"));
        QMetaObject::invokeMethod(w, "DecideDisp");
        focusChild(w, "lwActGrp");
        return;
    }
    if (n == "mnuActLedg1" || n == "mnuLedg2") return focusChild(openWindow("rptLedger"), "cmbActName");
    if (n == "mnuOLSD2" || n == "mnuOLSC2") {
        QWidget* w = openWindow("RptSchedule");
        if (!w) return;
        const bool debtors = n == "mnuOLSD2";
        // Both lists use the same RptSchedule window, set after it opens: lngActGrpId is 4 for the
        // debtors item and 5 for the creditors item.
        w->setProperty("lngActGrpId", debtors ? 4 : 5);
        w->setWindowTitle(debtors ? QStringLiteral("Outstanding List - Sundry Debitors")
                                  : QStringLiteral("Outstanding List - Sundry Crditors."));
        return;
    }
    if (n == "mnuTaxRegSalPrd2" || n == "mnuTaxRegSalBill2" || n == "mnuTaxRegPurPrd2" || n == "mnuTaxRegPurBill2") {
        // Each item its own register: the product-wise ones print the
        // invoice lines (modes 1 and 2) and offer the products option, the
        // bill-wise ones a bill a line (modes 3 and 4).
        if (n == "mnuTaxRegSalPrd2") {
            // The mode is stored in WorkContext before the window opens. The last two arguments
            // pass 1 for sales or 2 for purchase, then 1 for product-wise or 2 for bill-wise.
            c.intTaxRegMode = 1;
            return setUpTaxRegister(openWindow("RptTaxWIP"), "Tax Register - Sales Product Wise", "Sales", "Sales Return", 1, 1);
        }
        if (n == "mnuTaxRegSalBill2") {
            c.intTaxRegMode = 3;
            return setUpTaxRegister(openWindow("RptTaxWIP"), "Tax Register - Sales Bill Wise", "Sales", "Sales Return", 1, 2);
        }
        if (n == "mnuTaxRegPurPrd2") {
            c.intTaxRegMode = 2;
            return setUpTaxRegister(openWindow("RptTaxWIP"), "Tax Register - Purchase Product Wise", "Purchase", "Purchase Return", 2, 1);
        }
        // The only name left here is mnuTaxRegPurBill2, mode 4.
        c.intTaxRegMode = 4;
        return setUpTaxRegister(openWindow("RptTaxWIP"), "Tax Register - Purchase Bill Wise", "Purchase", "Purchase Return", 2, 2);
    }
    if (n == "mnuExReg2" || n == "mnuRGI2") {
        // Both items open RptDailyStock; bSales is true for the excise register and false for R.G.
        // 1.
        if (QWidget* w = openWindow("RptDailyStock")) w->setProperty("bSales", n == "mnuExReg2");
        return;
    }
    if (n == "mnuActMstRpt2" || n == "mnuPrdMstRpt2") {
        // intRptDocId is 1 for the account master report and 2 for the product one, set before
        // RptPrdMst opens.
        c.intRptDocId = n == "mnuActMstRpt2" ? 1 : 2;
        openWindow("RptPrdMst");
        return;
    }
    // Any other item opens the window string its table row holds, passed as it stands; a name with
    // no item row or no window falls through and nothing happens.
    for (const MenuDef& m : kMenus)
        if (m.kind == MenuDef::Item && name == QLatin1String(m.name) && m.window) {
            kit::OpenWindow(S(m.window));
            return;
        }
}

void MDIQel2::mnuLogIn_Click()
{
    // With a company open, log-in goes straight to the login window; otherwise the company choice
    // opens first, unless no company is defined.
    if (Ctx().NewId > 0) {
        kit::OpenWindow(QStringLiteral("frmLoginQel2"));
        return;
    }
    if (NoCompanyDefined()) return;
    kit::OpenWindow(QStringLiteral("frmSelAccQel2"));
}

void MDIQel2::mnuSelComp_Click()
{
    if (NoCompanyDefined()) return;
    kit::OpenWindow(QStringLiteral("frmSelAccQel2"));
}

void MDIQel2::mnuLogOut_Click()
{
    WorkContext& c = Ctx();
    // UserId 0 means nobody is logged in.
    if (c.UserId == 0) {
        MsgBox(QStringLiteral("Nobody is logged in"), vb::Exclamation);
        return;
    }
    // DefaultButton2 makes No the default, so Enter alone does not log out.
    if (MsgBox(QStringLiteral("Are you sure you want to log out?"), vb::YesNo | vb::Question | vb::DefaultButton2,
               QStringLiteral("Confirmation message.")) == vb::No)
        return;
    LogOutNow();
}

bool MDIQel2::LogOutNow()
{
    // When LogOutUser refuses because other windows are open, NewId, OldId and panels 1 and 2 stay
    // as they were.
    if (!LogOutUser(this)) return false;
    WorkContext& c = Ctx();
    c.NewId = 0;
    c.OldId = 0;
    SetPanel(1, QString());
    SetPanel(2, QString());
    return true;
}

void MDIQel2::mnuExit_Click()
{
    if (MsgBox(QStringLiteral("Are you sure you want to Exit?"), vb::YesNo | vb::Question, QStringLiteral("Confirmation question."))
        != vb::Yes)
        return;
    // Subwindows are closed first, then every other visible top-level window, then this one.
    area_->closeAllSubWindows();
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w != this && w->isVisible() && w->isWindow()) w->close();
    close();
    // End the program's event loop (none runs when the window is driven
    // without one, and a quit then would end the next loop at once).
    if (QThread::currentThread()->loopLevel() > 0) QCoreApplication::exit(0);
}

void MDIQel2::Toolbar1_ButtonClick(int index)
{
    // NewId 0 means no company is open.
    if (Ctx().NewId == 0) {
        MsgBox(QStringLiteral("Please select the company then proceed."), vb::Information, QStringLiteral("Informative message."));
        return;
    }
    // Index 1 opens the payment voucher; any other index opens the receipt voucher.
    kit::OpenWindow(index == 1 ? QStringLiteral("frmPayVchrWP") : QStringLiteral("frmRecVchrWP"));
}
