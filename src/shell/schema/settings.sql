-- Start-up settings Settings.mdb: the template files copied into the
-- program folder when missing.
CREATE TABLE IF NOT EXISTS Files (
    FilesId INTEGER PRIMARY KEY,
    MdlId INTEGER,
    FileType TEXT,
    Ext1 TEXT,
    FrFile TEXT,
    ToFile TEXT
);
-- The shipped template each file of the program folder was copied from
-- (ShipHash: SHA-256 of that template's text), so that a newer build can
-- tell a template nobody changed (replaced) from one the user changed
-- (kept; OfferHash is the newer template put beside it).
CREATE TABLE IF NOT EXISTS TplShip (
    FileName TEXT,
    ShipHash TEXT,
    OfferHash TEXT
);
