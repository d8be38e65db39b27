// The books and register windows as they come up on the screen: every
// control inside its window, inside the frame that holds it (under the
// frame's title) and with its caption shown whole.
#include "BooksFixture.h"
#include "platform/ui/Kit.h"
#include "platform/ui/WindowRegistry.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QStyle>
#include <QStyleOptionGroupBox>
#include <QTest>
#include <algorithm>
#include <cstdlib>
#include <string_view>

namespace {

class BooksLayout : public BooksTest {};

QString where(const QWidget* w)
{
    // Names a control as window.object and class, so a failure message points at it.
    return w->window()->objectName() + QLatin1Char('.') + w->objectName() + QLatin1Char(' ') + QString::fromLatin1(w->metaObject()->className());
}

// The title's place and the frame's inner area of a group box.
QRect titleOf(QGroupBox* g)
{
    // Builds the option the box is painted with, so the style reports the label place in the box's
    // own coordinates, the same ones its children's geometry uses.
    QStyleOptionGroupBox o;
    o.initFrom(g);
    o.text = g->title();
    o.textAlignment = g->alignment();
    o.lineWidth = 1;
    o.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    return g->style()->subControlRect(QStyle::CC_GroupBox, &o, QStyle::SC_GroupBoxLabel, g);
}
QRect insideOf(QGroupBox* g)
{
    QStyleOptionGroupBox o;
    o.initFrom(g);
    o.text = g->title();
    o.textAlignment = g->alignment();
    o.lineWidth = 1;
    o.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    // Shrunk by one pixel on each side, so a child lying on the border line counts as outside.
    return g->style()->subControlRect(QStyle::CC_GroupBox, &o, QStyle::SC_GroupBoxFrame, g).adjusted(1, 1, -1, -1);
}

// What is wrong with the layout of one open window; empty when nothing is.
QStringList faults(QWidget* top)
{
    QStringList out;
    for (QWidget* w : top->findChildren<QWidget*>()) {
        // Hidden controls and separate windows such as popups are not checked.
        if (!w->isVisibleTo(top) || w->isWindow()) continue;
        QWidget* p = w->parentWidget();
        if (!p || qobject_cast<QAbstractButton*>(p)) continue;
        // Inside its window; inside a frame's border and clear of its title.
        if (p == top && !top->rect().contains(w->geometry())) out << where(w) + QStringLiteral(" outside the window");
        if (auto* g = qobject_cast<QGroupBox*>(p)) {
            if (!insideOf(g).contains(w->geometry())) out << where(w) + QStringLiteral(" outside ") + g->objectName();
            if (!g->title().isEmpty() && titleOf(g).intersects(w->geometry()))
                out << where(w) + QStringLiteral(" over the title of ") + g->objectName();
        }
        // Captions shown whole.
        if (auto* l = qobject_cast<QLabel*>(w); l && !l->text().isEmpty() && !l->wordWrap() && l->pixmap().isNull() &&
                                               l->sizeHint().width() > l->width())
            out << where(w) + QStringLiteral(" cut: ") + l->text();
        if (auto* b = qobject_cast<QAbstractButton*>(w); b && !b->text().isEmpty() && b->sizeHint().width() > b->width())
            out << where(w) + QStringLiteral(" cut: ") + b->text();
    }
    return out;
}

// Tab goes through a window in reading order: down the rows, left to right
// along a row.
QStringList tabFaults(QWidget* top)
{
    QStringList out;
    QList<QWidget*> chain;
    // Walks the focus chain from the window round to itself, keeping visible controls that take
    // Tab and not the inner parts of combo boxes, spin boxes and scroll areas.
    for (QWidget* w = top->nextInFocusChain(); w && w != top; w = w->nextInFocusChain())
        if ((w->focusPolicy() & Qt::TabFocus) && w->isVisibleTo(top) && !w->focusProxy() && !w->isWindow() &&
            !w->parentWidget()->inherits("QComboBox") && !w->parentWidget()->inherits("QAbstractSpinBox") &&
            !w->parentWidget()->inherits("QAbstractScrollArea") && w->window() == top)
            chain << w;
    for (int i = 1; i < chain.size(); ++i) {
        // Both rectangles are mapped to the window, since neighbours may sit in different frames.
        const QRect a(chain[i - 1]->mapTo(top, QPoint()), chain[i - 1]->size());
        const QRect b(chain[i]->mapTo(top, QPoint()), chain[i]->size());
        // Same row when the centres differ by less than half the shorter height plus 4: heights 20
        // and 24 with centres 100 and 108 give 8 < 14, so b must not start left of a; otherwise
        // b's centre must not lie above a's.
        const bool sameRow = std::abs(a.center().y() - b.center().y()) < std::min(a.height(), b.height()) / 2 + 4;
        if (sameRow ? b.left() < a.left() : b.center().y() < a.center().y())
            out << QStringLiteral("Tab from ") + where(chain[i - 1]) + QStringLiteral(" back to ") + where(chain[i]);
    }
    return out;
}

} // namespace

