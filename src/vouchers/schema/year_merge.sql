-- Columns of the voucher tables that only the merge writes (a merged
-- voucher keeps its cost centres): the header's and the lines' cost
-- centres (CostMst) and the rows' extension texts.
ALTER TABLE File1 ADD COLUMN CostId INTEGER DEFAULT 0;
ALTER TABLE File2 ADD COLUMN File2Ext TEXT;
ALTER TABLE File2 ADD COLUMN ACostId INTEGER DEFAULT 0;
ALTER TABLE File3 ADD COLUMN File3Ext TEXT;
