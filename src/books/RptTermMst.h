#pragma once
// Term Master Report: prints the terms of the masters file through the
// template "RptTermMst.rpt" to the screen, a printer or a file.
#include "books/ui_BooksKit.h"
#include "platform/report/ReportControl.h"

#include <QWidget>

class QPushButton;

class RptTermMst : public QWidget {
    Q_OBJECT
public:
    explicit RptTermMst(QWidget* parent = nullptr);

    report::ReportControl Cr;

private:
    void ok();

    bookskit::Destination dest_;
    QPushButton* cmdOk = nullptr;
    QPushButton* cmdClose = nullptr;
};
