#pragma once
// Document Print Margin Setting: the format name and the top and bottom
// margins of text-mode prints, per document type.
#include "platform/db/Connection.h"

#include <QWidget>

class QComboBox;
class QLineEdit;
class QPushButton;

class frmPrnFrmt : public QWidget {
    Q_OBJECT
public:
    explicit frmPrnFrmt(QWidget* parent = nullptr);

    QComboBox* cmbDocName = nullptr;
    QLineEdit* txtFrmtName = nullptr;
    QLineEdit* txtTop = nullptr;
    QLineEdit* txtBottom = nullptr;
    QPushButton* cmdSave = nullptr;
    QPushButton* cmdClose = nullptr;

    void cmdSave_Click();

protected:
    bool eventFilter(QObject* obj, QEvent* ev) override;

private:
    void docChosen();
    db::ConnPtr cn_;
    // The stamp of the chosen document's margin rows when they were shown.
    QString shown_ = QStringLiteral("?");
};
