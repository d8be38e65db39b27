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
