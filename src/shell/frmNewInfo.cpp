/*
 * Edits the open company's details row. A table maps each caption to a line edit and a column; the
 * constructor lays the edits out in two columns, loads the row, and Save writes every box back.
 * search() lets ReadCompanyRow fill shown_, and cmdsave_Click() hands the same shown_ to
 * SaveCompanyRow with the values. Clear empties every box but the name and the two second address
 * lines. Close is exempt from validation.
 */
#include "shell/frmNewInfo.h"

#include "platform/msg/MsgBox.h"
#include "platform/ui/WindowRegistry.h"
#include "shell/CompanyOpen.h"
#include "shell/ShellUi.h"
#include "shell/WorkContext.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using shellui::Make;
using shellui::Place;

REGISTER_WINDOW(frmNewInfo);

namespace {
// One form row: its caption (empty means no label), the line edit's object name and the row column
// it maps to.
struct Field {
    const char* label;
    const char* box;
    const char* column;
};
// The first 11 rows form the left column and the last 11 the right.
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
    new shellui::MdiFrame(this, 1000, 0, shellui::MdiFrame::All);
    setWindowTitle(QStringLiteral("New Information"));
    resize(shellui::Px(9105), shellui::Px(6750));
    int i = 0;
    for (const Field& f : kFields) {
        // For example i = 12 (the second registration address line) gives col 1, row 1, left 4560
        // and top 600.
        const int col = i < 11 ? 0 : 1;
        const int row = i < 11 ? i : i - 11;
        const int left = col == 0 ? 120 : 4560;
        const int top = 120 + row * 480;
        // The second column's captions are longer: its boxes give them room.
        const int labelWidth = col == 0 ? 1700 : 2500;
        if (*f.label) {
            auto* l = new QLabel(QString::fromLatin1(f.label), this);
            Place(l, left, top, labelWidth, 300);
        }
        auto* box = Make<QLineEdit>(this, f.box);
        // Right column: the label spans 4560 to 7060, and the box starts at 7110 and is 1950 wide,
        // ending at 9060 within the 9105-wide form. Left column: the box runs from 1870 to 4370.
        Place(box, left + labelWidth + 50, top, col == 0 ? 2500 : 1950, 330);
        // Both maps are keyed by control name; QMap iterates them in key order, not table order.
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
    kit::SetCausesValidation(cmdclose, false);
    kit::InstallFormKeys(this);
    search();
    // setText emits textChanged only on a change, so a row with an empty name needs this explicit
    // check.
    cmdsave->setEnabled(!boxes_.value(QStringLiteral("txtname"))->text().isEmpty());
}

void frmNewInfo::search()
{
    const QMap<QString, QString> row = ReadCompanyRow(Ctx().NewId, &shown_);
    // A column absent from the row gives an empty string and clears its box.
    for (auto it = boxes_.begin(); it != boxes_.end(); ++it) it.value()->setText(row.value(columnOf_.value(it.key())));
}

void frmNewInfo::clear()
{
    for (auto it = boxes_.begin(); it != boxes_.end(); ++it)
        if (it.key() != QLatin1String("txtname") && it.key() != QLatin1String("txtAddr2") && it.key() != QLatin1String("txtRegAdd2"))
            it.value()->clear();
}

void frmNewInfo::cmdsave_Click()
{
    QMap<QString, QString> values;
    // Every box is sent, empty ones included; the confirmation appears only when SaveCompanyRow
    // returns true.
    for (auto it = boxes_.begin(); it != boxes_.end(); ++it) values[columnOf_.value(it.key())] = it.value()->text();
    if (SaveCompanyRow(Ctx().NewId, values, &shown_)) MsgBox(QStringLiteral("Record Saved"));
}

