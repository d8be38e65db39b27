-- The voucher templates as the company's print formats (kind 1), so that
-- vouchers print without a missing-format notice. A document the company
-- has already given a format keeps it.
-- key: NewId, OldId, DocId
INSERT INTO PrnFrmt (PrnFrmtId, NewId, OldId, DocId, FrmtName, FrmtListId, FormListId, RptHdng) VALUES
 (NULL, :NewId, 1, 67, 'RptRctVchrWP.rpt', 71, 8, ''),
 (NULL, :NewId, 1, 68, 'RptPayVchrWP.rpt', 72, 9, ''),
 (NULL, :NewId, 1, 62, 'RptCashDep.rpt', 76, 10, ''),
 (NULL, :NewId, 1, 63, 'RptCashWi.rpt', 100, 11, ''),
 (NULL, :NewId, 1, 70, 'RptDrNoteWP.rpt', 74, 13, ''),
 (NULL, :NewId, 1, 71, 'RptCrNoteWP.rpt', 75, 14, ''),
 (NULL, :NewId, 1, 69, 'RptJVWP.rpt', 73, 12, '');
