#pragma once
#include <QWidget>

// A window nothing shows: it hides itself and shows the About box.
class frmTest : public QWidget {
    Q_OBJECT
public:
    explicit frmTest(QWidget* parent = nullptr);
protected:
    void showEvent(QShowEvent* e) override;
};
