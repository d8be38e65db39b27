// The terms windows and the term master report, driven as a user would.
#include "accounts/TermMst.h"
#include "accounts/frmTermMaster.h"
#include "books/RptTermMst.h"
#include "platform/db/Schema.h"
#include "platform/reportui/ReportPreview.h"
#include "platform/ui/Kit.h"
#include "platform/ui/Views.h"
#include "platform/ui/WindowRegistry.h"
#include "support/Fixture.h"
#include "support/Modal.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QPointer>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace {

// Fixture for the term windows. Each test seeds the masters database directly through the terms
// helpers, opens frmTermMaster through the kit and drives it with clicks and keys, while the
// inherited boxes object records every message box shown and answers scripted ones.
class TermWindows : public CompanyTest {
protected:
    void TearDown() override
    {
        // Closes and deletes every top-level widget before the base teardown, so no window from
        // one test is still open when the next test starts or when its company is torn down.
        for (QWidget* w : QApplication::topLevelWidgets()) {
            w->close();
            delete w;
        }
        CompanyTest::TearDown();
    }

    db::ConnPtr masters() { return db::OpenDatabase(Ctx().strMstDb, db::DbKind::Masters); }

    void addTerms(const QStringList& names)
    {
        auto cn = masters();
        // Saves each name with id 0 in list order; the tests expect the ids to come back as 1, 2,
        // 3 in that same order, as the first rows check shows.
        for (const QString& n : names) terms::SaveTerm(*cn, 0, n);
    }

    // Reads the terms again on each call, so a check made after a window action sees what the
    // window wrote.
    std::vector<terms::Term> stored() { return terms::ListTerms(*masters()); }

    frmTermMaster* openMaster()
    {
        auto* w = kit::Open<frmTermMaster>(QStringLiteral("frmTermMaster"));
        // EXPECT rather than ASSERT, because gtest's ASSERT cannot be used in a function that
        // returns a value; callers repeat ASSERT_NE themselves.
        EXPECT_NE(w, nullptr);
        return w;
    }

    static ListView* list(QWidget* w) { return kit::Find<ListView>(w, QStringLiteral("lvwTermMst")); }
    // The Command1 buttons are used by index: 0 adds, 1 edits, 2 deletes, 3 prints and 4 closes.
    static QPushButton* button(QWidget* w, int i) { return kit::Find<QPushButton>(w, QStringLiteral("Command1"), i); }

    // Joins the first three columns as "serial|name|id". For example, "1|Ex-works delivery|2" is
    // serial 1 for the term stored with id 2.
    static QStringList rows(ListView* lv)
    {
        QStringList out;
        for (int i = 0; i < lv->topLevelItemCount(); ++i) {
            auto* it = lv->topLevelItem(i);
            out << it->text(0) + "|" + it->text(1) + "|" + it->text(2);
        }
        return out;
    }

    static void selectRow(ListView* lv, int row)
    {
        lv->setCurrentItem(lv->topLevelItem(row));
        lv->topLevelItem(row)->setSelected(true);
    }

    // Types into the entry dialog's box and presses Save.
    static std::function<void(QWidget*)> typeAndSave(const QString& text, QString* shownText = nullptr)
    {
        // The returned handler receives the modal dialog. It records the prefilled text before
        // typing, and selectAll makes the keys replace that text instead of appending to it.
        return [=](QWidget* dlg) {
            auto* box = kit::Find<QLineEdit>(dlg, QStringLiteral("txtTerm"));
            // In this void lambda a failed ASSERT leaves only the lambda, not the test.
            ASSERT_NE(box, nullptr);
            if (shownText) *shownText = box->text();
            box->setFocus();
            box->selectAll();
            QTest::keyClicks(box, text);
            kit::Find<QPushButton>(dlg, QStringLiteral("Command1"), 0)->click();
            // A refused Save leaves the dialog open; rejecting it ends the modal loop so the click
            // in the test can return.
            if (dlg->isVisible()) static_cast<QDialog*>(dlg)->reject();
        };
    }
};

// Runs pdftotext with -layout, writing to stdout ("-"), and waits up to 30 seconds. simplified()
// collapses the column spacing so checks can match single-spaced text. If the tool cannot run, the
// result is empty and the content checks fail.
QString PdfText(const QString& path)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput()).simplified();
}

} // namespace

