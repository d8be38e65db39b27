/*
 * Drives the print-format, printer and margin windows and the look-ups behind them against a
 * company's databases, checking what the windows show and the rows they write. SetUp empties
 * PrnFrmt, so each case starts with no format chosen. Helpers pick a document in frmPrntFrmt's
 * list, dump PrnFrmt as one string and create empty files in the company folder. Cases save
 * through a window, then read back through GetPrintFormat, GetBillFormatFile, GetPrinterName and
 * the rate look-ups.
 */
#include "UsersFixture.h"

#include "common/LibFun01.h"
#include "common/mdlRptFun.h"
#include "platform/print/Printers.h"
#include "shell/frmPrdSet.h"
#include "shell/frmPrnFrmt.h"
#include "shell/frmPrntFrmt.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>

using namespace userstest;

namespace {

class PrintingTest : public PrinterCompanyTest {
protected:
    void SetUp() override
    {
        PrinterCompanyTest::SetUp();
        // These cases start from a company that has chosen no print format
        // (a fresh installation ships the voucher formats).
        Ctx().cnCompSet->Execute(QStringLiteral("DELETE FROM PrnFrmt"));
    }
    frmPrntFrmt* OpenFormats() { return kit::Open<frmPrntFrmt>(QStringLiteral("frmPrntFrmt")); }
    // Selects the one list entry whose text equals name exactly. A failed assertion only ends this
    // helper, so on a miss the calling case goes on with the old selection.
    static void Document(frmPrntFrmt* w, const QString& name)
    {
        auto items = w->lstPrnt->findItems(name, Qt::MatchExactly);
        ASSERT_EQ(items.size(), 1) << name.toStdString();
        w->lstPrnt->setCurrentItem(items.first());
    }
    QString Rows()
    {
        // Joins every PrnFrmt row into one comma-separated string, with each row's columns joined
        // by colons and a NULL heading shown as '-'. A whole table state is then compared in one
        // check; for example, a text row with no heading ends in ':9:-'.
        return GetValue(*Ctx().cnCompSet, QStringLiteral("select group_concat(PrnFrmtId || ':' || OldId || ':' || DocId || ':' || FrmtName || ':' || FrmtListId"
                                                         " || ':' || FormListId || ':' || coalesce(RptHdng, '-'), ',') from PrnFrmt"))
            .toString();
    }
    void Touch(const QString& name)
    {
        // Opening for writing creates an empty file when none exists, which is enough for look-ups
        // that only test whether the template is there.
        QFile f(Ctx().InFolder(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
};

TEST_F(PrintingTest, FormatChosenSavedShownAgainAndLookedUp)
{
    frmPrntFrmt* w = OpenFormats();
    ASSERT_NE(w, nullptr);
    // With no stored row, the list starts on its first document.
    EXPECT_EQ(w->lstPrnt->item(0)->text(), QStringLiteral("Cash Deposit"));
    EXPECT_EQ(w->lstPrnt->currentRow(), 0);
    Document(w, QStringLiteral("Payment Voucher"));
    // Payment Voucher offers one graphics format and has none chosen, since SetUp emptied the
    // table.
    ASSERT_EQ(w->cboPrnt->count(), 1);
    EXPECT_EQ(w->cboPrnt->currentIndex(), -1);
    EXPECT_EQ(w->cboText->itemText(1), QStringLiteral("Payment Voucher (Text)"));
    w->cboPrnt->setCurrentIndex(0);
    // The handler is called directly after the index is set; it fills the file label and the
    // description checked next.
    w->cboPrnt_Click();
    EXPECT_EQ(w->Label4->text(), QStringLiteral("File: RptPayVchrWP.rpt"));
    EXPECT_EQ(w->txtPrnt->toPlainText(), QStringLiteral("Payment voucher with its accounts."));
    w->txtNewName->setText(QStringLiteral("PAYMENT VOUCHER OF THE HEAD OFFICE 2024"));   // 40 characters
    // Item 1 of cboText adds the text format to the same save.
    w->cboText->setCurrentIndex(1);
    boxes.Clear();
    w->cmdsave_Click();
    EXPECT_EQ(boxes.Texts(), QStringList{QStringLiteral("Record saved")});
    // Each chosen format gets a row. The graphics row (OldId 1) carries the heading cut to its
    // first 30 characters. The text row (OldId 2) has its own file and no heading, shown as '-'.
    EXPECT_EQ(Rows(), QStringLiteral("1:1:68:RptPayVchrWP.rpt:72:9:PAYMENT VOUCHER OF THE HEAD OF,2:2:68:RptPVWP.txt:204:9:-"));

    // Shown again; clearing the text format deletes its row and keeps the graphics row.
    Document(w, QStringLiteral("Cash Deposit"));
    // Moving away and back reloads the document from the table, as the cut heading shows, so the
    // checks below see the stored rows.
    Document(w, QStringLiteral("Payment Voucher"));
    EXPECT_EQ(w->cboPrnt->currentText(), QStringLiteral("Payment Voucher"));
    EXPECT_EQ(w->cboText->currentText(), QStringLiteral("Payment Voucher (Text)"));
    EXPECT_EQ(w->txtNewName->text(), QStringLiteral("PAYMENT VOUCHER OF THE HEAD OF"));
    // Index 0 of cboText is the no-text choice; saving with it removes only the OldId 2 row.
    w->cboText->setCurrentIndex(0);
    w->cmdsave_Click();
    EXPECT_EQ(Rows(), QStringLiteral("1:1:68:RptPayVchrWP.rpt:72:9:PAYMENT VOUCHER OF THE HEAD OF"));

    // The look-ups: a missing template is told and gives no name, the heading stays.
    QFile::remove(Ctx().InFolder(QStringLiteral("RptPayVchrWP.rpt")));
    boxes.Clear();
    // With its template removed, GetPrintFormat shows one informative box naming the file. It
    // returns an empty name in [0] while [1] still holds the stored heading.
    auto f = GetPrintFormat(68, 1);
    EXPECT_EQ(boxes.Texts(), QStringList{QStringLiteral("The file RptPayVchrWP.rpt does not exists")});
    EXPECT_EQ(boxes.Last()->title, QStringLiteral("Informative message"));
    EXPECT_EQ(f[0], QString());
    EXPECT_EQ(f[1], QStringLiteral("PAYMENT VOUCHER OF THE HEAD OF"));
    // GetBillFormatFile also gives an empty name for the missing template.
    EXPECT_EQ(GetBillFormatFile(68), QString());
    Touch(QStringLiteral("RptPayVchrWP.rpt"));
    boxes.Clear();
    // After Touch the same call finds the file, shows nothing and returns the name; [2] is empty
    // for this row.
    f = GetPrintFormat(68, 1);
    EXPECT_TRUE(boxes.Texts().isEmpty());
    EXPECT_EQ(f[0], QStringLiteral("RptPayVchrWP.rpt"));
    EXPECT_EQ(f[2], QString());
    EXPECT_EQ(GetBillFormatFile(68), QStringLiteral("RptPayVchrWP.rpt"));
    // Document 67 has no stored row, so the answer is empty with no message, unlike a row whose
    // file is missing.
    EXPECT_EQ(GetBillFormatFile(67), QString());
    EXPECT_TRUE(boxes.Texts().isEmpty());
}

// A backup in another instance holds the system database and then takes the
// shipped lists and the settings file, as every writer takes them. A print
// format saved meanwhile waits for it and lands; neither is refused.
TEST_F(PrintingTest, FormatSavedWhileABackupHoldsItsLocksWaitsAndLands)
{
    frmPrntFrmt* w = OpenFormats();
    ASSERT_NE(w, nullptr);
    Document(w, QStringLiteral("Payment Voucher"));
    w->cboPrnt->setCurrentIndex(0);
    w->cboPrnt_Click();
    // The backup holds these four databases in another instance while the save below has to wait
    // for it.
    BackupHolding backup({Ctx().strMstDb, Ctx().strSysDb, Ctx().strDatSetDb, Ctx().strCompSetDb}, 2);
    boxes.Clear();
    w->cmdsave_Click();
    // An empty string from Finish is what the case takes as the backup having run to its end.
    EXPECT_EQ(backup.Finish(), QString());
    EXPECT_EQ(boxes.Texts(), QStringList{QStringLiteral("Record saved")});
    EXPECT_EQ(GetValue(*Ctx().cnCompSet, QStringLiteral("select FrmtName from PrnFrmt where DocId = 68 and OldId = 1")).toString(),
              QStringLiteral("RptPayVchrWP.rpt"));
}

TEST_F(PrintingTest, DocumentWithoutGraphicsFormatsKeepsItsStoredRow)
{
    // A row for document 165 seeded straight into the table before the window opens.
    Ctx().cnCompSet->Execute(QStringLiteral("insert into PrnFrmt (PrnFrmtId, NewId, OldId, DocId, FrmtName, FrmtListId, FormListId, RptHdng) "
                                            "values (5, 1, 1, 165, 'Old.rpt', 9, 22, 'Old')"));
    frmPrntFrmt* w = OpenFormats();
    Document(w, QStringLiteral("Sales Invoice (Excise)"));
    // This document offers no graphics format, so the window has nothing to replace the seeded row
    // with.
    EXPECT_EQ(w->cboPrnt->count(), 0);
    w->cmdsave_Click();
    // After the save the row is exactly as seeded.
    EXPECT_EQ(Rows(), QStringLiteral("5:1:165:Old.rpt:9:22:Old"));
    // A text format of a kind-2 look-up is given without any file test.
    Ctx().cnCompSet->Execute(QStringLiteral("insert into PrnFrmt (PrnFrmtId, NewId, OldId, DocId, FrmtName) values (6, 1, 2, 165, 'Bill.txt')"));
    boxes.Clear();
    // No file named Bill.txt is created here, yet the name comes back and no box is shown.
    EXPECT_EQ(GetPrintFormat(165, 2)[0], QStringLiteral("Bill.txt"));
    EXPECT_TRUE(boxes.Texts().isEmpty());
}

TEST_F(PrintingTest, PrinterChosenIsWhatTextPrintingUses)
{
    // With no PrintSet row, the answer is an empty string.
    EXPECT_EQ(GetPrinterName(1), QString());   // no row
    auto* w = kit::Open<frmPrdSet>(QStringLiteral("frmPrdSet"));
    // frmPrdSet's save stores the printer picked in CboPrinter, which GetPrinterName then returns.
    w->CboPrinter->setCurrentIndex(w->CboPrinter->findText(QStringLiteral("Epson_FX")));
    w->cmdSave_Click();
    EXPECT_EQ(GetPrinterName(1), QStringLiteral("Epson_FX"));

    struct Case {
        const char* stored;
        const char* expected;
    };
    // Each stored value is written straight into PrintSet. 'lpt1 ' and ' epson_fx' come back with
    // their case and blanks untouched, while 'Gone_Printer' and an empty value come back empty.
    const Case cases[] = {{"lpt1 ", "lpt1 "}, {" epson_fx", " epson_fx"}, {"Gone_Printer", ""}, {"", ""}};
    for (const Case& c : cases) {
        Ctx().cnCompSet->Execute(QStringLiteral("update PrintSet set PrintName = ?"), {QString::fromLatin1(c.stored)});
        EXPECT_EQ(GetPrinterName(1), QLatin1String(c.expected)) << c.stored;
    }
}

TEST_F(PrintingTest, LocalFolderIsTheProgramFolderOrMadeWhenMissing)
{
    // With no PrintSet row, the local folder falls back to the fixture's folder().
    SetLocalFolder(1);
    EXPECT_EQ(Ctx().strLocFldr, folder());
    const QString out = file(QStringLiteral("prints/today"));
    // The stored folder is under the fixture's area. After the call it is the local folder and
    // exists on disk, and no box was shown.
    Ctx().cnCompSet->Execute(QStringLiteral("insert into PrintSet (PrintSetId, NewId, PrintName, LocFldr) values (1, 1, 'LPT1', ?)"), {out});
    SetLocalFolder(1);
    EXPECT_EQ(Ctx().strLocFldr, out);
    EXPECT_TRUE(QDir(out).exists());
    EXPECT_TRUE(boxes.Texts().isEmpty());
}

TEST_F(PrintingTest, MarginsPerDocumentType)
{
    auto* w = kit::Open<frmPrnFrmt>(QStringLiteral("frmPrnFrmt"));
    ASSERT_NE(w, nullptr);
    // The margin window lists 30 document names, starting with Cash Deposit, and keeps Save off
    // until one is chosen.
    EXPECT_EQ(w->cmbDocName->count(), 30);
    EXPECT_EQ(w->cmbDocName->itemText(0), QStringLiteral("Cash Deposit"));
    EXPECT_FALSE(w->cmdSave->isEnabled());
    w->cmbDocName->setCurrentIndex(w->cmbDocName->findText(QStringLiteral("Sales Invoice (Appliances)")));
    EXPECT_TRUE(w->cmdSave->isEnabled());
    boxes.Clear();
    w->cmdSave_Click();
    // A save without a format name is refused with a validation box.
    EXPECT_EQ(boxes.Texts(), QStringList{QStringLiteral("Enter format name.")});
    EXPECT_EQ(boxes.Last()->title, QStringLiteral("validation Message"));
    QTest::keyClicks(w->txtFrmtName, QStringLiteral("Appliance-80"));
    QTest::keyClicks(w->txtTop, QStringLiteral("a5"));
    QTest::keyClicks(w->txtBottom, QStringLiteral("3x"));
    // Letters are dropped as they are typed into the margin boxes: 'a5' leaves 5, and '3x' leaves
    // 3.
    EXPECT_EQ(w->txtTop->text(), QStringLiteral("5"));
    boxes.Clear();
    w->cmdSave_Click();
    EXPECT_EQ(boxes.Texts(), QStringList{QStringLiteral("Print Format Setting for selected doument saved.")});
    auto frmt = db::OpenDatabase(Ctx().strFrmtDb, db::DbKind::Frmt);
    // The Frmt1 row gets DocId 87 for this document. The name is cut to its first 10 characters,
    // so 'Appliance-80' becomes 'Appliance-'.
    EXPECT_EQ(GetValue(*frmt, QStringLiteral("select FrmtId || ':' || DocId || ':' || FrmtName || ':' || TopMargin || ':' || BotMargin from Frmt1")).toString(),
              QStringLiteral("1:87:Appliance-:5:3"));
    w->cmbDocName->setCurrentIndex(w->cmbDocName->findText(QStringLiteral("KOT Entry")));
    // KOT Entry has no saved format, so picking it empties the name box.
    EXPECT_TRUE(w->txtFrmtName->text().isEmpty());
    w->cmbDocName->setCurrentIndex(w->cmbDocName->findText(QStringLiteral("Sales Invoice (PrdNos)")));
    // Sales Invoice (PrdNos) shows the values just saved for Sales Invoice (Appliances).
    EXPECT_EQ(w->txtFrmtName->text(), QStringLiteral("Appliance-"));
    EXPECT_EQ(w->txtBottom->text(), QStringLiteral("3"));
}

TEST_F(PrintingTest, RateLookUps)
{
    auto& trn = *Ctx().cnTrn;
    // Headers for product 9: document 170 on May 1 (rate 10), June 1 (12) and September 1 (20),
    // and document 165 on July 1 (15).
    trn.Execute(QStringLiteral("insert into SP (SPId, NewId, OldId, DocId, DocDate) values (1, 1, 1, 170, '2024-05-01'), (2, 1, 1, 170, '2024-06-01'),"
                               " (3, 1, 1, 165, '2024-07-01'), (4, 1, 1, 170, '2024-09-01')"));
    trn.Execute(QStringLiteral("insert into SPDet (SPDetId, SPId, PrdId, Rate) values (1, 1, 9, 10), (2, 2, 9, 12), (3, 3, 9, 15), (4, 4, 9, 20)"));
    auto& mst = *Ctx().cnMst;
    // Rate rows for product 9: two for account 0 (April 1 and June 15) and one for account 31 from
    // May 1.
    mst.Execute(QStringLiteral("insert into PrtyWRate (PrtyWRateId, NewID, PrdId, RateType, ActId, RateDate, SalRate, PurRate, MarkRate, DiscRate) values "
                               "(1, 1, 9, '1', 0, '2024-04-01', 50, 40, 5, 2), (2, 1, 9, '1', 0, '2024-06-15', 55, 44, 6, 3), "
                               "(3, 1, 9, '2', 31, '2024-05-01', 0, 0, 8, 4)"));
    const QDate aug(2024, 8, 1);
    // For document 170 up to August 1, the latest header is June 1, giving 12; the September row
    // is past the date.
    EXPECT_DOUBLE_EQ(GetLastDocRate(trn, 1, 1, QStringLiteral("170"), 9, aug), 12);
    // Adding 165 brings in July 1, giving 15.
    EXPECT_DOUBLE_EQ(GetLastDocRate(trn, 1, 1, QStringLiteral("170, 165"), 9, aug), 15);
    EXPECT_DOUBLE_EQ(GetLastDocRate(trn, 1, 1, QStringLiteral("170) or 1=1 --"), 9, aug), 0);   // not a list of ids: nothing
    // No header of document 170 is dated by April 1, so 0.
    EXPECT_DOUBLE_EQ(GetLastDocRate(trn, 1, 1, QStringLiteral("170"), 9, QDate(2024, 4, 1)), 0);
    // The 'Tns' source gives the same latest rate over 170 and 165 as GetLastDocRate: 15.
    EXPECT_DOUBLE_EQ(GetTnsMstRate(trn, 1, 1, aug, 9, QStringLiteral("170,165"), QStringLiteral("Tns"), QStringLiteral("Pur")), 15);
    // 'Mst' with 'Pur' takes the purchase rate of the latest account-0 row by the date: June 15,
    // giving 44.
    EXPECT_DOUBLE_EQ(GetTnsMstRate(mst, 1, 1, aug, 9, QString(), QStringLiteral("Mst"), QStringLiteral("Pur")), 44);
    // By May 1 only the April row applies, and 'Sal' picks its sale rate, 50.
    EXPECT_DOUBLE_EQ(GetTnsMstRate(mst, 1, 1, QDate(2024, 5, 1), 9, QString(), QStringLiteral("Mst"), QStringLiteral("Sal")), 50);
    // The rate kind is matched with its case, so 'pur' gives 0.
    EXPECT_DOUBLE_EQ(GetTnsMstRate(mst, 1, 1, aug, 9, QString(), QStringLiteral("Mst"), QStringLiteral("pur")), 0);
    boxes.Clear();
    // A source written in lower case gives 0 and a message box.
    EXPECT_DOUBLE_EQ(GetTnsMstRate(mst, 1, 1, aug, 9, QString(), QStringLiteral("tns"), QStringLiteral("Pur")), 0);
    EXPECT_EQ(boxes.Texts(), QStringList{QStringLiteral("Enter parameters properly.")});
    // Account 31 has its own row from May 1; kind 1 returns its MarkRate, 8.
    EXPECT_DOUBLE_EQ(GetPrtyMarkDisc(mst, 1, 9, 31, aug, 1), 8);
    // Account 32 has no row of its own, so the account-0 row of June 15 answers; kind 2 returns
    // its DiscRate, 3.
    EXPECT_DOUBLE_EQ(GetPrtyMarkDisc(mst, 1, 9, 32, aug, 2), 3);
    // No row exists by March 1, so 0.
    EXPECT_DOUBLE_EQ(GetPrtyMarkDisc(mst, 1, 9, 0, QDate(2024, 3, 1), 1), 0);
}

} // namespace
