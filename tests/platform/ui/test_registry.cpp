// The window registry and MDI children.
#include "platform/ui/Kit.h"
#include "platform/ui/WindowRegistry.h"

#include <QApplication>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>
#include <gtest/gtest.h>

namespace {
// Counts frmRegTest constructions, so the test can tell whether OpenWindow built a new window or
// handed back the one already open. Each pass of the loop sets it back to 0.
int g_made = 0;
class frmRegTest : public QWidget {
public:
    frmRegTest() { ++g_made; setWindowTitle(QStringLiteral("Registry test")); }
};
REGISTER_WINDOW(frmRegTest);

// Closes every open child, runs the pending events and then flushes deferred deletes, so that the
// closed windows are gone before FindOpen or OpenWindow is asked again.
void closeAll()
{
    for (QWidget* w : kit::OpenChildren()) w->close();
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
} // namespace

TEST(WindowRegistry, OpenWindowShowsTheOpenOneAgain)
{
    EXPECT_TRUE(kit::IsRegistered(QStringLiteral("frmRegTest")));
    EXPECT_FALSE(kit::IsRegistered(QStringLiteral("frmNoSuch")));
    EXPECT_TRUE(kit::RegisteredWindows().contains(QStringLiteral("frmRegTest")));
    EXPECT_EQ(kit::OpenWindow(QStringLiteral("frmNoSuch")), nullptr);

    // The same checks run twice: first with no MDI area set, as top-level windows, then with the
    // main window's area set and the main window shown.
    for (bool withArea : {false, true}) {
        SCOPED_TRACE(withArea ? "MDI" : "top-level");
        QMainWindow main;
        auto* area = new QMdiArea(&main);
        main.setCentralWidget(area);
        if (withArea) {
            kit::SetMdiArea(area);
            main.show();
        }
        g_made = 0;
        EXPECT_EQ(kit::FindOpen(QStringLiteral("frmRegTest")), nullptr);
        QWidget* first = kit::OpenWindow(QStringLiteral("frmRegTest"));
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(first->objectName(), QStringLiteral("frmRegTest"));
        EXPECT_TRUE(first->isVisible());
        QWidget* second = kit::OpenWindow(QStringLiteral("frmRegTest"));
        EXPECT_EQ(second, first);
        // Still 1: the second OpenWindow call reused the open window instead of constructing
        // another.
        EXPECT_EQ(g_made, 1);
        EXPECT_EQ(kit::OpenChildren().size(), 1);
        EXPECT_EQ(kit::FindOpen(QStringLiteral("frmRegTest")), first);
        if (withArea) {
            EXPECT_EQ(area->subWindowList().size(), 1);
        }

        // Once closed, the next open loads a new one.
        closeAll();
        EXPECT_EQ(kit::FindOpen(QStringLiteral("frmRegTest")), nullptr);
        EXPECT_NE(kit::OpenWindow(QStringLiteral("frmRegTest")), nullptr);
        EXPECT_EQ(g_made, 2);
        closeAll();
        // Clears the area before `main`, a local of this pass, is destroyed at the end of the loop
        // body.
        kit::SetMdiArea(nullptr);
    }
}