TEST_F(TermWindows, EmptyListThenTheFirstTermGetsIdOne)
{
    frmTermMaster* w = openMaster();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), "Term Master");
    // An empty master shows exactly one information box on opening, and edit and delete stay
    // disabled until a row exists.
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Last()->text, "There is no record in the Term master");
    EXPECT_EQ(boxes.Last()->icon(), vb::Information);
    EXPECT_FALSE(button(w, 1)->isEnabled());
    EXPECT_FALSE(button(w, 2)->isEnabled());
    EXPECT_TRUE(button(w, 0)->isEnabled());
    boxes.Clear();

    // The handler must be set up before the click, because the entry dialog runs modally inside
    // the click handler; it matches the dialog named frmTermEntry.
    ModalHandler h(typeAndSave("Ex-works delivery"), "frmTermEntry");
    QTest::mouseClick(button(w, 0), Qt::LeftButton);
    ASSERT_TRUE(h.ran());
    EXPECT_EQ(boxes.Texts(), QStringList{"Term Entry Saved."});
    ASSERT_EQ(stored().size(), 1u);
    EXPECT_EQ(stored()[0].TermId, 1);
    EXPECT_EQ(stored()[0].TermName, "Ex-works delivery");
    EXPECT_EQ(rows(list(w)), QStringList{"1|Ex-works delivery|1"});
    EXPECT_TRUE(button(w, 1)->isEnabled());
    EXPECT_TRUE(button(w, 2)->isEnabled());
}

TEST_F(TermWindows, EditKeepsItsOwnNameAndRefusesAnother)
{
    addTerms({"Payment in 30 days", "Ex-works delivery"});
    frmTermMaster* w = openMaster();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(boxes.Shown().empty());
    EXPECT_EQ(rows(list(w)), (QStringList{"1|Payment in 30 days|1", "2|Ex-works delivery|2"}));

    // The term's own name, in other letters, is no duplicate.
    selectRow(list(w), 1);
    QString shown;
    ModalHandler h1(typeAndSave("EX-WORKS Delivery", &shown), "frmTermEntry");
    QTest::mouseClick(button(w, 1), Qt::LeftButton);
    ASSERT_TRUE(h1.ran());
    EXPECT_EQ(shown, "Ex-works delivery");
    EXPECT_EQ(boxes.Texts(), QStringList{"Term Entry Saved."});
    EXPECT_EQ(stored()[1].TermName, "EX-WORKS Delivery");
    boxes.Clear();

    // Another term's name, differing in case and blanks, is refused when
    // the box is left and again at Save; nothing is written.
    selectRow(list(w), 1);
    bool refusedOnLeave = false, emptied = false;
    ModalHandler h2([&](QWidget* dlg) {
        // Makes the dialog the active window so that moving the focus out of the box delivers the
        // events that trigger the duplicate check.
        QApplication::setActiveWindow(dlg);
        auto* box = kit::Find<QLineEdit>(dlg, "txtTerm");
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, "  payment IN 30 days ");
        // The check ignores case and surrounding blanks: "  payment IN 30 days " matches "Payment
        // in 30 days", so the box is refused and emptied.
        QTest::keyClick(box, Qt::Key_Return);   // leaves the box: the duplicate test runs
        refusedOnLeave = boxes.Texts().contains("Term Name already exist");
        emptied = box->text().isEmpty();
        // Types into the emptied box again so that Save's own duplicate check is reached as well.
        QTest::keyClicks(box, "PAYMENT in 30 days");
        kit::Find<QPushButton>(dlg, "Command1", 0)->click();
        if (dlg->isVisible()) static_cast<QDialog*>(dlg)->reject();
    }, "frmTermEntry");
    QTest::mouseClick(button(w, 1), Qt::LeftButton);
    ASSERT_TRUE(h2.ran());
    EXPECT_TRUE(refusedOnLeave) << boxes.Texts().join("|").toStdString();
    EXPECT_TRUE(emptied);
    ASSERT_FALSE(boxes.Shown().empty());
    EXPECT_EQ(boxes.Last()->text, "Term Name already exist");
    EXPECT_EQ(boxes.Last()->title, "Validation Message");
    EXPECT_FALSE(boxes.Texts().contains("Term Entry Saved."));
    // The earlier saved name is unchanged, proving the refused edit wrote nothing.
    EXPECT_EQ(stored()[1].TermName, "EX-WORKS Delivery");
    boxes.Clear();

    // A new term with a taken name is refused too; an empty one asks for a name.
    ModalHandler h3(typeAndSave(" payment in 30 DAYS"), "frmTermEntry");
    QTest::mouseClick(button(w, 0), Qt::LeftButton);
    ASSERT_TRUE(h3.ran());
    EXPECT_TRUE(boxes.Texts().contains("Term Name already exist"));
    ModalHandler h4(typeAndSave(""), "frmTermEntry");
    QTest::mouseClick(button(w, 0), Qt::LeftButton);
    ASSERT_TRUE(h4.ran());
    EXPECT_EQ(boxes.Last()->text, "Enter Term Name.");
    EXPECT_EQ(stored().size(), 2u);
}

