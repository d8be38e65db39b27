#pragma once
// Bye-down account definitions: a supplier's bye-down account and the
// company's own one.
#include <QStringList>
#include <QWidget>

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
};
