#include "shell/frmUserMaster.h"

#include "books/RptTermMst.h"
#include "platform/db/Schema.h"
#include "platform/msg/MsgBox.h"
#include "platform/ui/Kit.h"
#include "platform/ui/Views.h"
#include "platform/ui/WindowRegistry.h"
#include "shell/UserAdmin.h"
#include "shell/WorkContext.h"
#include "shell/frmUserEntry.h"

#include <QEventLoop>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

REGISTER_WINDOW(frmUserMaster);

namespace {
void showDbError(const db::Error& e)
{
    MsgBox(QString::number(e.code()) + QLatin1Char(' ') + e.message(), vb::Critical, QStringLiteral("Critical message"));
}
} // namespace

frmUserMaster::frmUserMaster(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmUserMaster"));
    setWindowTitle(QStringLiteral("User Master"));
    setWindowFlags(windowFlags() & ~Qt::WindowMaximizeButtonHint);
    kit::Place(this, 2800, 500, 6480, 6135);
    setFixedSize(size());

    lvwTermMst = new ListView(this);
    kit::Name(lvwTermMst, QStringLiteral("lvwTermMst"));
    kit::Place(lvwTermMst, 120, 120, 6120, 4800);
    lvwTermMst->SetHeaders({QStringLiteral("Sr. No."), QStringLiteral("User Name"), QStringLiteral("User Short Name"), QStringLiteral("User Id")},
                           {700, 2500, 2500, 0});
    kit::SetTag(lvwTermMst, QStringLiteral("NOENTER"));

    const char* captions[5] = {"&New", "&Edit", "&Delete", "&Print", "&Close"};
    for (int i = 0; i < 5; ++i) {
        Command1[i] = new QPushButton(QString::fromLatin1(captions[i]), this);
        kit::Name(Command1[i], QStringLiteral("Command1"), i);
        kit::Place(Command1[i], 180 + i * 1230, 5100, 1150, 420);
    }
    kit::SetCausesValidation(Command1[4], false);
    lblTermId = new QLabel(this);
    kit::Name(lblTermId, QStringLiteral("lblTermId"));
    lblTermId->hide();

    connect(Command1[0], &QPushButton::clicked, this, &frmUserMaster::newUser);
    connect(Command1[1], &QPushButton::clicked, this, &frmUserMaster::editUser);
    connect(Command1[2], &QPushButton::clicked, this, &frmUserMaster::deleteUser);
    connect(Command1[3], &QPushButton::clicked, this, &frmUserMaster::printUsers);
    connect(Command1[4], &QPushButton::clicked, this, &QWidget::close);
    lvwTermMst->header()->setSectionsClickable(true);
    connect(lvwTermMst->header(), &QHeaderView::sectionClicked, this, [this](int col) {
        lvwTermMst->setSortingEnabled(true);
        lvwTermMst->sortItems(col, Qt::AscendingOrder);
    });
    kit::InstallFormKeys(this);
    kit::SetKeyPreview(this, [this](QKeyEvent* e) {
        if (e->type() == QEvent::KeyPress && e->key() == Qt::Key_Delete && focusWidget() == lvwTermMst) {
            deleteUser();
            return true;
        }
        return false;
    });

    try {
        cnSecure = db::OpenDatabase(Ctx().strSecureDb, db::DbKind::Secure);
    } catch (const db::Error& e) {
        showDbError(e);
    }
    FillList();
}

frmUserMaster::~frmUserMaster() = default;

void frmUserMaster::FillList()
{
    lvwTermMst->setSortingEnabled(false);
    lvwTermMst->clear();
    std::vector<users::User> list;
    if (cnSecure) {
        try {
            list = users::ListUsers(*cnSecure, Ctx().NewId);
        } catch (const db::Error& e) {
            showDbError(e);
        }
    }
    if (list.empty()) MsgBox(QStringLiteral("There is no record in the User master"), vb::Information);
    int sr = 0;
    for (const users::User& u : list)
        lvwTermMst->AddItem({QString::number(++sr), u.UserName, u.UserSName, QString::number(u.UserId)}, QString::number(u.UserId));
    const bool any = lvwTermMst->topLevelItemCount() > 0;
    if (any) lvwTermMst->setCurrentItem(lvwTermMst->topLevelItem(0));
    Command1[1]->setEnabled(any);
    Command1[2]->setEnabled(any);
}

void frmUserMaster::showEntry()
{
    frmUserEntry dlg(this);
    dlg.exec();
    FillList();
    lvwTermMst->setFocus();
}

void frmUserMaster::newUser()
{
    lblTermId->clear();
    showEntry();
}

void frmUserMaster::editUser()
{
    QTreeWidgetItem* it = lvwTermMst->SelectedItem();
    if (!it) return;
    lblTermId->setText(it->text(3));
    showEntry();
}

bool frmUserMaster::MayDelete(long long userId)
{
    if (users::MayDeleteUser(userId, Ctx().UserId)) return true;
    MsgBox(QStringLiteral("The user logged in now cannot be deleted."), vb::Information, QStringLiteral("Validation Message"));
    return false;
}

void frmUserMaster::deleteUser()
{
    QTreeWidgetItem* it = lvwTermMst->SelectedItem();
    if (it && cnSecure) {
        const long long id = it->text(3).toLongLong();
        if (MayDelete(id)
            && MsgBox(QStringLiteral("Are you sure to delete the entry?"), vb::YesNo | vb::Question | vb::DefaultButton2,
                      QStringLiteral("Confirmation Message")) == vb::Yes) {
            try {
                users::DeleteUser(*cnSecure, Ctx().NewId, id);
            } catch (const db::Error& e) {
                showDbError(e);
            }
            FillList();
        }
    }
    lvwTermMst->setFocus();
}

void frmUserMaster::printUsers()
{
    Ctx().intRptDocId = 3;
    // The report window, shown modally over the list until it closes.
    auto* rpt = new RptTermMst(this);
    rpt->setWindowFlags(Qt::Dialog);
    rpt->setWindowTitle(QStringLiteral("User Master Report"));
    rpt->setWindowModality(Qt::ApplicationModal);
    rpt->setAttribute(Qt::WA_DeleteOnClose);
    QEventLoop loop;
    connect(rpt, &QObject::destroyed, &loop, &QEventLoop::quit);
    rpt->show();
    loop.exec();
}
