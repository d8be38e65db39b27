-- Corrections of shipped rows (see platform/db/Schema.h). Append only.
-- "Purchase Bill" is the purchase invoice (document 170), a credit to the
-- supplier; older files named it under document 12, a purchase return.
UPDATE FormList SET DocId = 170 WHERE FormListId = 7 AND DocId = 12 AND FormUsrName = 'Purchase Bill';
UPDATE FrmtList SET DocId = 170 WHERE FrmtListId = 37 AND DocId = 12 AND FrmtName = 'RptPurBill.rpt';
