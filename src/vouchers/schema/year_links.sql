-- Commission entries of sales bills; a payment voucher tied to one through
-- MdlsDefM (MdlId 17) keeps its Commission equal to the voucher's amount.
CREATE TABLE IF NOT EXISTS CommEnt (
    CommEntId INTEGER PRIMARY KEY,
    SpId INTEGER,            -- the sales bill the commission belongs to
    CommDate TEXT,
    Commission REAL
);
-- The amount received against a bill by a receipt voucher tied to it (SP.AmtRct
-- is the bill's own "Tax on %").
ALTER TABLE SP ADD COLUMN AmtRecd REAL DEFAULT 0;
