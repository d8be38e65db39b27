/*
 * Combo helpers and form set-up from company settings. AddToProductCombos adds a product to the
 * product controls of every open child window. FillTaxInfo fills the tax type and rate of the
 * grid's current row from PrtyWRate. ApplyFormCustomisation reads the FormDef1/FormDef2 rows of
 * the document and shows or hides controls and grid columns. Database errors are shown in message
 * boxes and not passed on.
 */
#include "common/QAUtil01Extra.h"

#include "platform/context/WorkContext.h"
#include "platform/msg/MsgBox.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/Kit.h"

#include <QComboBox>
#include <QListWidget>

namespace {
const QChar CR(13);

// The supplier's contact lines of the "Important message" box.
const char* const kSupplierLines[] = {
    "Orveld Software Support",
    "Customer Service Desk, Orveld Software",
    "Accounts and Excise Products Division",
    "Phone and e-mail: as printed on your licence certificate",
};

// The text "true" or "false" in any letter case is read as such. Any other value counts as true
// when its number is nonzero, e.g. "1" is true and "0" is false.
bool isTrue(const db::Value& v)
{
    if (v.kind() == db::Value::Kind::Text) {
        const QString t = v.toString().trimmed();
        if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) return true;
        if (t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) return false;
    }
    return v.toDouble() != 0;
}
} // namespace

void AddComboItem(QComboBox* combo, const QString& text, long long id)
{
    // An id of zero or below is stored as 0.
    kit::AddItem(combo, text, id > 0 ? id : 0);
}

void AddToProductCombos(long long id, const QString& text)
{
    for (QWidget* window : kit::OpenChildren()) {
        QList<QWidget*> controls = window->findChildren<QWidget*>();
        // The window itself is checked as well as its children.
        controls.prepend(window);
        for (QWidget* w : controls) {
            const QString name = w->objectName().toUpper();
            // Object names are compared upper-cased. A CBOPRD list widget keeps the id in
            // Qt::UserRole of the new item.
            if (name == QLatin1String("CBOPRD")) {
                if (auto* cbo = qobject_cast<QComboBox*>(w)) kit::AddItem(cbo, text, id);
                else if (auto* list = qobject_cast<QListWidget*>(w)) {
                    auto* item = new QListWidgetItem(text, list);
                    item->setData(Qt::UserRole, QVariant::fromValue<qlonglong>(id));
                }
            } else if (name == QLatin1String("CMBPRD")) {
                if (auto* cbo = qobject_cast<QComboBox*>(w)) kit::AddItem(cbo, text, id);
            }
        }
    }
}

void FillTaxInfo(FlexGrid* grid, double, long long prdId, const QDate& date, db::Connection& cn, int colTaxType, int colTaxRate)
{
    if (!grid) return;
    try {
        db::Recordset rs = cn.Query(QStringLiteral("Select * from PrtyWRate where NewId = ? and PrdId = ? and RateType = '1' "
                                                   "and ymd(RateDate) <= ? and TaxRate > 0"),
                                    {Ctx().NewId, prdId, date.toString(QStringLiteral("yyyyMMdd"))});
        // With no row, the grid is unchanged. Otherwise the first row returned fills the current
        // row's two columns.
        if (rs.eof()) return;
        grid->SetTextMatrix(grid->Row(), colTaxType, rs["TaxType"].toString());
        grid->SetTextMatrix(grid->Row(), colTaxRate, rs["TaxRate"].toString());
    } catch (const db::Error& e) {
        MsgBox(QStringLiteral("(Util-01/18 Tax info) ") + e.message() + QLatin1Char(' ') + QString::number(e.code())
                   + QStringLiteral(" SQLite"),
               vb::Exclamation, QStringLiteral("Informative message"));
    }
}

void ApplyFormCustomisation(QWidget* form, int docId)
{
    if (!form) return;
    const auto otherError = [](const db::Error& e) {
        MsgBox(QStringLiteral("Update customisation settings: ") + e.message() + QString::number(e.code()) + QStringLiteral("SQLite"),
               vb::Exclamation, QStringLiteral("Informative message"));
    };
    // All rows are read before any control changes, so a failing query leaves the form untouched.
    std::vector<std::tuple<QString, bool, QString, QString, QString>> lines;
    try {
        const db::ConnPtr cn = Ctx().cnCompSet;
        if (!cn) throw db::Error(3704, QStringLiteral("Operation is not allowed when the object is closed."));
        db::Recordset rs = cn->Query(QStringLiteral("Select * from FormDef1, FormDef2 where FormDef1.FormDef1Id = FormDef2.FormDef1Id "
                                                    "and NewId = ? and DocId = ? order by CtrlType"),
                                     {Ctx().NewId, docId});
        while (!rs.eof()) {
            lines.emplace_back(rs["CtrlType"].toString().trimmed(), isTrue(rs["Required"]), rs["CtrlName"].toString().trimmed(),
                               rs["CtrlLblName"].toString().trimmed(), rs["Ctrlname2"].toString().trimmed());
            rs.MoveNext();
        }
    } catch (const db::Error& e) {
        // A missing table gets a message asking for the settings files to be made, followed by the
        // contact lines. Any other error goes to otherError.
        if (e.message().startsWith(QLatin1String("no such table"))) {
            QString text = QStringLiteral("This is new release of 'Brevalto'. Please make X1, X2 files for this company. "
                                          "For assistance please contact")
                         + CR + CR + QString::fromLatin1(kSupplierLines[0]);
            for (int i = 1; i < 4; ++i) text += CR + QString::fromLatin1(kSupplierLines[i]);
            MsgBox(text, vb::Exclamation, QStringLiteral("Important message"));
            return;
        }
        otherError(e);
        return;
    }
    const QList<QWidget*> controls = form->findChildren<QWidget*>();
    for (const auto& [type, required, name1, name2, name3] : lines) {
        if (type.compare(QLatin1String("FG"), Qt::CaseInsensitive) == 0) {
            // For grid rows, Ctrlname2 gives a column number of grid Fg. Only rows not marked
            // Required hide that column by setting its width to 0, and an out-of-range column is
            // skipped.
            if (required) continue;   // a hidden column is not shown again
            if (auto* fg = kit::Find<FlexGrid>(form, QStringLiteral("Fg"))) {
                const int col = static_cast<int>(db::Val(name3));
                if (col >= 0 && col < fg->Cols()) fg->SetColWidth(col, 0);
            }
            continue;
        }
        // A control whose upper-cased object name equals any of the three names gets Required as
        // its visibility. Controls without a name are skipped.
        const QString a = name1.toUpper(), b = name2.toUpper(), c = name3.toUpper();
        for (QWidget* w : controls) {
            const QString n = w->objectName().toUpper();
            if (n.isEmpty()) continue;
            if (n == a || n == b || n == c) w->setVisible(required);
        }
    }
}
