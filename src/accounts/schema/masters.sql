-- Account groups and accounts (company masters file). Ids 1 to 30 are the
-- program's fixed rows; new ones start at 31.
CREATE TABLE IF NOT EXISTS ActGrpMst (
    ActGrpId INTEGER PRIMARY KEY,
    ActGrpName TEXT,
    ActGrpType TEXT,         -- ASST LIAB INCO EXPN SALE PURC CASH BANK EMPY CUST SUPL (PERS, PRTY)
    ActGrpCode TEXT,
    ActGrpExt TEXT,          -- char 1: "1" trading account group
    NewId INTEGER,
    OldId INTEGER
);
CREATE TABLE IF NOT EXISTS ActMst (
    ActId INTEGER PRIMARY KEY,
    ActName TEXT,
    ActGrpId INTEGER,
    NewId INTEGER,
    OldId INTEGER,
    ActType TEXT,
    ActUsrCode1 TEXT,
    ActUsrCode2 INTEGER DEFAULT 0,
    Mstts INTEGER DEFAULT 0  -- 3 Modvat, 4 non-Modvat, 1 neither, 0 program rows
);
CREATE INDEX IF NOT EXISTS ixActMstGrp ON ActMst (ActGrpId);
CREATE TABLE IF NOT EXISTS ActDet (
    ActId INTEGER PRIMARY KEY,
    MName TEXT, MSirName TEXT, MWLL TEXT,
    MAdd1 TEXT, MAdd2 TEXT, MAdd3 TEXT, MCity TEXT, MPin TEXT, MState TEXT, MCountry TEXT,
    MPhoneR TEXT, MPhoneO TEXT, MMobile TEXT, MEmail TEXT, MURL TEXT,
    CSTNo TEXT, BSTNo TEXT, ExRegNo TEXT, EccNo TEXT, ExRng TEXT, ExDiv TEXT, ExCom TEXT,
    MCityId INTEGER DEFAULT 0, MStateId INTEGER DEFAULT 0, MCountryId INTEGER DEFAULT 0,
    MPhoneO1 TEXT, MPhoneO2 TEXT, MPhoneO3 TEXT, MPhoneO4 TEXT, MFax TEXT,
    MType INTEGER
);
CREATE TABLE IF NOT EXISTS ActLimit (
    ActLimitId INTEGER PRIMARY KEY,
    ActId INTEGER,
    NewId INTEGER,
    ActLimitDr REAL,
    ActLimitDays REAL,
    ActLimitExt1 INTEGER DEFAULT 0,
    ActLimitExt2 TEXT DEFAULT ' '
);
CREATE INDEX IF NOT EXISTS ixActLimitAct ON ActLimit (ActId);
CREATE TABLE IF NOT EXISTS ActExt (
    ActExtId INTEGER PRIMARY KEY,
    ActId INTEGER,
    CapShare REAL,
    Message TEXT,
    ActExtExt1 INTEGER, ActExtExt2 INTEGER,
    ActExtExt3 TEXT, ActExtExt4 TEXT
);
CREATE INDEX IF NOT EXISTS ixActExtAct ON ActExt (ActId);
-- Bye-down account definitions: "1" the company's own bye-down account,
-- "2" a supplier's bye-down account.
CREATE TABLE IF NOT EXISTS ActDef1 (
    ActDef1Id INTEGER PRIMARY KEY,
    NewId INTEGER,
    ByDnType TEXT,
    SupActId INTEGER DEFAULT 0,
    ByDnActId INTEGER
);
-- Credit account definitions (read when an account is deleted).
CREATE TABLE IF NOT EXISTS ActDef2 (
    ActDef2Id INTEGER PRIMARY KEY,
    NewId INTEGER,
    CrdActId1 INTEGER DEFAULT 0,
    CrdActId2 INTEGER DEFAULT 0
);
