#pragma once
// "Please wait...": a small tool window shown while the data files are
// copied, with the file being copied and a progress bar.
#include <QWidget>

class QLabel;
class QProgressBar;

class frmMsg : public QWidget {
    Q_OBJECT
public:
    explicit frmMsg(QWidget* parent = nullptr);
    QLabel* Label1 = nullptr;
    QLabel* lblFile = nullptr;
    QProgressBar* PrgBar = nullptr;

    // Shows the window (not modal) with the text, over the main window.
    static frmMsg* ShowWith(const QString& text);
    void Step(const QString& file, int value, int maximum);
};
