/*
 * Maintains two bye-down definitions: the bye-down account of a supplier picked through its
 * account group, and the company's own bye-down account. Each code box has a name combo beside it,
 * and the validation hooks keep the two in step. The account id that was found is stored in the
 * code box's tag, and the save buttons read only those tags. The group code or name fills the
 * supplier list; choosing a supplier loads its stored bye-down account. The values loaded for the
 * supplier and for the own account are remembered, so each save can pass them to the engine along
 * with the new choice.
 */
#include "accounts/frmActDefByDn.h"

#include "accounts/ByDownEngine.h"
#include "platform/msg/MsgBox.h"
#include "platform/ui/Kit.h"
#include "platform/ui/WindowRegistry.h"

#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

using namespace acc::bydown;

namespace {
const QString kTitle = QStringLiteral("Validation Message");
void invalid(const QString& text) { MsgBox(text, vb::Information, kTitle); }
// Every caption has the same height, 285; only its position and width vary.
QLabel* caption(QWidget* parent, const QString& text, int l, int t, int w)
{
    auto* lb = new QLabel(text, parent);
    kit::Place(lb, l, t, w, 285);
    return lb;
}
// A cleared or non-numeric tag reads as 0, which the save buttons treat as no account chosen.
long long tagId(const QWidget* w) { return kit::Tag(w).toLongLong(); }
} // namespace

