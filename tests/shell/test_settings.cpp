/*
 * Drives the product settings window through its fixture: each test seeds the system,
 * company-settings and master databases, opens a window with Open, sets its widgets and calls
 * Save, then checks the message boxes recorded in boxes and the rows the save wrote. The options
 * are kept as one string of single-character positions in NewRes1, which SetRes1 writes and Res1
 * reads back. Tests check that string position by position, both through the window and through
 * settings::ApplyOptions, OptionAt and SetOption. Other tests cover validation that stops before
 * any write, a failing step that rolls back, a stored printer that is gone, caption widths, and a
 * save that waits for a backup's locks.
 */
#include "UsersFixture.h"

#include "common/LibFun01.h"
#include "platform/print/Printers.h"
#include "shell/CompanySettings.h"
#include "shell/frmPrdSet.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QStyle>
#include <QTabWidget>

using namespace userstest;

namespace {

// Fixture helpers shared by the tests below; each test works on the row with NewId 1 in NewMst and
// on the window that Open returns.
class SettingsTest : public PrinterCompanyTest {
protected:
    void SetRes1(const QString& r)
    {
        // Sets the whole options string at once so a test starts from a known value; "100" fills
        // only the first three positions.
        Ctx().cnSysDb->Execute(QStringLiteral("update NewMst set NewRes1 = ? where NewId = 1"), {r});
    }
    QString Res1() { return GetValue(*Ctx().cnSysDb, QStringLiteral("select NewRes1 from NewMst where NewId = 1")).toString(); }
    frmPrdSet* Open()
    {
        // Opens the window registered under the name frmPrdSet; FindOpen with the same name later
        // tells whether one is still open.
        auto* w = kit::Open<frmPrdSet>(QStringLiteral("frmPrdSet"));
        EXPECT_NE(w, nullptr);
        return w;
    }
    // Chooses a button by its id, the same value that checkedId reports when the settings are read
    // back.
    static void Pick(QButtonGroup* g, int id) { g->button(id)->setChecked(true); }
    // findText gives -1 for a name not in the list, so an unknown printer name leaves the combo
    // with no selection.
    static void Printer(frmPrdSet* w, const QString& name) { w->CboPrinter->setCurrentIndex(w->CboPrinter->findText(name)); }
    void Save(frmPrdSet* w)
    {
        // Clearing the recorded boxes first makes boxes.Texts() hold only the messages this save
        // showed.
        boxes.Clear();
        w->cmdSave_Click();
        // Lets events posted during the save run before the test inspects the window and the
        // databases.
        QCoreApplication::processEvents();
    }
};

TEST_F(SettingsTest, OptionsSavedAndReadBackPositionByPosition)
{
    // Starting from "100", no option group has a stored choice, so each checkedId below is -1 and
    // rounding is off with its combo disabled.
    SetRes1(QStringLiteral("100"));
    frmPrdSet* w = Open();
    for (QButtonGroup* g : {w->grpStk, w->grpCash, w->grpPrdCode, w->grpOrd, w->grpPrdNo, w->grpRateSys}) EXPECT_EQ(g->checkedId(), -1);
    EXPECT_FALSE(w->ChPrdCode->isChecked());
    EXPECT_FALSE(w->ChRound->isChecked());
    EXPECT_FALSE(w->CboRound->isEnabled());
    // LPT1 is expected as the last printer entry; later steps pick it by name.
    EXPECT_EQ(w->CboPrinter->itemText(w->CboPrinter->count() - 1), QStringLiteral("LPT1"));

    w->ChPrdCode->setChecked(true);
    w->ChkPurRate->setChecked(true);
    w->ChRound->setChecked(true);
    // Turning rounding on preselects 5 Paise before the test's own choice replaces it.
    EXPECT_EQ(w->CboRound->currentText(), QStringLiteral("5 Paise"));
    w->CboRound->setCurrentIndex(3);      // 25 paise
    w->CboRndStyle->setCurrentIndex(1);   // half
    w->ChDupPrd->setChecked(false);
    Pick(w->grpStk, 2);
    Pick(w->grpCash, 1);
    Pick(w->grpPrdCode, 3);
    w->chkPrdRange->setChecked(true);
    Pick(w->grpOrd, 0);
    Pick(w->grpPrdNo, 2);
    w->chkStoreQty->setChecked(true);
    Pick(w->grpRateSys, 4);
    Printer(w, QStringLiteral("LPT1"));
    Save(w);
    EXPECT_EQ(boxes.Texts(), QStringList{QStringLiteral("Settings Saved")});
    //                       123456789012345678
    EXPECT_EQ(Res1(), QStringLiteral("001420121003100214"));

    // The saved window closed; the settings are read again by a new one
    // (which may take the closed one's address).
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The old window must be gone, so the checks below see values that a new window read from the
    // database.
    ASSERT_EQ(kit::FindOpen(QStringLiteral("frmPrdSet")), nullptr);
    frmPrdSet* again = Open();
    EXPECT_TRUE(again->ChPrdCode->isChecked());
    EXPECT_TRUE(again->ChkPurRate->isChecked());
    EXPECT_FALSE(again->ChEnbNoCtrl->isChecked());
    EXPECT_EQ(again->CboRound->currentText(), QStringLiteral("25 Paise"));
    EXPECT_EQ(again->CboRndStyle->currentText(), QStringLiteral("Half Rounding"));
    EXPECT_FALSE(again->ChDupPrd->isChecked());
    EXPECT_EQ(again->grpStk->checkedId(), 2);
    EXPECT_EQ(again->grpCash->checkedId(), 1);
    EXPECT_EQ(again->grpPrdCode->checkedId(), 3);
    EXPECT_EQ(again->grpOrd->checkedId(), 0);
    EXPECT_EQ(again->grpPrdNo->checkedId(), 2);
    EXPECT_EQ(again->grpRateSys->checkedId(), 4);
    EXPECT_TRUE(again->chkPrdRange->isChecked());
    EXPECT_TRUE(again->chkStoreQty->isChecked());
    EXPECT_EQ(again->CboPrinter->currentText(), QStringLiteral("LPT1"));

    // Rounding off stores "0" in both positions; the rest stays.
    again->ChRound->setChecked(false);
    Save(again);
    // Compared with the string saved above, only positions 4 and 5 change, from "42" to "00";
    // every other position keeps its saved character.
    EXPECT_EQ(Res1(), QStringLiteral("001000121003100214"));
}

TEST_F(SettingsTest, PositionsNeverShift)
{
    struct Case {
        QString stored, expected;
    };
    // A default OptionValues has no choice in any group, so the positions ApplyOptions writes
    // become "0" and every other character is kept.
    settings::OptionValues v;   // every group without a choice
    const Case cases[] = {
        // A gap before a written position is filled with "0"; an unwritten position past the end stays absent.
        {QStringLiteral("1"), QStringLiteral("00000000000000000")},
        // Characters a group leaves alone, and those past 18 that other windows read, stay in place.
        {QStringLiteral("1111111211111111111111X"), QStringLiteral("0000000210010011011111X")},
    };
    for (const Case& c : cases) {
        // Tracing the first case: "1" has only position 1, and the result has 17 characters, so
        // positions up to 17 are written while position 18 is not added.
        const QString out = settings::ApplyOptions(c.stored, v);
        EXPECT_EQ(out, c.expected) << c.stored.toStdString();
    }
    // Positions count from 1; asking for position 3 of a two-character string gives an empty
    // string.
    EXPECT_EQ(settings::OptionAt(QStringLiteral("12"), 3), QString());
    // Writing position 5 of "12" fills positions 3 and 4 with "0" before placing the '7'.
    EXPECT_EQ(settings::SetOption(QStringLiteral("12"), 5, QLatin1Char('7')), QStringLiteral("12007"));
}

TEST_F(SettingsTest, CaptionsPrinterFolderHeadingsAndProductFields)
{
    frmPrdSet* w = Open();
    w->txtCap1->setText(QStringLiteral("Serial"));
    w->txtCap2->setText(QStringLiteral("Batch"));
    w->ChkPrn->setChecked(true);
    // Ticking ChkPrn is expected to select Epson_FX, which the save then stores as PrintName.
    EXPECT_EQ(w->CboPrinter->currentText(), QStringLiteral("Epson_FX"));
    const QString folder = file(QStringLiteral("out/text"));
    w->TxtFldr->setText(folder);
    w->CboDoc->setCurrentIndex(w->CboDoc->findText(QStringLiteral("Payment")));
    w->TxtLine[0]->setText(QStringLiteral("Head one"));
    // 120 characters are typed, but the stored heading line is expected to be 100 long, so the
    // save cuts longer lines.
    w->TxtLine[4]->setText(QString(120, QLatin1Char('x')));
    Save(w);
    ASSERT_EQ(boxes.Texts(), QStringList{QStringLiteral("Settings Saved")});
    EXPECT_TRUE(QDir(folder).exists());
    // The save also updates the folder held in the shared context, not only the PrintSet row.
    EXPECT_EQ(Ctx().strLocFldr, folder);
    auto& cs = *Ctx().cnCompSet;
    EXPECT_EQ(GetValue(cs, QStringLiteral("select PrintName || '|' || LocFldr from PrintSet where NewId = 1")).toString(),
              QStringLiteral("Epson_FX|") + folder);
    EXPECT_EQ(GetValue(cs, QStringLiteral("select Line1 || '|' || length(Line5) from RptHead where NewId = 1 and DocId = 68")).toString(),
              QStringLiteral("Head one|100"));
    auto& mst = *Ctx().cnMst;
    // The save writes two PrdFld rows, ids 6 and 7, each with value id 0; the repeated saves below
    // must not add more.
    EXPECT_EQ(GetValue(mst, QStringLiteral("select group_concat(PrdFldId || ':' || PrdFldName || ':' || PrdFldValId, ',') from PrdFld")).toString(),
              QStringLiteral("6:Start product code:0,7:End product code:0"));

    // Saved twice without a change, a caption stays as typed with its one blank.
    for (int i = 0; i < 2; ++i) {
        // Each pass opens a fresh window, so the values it shows come from what the previous save
        // stored.
        frmPrdSet* again = Open();
        EXPECT_EQ(again->txtCap1->text(), QStringLiteral("Serial"));
        EXPECT_TRUE(again->ChkPrn->isChecked());
        // Heading lines are shown for the document chosen in CboDoc, so Payment is chosen again
        // before the first line is read.
        again->CboDoc->setCurrentIndex(again->CboDoc->findText(QStringLiteral("Payment")));
        EXPECT_EQ(again->TxtLine[0]->text(), QStringLiteral("Head one"));
        Save(again);
    }
    // After three saves there is still one caption row and one heading row, so saving replaces
    // rows instead of adding them.
    EXPECT_EQ(GetValue(cs, QStringLiteral("select Cap1 || '|' || Cap2 || '|' || count(*) from PrdNoCap")).toString(), QStringLiteral("Serial |Batch |1"));
    EXPECT_EQ(GetValue(cs, QStringLiteral("select count(*) from RptHead")).toInt(), 1);
    EXPECT_EQ(GetValue(mst, QStringLiteral("select count(*) from PrdFld")).toInt(), 2);
}

TEST_F(SettingsTest, ValidationStopsBeforeAnyWrite)
{
    SetRes1(QStringLiteral("100"));
    // A plain file named blocker means blocker/sub cannot be created as a folder, which gives the
    // folder case its failure.
    QFile blocker(file(QStringLiteral("blocker")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    struct Case {
        std::function<void(frmPrdSet*)> set;
        QString message;
        int tab;
    };
    // Each case holds the only message the save may show and the tab index SSTab1 must show
    // afterwards.
    const Case cases[] = {
        {[](frmPrdSet*) {}, QStringLiteral("Select Printer Nmae"), 1},
        {[](frmPrdSet* w) {
             Printer(w, QStringLiteral("LPT1"));
             w->ChRound->setChecked(true);
             // Index -1 clears the rounding style while rounding is on, which the save must
             // refuse.
             w->CboRndStyle->setCurrentIndex(-1);
         },
         QStringLiteral("Please select the method of rounding."), 0},
        {[](frmPrdSet* w) { Printer(w, QStringLiteral("HP Laser")); },
         QStringLiteral("Printer Name contains spaces. \nSelect another printer OR Change name of printer using printer properties."), 1},
        {[this](frmPrdSet* w) {
             Printer(w, QStringLiteral("LPT1"));
             w->TxtFldr->setText(file(QStringLiteral("blocker/sub")));
         },
         QStringLiteral("The folder ") + file(QStringLiteral("blocker/sub")) + QStringLiteral(" could not be created."), 1},
        // A relative folder would lie wherever the program was started (and
        // "-U" would reach the print spooler as an option).
        {[](frmPrdSet* w) {
             Printer(w, QStringLiteral("LPT1"));
             w->TxtFldr->setText(QStringLiteral("-U"));
         },
         QStringLiteral("The local working folder must be a full path, such as ") + QDir::homePath() + QStringLiteral("/Reports."), 1},
    };
    for (const Case& c : cases) {
        frmPrdSet* w = Open();
        // ChPrdCode is ticked in every case, so if an options write happened, position 1 would
        // change and Res1 would no longer match "100".
        w->ChPrdCode->setChecked(true);
        c.set(w);
        Save(w);
        EXPECT_EQ(boxes.Texts(), QStringList{c.message});
        EXPECT_EQ(w->SSTab1->currentIndex(), c.tab) << c.message.toStdString();
        EXPECT_EQ(Res1(), QStringLiteral("100"));
        // PrintSet starts empty here, so any row would mean the printer step ran despite the
        // failed check.
        EXPECT_EQ(GetValue(*Ctx().cnCompSet, QStringLiteral("select count(*) from PrintSet")).toInt(), 0);
        // Closing between cases makes the next Open build a new window from the unchanged stored
        // settings.
        CloseAll();
    }
}

TEST_F(SettingsTest, FailingStepSaysWhatWasSaved)
{
    SetRes1(QStringLiteral("100"));
    // The trigger makes every insert into PrintSet fail with "disk full", so the captions,
    // printer, folder and headings step fails and its own writes are undone.
    Ctx().cnCompSet->Execute(QStringLiteral("create trigger noPrint before insert on PrintSet begin select raise(abort, 'disk full'); end"));
    frmPrdSet* w = Open();
    w->txtCap1->setText(QStringLiteral("Serial"));
    w->ChPrdCode->setChecked(true);
    Printer(w, QStringLiteral("LPT1"));
    Save(w);
    // Exactly one box appears: the failure message instead of Settings Saved.
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_TRUE(boxes.Last()->text.startsWith(QStringLiteral("Saving the captions, printer, folder and headings failed:")));
    // The three files land together or not at all: the options stay as they were.
    EXPECT_TRUE(boxes.Last()->text.endsWith(QStringLiteral("No setting was saved.")));
    EXPECT_EQ(Res1().left(3), QStringLiteral("100"));
    EXPECT_EQ(GetValue(*Ctx().cnCompSet, QStringLiteral("select count(*) from PrdNoCap")).toInt(), 0);   // the step rolled back whole
    EXPECT_EQ(GetValue(*Ctx().cnMst, QStringLiteral("select count(*) from PrdFld")).toInt(), 0);
    // After the failure the window stays open and keeps what was typed.
    EXPECT_NE(kit::FindOpen(QStringLiteral("frmPrdSet")), nullptr);
    EXPECT_EQ(w->txtCap1->text(), QStringLiteral("Serial"));
}

TEST_F(SettingsTest, StoredPrinterThatIsGoneIsReported)
{
    // Stores a printer name that is not among the printers the window lists.
    Ctx().cnCompSet->Execute(QStringLiteral("insert into PrintSet (PrintSetId, NewId, PrintName, LocFldr) values (1, 1, 'Old_Printer', '')"));
    frmPrdSet* w = Open();
    EXPECT_EQ(boxes.Texts(), QStringList{QStringLiteral("Printer Old_Printer not found in the collection.")});
    // The missing name leaves the combo with no selection rather than a different printer.
    EXPECT_EQ(w->CboPrinter->currentIndex(), -1);
}

// The text a button or frame title shows: a lone '&' marks the mnemonic, "&&" is one '&'.
QString shownText(const QString& text)
{
    QString out;
    // Tracing "A&&B&": at the first '&' the loop skips to the second '&' and keeps it, and the
    // final '&' has nothing after it, so it is kept too, giving "A&B&".
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('&') && i + 1 < text.size()) ++i;
        out += text[i];
    }
    return out;
}

TEST_F(SettingsTest, EveryCaptionOnEveryTabShowsItsWholeText)
{
    frmPrdSet* w = Open();
    int checked = 0;
    for (int tab = 0; tab < w->SSTab1->count(); ++tab) {
        // Each tab is made current and events are processed so its widgets have their laid-out
        // sizes before they are measured.
        w->SSTab1->setCurrentIndex(tab);
        QCoreApplication::processEvents();
        for (QWidget* c : w->SSTab1->widget(tab)->findChildren<QWidget*>()) {
            if (c->isHidden()) continue;   // the placeholder options of groups coded from 1
            QString text;
            int room = 0;
            if (auto* l = qobject_cast<QLabel*>(c)) {
                text = l->text();
                // A label's room is its contents rectangle, which leaves out margins and frame.
                room = l->contentsRect().width();
            } else if (auto* b = qobject_cast<QCheckBox*>(c)) {
                text = shownText(b->text());
                // A button's room is its width minus the indicator and the gap before the text, as
                // the style reports them.
                room = b->width() - b->style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, b) -
                       b->style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, b);
            } else if (auto* r = qobject_cast<QRadioButton*>(c)) {
                text = shownText(r->text());
                room = r->width() - r->style()->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, nullptr, r) -
                       r->style()->pixelMetric(QStyle::PM_RadioButtonLabelSpacing, nullptr, r);
            } else if (auto* g = qobject_cast<QGroupBox*>(c)) {
                // The title sits inset from the frame's corners.
                text = shownText(g->title());
                room = g->width() - 16;
            } else {
                continue;
            }
            ++checked;
            EXPECT_LE(c->fontMetrics().horizontalAdvance(text), room) << c->objectName().toStdString() << " \"" << text.toStdString() << '"';
            // Nor does a caption run past the tab or the frame that holds it.
            const QWidget* holder = c->parentWidget();
            EXPECT_TRUE(holder->rect().contains(c->geometry())) << c->objectName().toStdString() << " \"" << text.toStdString() << '"';
        }
    }
    // At least 40 captions must have been measured, so the test cannot pass by finding almost
    // nothing to check.
    EXPECT_GE(checked, 40);
}

} // namespace

