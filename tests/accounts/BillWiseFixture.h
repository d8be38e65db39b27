#pragma once
// A masters and a year file with the party account 41 "Ravi Traders" of a
// debtors group, for the bill-wise engine and its window.
#include "platform/db/Schema.h"
#include "support/Fixture.h"

class BillWiseFixture : public FolderTest {
protected:
    void SetUp() override
    {
        FolderTest::SetUp();
        mst = db::OpenDatabase(file(QStringLiteral("M1.sdb")), db::DbKind::Masters);
        trn = db::OpenDatabase(file(QStringLiteral("Y1.sdb")), db::DbKind::Year);
        mst->Execute(QStringLiteral("DELETE FROM ActMst WHERE ActId = 41"));
        mst->Execute(QStringLiteral("DELETE FROM ActGrpMst WHERE ActGrpId = 41"));
        mst->Execute(QStringLiteral("INSERT INTO ActGrpMst (ActGrpId, ActGrpName, ActGrpType) VALUES (41, 'Debtors', 'CUST')"));
        mst->Execute(QStringLiteral("INSERT INTO ActMst (ActId, ActName, ActGrpId) VALUES (41, 'Ravi Traders', 41)"));
    }
    db::ConnPtr mst, trn;
};
