#pragma once
// Restore Data: replaces the data files of the program folder with those
// of the chosen folder, after an automatic backup of the present ones.
// Nobody is logged in afterwards: the company is chosen again.
#include "maintenance/ui_MaintKit.h"

class frmRestore : public maintui::FolderWindow {
    Q_OBJECT
public:
    explicit frmRestore(QWidget* parent = nullptr);
    void cmdBackUp_Click() { act(); }

protected:
    void act() override;
};