// A backup in another instance holds the year file, the masters and the
// system database, and takes the settings file last, as every writer takes
// them. The options saved meanwhile wait for the backup and then land;
// neither is refused (a save that took the settings file first would hold
// it against the backup while waiting for the masters, and one of the two
// would be refused after its busy time).
TEST_F(SettingsTest, OptionsSavedWhileABackupHoldsItsLocksWaitAndLand)
{
    SetRes1(QStringLiteral("100"));
    frmPrdSet* w = Open();
    Printer(w, QStringLiteral("LPT1"));
    ASSERT_FALSE(w->ChPrdCode->isChecked());
    w->ChPrdCode->setChecked(true);
    // The backup takes the year, master and system files and then the settings file, and holds
    // them while the save below runs.
    BackupHolding backup({Ctx().strTrnDb, Ctx().strMstDb, Ctx().strSysDb, Ctx().strCompSetDb}, 3);
    Save(w);
    // Finish ends the backup and returns its error text; an empty string means the backup was not
    // refused.
    const QString backupError = backup.Finish();
    EXPECT_EQ(backupError, QString());
    EXPECT_EQ(boxes.Texts(), QStringList{QStringLiteral("Settings Saved")});
    // Position 1 turns from "1" to "0" because ChPrdCode was ticked, which shows the options
    // landed after waiting.
    EXPECT_EQ(Res1().left(1), QStringLiteral("0"));
    EXPECT_EQ(GetValue(*Ctx().cnCompSet, QStringLiteral("select PrintName from PrintSet where NewId = 1")).toString(), QStringLiteral("LPT1"));
}
