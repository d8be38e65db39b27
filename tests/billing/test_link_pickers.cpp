// "Select Link" and "Product Selection": the link definitions of a bill's
// document, the party's bases up to the bill's date with what is still
// pending of them over the company's years, and the picked set handed to
// the opener's ShowGrid.
#include "billing/frmPrdOrdSel.h"
#include "billing/frmSearchLink.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/Kit.h"
#include "platform/ui/Views.h"
#include "sales/LinkFixture.h"
#include "support/Modal.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <functional>

using billing::PickedLine;

namespace {

QStringList column(ListView* l, int col)
{
    QStringList out;
    for (int i = 0; i < l->topLevelItemCount(); ++i) out << l->topLevelItem(i)->text(col);
    return out;
}

// Scrolls the row into view first so that its visual rectangle lies inside the viewport; the click
// at its centre then selects it as a person would. ASSERT_NE returns only from this helper.
void clickRow(ListView* l, int row)
{
    QTreeWidgetItem* it = l->topLevelItem(row);
    ASSERT_NE(it, nullptr);
    l->scrollToItem(it);
    QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, l->visualItemRect(it).center());
}

class SearchLink : public InvoiceTest, public LinkData {
protected:
    void SetUp() override
    {
        InvoiceTest::SetUp();
        Defs();
    }
    long pick(int docId, const std::function<void(frmSearchLink*)>& drive)
    {
        ModalHandler h([&](QWidget* w) { drive(qobject_cast<frmSearchLink*>(w)); }, QStringLiteral("frmSearchLink"));
        // Blocks until the dialog closes and answers the chosen link id, which every way out other
        // than Ok makes 0.
        const long id = frmSearchLink::Pick(1, docId, nullptr);
        EXPECT_TRUE(h.ran());
        return id;
    }
};

} // namespace

TEST_F(SearchLink, ListsTheCompanysLinksOfTheDocumentByNameAndOkUntouchedAnswersTheFirst)
{
    QStringList names, bases;
    QString title;
    bool idHidden = false;
    // Ok is clicked untouched, so the answer is the first row in name order, "Against GRN", and
    // its id kGrnLink also lands in lngSrchId.
    const long id = pick(165, [&](frmSearchLink* d) {
        title = d->windowTitle();
        names = column(d->lvwDoc, 0);
        bases = column(d->lvwDoc, 1);
        idHidden = d->lvwDoc->isColumnHidden(2);
        QTest::mouseClick(d->cmdDoc0, Qt::LeftButton);
    });
    EXPECT_EQ(title, QStringLiteral("Select Link"));
    // Another company's definition and one of document 161 are not listed.
    EXPECT_EQ(names, (QStringList{"Against GRN", "DC to Invoice", "Order to Invoice", "Unnamed base"}));
    // The definition that has no base shows an empty cell in the base column.
    EXPECT_EQ(bases, (QStringList{"GRN", "DC 164", "Sales Order", ""}));
    EXPECT_TRUE(idHidden);
    EXPECT_EQ(id, kGrnLink);
    EXPECT_EQ(Ctx().lngSrchId, kGrnLink);
    EXPECT_TRUE(boxes.Shown().empty());
    // The base-name table holds 21 entries and is looked up by document id.
    EXPECT_EQ(billing::LinkBaseDocNames().size(), 21u);
    EXPECT_EQ(billing::LinkBaseDocName(125), QStringLiteral("MRN Consupmtion"));
}

TEST_F(SearchLink, AHeadingSortsWithoutChangingTheChoiceAndTheKeysChoose)
{
    QStringList byBase;
    long untouched = 0;
    const long id = pick(165, [&](frmSearchLink* d) {
        QHeaderView* h = d->lvwDoc->header();
        // Sorting by base puts the empty base first, then "DC 164", "GRN" and "Sales Order", which
        // moves "Against GRN" to third place. Choice() still answers kGrnLink, so sorting leaves
        // the selection on the same row.
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, QPoint(h->sectionViewportPosition(1) + 5, 5));
        byBase = column(d->lvwDoc, 0);
        untouched = d->Choice();
        d->lvwDoc->setFocus();
        // Home selects the first sorted row, "Unnamed base", Down moves to "DC to Invoice", and
        // Return answers kDcLink.
        QTest::keyClick(d->lvwDoc, Qt::Key_Home);
        QTest::keyClick(d->lvwDoc, Qt::Key_Down);
        QTest::keyClick(d->lvwDoc, Qt::Key_Return);
    });
    EXPECT_EQ(byBase, (QStringList{"Unnamed base", "DC to Invoice", "Against GRN", "Order to Invoice"}));
    EXPECT_EQ(untouched, kGrnLink);
    EXPECT_EQ(id, kDcLink);
}

