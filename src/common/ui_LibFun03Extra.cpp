/*
 * Fills combo boxes from a record set and shows or hides groups of entry-form controls from the
 * EntFrmDef settings row of a document. The kEntFields table pairs each EntFrmDef column with the
 * object names of the controls it governs. ApplyEntFrmDef reads one row from the company settings
 * connection and applies each column's value to its whole group of controls.
 */
#include "common/LibFun03Extra.h"

#include "platform/context/WorkContext.h"
#include "platform/ui/Kit.h"

#include <QComboBox>
#include <optional>

namespace {

void fillCombo(QComboBox* combo, RowSet& rows, const char* column)
{
    if (!combo) return;
    // At most ten rows are added per call. With more rows, the record set is left on the eleventh
    // row, so a later call carries on from there.
    for (int added = 0; added < 10 && !rows.EOF_(); ++added) {
        kit::AddItem(combo, rows.Field(QString::fromLatin1(column)).toString());
        rows.MoveNext();
    }
}

struct FieldControls {
    const char* column;
    std::initializer_list<const char*> controls;
};

// One column's value decides the visibility of every control listed after it. A name not found on
// the form is passed over.
const FieldControls kEntFields[] = {
    {"DueDate", {"TxtDueDays", "DTPDueDate", "lblDueday", "LblDueDt"}},
    {"DocAct", {"txtActCode", "cmbActName", "LblDocAct"}},
    {"DcNo", {"TxtDcNo", "DTPDCDate", "lblDcNo", "lblDCDt", "CmdDC", "txtTPT"}},
    {"GRNNo", {"TxtGRNNo", "DTPGRNDate", "lblGRNNo", "LblGrnDt", "CmdGRN"}},
    {"PONo", {"TxtOrderNo", "DTPOrderDate", "lblOrdNo", "lblOrdDt"}},
    {"SMan", {"lblSMan", "txtSMan", "cmbSMan"}},
    {"BillNo", {"TxtBillNo", "DTPBillDate", "lblBillNo", "LblBillDt"}},
    {"DispDocNo", {"TxtDispDocNo", "DTPDispDocDate", "LblDispNo", "LblDispDt"}},
    {"DispThrough", {"TxtDispTrue", "LblDispThru"}},
    {"Destination", {"TxtDestination", "LblDest"}},
    {"TermsDelevary", {"TxtTermDelevary", "lblTerm"}},
    {"DiscVal", {"TxtDiscRate", "TxtDiscVal", "lblDisc"}},
    {"STaxVal", {"TxtSTaxRate", "TxtSTaxVal", "CboTax"}},
    {"SurVal", {"txtSurRate", "txtSurVal", "lblSur"}},
    {"TOTVal", {"txtTOTRate", "txtTOTVal", "lblTOT"}},
    {"AddOthVal", {"TxtAORate", "TxtAOVal", "LblAO"}},
    {"LessOthVal", {"TxtLORate", "TxtLOVal", "LblLO"}},
    {"DocRmk", {"txtRmk", "lblRmk"}},
    {"LRNo", {"txtLRNo", "DTPLRDate", "lblLRNo", "lblLRDt"}},
    {"FreightVal", {"CmbFrieghtType", "TxtFrieghtValue", "lblFrType", "lblFrVal"}},
};

} // namespace

void FillUnitCombo(QComboBox* combo, RowSet& rows) { fillCombo(combo, rows, "UnitsName"); }
void FillActCombo(QComboBox* combo, RowSet& rows) { fillCombo(combo, rows, "ActName"); }
void FillPrdCombo(QComboBox* combo, RowSet& rows) { fillCombo(combo, rows, "PrdName"); }

void ApplyEntFrmDef(QWidget* form, int newId, int docId)
{
    if (!form) return;
    const db::ConnPtr cn = Ctx().cnCompSet;
    bool haveRow = false;
    std::optional<db::Recordset> rs;
    try {
        if (cn) {
            // Only the first matching row is read. With no connection or no row, haveRow stays
            // false and every group is shown.
            rs.emplace(cn->Query(QStringLiteral("Select * from EntFrmDef where NewId = ? And DocId = ?"), {newId, docId}));
            haveRow = !rs->eof();
        }
    } catch (const db::Error&) {
        // A failing step is passed over: the fields stay as they are.
        return;
    }
    for (const FieldControls& f : kEntFields) {
        bool show = true;
        if (haveRow) {
            try {
                // Only the value 1 shows the group and any other value hides it. A column that
                // cannot be read leaves its group as it is and moves on to the next entry.
                show = (*rs)[f.column].toLongLong() == 1;
            } catch (const db::Error&) {
                continue;
            }
        }
        for (const char* name : f.controls)
            if (QWidget* w = kit::Find(form, QString::fromLatin1(name))) w->setVisible(show);
    }
}
