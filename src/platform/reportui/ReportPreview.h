#pragma once
// The preview window of a report: a child window of the main window with
// page navigation, zoom, print and export.
//
// Controls: cmdFirst, cmdPrev, cmdNext, cmdLast, lblPage ("Page 1 of 3"),
// cboZoom, cmdPrint, cmdExport, cmdClose, and the page view pageView.
#include "platform/report/Engine.h"

#include <QWidget>
#include <vector>

class QComboBox;
class QLabel;
class QPushButton;
class QScrollArea;

namespace reportui {

class PageView;

class ReportPreview : public QWidget {
    Q_OBJECT
public:
    ReportPreview(std::vector<report::Page> pages, const QString& title, QWidget* parent = nullptr);

    int PageCount() const { return static_cast<int>(pages_.size()); }
    int CurrentPage() const { return current_ + 1; }      // 1-based
    void ShowPage(int number);                           // 1-based, kept inside the report
    double Zoom() const { return zoom_; }
    void SetZoom(double zoom);
    const report::Page& Page(int number) const { return pages_.at(static_cast<size_t>(number - 1)); }

    // Export: asks for a file name, written to the output folder by the
    // rules of a report's file output (".txt" plain text, ".pdf" or no
    // ending PDF, another ending refused); says where the file went.
    void Export();
    // Print: the printer dialog, then every page.
    void Print();

private:
    void refresh();
    std::vector<report::Page> pages_;
    int current_ = 0;
    double zoom_ = 1.0;
    PageView* view_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    QLabel* lblPage_ = nullptr;
    QComboBox* cboZoom_ = nullptr;
    QPushButton *first_ = nullptr, *prev_ = nullptr, *next_ = nullptr, *last_ = nullptr;
};

} // namespace reportui