TEST_F(TermWindows, DeleteRefusedWhileTheYearUsesTheTerm)
{
    addTerms({"Payment in 30 days", "Ex-works delivery", "Insurance by buyer"});
    {
        // Held in a block so the year connection is released before the window opens. The inserted
        // SPTerm row refers to TermId 2.
        auto trn = db::OpenDatabase(Ctx().strTrnDb, db::DbKind::Year);
        trn->Execute("insert into SPTerm (SPTermId, SPId, TermId, TermVal) values (1, 7, 2, 'x')");
    }
    frmTermMaster* w = openMaster();
    ASSERT_NE(w, nullptr);

    // Row 1 is id 2, the term the year uses.
    selectRow(list(w), 1);
    QTest::mouseClick(button(w, 2), Qt::LeftButton);
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Last()->text, "Can't Delete. Some Tranactions are using this entry.");
    EXPECT_EQ(boxes.Last()->icon(), vb::Critical);
    EXPECT_EQ(boxes.Last()->title, "Validation Message");
    EXPECT_EQ(stored().size(), 3u);
    boxes.Clear();

    // A click on a heading sorts by that column; a refill is in id order again.
    emit list(w)->header()->sectionClicked(1);
    EXPECT_EQ(rows(list(w)), (QStringList{"2|Ex-works delivery|2", "3|Insurance by buyer|3", "1|Payment in 30 days|1"}));

    // No keeps the term; Yes deletes it and the serial numbers run again from 1.
    selectRow(list(w), 2);
    // Sets the scripted reply to the next confirmation box.
    boxes.Answer(vb::No);
    QTest::mouseClick(button(w, 2), Qt::LeftButton);
    EXPECT_EQ(boxes.Last()->text, "Are you sure to delete the entry?");
    EXPECT_EQ(boxes.Last()->title, "Confirmation Message");
    // Masks the style bits so the check passes only when No is the default button.
    EXPECT_EQ(boxes.Last()->style & vb::DefaultButton2, vb::DefaultButton2);
    EXPECT_EQ(stored().size(), 3u);
    selectRow(list(w), 2);
    boxes.Answer(vb::Yes);
    list(w)->setFocus();
    QTest::keyClick(list(w), Qt::Key_Delete);   // the Delete key does the same
    EXPECT_EQ(stored().size(), 2u);
    // The refill returns to id order with renumbered serials: ids 2 and 3 now show serials 1 and
    // 2.
    EXPECT_EQ(rows(list(w)), (QStringList{"1|Ex-works delivery|2", "2|Insurance by buyer|3"}));

    // Print opens the report dialog; Close closes both.
    QTest::mouseClick(button(w, 3), Qt::LeftButton);
    QWidget* rpt = kit::FindOpen("RptTermMst");
    ASSERT_NE(rpt, nullptr);
    EXPECT_EQ(rpt->windowTitle(), "Term Master Report");
    // QPointer becomes null if the report dialog is deleted, so the check holds whether Close
    // deletes the dialog or only hides it.
    QPointer<QWidget> guard(rpt);
    QTest::mouseClick(button(w, 4), Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_TRUE(guard.isNull() || !guard->isVisible());
}

