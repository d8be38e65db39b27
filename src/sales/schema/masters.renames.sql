-- Columns of the masters file that older builds named differently. Each
-- statement is one step of the schema start-up: it runs on a file that
-- still has the old column and counts in its user_version. Append only.
ALTER TABLE BOM1 RENAME COLUMN PrdId TO OPPrdId;
