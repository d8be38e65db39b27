#pragma once
// Bye-down account definitions: a supplier's bye-down account and the
// company's own one.
#include <QStringList>
#include <QWidget>
#include <optional>

class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;

class frmActDefByDn : public QWidget {
    Q_OBJECT
public:
    explicit frmActDefByDn(QWidget* parent = nullptr);

    void cmdSave_Click();
    void cmdSaveOwn_Click();

private:
    bool GroupCodeLeft();
    bool GroupNameLeft();
    void FillSuppliers(long long groupId);
    void SupplierChosen();
    void ClearByDn();
    bool AccountLeft(QLineEdit* code, QComboBox* name, bool byCode, const QStringList& types, const QString& notFound,
                     const QString& wrongType);

    QLineEdit* txtActGrp;
    QComboBox* cmbActName;
    QListWidget* lstAct;
    QLineEdit* txtByDnAct;
    QComboBox* cmbByDnAct;
    QLineEdit* txtOwnAct;
    QComboBox* cmbOwnAct;
    QPushButton *cmdSave, *cmdSaveOwn, *cmdClose;
    // The definitions as the window showed them (their bye-down accounts,
    // 0 for none): a save over another user's change is refused.
    std::optional<long long> shownOwn_;
    long long shownSupplier_ = 0;
    std::optional<long long> shownByDn_;
};
