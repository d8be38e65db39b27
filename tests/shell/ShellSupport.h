#pragma once
// Helpers of the shell's window tests.
#include "platform/db/Schema.h"
#include "platform/ui/WindowRegistry.h"
#include "shell/MDIQel2.h"
#include "platform/context/WorkContext.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMdiArea>
#include <QMenuBar>
#include <QTest>
#include <QToolBar>
#include <memory>

namespace shelltest {

// A Files row in Settings.mdb.
inline void AddFilesRow(int mdlId, const QString& type, const QString& ext1, const QString& from, const QString& to)
{
    auto cn = db::OpenDatabase(Ctx().strSettingsDb, db::DbKind::Settings);
    cn->Execute(QStringLiteral("INSERT INTO Files (MdlId, FileType, Ext1, FrFile, ToFile) VALUES (?, ?, ?, ?, ?)"),
                {mdlId, type, ext1, from, to});
}

// A stand-in for a window of another subsystem, registered only when the
// real one is not part of this build.
inline void RegisterStandIn(const QString& name)
{
    if (kit::IsRegistered(name)) return;
    kit::RegisterWindow(name, [name] {
        auto* w = new QWidget;
        w->setObjectName(name);
        w->setWindowTitle(name + QStringLiteral(" window"));
        return w;
    });
}

// The main window, loaded as at start-up (the settings list gets one
// skipped row so that the load goes on).
inline std::unique_ptr<MDIQel2> MakeMain()
{
    AddFilesRow(16, QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("none.rpt"), QStringLiteral("none.rpt"));
    auto m = std::make_unique<MDIQel2>();
    m->Load();
    m->resize(1280, 960);   // a work area that holds every window at its place, as on a real screen
    m->show();
    return m;
}

inline QAction* Item(MDIQel2& m, const char* name)
{
    QAction* a = m.MenuItem(QString::fromLatin1(name));
    EXPECT_NE(a, nullptr) << name;
    return a;
}

// Triggers a menu item as a click would (only when it is enabled).
inline void Click(MDIQel2& m, const char* name)
{
    QAction* a = Item(m, name);
    ASSERT_TRUE(a);
    ASSERT_TRUE(a->isEnabled()) << name;
    a->trigger();
}

template <class T> T* Child(QWidget* w, const char* name)
{
    T* c = w ? w->findChild<T*>(QString::fromLatin1(name)) : nullptr;
    EXPECT_NE(c, nullptr) << name;
    return c;
}

} // namespace shelltest