TEST_F(SearchLink, NoLinkAnUnreadableListCancelEscapeAndTheCloseBoxAnswerNothing)
{
    bool okOn = true;
    // Document 170 has no link definition: Ok is disabled, and one box explains this under the
    // document search's title.
    EXPECT_EQ(pick(170, [&](frmSearchLink* d) {
                  okOn = d->cmdDoc0->isEnabled();
                  d->close();
              }),
              0);
    EXPECT_FALSE(okOn);
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Last()->text, QStringLiteral("There is no Link defined for this document."));
    EXPECT_EQ(boxes.Last()->title, QStringLiteral("Search for Document"));

    const std::vector<std::pair<const char*, std::function<void(frmSearchLink*)>>> ways = {
        {"Cancel", [](frmSearchLink* d) { QTest::mouseClick(d->cmdDoc1, Qt::LeftButton); }},
        {"Escape", [](frmSearchLink* d) { QTest::keyClick(d->lvwDoc, Qt::Key_Escape); }},
        {"close box", [](frmSearchLink* d) { d->close(); }},
    };
    for (const auto& [why, way] : ways) {
        SCOPED_TRACE(why);
        // Presetting 77 proves that every way out writes 0 rather than leaving the last answer.
        Ctx().lngSrchId = 77;
        EXPECT_EQ(pick(165, way), 0);
        EXPECT_EQ(Ctx().lngSrchId, 0);
    }

    // Cleared so that the count below sees only the error box.
    boxes.Clear();
    // Renaming AgQDef makes the definitions unreadable. The dialog shows one box starting "(Select
    // Link): ", keeps Ok off, and answers 0.
    Ctx().cnMst2->Execute(QStringLiteral("ALTER TABLE AgQDef RENAME TO AgQDefGone"));
    Ctx().lngSrchId = 77;
    EXPECT_EQ(pick(165, [](frmSearchLink* d) {
                  QTest::mouseClick(d->cmdDoc0, Qt::LeftButton);   // off: nothing happens
                  d->close();
              }),
              0);
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_TRUE(boxes.Last()->text.startsWith(QStringLiteral("(Select Link): "))) << boxes.Last()->text.toStdString();
    Ctx().cnMst2->Execute(QStringLiteral("ALTER TABLE AgQDefGone RENAME TO AgQDef"));
}

// ------------------------------------------------------------------ pending lines

namespace {

// Records each ShowGrid call, so the tests can check whether the dialog called back and with which
// lines.
struct Opener : billing::LinkOpener {
    int calls = 0;
    std::vector<PickedLine> got;
    void ShowGrid(const std::vector<PickedLine>& picked) override
    {
        ++calls;
        got = picked;
    }
};

class PrdOrdSel : public SearchLink {
protected:
    void SetUp() override
    {
        SearchLink::SetUp();
        const QDate y0 = Ctx().OldFrDt;
        // The bill falls fifteen days into the year. DC 7 (day five) and DC 8 (on the bill's date)
        // qualify, while DC 9 (the day after) does not.
        bill = y0.addDays(15);
        // Ravi: DC 7 (Soap 10, Oil 20; 4 Soap already taken), DC 8 on the
        // bill's date, DC 9 after it; Mohan: DC 3.
        dc7 = Challan(*Ctx().cnTrn, 1, "DC", 7, y0.addDays(5), kRavi, {{kSoap, 10, 50, "4", 1}, {kOil, 20, 200, "2", 2}});
        // Taking 4 Soap from DC 7 leaves 10 - 4 = 6 pending, the balance the product list must
        // show.
        Consume(*Ctx().cnTrn, TrnOf(*Ctx().cnTrn, dc7), y0.addDays(6), kSoap, 4);
        dc8 = Challan(*Ctx().cnTrn, 1, "DC", 8, bill, kRavi, {{kSoap, 5, 55}});
        Challan(*Ctx().cnTrn, 1, "DC", 9, bill.addDays(1), kRavi, {{kSoap, 5, 55}});
        Challan(*Ctx().cnTrn, 1, "DC", 3, y0.addDays(5), kMohan, {{kSoap, 5, 55}});
        // DC 5 of the earlier year: 30 Soap, 10 taken there; its base row carried into this year.
        earlier = EarlierYear();
        // DC 5 is written in the earlier year's file with 30 Soap, 10 of them consumed there.
        // Offer then writes its base row into this year's file under kDcLink, so the pending 30 -
        // 10 = 20 has to be worked out across both files.
        const long old = Challan(*earlier, kEarlierYear, "DC", 5, y0.addDays(-20), kRavi, {{kSoap, 30, 48}});
        Consume(*earlier, TrnOf(*earlier, old), y0.addDays(-10), kSoap, 10);
        dc5 = Offer(*Ctx().cnTrn, kEarlierYear, "1", TrnOf(*earlier, old), 164, "DC", 5, y0.addDays(-20), kRavi, {{kSoap, 30, 48}}, kDcLink);
    }
    void pickLines(long party, const std::function<void(frmPrdOrdSel*)>& drive)
    {
        ModalHandler h(
            [&](QWidget* w) {
                // Focus moves only in the active window.
                w->activateWindow();
                EXPECT_TRUE(QTest::qWaitForWindowActive(w));
                drive(qobject_cast<frmPrdOrdSel*>(w));
            },
            QStringLiteral("frmPrdOrdSel"));
        // Done hands the picked lines to opener.ShowGrid, and the dialog is closed by the time
        // Pick returns.
        frmPrdOrdSel::Pick(kDcLink, party, bill, opener, nullptr);
        EXPECT_TRUE(h.ran());
    }
    // Ticks or unticks a product row as the person does, the focus then leaving the list.
    static void tick(frmPrdOrdSel* d, int row, bool on)
    {
        d->LvwLnkNew2->setFocus();
        d->LvwLnkNew2->topLevelItem(row)->setCheckState(0, on ? Qt::Checked : Qt::Unchecked);
        d->LvwLnkNew1->setFocus();
    }
    static QStringList set(frmPrdOrdSel* d, int col)
    {
        QStringList out;
        // Row 0 of ArrSelPrd is its heading, so an empty set has Rows() of 1 and the lines start
        // at row 1. Column 5 holds "1" for a ticked line and "0" for one unticked after being
        // added.
        for (int r = 1; r < d->ArrSelPrd->Rows(); ++r) out << d->ArrSelPrd->TextMatrix(r, col);
        return out;
    }

