-- Columns of the year file that older builds named differently. Each
-- statement is one step of the schema start-up: it runs on a file that
-- still has the old column and counts in its user_version. Append only.
ALTER TABLE SF1 RENAME COLUMN DocPref TO DocPrefix;
ALTER TABLE MdlsDefM RENAME COLUMN MdlsDefMId TO MdlDefMId;
ALTER TABLE SPOrd RENAME COLUMN Act1Id TO ActId;
ALTER TABLE SPOrd RENAME COLUMN Grp1Id TO GrpId;
