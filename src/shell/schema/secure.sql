-- Company users file S<company>.sdb.
CREATE TABLE IF NOT EXISTS UserMst (
    UserId INTEGER PRIMARY KEY,
    NewId INTEGER,
    UserName TEXT,
    UserSName TEXT,
    UserCode TEXT,
    UserPass TEXT,           -- hash
    UserWinName TEXT
);
CREATE TABLE IF NOT EXISTS UserRights (
    UserRightsId INTEGER PRIMARY KEY,
    NewID INTEGER,
    UserId INTEGER,
    SecCd TEXT,
    MdlName TEXT,
    MenuName TEXT,
    Rights TEXT
);
CREATE INDEX IF NOT EXISTS ixUserRightsUser ON UserRights (NewID, UserId);