    QDate bill;
    long dc5 = 0, dc7 = 0, dc8 = 0;
    db::ConnPtr earlier;
    Opener opener;
};

} // namespace

TEST_F(PrdOrdSel, ListsThePartysBasesUpToTheBillsDateWithWhatIsStillPendingOverTheYears)
{
    QString title, party;
    QStringList numbers, dates, dc7Names, dc7Bal, dc7Rate, dc5Bal;
    // Stays -1 if the handler never ran.
    int rowsInSet = -1;
    pickLines(kRavi, [&](frmPrdOrdSel* d) {
        title = d->windowTitle();
        party = d->lblCustName->text();
        // Column 2 of the base list holds the prefix and number, and column 1 holds the dd/MM/yyyy
        // date.
        numbers = column(d->LvwLnkNew1, 2);
        dates = column(d->LvwLnkNew1, 1);
        rowsInSet = d->ArrSelPrd->Rows();
        // Row 1 is DC 7: Soap shows 6 (10 ordered, 4 taken) and Oil shows 20, at rates 50.00 and
        // 200.00. Row 0 is DC 5, which then shows 20.
        clickRow(d->LvwLnkNew1, 1);
        dc7Names = column(d->LvwLnkNew2, 2);
        dc7Bal = column(d->LvwLnkNew2, 3);
        dc7Rate = column(d->LvwLnkNew2, 4);
        clickRow(d->LvwLnkNew1, 0);
        dc5Bal = column(d->LvwLnkNew2, 3);
        // Close leaves without calling ShowGrid.
        QTest::mouseClick(d->CmdClose, Qt::LeftButton);
    });
    EXPECT_EQ(title, QStringLiteral("Product Selection"));
    EXPECT_EQ(party, QStringLiteral("Ravi Traders"));
    // DC 9 lies after the bill's date, DC 3 is Mohan's.
    EXPECT_EQ(numbers, (QStringList{"DC5", "DC7", "DC8"}));
    EXPECT_EQ(dates.at(2), bill.toString(QStringLiteral("dd/MM/yyyy")));
    EXPECT_EQ(rowsInSet, 1);
    EXPECT_EQ(dc7Names, (QStringList{"Soap", "Oil"}));
    EXPECT_EQ(dc7Bal, (QStringList{"6", "20"}));
    EXPECT_EQ(dc7Rate, (QStringList{"50.00", "200.00"}));
    // Ordered in the earlier year's file, less what was taken there.
    EXPECT_EQ(dc5Bal, (QStringList{"20"}));
    EXPECT_EQ(opener.calls, 0);
    EXPECT_TRUE(boxes.Shown().empty()) << boxes.Texts().join('|').toStdString();
}