TEST_F(TermWindows, TermReportToPdfFileAndToTheScreen)
{
    Ctx().strCompName = "Ram's Traders";
    Ctx().strCompAdd1 = "12, Gandhi Road";
    Ctx().strCompCity = "Pune";
    Ctx().strCompPin = "411001";
    QStringList names;
    // Seventy terms are more than one page holds, so the report has two pages.
    for (int i = 1; i <= 70; ++i) names << QString("Term number %1").arg(i);
    addTerms(names);
    ASSERT_TRUE(QFile::exists(Ctx().InFolder("RptTermMst.rpt")));

    auto* dlg = kit::Open<RptTermMst>("RptTermMst");
    ASSERT_NE(dlg, nullptr);
    auto* ok = kit::Find<QPushButton>(dlg, "cmdOk");
    kit::Find<QRadioButton>(dlg, "optFile")->click();
    QTest::mouseClick(ok, Qt::LeftButton);
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Last()->text, "Please enter correct file name.");
    EXPECT_EQ(boxes.Last()->title, "Validation message");
    EXPECT_EQ(boxes.Last()->icon(), vb::Information);
    boxes.Clear();

    // A data file's name is refused and the file is left alone.
    const QByteArray before = [&] { QFile f(Ctx().strMstDb); f.open(QIODevice::ReadOnly); return f.readAll(); }();
    kit::Find<QLineEdit>(dlg, "txtFileName")->setText(QFileInfo(Ctx().strMstDb).fileName());
    QTest::mouseClick(ok, Qt::LeftButton);
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Last()->title, "Informative message");
    EXPECT_TRUE(boxes.Last()->text.contains("refused"));
    EXPECT_EQ([&] { QFile f(Ctx().strMstDb); f.open(QIODevice::ReadOnly); return f.readAll(); }(), before);
    boxes.Clear();

    kit::Find<QLineEdit>(dlg, "txtFileName")->setText("terms.pdf");
    QTest::mouseClick(ok, Qt::LeftButton);
    // The export lands in Cr.EffectiveExportFolder(), not the working directory.
    const QString pdf = dlg->Cr.EffectiveExportFolder() + "/terms.pdf";
    ASSERT_EQ(boxes.Shown().size(), 1u) << boxes.Texts().join("|").toStdString();
    EXPECT_TRUE(boxes.Last()->text.contains(pdf));   // the message names the full path
    boxes.Clear();
    ASSERT_TRUE(QFile::exists(pdf));
    const QString text = PdfText(pdf);
    EXPECT_TRUE(text.contains("Ram's Traders")) << text.left(400).toStdString();
    EXPECT_TRUE(text.contains("12, Gandhi Road"));
    EXPECT_TRUE(text.contains("Pune - 411001"));
    EXPECT_TRUE(text.contains("Term Master Report"));
    // Each line reads serial, id, name. The trailing space keeps "Term number 1" from matching
    // "Term number 10".
    EXPECT_TRUE(text.contains("1 1 Term number 1 "));
    EXPECT_TRUE(text.contains("70 70 Term number 70"));
    EXPECT_TRUE(text.contains("Terms: 70"));
    EXPECT_EQ(dlg->Cr.LastPageCount(), 2);
    EXPECT_TRUE(text.contains("Page 2 of 2"));

    // Screen: a preview window with its pages, navigation and zoom.
    kit::Find<QRadioButton>(dlg, "optScreen")->click();
    QTest::mouseClick(ok, Qt::LeftButton);
    EXPECT_TRUE(boxes.Shown().empty()) << boxes.Texts().join("|").toStdString();
    reportui::ReportPreview* pv = nullptr;
    // Scans the open child windows and keeps the last ReportPreview found.
    for (QWidget* c : kit::OpenChildren())
        if (auto* p = qobject_cast<reportui::ReportPreview*>(c)) pv = p;
    ASSERT_NE(pv, nullptr);
    EXPECT_EQ(pv->windowTitle(), "Term Master Report");
    EXPECT_EQ(pv->PageCount(), 2);
    auto* lbl = kit::Find<QLabel>(pv, "lblPage");
    EXPECT_EQ(lbl->text(), "Page 1 of 2");
    // Prev is disabled on page 1, and Next is disabled on the last page.
    EXPECT_FALSE(kit::Find<QPushButton>(pv, "cmdPrev")->isEnabled());
    QTest::mouseClick(kit::Find<QPushButton>(pv, "cmdNext"), Qt::LeftButton);
    EXPECT_EQ(lbl->text(), "Page 2 of 2");
    EXPECT_FALSE(kit::Find<QPushButton>(pv, "cmdNext")->isEnabled());
    QTest::mouseClick(kit::Find<QPushButton>(pv, "cmdFirst"), Qt::LeftButton);
    EXPECT_EQ(pv->CurrentPage(), 1);
    auto* zoom = kit::Find<QComboBox>(pv, "cboZoom");
    zoom->setCurrentIndex(zoom->findText("150%"));
    EXPECT_DOUBLE_EQ(pv->Zoom(), 1.5);
    // grab() forces a paint, so the page is drawn at the 150% zoom.
    pv->grab();   // paints the page

    // Export from the preview follows the file rules: plain text here.
    boxes.Input(QString("terms.txt"));
    QTest::mouseClick(kit::Find<QPushButton>(pv, "cmdExport"), Qt::LeftButton);
    QFile txt(dlg->Cr.EffectiveExportFolder() + "/terms.txt");
    ASSERT_TRUE(txt.open(QIODevice::ReadOnly));
    const QString t = QString::fromLocal8Bit(txt.readAll()).simplified();
    EXPECT_TRUE(t.contains("Ram's Traders"));
    EXPECT_TRUE(t.contains("70 70 Term number 70"));
    // A name that climbs out of the export folder with "../" is refused.
    boxes.Input(QString("../escape.pdf"));
    QTest::mouseClick(kit::Find<QPushButton>(pv, "cmdExport"), Qt::LeftButton);
    EXPECT_TRUE(boxes.Last()->text.contains("refused"));
    // Alt+E is the Export button's key.
    boxes.Input(QString("terms2.txt"));
    // The window must be active before the Alt+E shortcut can reach it, so the key is sent to
    // whichever widget holds the focus.
    pv->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(pv));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_E, Qt::AltModifier);
    EXPECT_TRUE(QFile::exists(dlg->Cr.EffectiveExportFolder() + "/terms2.txt"));
}
