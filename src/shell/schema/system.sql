-- System database KVSYSDB.MDB: companies, financial years, the super user's
-- password and program-wide settings.
CREATE TABLE IF NOT EXISTS NewMst (
    NewId INTEGER PRIMARY KEY,
    NewName TEXT, NewSName TEXT,
    NewRes1 TEXT,            -- company option string, one character per option
    NewRes2 TEXT,            -- edit/delete password (hash)
    NewAdd1 TEXT, NewAdd2 TEXT, NewCity TEXT, NewZip TEXT, NewState TEXT,
    NewPhone TEXT, NewFax TEXT, NewEmail TEXT, NewURL TEXT,
    NewROAdd1 TEXT, NewROAdd2 TEXT, NewROCity TEXT, NewROZip TEXT,
    CSTNo TEXT, SSTNo TEXT, EccNo TEXT, ExRegNo TEXT, ExRange TEXT, ExDiv TEXT, ExComm TEXT
);
CREATE TABLE IF NOT EXISTS OldMst (
    OldId INTEGER PRIMARY KEY,
    NewId INTEGER,
    OldFrDt TEXT,
    OldToDt TEXT,
    DbName TEXT,
    OldRes1 TEXT             -- "00" for a generated year; nothing reads it
);
CREATE INDEX IF NOT EXISTS ixOldMstNew ON OldMst (NewId);
CREATE TABLE IF NOT EXISTS KVCompSettings (
    UsPass TEXT              -- super user's password (hash)
);
-- Settings that were built-in texts.
CREATE TABLE IF NOT EXISTS SysSetting (
    SetName TEXT PRIMARY KEY,
    SetValue TEXT
);
-- Copies kept by the older rights editor.
CREATE TABLE IF NOT EXISTS UserMst (
    UserId INTEGER PRIMARY KEY, NewId INTEGER, UserName TEXT, UserSName TEXT,
    UserCode TEXT, UserPass TEXT, UserWinName TEXT
);
CREATE TABLE IF NOT EXISTS UserRights (
    UserRightsId INTEGER PRIMARY KEY, NewId INTEGER, OldId INTEGER, UserId INTEGER,
    FrmNameId INTEGER, SecCd TEXT, MdlName TEXT, MenuName TEXT, Rights TEXT
);
