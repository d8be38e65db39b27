#pragma once
// Partners' profit shares, shown from the save of a partner's account.
#include <QDialog>

class FlexGrid;
class QLabel;
class QLineEdit;
class QPushButton;

class FrmProfitShrDist : public QDialog {
    Q_OBJECT
public:
    explicit FrmProfitShrDist(QWidget* parent = nullptr);

    void CmdSave_Click();
    void CmdClose_Click();
    void reject() override;   // Esc and the title bar: only with a total of 100

private:
    void FillGrid();
    void ComputeTotal();
    bool TotalIsRight();
    void StartEdit(int key, const QString& text);
    void EndEdit();
    bool eventFilter(QObject* o, QEvent* e) override;

    FlexGrid* Fg;
    QLineEdit* txtGrid;
    QLabel* LblNet;
    QPushButton* CmdSave;
    QPushButton* CmdClose;
};
