-- Corrections of shipped rows (see platform/db/Schema.h). Append only.
-- The purchase bill's print format follows its document, 170 (older files
-- kept it under document 12), unless the company already has one for 170.
UPDATE PrnFrmt SET DocId = 170
 WHERE DocId = 12 AND FrmtListId = 37
   AND NOT EXISTS (SELECT 1 FROM PrnFrmt p WHERE p.NewId = PrnFrmt.NewId AND p.OldId = PrnFrmt.OldId AND p.DocId = 170);
