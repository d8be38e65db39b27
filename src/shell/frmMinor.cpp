/*
 * Builds four small windows and registers each by class name so the shell can open it by that
 * name: a company details editor, an About box, a test window and a frameless wallpaper. The
 * details editor builds its text boxes from a table of caption, control name and column. It keeps
 * two maps keyed by control name, one for the box and one for its column. It fills the boxes from
 * the open company's row when it is built and writes them back on Save. The test window, once
 * shown, hides itself and opens the About box by name.
 */
#include "shell/frmMinor.h"

#include "platform/msg/MsgBox.h"
#include "platform/ui/Kit.h"
#include "platform/ui/WindowRegistry.h"
#include "shell/CompanyOpen.h"
#include "shell/MDIQel2.h"
#include "shell/ShellUi.h"
#include "shell/WorkContext.h"

#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

using shellui::Make;
using shellui::Place;

// Registration by class name is what lets frmTest open the About box with
// kit::OpenWindow("frmAbout").
REGISTER_WINDOW(frmNewInfo);
REGISTER_WINDOW(frmAbout);
REGISTER_WINDOW(frmTest);
REGISTER_WINDOW(frmWallPaper);

namespace {
// One row of the details form: its caption (an empty caption draws no label), the line edit's
// object name, and the company row column its text maps to.
struct Field {
    const char* label;
    const char* box;
    const char* column;
};
// There are 22 rows: the first 11 fill the left column and the other 11 the right, so inserting a
// row moves every later row across.
const Field kFields[] = {
    {"Name", "txtname", "NewName"},
    {"Short Name", "txtsname", "NewSName"},
    {"Address", "txtaddr", "NewAdd1"},
    {"", "txtAddr2", "NewAdd2"},
    {"City", "txtcity", "NewCity"},
    {"Pin Code", "txtpin", "NewZip"},
    {"State", "txtstate", "NewState"},
    {"Phone", "txtphone", "NewPhone"},
    {"Fax", "txtfax", "NewFax"},
    {"Email", "txtemail", "NewEmail"},
    {"URL", "txturl", "NewURL"},
    {"Registration Office Address", "txtregadd", "NewROAdd1"},
    {"", "txtRegAdd2", "NewROAdd2"},
    {"City", "txtregcity", "NewROCity"},
    {"Pin Code", "txtregpin", "NewROZip"},
    {"CSTNO", "txtcstno", "CSTNo"},
    {"MSTNO", "txtmstno", "SSTNo"},
    {"Excise Range", "txtexrange", "ExRange"},
    {"Excise Division", "txtexdiv", "ExDiv"},
    {"Excise Commisionarate", "txtexcomm", "ExComm"},
    {"Excise Reg No", "txtexrgno", "ExRegNo"},
    {"ECC NO", "txteccno", "EccNo"},
};
} // namespace

frmNewInfo::frmNewInfo(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmNewInfo"));
    setWindowTitle(QStringLiteral("New Information"));
    resize(shellui::Px(9105), shellui::Px(6750));
    int i = 0;
    for (const Field& f : kFields) {
        // Row index 11 (Registration Office Address) starts the right column; for example i = 13
        // gives col 1, row 2, left 4560 and top 120 + 2*480 = 1080.
        const int col = i < 11 ? 0 : 1;
        const int row = i < 11 ? i : i - 11;
        const int left = col == 0 ? 120 : 4560;
        const int top = 120 + row * 480;
        // Empty captions mark the second address lines, which sit under the label of the line
        // above.
        if (*f.label) {
            auto* l = new QLabel(QString::fromLatin1(f.label), this);
            Place(l, left, top, 1700, 300);
        }
        auto* box = Make<QLineEdit>(this, f.box);
        Place(box, left + 1750, top, 2500, 330);
        // Both maps are keyed by control name, so box names must be unique; QMap walks them in key
        // order, not table order.
        boxes_[QString::fromLatin1(f.box)] = box;
        columnOf_[QString::fromLatin1(f.box)] = QString::fromLatin1(f.column);
        ++i;
    }
    cmdsave = Make<QPushButton>(this, "cmdsave");
    cmdsave->setText(QStringLiteral("&Save"));
    Place(cmdsave, 4560, 5700, 1300, 400);
    cmdcancel = Make<QPushButton>(this, "cmdcancel");
    cmdcancel->setText(QStringLiteral("&Clear"));
    Place(cmdcancel, 5960, 5700, 1300, 400);
    cmdclose = Make<QPushButton>(this, "cmdclose");
    cmdclose->setText(QStringLiteral("C&lose"));
    Place(cmdclose, 7360, 5700, 1300, 400);
    // Save is enabled only while the name box holds text.
    connect(boxes_.value(QStringLiteral("txtname")), &QLineEdit::textChanged, this,
            [this](const QString& t) { cmdsave->setEnabled(!t.isEmpty()); });
    connect(cmdsave, &QPushButton::clicked, this, &frmNewInfo::cmdsave_Click);
    connect(cmdcancel, &QPushButton::clicked, this, &frmNewInfo::clear);
    connect(cmdclose, &QPushButton::clicked, this, [this] { shellui::CloseWindow(this); });
    search();
    // Set again after loading because setText emits textChanged only when the text changes, so a
    // row with an empty name would leave Save in its default state.
    cmdsave->setEnabled(!boxes_.value(QStringLiteral("txtname"))->text().isEmpty());
}

