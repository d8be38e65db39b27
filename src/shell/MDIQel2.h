#pragma once
// The program's main window: an MDI frame with the menus of every
// subsystem, the voucher toolbar and the status bar of company, year and user.
#include "platform/db/Connection.h"

#include <QList>
#include <QMainWindow>
#include <QString>

class QAction;
class QLabel;
class QMdiArea;
class QMenu;
class QToolBar;

// The main window's caption; also the key of every user-rights row.
inline constexpr const char* kMainCaption = "Orveld-ERP (Finance) 2.1";

// One row of the menu table: parent "" for a bar menu; kind Separator rows
// carry the separator's name.
struct MenuDef {
    enum Kind { Bar, Item, Submenu, Separator };
    Kind kind;
    const char* parent;     // name of the menu it belongs to
    const char* name;       // control name (objectName)
    const char* caption;    // as stored, "&" marks the access key
    const char* shortcut;   // "Ctrl+T" or nullptr
    const char* window;     // window opened, nullptr for none
};

class MDIQel2 : public QMainWindow {
    Q_OBJECT
public:
    MDIQel2();
    ~MDIQel2() override;
    // The open main window, or nullptr.
    static MDIQel2* Instance();
    static const QList<MenuDef>& MenuTable();

    // Seeds the template files, locks the rights-controlled items and opens
    // the shared start-up connections; false when the program must end.
    bool Load();

    QAction* MenuItem(const QString& name) const;
    QMenu* Menu(const QString& name) const;
    QToolBar* Toolbar() const { return toolbar_; }
    QMdiArea* Area() const { return area_; }
    // Status panels 1 (company), 2 (year), 3 (user), 4 and 5.
    void SetPanel(int index, const QString& text);
    QString PanelText(int index) const;

    // Opens the entry window the company's FormDef names for the menu.
    void ShowEntryForm(const db::ConnPtr& conn, const db::ConnPtr& conn2, const QString& menuName);

    // Menu and toolbar handlers.
    void MenuClick(const QString& name);
    void mnuLogIn_Click();
    void mnuLogOut_Click();
    // The log-out steps after the confirmation: false when other windows
    // are open (listed to the user) and nothing changed.
    bool LogOutNow();
    void mnuSelComp_Click();
    void mnuExit_Click();
    void Toolbar1_ButtonClick(int index);

private:
    void buildMenus();
    void buildToolbar();
    void buildStatusBar();
    void fillWindowList();
    QMdiArea* area_ = nullptr;
    QToolBar* toolbar_ = nullptr;
    QMenu* windowMenu_ = nullptr;
    QList<QLabel*> panels_;
};