frmActDefByDn::frmActDefByDn(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmActDefByDn"));
    setWindowTitle(QStringLiteral("Account Definition - Bye Down"));
    kit::Place(this, 2000, 500, 7560, 5805);

    // Code boxes sit in the column at 2760 with width 1080; their name combos sit beside them at
    // 3960.
    auto code = [this](const QString& name, int top) {
        auto* b = new QLineEdit(this);
        kit::Name(b, name);
        kit::Place(b, 2760, top, 1080, 315);
        kit::DropApostrophe(b);
        return b;
    };
    // The combos are editable but never add typed text as an item, so a typed name counts only
    // once its hook finds the account.
    auto names = [this](const QString& name, int top) {
        auto* c = new QComboBox(this);
        kit::Name(c, name);
        kit::Place(c, 3960, top, 3360, 315);
        c->setEditable(true);
        c->setInsertPolicy(QComboBox::NoInsert);
        kit::DropApostrophe(c->lineEdit());
        return c;
    };
    caption(this, QStringLiteral("Account group"), 240, 300, 2520);
    txtActGrp = code(QStringLiteral("txtActGrp"), 270);
    cmbActName = names(QStringLiteral("cmbActName"), 270);
    caption(this, QStringLiteral("Account under above group"), 240, 720, 2520);
    lstAct = new QListWidget(this);
    kit::Name(lstAct, QStringLiteral("lstAct"));
    kit::Place(lstAct, 2760, 690, 4560, 1800);
    caption(this, QStringLiteral("Bye Down account name"), 240, 2670, 2520);
    txtByDnAct = code(QStringLiteral("txtByDnAct"), 2640);
    cmbByDnAct = names(QStringLiteral("cmbByDnAct"), 2640);
    cmdSave = new QPushButton(QStringLiteral("&Save"), this);
    kit::Name(cmdSave, QStringLiteral("cmdSave"));
    kit::Place(cmdSave, 6120, 3060, 1200, 400);
    caption(this, QStringLiteral("Own Bye-Down Account"), 240, 3750, 2520);
    txtOwnAct = code(QStringLiteral("txtOwnAct"), 3720);
    cmbOwnAct = names(QStringLiteral("cmbOwnAct"), 3720);
    cmdSaveOwn = new QPushButton(QStringLiteral("S&ave"), this);
    kit::Name(cmdSaveOwn, QStringLiteral("cmdSaveOwn"));
    kit::Place(cmdSaveOwn, 6120, 4140, 1200, 400);
    cmdClose = new QPushButton(QStringLiteral("C&lose"), this);
    kit::Name(cmdClose, QStringLiteral("cmdClose"));
    kit::Place(cmdClose, 6120, 4740, 1200, 400);
    kit::SetCausesValidation(cmdClose, false);

    const std::vector<QWidget*> order{txtActGrp, cmbActName, lstAct, txtByDnAct, cmbByDnAct, cmdSave,
                                      txtOwnAct, cmbOwnAct, cmdSaveOwn, cmdClose};
    // Chains each widget to the next, so Tab follows the layout from group code to Close.
    for (size_t i = 1; i < order.size(); ++i) QWidget::setTabOrder(order[i - 1], order[i]);
    kit::InstallFormKeys(this);
    for (QComboBox* c : {cmbActName, cmbByDnAct, cmbOwnAct}) kit::DropDownOnFocus(c);

    cmbActName->addItems(SupplierGroupNames());
    cmbOwnAct->addItems(AccountNamesOfTypes(OwnTypes()));
    cmbByDnAct->addItems(AccountNamesOfTypes(ByDnTypes()));
    // Index -1 shows no choice until the stored definitions below fill the boxes.
    for (QComboBox* c : {cmbActName, cmbByDnAct, cmbOwnAct}) c->setCurrentIndex(-1);

    kit::OnValidate(txtActGrp, [this] { return GroupCodeLeft(); });
    kit::OnValidate(cmbActName, [this] { return GroupNameLeft(); });
    // Leaving the list always passes; the click handler below also reloads the definition so it
    // follows the choice at once.
    kit::OnValidate(lstAct, [this] { SupplierChosen(); return true; });
    connect(lstAct, &QListWidget::itemClicked, this, [this] { SupplierChosen(); });
    kit::OnValidate(txtByDnAct, [this] {
        return AccountLeft(txtByDnAct, cmbByDnAct, true, ByDnTypes(), QStringLiteral("Bye Down Account Code not found."),
                           QStringLiteral("Bye Down Account Code not found."));
    });
    kit::OnValidate(cmbByDnAct, [this] {
        return AccountLeft(txtByDnAct, cmbByDnAct, false, ByDnTypes(), QStringLiteral("Bye Down Account Name not found."),
                           QStringLiteral("Bye Down Account Name not found."));
    });
    kit::OnValidate(txtOwnAct, [this] {
        return AccountLeft(txtOwnAct, cmbOwnAct, true, OwnTypes(), QStringLiteral("Own Bye Down Account Codee not found."),
                           QStringLiteral("Own Bye Down Account Code not found."));
    });
    kit::OnValidate(cmbOwnAct, [this] {
        return AccountLeft(txtOwnAct, cmbOwnAct, false, OwnTypes(), QStringLiteral("Own Bye Down Account Name not found."),
                           QStringLiteral("Own Bye Down Account Name not found."));
    });
    connect(cmdSave, &QPushButton::clicked, this, [this] { cmdSave_Click(); });
    connect(cmdSaveOwn, &QPushButton::clicked, this, [this] { cmdSaveOwn_Click(); });
    connect(cmdClose, &QPushButton::clicked, this, [this] { close(); });

    // The stored definitions: the own account, then the latest supplier's.
    shownOwn_ = OwnDefinition();
    // The stored own definition is remembered as shown even when it is 0, and 0 leaves the own
    // boxes empty.
    if (long long own = *shownOwn_) {
        const Pick a = AccountById(own);
        kit::SetTag(txtOwnAct, QString::number(own));
        txtOwnAct->setText(a.code);
        cmbOwnAct->setCurrentText(a.name);
    }
    if (long long sup = LastSupplier()) {
        const long long grp = GroupOfAccount(sup);
        const Pick supplier = AccountById(sup);
        kit::SetTag(txtActGrp, QString::number(grp));
        // If the group cannot be loaded, its tag is still set and the supplier list is still
        // filled, but the group's code and name boxes stay empty.
        if (auto g = acc::LoadGroup(grp)) {
            txtActGrp->setText(g->code);
            cmbActName->setCurrentText(g->name);
        }
        FillSuppliers(grp);
        // The supplier is found again by exact name; when it is not there, nothing is selected and
        // SupplierChosen clears the bye-down boxes.
        const auto found = lstAct->findItems(supplier.name, Qt::MatchExactly);
        if (!found.isEmpty()) lstAct->setCurrentItem(found.first());
        SupplierChosen();
    }
}

// Clears the edit text as well as the index, since an editable combo at index -1 can still show
// typed text.
void frmActDefByDn::ClearByDn()
{
    kit::SetTag(txtByDnAct, QString());
    txtByDnAct->clear();
    cmbByDnAct->setCurrentIndex(-1);
    cmbByDnAct->setEditText(QString());
}

// Each item keeps the supplier's account id in UserRole, and SupplierChosen and cmdSave_Click read
// it from there.
void frmActDefByDn::FillSuppliers(long long groupId)
{
    lstAct->clear();
    for (const acc::ListRow& a : AccountsOfGroup(groupId)) {
        auto* it = new QListWidgetItem(a.name, lstAct);
        it->setData(Qt::UserRole, a.id);
    }
}