void frmNewInfo::search()
{
    const QMap<QString, QString> row = ReadCompanyRow(Ctx().NewId);
    // A column missing from the row yields an empty string, which clears that box.
    for (auto it = boxes_.begin(); it != boxes_.end(); ++it) it.value()->setText(row.value(columnOf_.value(it.key())));
}

void frmNewInfo::clear()
{
    // The name and both second address lines survive; since the name is untouched, Save keeps its
    // enabled state.
    for (auto it = boxes_.begin(); it != boxes_.end(); ++it)
        if (it.key() != QLatin1String("txtname") && it.key() != QLatin1String("txtAddr2") && it.key() != QLatin1String("txtRegAdd2"))
            it.value()->clear();
}

void frmNewInfo::cmdsave_Click()
{
    QMap<QString, QString> values;
    // Every box is sent, empty ones included, keyed by its column name; the message appears only
    // when the save reports success.
    for (auto it = boxes_.begin(); it != boxes_.end(); ++it) values[columnOf_.value(it.key())] = it.value()->text();
    if (SaveCompanyRow(Ctx().NewId, values)) MsgBox(QStringLiteral("Record Saved"));
}

frmAbout::frmAbout(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(QStringLiteral("About"));
    setFixedSize(shellui::Px(9060), shellui::Px(7095));
    move(shellui::Px(1200), shellui::Px(1000));
    auto* title = Make<QLabel>(this, "lblTitle");
    title->setText(QString::fromLatin1(kMainCaption));
    QFont f = title->font();
    // The title is bold and 6 points larger than the label's default font.
    f.setPointSize(f.pointSize() + 6);
    f.setBold(true);
    title->setFont(f);
    Place(title, 600, 600, 7800, 600);
    auto* body = Make<QLabel>(this, "lblDescription");
    body->setWordWrap(true);
    body->setText(QStringLiteral("Accounting, billing and excise for small firms: vouchers, invoices, books, "
                                 "registers, final accounts and excise returns."));
    Place(body, 600, 1500, 7800, 1500);
    auto* ok = Make<QPushButton>(this, "cmdOk");
    ok->setText(QStringLiteral("&Ok"));
    ok->setDefault(true);
    Place(ok, 7300, 6000, 1300, 450);
    connect(ok, &QPushButton::clicked, this, [this] { shellui::CloseWindow(this); });
}

frmTest::frmTest(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmTest"));
    setWindowTitle(QStringLiteral("Test"));
    auto* dtp = Make<QDateEdit>(this, "dtpDate");
    dtp->setDisplayFormat(QStringLiteral("dd-MMM-yyyy"));
    dtp->setDate(QDate::currentDate());
    Place(dtp, 240, 240, 1800, 330);
    Place(Make<QLineEdit>(this, "txtTest"), 240, 720, 1800, 330);
    int top = 1200;
    // Four empty labels are stacked 360 units apart, at tops 1200, 1560, 1920 and 2280.
    for (const char* n : {"lblOp", "lblRct", "lblIsu", "lblValue"}) {
        Place(Make<QLabel>(this, n), 240, top, 1800, 300);
        top += 360;
    }
    auto* ok = Make<QPushButton>(this, "cmdOk");
    ok->setText(QStringLiteral("&Ok"));
    ok->setDefault(true);
    Place(ok, 2400, 240, 1200, 400);
}

void frmTest::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // The test window only hides itself and shows the About box.
    QTimer::singleShot(0, this, [this] {
        // Inside an MDI area the visible frame is the QMdiSubWindow parent, so that is what must
        // be hidden.
        if (auto* s = qobject_cast<QMdiSubWindow*>(parentWidget())) s->hide();
        else hide();
        kit::OpenWindow(QStringLiteral("frmAbout"));
    });
}

frmWallPaper::frmWallPaper(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmWallPaper"));
    setWindowTitle(QStringLiteral("Form1"));
    setWindowFlags(Qt::FramelessWindowHint);
    // Without auto-fill the palette's Window colour set below would not paint the background.
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0xFF, 0xC0, 0xFF));
    setPalette(pal);
    setGeometry(shellui::Px(2500), 0, shellui::Px(9400), shellui::Px(7260));
}
