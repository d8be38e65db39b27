#pragma once
// What a print reached: the print spooler's calls (the file sent, as it was
// then: a private copy of the print, named as the layout's file) and the
// report outputs. While a PrintWatch lives, the spooler is not
// run and a printer output only lays out and counts its pages; screen and
// file outputs run as usual.
#include "platform/report/ReportControl.h"

#include <QByteArray>
#include <QStringList>
#include <vector>

// The sample company's name and address in the working context (the name
// holds an apostrophe); no local output folder.
void SetSampleCompany();

class PrintWatch {
public:
    PrintWatch();
    ~PrintWatch();
    PrintWatch(const PrintWatch&) = delete;
    PrintWatch& operator=(const PrintWatch&) = delete;

    struct LpCall {
        QString program;
        QStringList args;
        QByteArray fileBytes;
        // The name of the file given to the spooler (RptJVWP.txt, ...).
        QString printName() const;
    };
    std::vector<LpCall> lpCalls;
    bool lpFails = false;   // the spooler answers with an error

    struct OutputCall { int destination; QString filePath, title; int pages = 0; };
    std::vector<OutputCall> outputs;
    int outputsTo(int destination) const;

private:
    report::OutputHandler realOutput_;
};
