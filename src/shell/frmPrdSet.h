#pragma once
// Rounding, Printing & Other Settings: the company's option string, the
// product-number captions, the text-mode printer and local folder, and the
// heading lines of each document type.
#include "platform/db/Connection.h"
#include "shell/CompanySettings.h"

#include <QWidget>

namespace kit { class FolderChooser; }
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTreeView;

class frmPrdSet : public QWidget {
    Q_OBJECT
public:
    explicit frmPrdSet(QWidget* parent = nullptr);

    QTabWidget* SSTab1 = nullptr;
    QCheckBox *ChPrdCode = nullptr, *ChEnbNoCtrl = nullptr, *ChkPurRate = nullptr, *ChRound = nullptr, *ChDupPrd = nullptr;
    QComboBox *CboRound = nullptr, *CboRndStyle = nullptr;
    QCheckBox *chkPrdRange = nullptr, *chkStoreQty = nullptr;
    // Option groups by the position they keep (8, 9, 12, 15, 16, 18).
    QButtonGroup *grpStk = nullptr, *grpCash = nullptr, *grpPrdCode = nullptr, *grpOrd = nullptr, *grpPrdNo = nullptr, *grpRateSys = nullptr;
    QLineEdit *txtCap1 = nullptr, *txtCap2 = nullptr;
    QCheckBox* ChkPrn = nullptr;
    QComboBox* CboPrinter = nullptr;
    QLineEdit* TxtFldr = nullptr;
    QComboBox* Drive1 = nullptr;
    QTreeView* Dir1 = nullptr;
    QComboBox* CboDoc = nullptr;
    QLineEdit* TxtLine[5] = {};
    QPushButton *cmdSave = nullptr, *cmdCancel = nullptr;

    void cmdSave_Click();

protected:
    bool eventFilter(QObject* obj, QEvent* ev) override;

private:
    void buildOptions(QWidget* tab);
    void buildPrinting(QWidget* tab);
    void buildHeadings(QWidget* tab);
    void load();
    void loadLines();
    void chRoundChanged();
    QButtonGroup* optionGroup(QWidget* tab, const char* title, int left, int top, int width,
                              const std::vector<std::pair<const char*, const char*>>& options);

    db::ConnPtr sys_;
    // What the window showed, stamped before each read (nullopt when the
    // read failed: a save then refuses).
    std::optional<settings::ShownSettings> shown_;
    kit::FolderChooser* folders_ = nullptr;
};
