#pragma once
// "Product Selection", the pending-line picker: the party's base documents
// under a link definition dated up to the bill's date (LvwLnkNew1), the
// products of the chosen one still pending (LvwLnkNew2, with tick boxes),
// and the picked set ArrSelPrd (hidden, 7 text columns: 0 product id,
// 1 pending quantity, 2 rate, 3 LnkNew2Id, 4 LnkNew1Id, 5 "1" ticked or
// "0", 6 the line's serial number in its base; row 0 carries nothing). The
// set gathers lines of several bases; a row, once added, stays until
// "&Reset". "&Done" brings the set in line with the ticks on show and calls
// the opener's ShowGrid (billing::LinkOpener) with the ticked rows; "&Close",
// Escape and the title bar's close box call nothing back.
#include "billing/LinkPick.h"

#include <QDate>
#include <QDialog>
#include <memory>

class FlexGrid;
class ListView;
class QCheckBox;
class QLabel;
class QPushButton;
class QTreeWidgetItem;

namespace sales {
class PendingYears;
}

class frmPrdOrdSel : public QDialog {
    Q_OBJECT
public:
    explicit frmPrdOrdSel(QWidget* parent = nullptr);
    ~frmPrdOrdSel() override;

    // Lists the bases of the definition, company and party (the number in
    // lblCustName's tag) dated up to KVDate; KVOldId is not used.
    void PopListView(long KVAgQDefId, int KVNewId, int KVOldId, const QDate& KVDate, billing::LinkOpener* KVFormName);
    // Lists the pending products of a base, ticks restored from the set.
    void PopPrdList(long lnkNew1Id);
    // The party in lblCustName's tag, PopListView, the picker shown
    // modally over parent.
    static void Pick(long agQDefId, long partyId, const QDate& date, billing::LinkOpener& opener, QWidget* parent);

    // The rows of ArrSelPrd (1 to the last) as lines.
    std::vector<billing::PickedLine> PickedSet() const;

    QLabel* lblCust = nullptr;
    QLabel* lblCustName = nullptr;
    ListView* LvwLnkNew1 = nullptr;
    ListView* LvwLnkNew2 = nullptr;
    QCheckBox* ChSelAll = nullptr;
    QPushButton* CmdReset = nullptr;
    QPushButton* CmdDone = nullptr;
    QPushButton* CmdClose = nullptr;
    FlexGrid* ArrSelPrd = nullptr;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    // The ticks on show into the picked set.
    void syncPicked();
    void baseChosen();
    void ChSelAll_Click();
    void CmdReset_Click();
    void CmdDone_Click();

    long lngAgQDefId_ = 0;
    billing::LinkOpener* opener_ = nullptr;
    int intNextRow_ = 1;
    int newId_ = 0;
    std::unique_ptr<sales::PendingYears> years_;
};
