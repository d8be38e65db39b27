#pragma once
// BackUp Data: copies every data file of the program folder into the
// chosen folder.
#include "maintenance/ui_MaintKit.h"

class frmBackUp : public maintui::FolderWindow {
    Q_OBJECT
public:
    explicit frmBackUp(QWidget* parent = nullptr);
    void cmdBackUp_Click() { act(); }

protected:
    void act() override;
};
