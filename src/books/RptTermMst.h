#pragma once
// Term Master Report: prints the terms of the masters file through the
// template "RptTermMst.rpt" to the screen, a printer or a file.
#include "platform/report/ReportControl.h"

#include <QWidget>

class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

class RptTermMst : public QWidget {
    Q_OBJECT
public:
    explicit RptTermMst(QWidget* parent = nullptr);

    report::ReportControl Cr;

private:
    void ok();

    QRadioButton* optScreen = nullptr;
    QRadioButton* optPrinter = nullptr;
    QRadioButton* optFile = nullptr;
    QLineEdit* txtFileName = nullptr;
    QPushButton* cmdOk = nullptr;
    QPushButton* cmdClose = nullptr;
};
