#pragma once
// Partners' profit shares, shown from the save of a partner's account.
#include "accounts/AccountEngine.h"

#include <QDialog>
#include <optional>
#include <vector>

class FlexGrid;
class QLabel;
class QLineEdit;
class QPushButton;

class FrmProfitShrDist : public QDialog {
    Q_OBJECT
public:
    // Shows the stored shares and writes them at Save.
    explicit FrmProfitShrDist(QWidget* parent = nullptr);
    // Shows the shares given and keeps them at Save, for the caller to write
    // inside its own save (Saved() gives them).
    FrmProfitShrDist(const std::vector<acc::Share>& shares, QWidget* parent);
    const std::optional<std::vector<acc::Share>>& Saved() const { return saved_; }

    void CmdSave_Click();
    void CmdClose_Click();
    void reject() override;   // Esc and the title bar: only with a total of 100

private:
    void Build();
    void FillGrid(const std::vector<acc::Share>& shares);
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
    bool inMemory_ = false;
    std::optional<std::vector<acc::Share>> saved_;
};
