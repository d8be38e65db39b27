#pragma once
// Help of Generate Year: a fixed help text (no menu or window opens it).
#include <QWidget>

class QLabel;
class QPushButton;

class frmHelp : public QWidget {
    Q_OBJECT
public:
    explicit frmHelp(QWidget* parent = nullptr);
    QLabel* lbl1 = nullptr;
    QPushButton* CmdOk = nullptr;
};
