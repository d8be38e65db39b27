// A report written to a file, as a person asks for it in a report dialog:
// where the file goes, what kind it is and what the person is told.
#include "books/RptTermMst.h"
#include "platform/ui/Kit.h"
#include "platform/ui/WindowRegistry.h"
#include "platform/reportui/ReportPreview.h"
#include "support/Fixture.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace {

// Company fixture whose TearDown closes any windows a test left open before the base fixture tears
// the company down.
class ReportFile : public CompanyTest {
protected:
    void TearDown() override
    {
        for (QWidget* w : kit::OpenChildren()) w->close();
        // Lets the close events run before CompanyTest::TearDown.
        QApplication::processEvents();
        CompanyTest::TearDown();
    }

    // Asks the term report for a file of that name; returns the boxes shown.
    std::vector<ShownBox> writeAs(const QString& name)
    {
        // Cleared first, so the returned list holds only the boxes shown for this one request.
        boxes.Clear();
        auto* dlg = kit::Open<RptTermMst>(QStringLiteral("RptTermMst"));
        EXPECT_NE(dlg, nullptr);
        // The file option is chosen before the name is typed and OK is clicked, in the order a
        // person would do it.
        kit::Find<QRadioButton>(dlg, QStringLiteral("optFile"))->click();
        kit::Find<QLineEdit>(dlg, QStringLiteral("txtFileName"))->setText(name);
        QTest::mouseClick(kit::Find<QPushButton>(dlg, QStringLiteral("cmdOk")), Qt::LeftButton);
        return boxes.Shown();
    }

    // Returns the first n bytes of the file, or an empty array when the file cannot be opened. The
    // default of 5 is the length of "%PDF-".
    static QByteArray head(const QString& path, int n = 5)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.read(n) : QByteArray();
    }
};

} // namespace

TEST_F(ReportFile, TheEndingPicksTheKindAndThePersonIsToldTheFullPath)
{
    // Every case expects its file under out/ with the name exactly as typed.
    Ctx().strLocFldr = file(QStringLiteral("out"));
    struct Case {
        QString name, file;
        QByteArray start;   // "%PDF-" for a PDF, else the text's first bytes
    };
    // Cases: .pdf, no ending, and .txt in lower and upper case. A name with no ending is still
    // written as a PDF and keeps its name, so "termsfile" gives out/termsfile, which starts with
    // "%PDF-".
    const std::vector<Case> cases = {
        {QStringLiteral("terms.pdf"), QStringLiteral("terms.pdf"), "%PDF-"},
        {QStringLiteral("termsfile"), QStringLiteral("termsfile"), "%PDF-"},
        {QStringLiteral("termsfile.txt"), QStringLiteral("termsfile.txt"), QByteArray()},
        {QStringLiteral("TERMS.TXT"), QStringLiteral("TERMS.TXT"), QByteArray()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        const auto shown = writeAs(c.name);
        const QString path = file(QStringLiteral("out/") + c.file);
        ASSERT_TRUE(QFile::exists(path));
        // For text files only the absence of the PDF signature is checked, not their content.
        if (c.start.isEmpty()) {
            EXPECT_FALSE(head(path).startsWith("%PDF"));
        } else {
            EXPECT_EQ(head(path), c.start);
        }
        ASSERT_EQ(shown.size(), 1u);
        // The message quotes the whole path and ends with a full stop, for example "The report is
        // written to the file <folder>/out/terms.pdf.".
        EXPECT_EQ(shown[0].text, QStringLiteral("The report is written to the file ") + path + QStringLiteral("."));
        EXPECT_EQ(shown[0].icon(), vb::Information);
    }
}

TEST_F(ReportFile, OtherEndingsAndDataFilesAreRefusedAndAnEmptyNameIsAskedFor)
{
    Ctx().strLocFldr = file(QStringLiteral("out"));
    // Refused names: other endings, the names of data files, and a name that climbs out of the
    // folder with "../".
    const QStringList refused = {"terms.xls", "terms.doc", "KVSYSDB.MDB", "M1.sdb", "../terms.pdf"};
    for (const QString& name : refused) {
        SCOPED_TRACE(name.toStdString());
        const auto shown = writeAs(name);
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_TRUE(shown[0].text.contains(QStringLiteral("refused"))) << shown[0].text.toStdString();
        // Only a wrong ending makes the message list the two accepted endings, .pdf and .txt.
        if (name.startsWith(QStringLiteral("terms."))) {
            EXPECT_TRUE(shown[0].text.contains(QStringLiteral(".pdf")) && shown[0].text.contains(QStringLiteral(".txt")));
        }
        // A refused name leaves no file behind. For "../terms.pdf" the path checked resolves
        // beside out, not inside it.
        EXPECT_FALSE(QFile::exists(file(QStringLiteral("out/") + name)));
    }
    // A name of spaces only counts as empty, so it gets the validation message rather than a
    // refusal.
    const auto empty = writeAs(QStringLiteral("  "));
    ASSERT_EQ(empty.size(), 1u);
    EXPECT_EQ(empty[0].text, QStringLiteral("Please enter correct file name."));
    EXPECT_EQ(empty[0].title, QStringLiteral("Validation message"));
}

TEST_F(ReportFile, WithoutACompanyFolderTheFileGoesToTheDocumentsFolderNeverTheDataFolder)
{
    // With no company folder set, the file is expected under the test's home Documents folder and
    // not at the top of the fixture's own folder.
    Ctx().strLocFldr.clear();
    const auto shown = writeAs(QStringLiteral("terms.pdf"));
    const QString docs = file(QStringLiteral("home/Documents/terms.pdf"));   // the test's home folder
    EXPECT_TRUE(QFile::exists(docs));
    EXPECT_FALSE(QFile::exists(file(QStringLiteral("terms.pdf"))));
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_TRUE(shown[0].text.contains(docs));
}

TEST_F(ReportFile, PreviewClosesByItsOwnKeysAndExportsByTheSameRules)
{
    Ctx().strLocFldr = file(QStringLiteral("out"));
    // OK with the dialog's default choice is expected to open a ReportPreview, which the loop
    // below finds among the open children.
    auto* dlg = kit::Open<RptTermMst>(QStringLiteral("RptTermMst"));
    QTest::mouseClick(kit::Find<QPushButton>(dlg, QStringLiteral("cmdOk")), Qt::LeftButton);
    reportui::ReportPreview* pv = nullptr;
    for (QWidget* c : kit::OpenChildren())
        if (auto* p = qobject_cast<reportui::ReportPreview*>(c)) pv = p;
    ASSERT_NE(pv, nullptr);
    boxes.Clear();
    // The export's name prompt gets an .xls name, which is refused by the same rules as the report
    // dialog.
    boxes.Input(QStringLiteral("copy.xls"));
    pv->Export();
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_TRUE(boxes.Last()->text.contains(QStringLiteral("refused")));
    boxes.Clear();
    boxes.Input(QStringLiteral("copy.txt"));
    pv->Export();
    EXPECT_TRUE(QFile::exists(file(QStringLiteral("out/copy.txt"))));
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_TRUE(boxes.Last()->text.contains(file(QStringLiteral("out/copy.txt"))));
    // Escape closes the preview (and its frame).
    QPointer<QWidget> guard = pv;
    pv->setFocus();
    // Escape goes to the focused widget when there is one, otherwise to the preview itself.
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : pv, Qt::Key_Escape);
    QApplication::processEvents();
    // A deleteLater on close only takes effect once deferred deletes are flushed, so this runs
    // before guard is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(guard.isNull() || !guard->isVisible());
}