// The windows both tests open by their registry names.
const char* const kWindows[] = {"rptLedger", "rptLedgerBank", "rptLedgerCash", "frmActTally", "RptRmndLtr", "rptDayBook",
                             "frmRcptRegRpt", "frmPayRegRpt", "frmCshDepRegRpt", "frmCshWthRegRpt", "frmExpeRpt",
                             "frmIncoRpt", "frmJVRegRpt", "frmDebitNoteRegRpt", "frmCreditNoteRegRpt", "frmDayBookRpt",
                             "frmExpeSummRpt", "frmIncoSummRpt", "RptPrdMst", "RptUnitMst", "RptOpBal", "RptActMst",
                             "frmOpnBalRpt"};

TEST_F(BooksLayout, ControlsLieInsideTheirFramesAndShowTheirCaptionsWhole)
{
    for (const char* name : kWindows) {
        // A QPointer, since closing may delete the window.
        QPointer<QWidget> w = kit::OpenWindow(QString::fromLatin1(name));
        ASSERT_NE(w, nullptr) << name;
        QApplication::processEvents();
        // Events are processed first so layouts have settled before anything is measured.
        const QStringList f = faults(w) + tabFaults(w);
        EXPECT_TRUE(f.isEmpty()) << f.join(QLatin1Char('\n')).toStdString();
        if (w) w->close();
        QApplication::processEvents();
        // Deleted only if closing did not already delete it.
        if (w) delete w.data();
    }
}

TEST_F(BooksLayout, FixedSizeDialogsAreNeverMaximised)
{
    QMainWindow main;
    auto* area = new QMdiArea(&main);
    main.setCentralWidget(area);
    main.resize(1200, 800);
    // OpenWindow then puts each window into this area as a sub-window; it is reset at the end
    // because the area dies with main.
    kit::SetMdiArea(area);
    main.show();
    for (const char* name : kWindows) {
        if (std::string_view(name) == "frmActTally") continue;   // a window of its own size
        QPointer<QWidget> w = kit::OpenWindow(QString::fromLatin1(name));
        ASSERT_NE(w, nullptr) << name;
        const QSize designed = w->size();
        QMdiSubWindow* frame = nullptr;
        // Climbs the parents to the sub-window frame that holds the dialog.
        for (QWidget* p = w->parentWidget(); p && !frame; p = p->parentWidget()) frame = qobject_cast<QMdiSubWindow*>(p);
        ASSERT_NE(frame, nullptr) << name;
        frame->showMaximized();
        // The short wait lets the maximise request take effect before the frame's state and the
        // dialog's size are checked.
        QTest::qWait(20);
        EXPECT_FALSE(frame->isMaximized()) << name;
        EXPECT_EQ(w->size(), designed) << name;
        if (w) w->close();
        QApplication::processEvents();
    }
    kit::SetMdiArea(nullptr);
}