TEST_F(PrdOrdSel, TicksComeBackAfterSwitchingBasesAndDoneHandsOverTheTickedRowsOnly)
{
    bool oilBack = false;
    QStringList flags;
    pickLines(kRavi, [&](frmPrdOrdSel* d) {
        // Ticks enter ArrSelPrd in click order: Oil and Soap of DC 7, then Soap of DC 8. Back on
        // DC 7, Oil shows ticked again, and unticking Soap keeps its row with flag "0", giving 1,
        // 0, 1.
        clickRow(d->LvwLnkNew1, 1);   // DC 7
        tick(d, 1, true);            // Oil
        tick(d, 0, true);            // Soap
        clickRow(d->LvwLnkNew1, 2);   // DC 8
        tick(d, 0, true);
        clickRow(d->LvwLnkNew1, 1);   // back to DC 7
        oilBack = ListView::IsChecked(d->LvwLnkNew2->topLevelItem(1));
        tick(d, 0, false);           // Soap unticked: its row stays with "0"
        flags = set(d, 5);
        QTest::mouseClick(d->CmdDone, Qt::LeftButton);
    });
    EXPECT_TRUE(oilBack);
    EXPECT_EQ(flags, (QStringList{"1", "0", "1"}));
    ASSERT_EQ(opener.calls, 1);
    // Done passes only the flagged rows: DC 7's Oil with balance 20, rate 200 and its line number
    // 2, then DC 8's Soap.
    ASSERT_EQ(opener.got.size(), 2u);
    EXPECT_EQ(opener.got[0].prdId, kOil);
    EXPECT_EQ(opener.got[0].balQty, 20);
    EXPECT_EQ(opener.got[0].rate, 200);
    EXPECT_EQ(opener.got[0].lnkNew1Id, dc7);
    EXPECT_EQ(opener.got[0].srNo, 2);
    EXPECT_EQ(opener.got[1].lnkNew1Id, dc8);
}

TEST_F(PrdOrdSel, ResetEmptiesThePickedSetAndDoneThenHandsOverNothing)
{
    int rows = 0;
    bool unticked = false;
    pickLines(kRavi, [&](frmPrdOrdSel* d) {
        clickRow(d->LvwLnkNew1, 1);
        tick(d, 0, true);
        clickRow(d->LvwLnkNew1, 2);
        tick(d, 0, true);
        // Reset empties ArrSelPrd back to its heading row and clears the ticks on show; Done still
        // calls ShowGrid once, with no lines.
        QTest::mouseClick(d->CmdReset, Qt::LeftButton);
        rows = d->ArrSelPrd->Rows();
        unticked = !ListView::IsChecked(d->LvwLnkNew2->topLevelItem(0));
        QTest::mouseClick(d->CmdDone, Qt::LeftButton);
    });
    EXPECT_EQ(rows, 1);
    EXPECT_TRUE(unticked);
    EXPECT_EQ(opener.calls, 1);
    EXPECT_TRUE(opener.got.empty());
}

// "Select All" ticks the rows of every base listed afterwards; "&Done"
// takes every tick on show, even with the focus still on the base list.
TEST_F(PrdOrdSel, SelectAllThenDoneFromTheDocumentListTakesEveryTickOnShow)
{
    bool dc8Ticked = false;
    pickLines(kRavi, [&](frmPrdOrdSel* d) {
        clickRow(d->LvwLnkNew1, 1);
        // Select All is clicked on DC 7 and DC 8 then shows ticked too. Done from the base list
        // hands over three lines: DC 7's Soap and Oil, then DC 8's Soap last.
        QTest::mouseClick(d->ChSelAll, Qt::LeftButton);
        clickRow(d->LvwLnkNew1, 2);
        dc8Ticked = ListView::IsChecked(d->LvwLnkNew2->topLevelItem(0));
        d->LvwLnkNew1->setFocus();
        QTest::mouseClick(d->CmdDone, Qt::LeftButton);
    });
    EXPECT_TRUE(dc8Ticked);
    ASSERT_EQ(opener.got.size(), 3u);
    EXPECT_EQ(opener.got[2].lnkNew1Id, dc8);
}

TEST_F(PrdOrdSel, NoBaseLeavesOnlyCloseAndTheCloseBoxCallsNothingBack)
{
    bool doneOn = true, closeOn = false;
    // kBuyer has no base up to the bill's date, so only Close stays enabled and one validation box
    // reads "No record found.".
    pickLines(kBuyer, [&](frmPrdOrdSel* d) {
        doneOn = d->CmdDone->isEnabled();
        closeOn = d->CmdClose->isEnabled();
        d->close();
    });
    EXPECT_FALSE(doneOn);
    EXPECT_TRUE(closeOn);
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Last()->text, QStringLiteral("No record found."));
    EXPECT_EQ(boxes.Last()->title, QStringLiteral("Validation Message"));

    pickLines(kRavi, [&](frmPrdOrdSel* d) {
        clickRow(d->LvwLnkNew1, 1);
        tick(d, 0, true);
        // Closing by the close box after a tick hands nothing over, so over both picks ShowGrid is
        // never called.
        d->close();
    });
    EXPECT_EQ(opener.calls, 0);
}
