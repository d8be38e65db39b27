#pragma once
// Merge: imports a year of a company kept in another data folder into the
// current company and year. The person picks the folder and, in
// frmSelCompWIP, the company and year, ticks the masters and the kinds of
// transactions, and presses Ok; the run writes KMerge.log.
#include "maintenance/merge/MergeEngine.h"

#include <QWidget>
#include <array>
#include <memory>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QTreeView;
namespace kit { class FolderChooser; }

class frmMergeWIP : public QWidget {
    Q_OBJECT
public:
    explicit frmMergeWIP(QWidget* parent = nullptr);
    ~frmMergeWIP() override;

    // The source folder of the chosen source (empty while none is chosen).
    QString strAppPath;

    QLabel* Label1 = nullptr;
    kit::FolderChooser* Folders = nullptr;
    QComboBox* Drive1 = nullptr;
    QTreeView* Dir1 = nullptr;
    QPushButton* CmdSelComp = nullptr;
    QLabel* lblComp = nullptr;
    QLabel* lblCompName = nullptr;
    QComboBox* CboCompName = nullptr;
    QGroupBox* Frame1 = nullptr;
    QCheckBox* ChMaster = nullptr;
    QCheckBox* ChTrans = nullptr;
    std::array<QCheckBox*, merge::kKindCount> Kind{};   // ChDC ... ChCr, in the run's order
    QLabel* Picture1 = nullptr;
    QProgressBar* PrgBar1 = nullptr;
    QProgressBar* PrgBar2 = nullptr;
    QPushButton* CmdOk = nullptr;
    QPushButton* CmdCancel = nullptr;

    void CmdSelComp_Click();
    void ChTrans_Click();
    void CmdOk_Click();
    // Fills CboCompName with the source folder's other companies (nothing calls it).
    void FillCompCombo();
    // The chosen source company and year (0 while none is chosen).
    int SourceNewId() const;
    int SourceOldId() const;

private:
    std::unique_ptr<merge::Source> source_;
};
