#pragma once
#include <QWidget>

// An empty borderless child window nothing shows.
class frmWallPaper : public QWidget {
    Q_OBJECT
public:
    explicit frmWallPaper(QWidget* parent = nullptr);
};