bool frmActDefByDn::GroupCodeLeft()
{
    // An empty code passes and leaves the name, tag and list as they were; an empty name, below,
    // clears them.
    if (txtActGrp->text().isEmpty()) return true;
    const Pick g = GroupByCode(txtActGrp->text());
    // An id of 0 means no such group; returning false leaves the previous tag and supplier list
    // untouched.
    if (!g.id) {
        invalid(QStringLiteral("Account Group Code not found."));
        return false;
    }
    kit::SetTag(txtActGrp, QString::number(g.id));
    cmbActName->setCurrentText(g.name);
    FillSuppliers(g.id);
    // The list was refilled with nothing selected, so a bye-down account shown for an earlier
    // supplier is cleared.
    ClearByDn();
    return true;
}

bool frmActDefByDn::GroupNameLeft()
{
    if (cmbActName->currentText().isEmpty()) {
        txtActGrp->clear();
        kit::SetTag(txtActGrp, QString());
        lstAct->clear();
        return true;
    }
    const Pick g = GroupByName(cmbActName->currentText());
    if (!g.id) {
        invalid(QStringLiteral("Account Group Name not found."));
        return false;
    }
    kit::SetTag(txtActGrp, QString::number(g.id));
    txtActGrp->setText(g.code);
    FillSuppliers(g.id);
    ClearByDn();
    return true;
}

void frmActDefByDn::SupplierChosen()
{
    QListWidgetItem* it = lstAct->currentItem();
    if (!it || !it->isSelected()) {
        ClearByDn();
        return;
    }
    // The supplier and its stored account are recorded as shown, so a later save of this supplier
    // carries what the window displayed.
    const long long byDn = SupplierDefinition(it->data(Qt::UserRole).toLongLong());
    shownSupplier_ = it->data(Qt::UserRole).toLongLong();
    shownByDn_ = byDn;
    const Pick a = AccountById(byDn);
    kit::SetTag(txtByDnAct, QString::number(byDn));
    txtByDnAct->setText(a.code);
    cmbByDnAct->setCurrentText(a.name);
}

// Used by all four account hooks: byCode picks which box is read; a match sets the code box's tag
// and fills the other box; an empty name also clears the code and tag, while an empty code changes
// nothing.
bool frmActDefByDn::AccountLeft(QLineEdit* code, QComboBox* name, bool byCode, const QStringList& types, const QString& notFound,
                                const QString& wrongType)
{
    const QString text = byCode ? code->text() : name->currentText();
    if (text.isEmpty()) {
        if (!byCode) {
            kit::SetTag(code, QString());
            code->clear();
        }
        return true;
    }
    Pick a;
    // notFound covers a missing account and wrongType one that is not of the allowed types; each
    // message is shown and the hook returns false.
    switch (FindAccount(text, byCode, types, &a)) {
    case Found::NotFound: invalid(notFound); return false;
    case Found::WrongType: invalid(wrongType); return false;
    case Found::Yes: break;
    }
    kit::SetTag(code, QString::number(a.id));
    if (byCode) name->setCurrentText(a.name);
    else code->setText(a.code);
    return true;
}

void frmActDefByDn::cmdSave_Click()
{
    QListWidgetItem* it = lstAct->currentItem();
    if (!it || !it->isSelected()) {
        invalid(QStringLiteral("Select Supplier Name"));
        lstAct->setFocus();
        return;
    }
    if (tagId(txtByDnAct) <= 0) {
        invalid(QStringLiteral("Select By Down Account Name."));
        cmbByDnAct->setFocus();
        return;
    }
    const long long sup = it->data(Qt::UserRole).toLongLong();
    // The shown value goes with the save only when the selected supplier is the one last loaded;
    // for any other supplier no shown value is passed.
    const std::optional<long long> shown = sup == shownSupplier_ ? shownByDn_ : std::nullopt;
    // After a save the remembered values become the new ones, so the next save compares with what
    // was just written.
    if (SaveSupplier(sup, tagId(txtByDnAct), shown)) {
        shownSupplier_ = sup;
        shownByDn_ = tagId(txtByDnAct);
        MsgBox(QStringLiteral("Account Definition for Bye Down Account Saved."), vb::Information, QStringLiteral("Message"));
    }
}

void frmActDefByDn::cmdSaveOwn_Click()
{
    if (tagId(txtOwnAct) <= 0) {
        invalid(QStringLiteral("Enter Own Bye Down Account Name"));
        cmbOwnAct->setFocus();
        return;
    }
    // shownOwn_ still holds the value loaded at opening, or the one last saved here.
    if (SaveOwn(tagId(txtOwnAct), shownOwn_)) {
        shownOwn_ = tagId(txtOwnAct);
        MsgBox(QStringLiteral("Account Definition for Own Bye Down Account Saved."), vb::Information, QStringLiteral("Message"));
    }
}

REGISTER_WINDOW(frmActDefByDn);
