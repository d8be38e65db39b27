#pragma once
#include <QDialog>

class QLineEdit;
class QPushButton;

// The edit/delete password dialog the guard shows modally; OK hides it so
// that the guard can read the typed text.
class frmEdtDelPass : public QDialog {
    Q_OBJECT
public:
    explicit frmEdtDelPass(QWidget* parent = nullptr);
    QLineEdit* txtPassword = nullptr;
    QPushButton* cmdOK = nullptr;
};
