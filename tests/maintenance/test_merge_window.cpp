// The merge window and its picker, driven as a person drives them.
#include "maintenance/MergeFixture.h"

#include "maintenance/merge/frmMergeWIP.h"
#include "maintenance/merge/frmSelCompWIP.h"
#include "platform/ui/FolderChooser.h"
#include "platform/ui/Kit.h"
#include "platform/ui/WindowRegistry.h"
#include "support/Modal.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QPointer>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

namespace {

// Each test starts on a freshly opened merge window, and TearDown closes every window still open
// so none carries into the next test.
class MergeWindow : public MergeTest {
protected:
    void SetUp() override
    {
        MergeTest::SetUp();
        // qobject_cast gives null if the window opened under that name is not a frmMergeWIP, so
        // the assert stops the test before w is used.
        w = qobject_cast<frmMergeWIP*>(kit::OpenWindow(QStringLiteral("frmMergeWIP")));
        ASSERT_TRUE(w);
        settle();
    }
    void TearDown() override
    {
        // The windows are closed before MergeTest::TearDown runs, and settle lets their deferred
        // deletion happen first.
        for (QWidget* c : kit::OpenChildren()) c->close();
        settle();
        MergeTest::TearDown();
    }
    static void settle()
    {
        // Three rounds, each processing pending events and then delivering DeferredDelete, so
        // windows closed or deleted while an earlier event was handled are gone by the time the
        // test checks them.
        for (int i = 0; i < 3; ++i) {
            QApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
    // Picks the folder, then answers the picker with the node of key (none: Cancel).
    void choose(const QString& folder, const QString& key, bool* pickerShown = nullptr)
    {
        ASSERT_TRUE(w->Folders->SetFolder(folder));
        // The handler is set up before CmdSelComp is clicked, so it is ready to answer the picker
        // when it appears; h.ran() afterwards tells whether the picker was shown at all.
        ModalHandler h(
            [key](QWidget* d) {
                auto* picker = qobject_cast<frmSelCompWIP*>(d);
                ASSERT_TRUE(picker);
                EXPECT_EQ(picker->windowTitle(), QStringLiteral("Select Company & Financial Year"));
                if (key.isEmpty()) {
                    QTest::mouseClick(picker->cmdCancel, Qt::LeftButton);
                    return;
                }
                // FindKey finds the tree node of the key, for example "O1", and making it current
                // is what Ok then accepts.
                picker->TvwNewOld->setCurrentItem(picker->FindKey(key));
                QTest::mouseClick(picker->cmdOk, Qt::LeftButton);
            },
            QStringLiteral("frmSelCompWIP"));
        QTest::mouseClick(w->CmdSelComp, Qt::LeftButton);
        settle();
        // A caller passes pickerShown to prove that a folder the window refuses never reaches the
        // picker.
        if (pickerShown) *pickerShown = h.ran();
    }
    frmMergeWIP* w = nullptr;
};

TEST_F(MergeWindow, ChoosingTheSourceShowsItAndTheRunMergesWhatIsTicked)
{
    EXPECT_FALSE(w->PrgBar1->isVisible());
    EXPECT_FALSE(w->PrgBar2->isVisible());
    EXPECT_FALSE(w->Picture1->isVisible());
    EXPECT_EQ(w->CboCompName->count(), 0);
    // "O1" is a year node of the source folder's only company, so the window takes that company
    // and year as its source.
    choose(srcDir.path(), QStringLiteral("O1"));
    EXPECT_EQ(w->SourceNewId(), 1);
    EXPECT_EQ(w->strAppPath, srcDir.path());
    const QString fmt = QStringLiteral("dd-MMM-yyyy");
    EXPECT_EQ(w->lblCompName->text(), QStringLiteral("Ram's Traders  \n (From ") + Ctx().OldFrDt.toString(fmt) + QStringLiteral("  To ") +
                                          Ctx().OldToDt.toString(fmt) + QLatin1Char(')'));
    // "Transactions" ticks the masters and the twenty kinds; unticked, the kinds go.
    QTest::mouseClick(w->ChTrans, Qt::LeftButton, {}, QPoint(8, w->ChTrans->height() / 2));
    EXPECT_TRUE(w->ChMaster->isChecked());
    for (QCheckBox* b : w->Kind) EXPECT_TRUE(b->isChecked());
    QTest::mouseClick(w->ChTrans, Qt::LeftButton, {}, QPoint(8, w->ChTrans->height() / 2));
    EXPECT_TRUE(w->ChMaster->isChecked());
    for (QCheckBox* b : w->Kind) EXPECT_FALSE(b->isChecked());
    // Kind is indexed by merge::Kind, so only the sale and delivery challan kinds are ticked for
    // the run.
    w->Kind[static_cast<int>(merge::Kind::Sale)]->setChecked(true);
    w->Kind[static_cast<int>(merge::Kind::DeliveryChallan)]->setChecked(true);
    // QPointer turns null once the window is destroyed, which lets the test see that the run
    // unloaded it.
    QPointer<frmMergeWIP> alive = w;
    QTest::mouseClick(w->CmdOk, Qt::LeftButton);
    settle();
    EXPECT_TRUE(alive.isNull());   // the window unloads after the run
    // The person is told what was merged, what was left out and where the log is.
    ASSERT_EQ(boxes.Shown().size(), 1u) << boxes.Texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(boxes.Last()->title, QStringLiteral("Merge"));
    EXPECT_TRUE(boxes.Last()->text.startsWith(QStringLiteral("The merge is complete."))) << boxes.Last()->text.toStdString();
    EXPECT_TRUE(boxes.Last()->text.contains(QStringLiteral("Sales Bill : 1")));
    EXPECT_TRUE(boxes.Last()->text.contains(QStringLiteral("Delivery Challan : 1")));
    EXPECT_TRUE(boxes.Last()->text.endsWith(QStringLiteral("The log: ") + QDir::toNativeSeparators(merge::LogPath())));
    // The ticked sale and challan are expected in SP under DocIds 164 and 165, and File1 holds no
    // row other than DocId 165.
    EXPECT_EQ(count(trn(), QStringLiteral("SP"), QStringLiteral("DocId IN (164, 165)")), 2);
    EXPECT_EQ(count(trn(), QStringLiteral("File1"), QStringLiteral("DocId <> '165'")), 0);
    EXPECT_TRUE(logLines().contains(QStringLiteral("Sales Invoice Merged : 1")));
}

TEST_F(MergeWindow, RefusalsKeepTheEarlierSource)
{
    // Ok before any source.
    QTest::mouseClick(w->CmdOk, Qt::LeftButton);
    // Checked before use, since Last() is null when no box was shown.
    ASSERT_NE(boxes.Last(), nullptr);
    EXPECT_EQ(boxes.Last()->text, QStringLiteral("No Company to import data."));
    EXPECT_EQ(boxes.Last()->title, QStringLiteral("validation Message"));
    // Refused before any source, the merge writes no log.
    EXPECT_FALSE(QFile::exists(merge::LogPath()));

    // A company node is no year: the picker stays open until Cancel.
    ASSERT_TRUE(w->Folders->SetFolder(srcDir.path()));
    bool stayed = false;
    ModalHandler h(
        [this, &stayed](QWidget* d) {
            auto* picker = qobject_cast<frmSelCompWIP*>(d);
            ASSERT_TRUE(picker);
            ASSERT_EQ(picker->TvwNewOld->topLevelItemCount(), 1);
            EXPECT_EQ(picker->TvwNewOld->topLevelItem(0)->text(0), QStringLiteral("Ram's Traders"));
            // "N1" is the company node, not a year, so Ok shows "Please select year." and the
            // picker stays open until Cancel.
            picker->TvwNewOld->setCurrentItem(picker->FindKey(QStringLiteral("N1")));
            QTest::mouseClick(picker->cmdOk, Qt::LeftButton);
            EXPECT_EQ(boxes.Last()->text, QStringLiteral("Please select year."));
            stayed = picker->isVisible();
            QTest::mouseClick(picker->cmdCancel, Qt::LeftButton);
        },
        QStringLiteral("frmSelCompWIP"));
    QTest::mouseClick(w->CmdSelComp, Qt::LeftButton);
    settle();
    EXPECT_TRUE(stayed);
    // After Cancel nothing was chosen: SourceNewId is 0 and strAppPath stays empty.
    EXPECT_EQ(w->SourceNewId(), 0);
    EXPECT_TRUE(w->strAppPath.isEmpty());

    // Chosen once, then a folder without the system database and a cancelled picker.
    choose(srcDir.path(), QStringLiteral("O1"));
    ASSERT_EQ(w->SourceNewId(), 1);
    // Saved so that, after the two refusals, the label can be shown to be unchanged.
    const QString chosen = w->lblCompName->text();
    QTemporaryDir empty;
    // Cleared so that only the box raised by the empty folder is compared.
    boxes.Clear();
    // Starts true, so the later EXPECT_FALSE proves that choose wrote false because the picker
    // never appeared.
    bool shown = true;
    choose(empty.path(), QString(), &shown);
    EXPECT_FALSE(shown);
    EXPECT_EQ(boxes.Texts(), QStringList{QStringLiteral("Database files not found in the Selected path.")});
    EXPECT_EQ(boxes.Titles(), QStringList{QStringLiteral("Validation Message")});
    // The picker is shown again but cancelled, which must leave the source chosen earlier in
    // place.
    choose(srcDir.path(), QString(), &shown);
    EXPECT_TRUE(shown);
    EXPECT_EQ(w->strAppPath, srcDir.path());
    EXPECT_EQ(w->SourceNewId(), 1);
    EXPECT_EQ(w->lblCompName->text(), chosen);
}

} // namespace
