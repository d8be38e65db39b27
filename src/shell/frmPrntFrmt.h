#pragma once
// Document Print Format Definition: the graphics and text print format and
// the report heading of each listed document.
#include "platform/db/Connection.h"
#include "shell/PrintFormats.h"

#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;

class frmPrntFrmt : public QWidget {
    Q_OBJECT
public:
    explicit frmPrntFrmt(QWidget* parent = nullptr);

    QListWidget* lstPrnt = nullptr;
    QComboBox* cboPrnt = nullptr;
    QLabel* Label4 = nullptr;
    QLineEdit* txtNewName = nullptr;
    QComboBox* cboText = nullptr;
    QPlainTextEdit* txtPrnt = nullptr;
    QPushButton* cmdsave = nullptr;
    QPushButton* cmdclose = nullptr;

    void lstPrnt_Click();
    void cboPrnt_Click();
    void cmdsave_Click();

private:
    db::ConnPtr cnSet_, cnDat_;
    long long docId_ = 0;
    // The form of the document shown (looked up again by the save).
    std::optional<prnfrmt::Form> form_;
    // The stamp of the document's stored formats when they were shown.
    QString shown_ = QStringLiteral("?");
    long long chosenId_ = 0;
};
