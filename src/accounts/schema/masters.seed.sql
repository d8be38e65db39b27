INSERT INTO ActGrpMst (ActGrpId, ActGrpName, ActGrpType, ActGrpCode, ActGrpExt, NewId, OldId) VALUES
  -- Shipped rows of a company's masters file: account groups and accounts 1 to 30,
  -- the program's fixed rows (the default company is company 1).
  -- Rows the program refers to by id: groups 1 capital (partners), 2 cash, 4 sundry
  -- debtors, 5 sundry creditors, 6 sales, 7 purchase, 8 duties and taxes (excise
  -- accounts 11, 12, 24), 19 stock (accounts 13, 14), 24 TDS (account 29); accounts
  -- 1 cash, 2 sales, 3 purchase, 11 and 12 the PLA duty and cess, 13 opening balance
  -- difference, 14 closing stock value, 24 interest on excise, 29 TDS.
  -- The other rows are the usual heads of a small Indian firm's books; users may
  -- rename them but not delete them. Each group has a code of its own, so the
  -- first group a user saves without a code does not collide with a shipped one.
  -- Debtors and creditors are balance-sheet groups (ASST, LIAB): parties added
  -- from bills keep their address details and are settled bill by bill.
 (1, 'Capital Account', 'LIAB', 'CAP', '0', 1, 1),
 (2, 'Cash-in-Hand', 'CASH', 'CASH', '0', 1, 1),
 (3, 'Bank Accounts', 'BANK', 'BANK', '0', 1, 1),
 (4, 'Sundry Debtors', 'ASST', 'SDR', '0', 1, 1),
 (5, 'Sundry Creditors', 'LIAB', 'SCR', '0', 1, 1),
 (6, 'Sales Accounts', 'SALE', 'SALE', '0', 1, 1),
 (7, 'Purchase Accounts', 'PURC', 'PURC', '0', 1, 1),
 (8, 'Duties & Taxes', 'LIAB', 'DUTY', '0', 1, 1),
 (9, 'Fixed Assets', 'ASST', 'FA', '0', 1, 1),
 (10, 'Investments', 'ASST', 'INV', '0', 1, 1),
 (11, 'Current Assets', 'ASST', 'CA', '0', 1, 1),
 (12, 'Loans & Advances (Asset)', 'ASST', 'LADV', '0', 1, 1),
 (13, 'Deposits (Asset)', 'ASST', 'DEPA', '0', 1, 1),
 (14, 'Secured Loans', 'LIAB', 'SLOAN', '0', 1, 1),
 (15, 'Unsecured Loans', 'LIAB', 'ULOAN', '0', 1, 1),
 (16, 'Current Liabilities', 'LIAB', 'CL', '0', 1, 1),
 (17, 'Provisions', 'LIAB', 'PROV', '0', 1, 1),
 (18, 'Reserves & Surplus', 'LIAB', 'RES', '0', 1, 1),
 (19, 'Stock-in-Hand', 'ASST', 'STOCK', '0', 1, 1),
 (20, 'Direct Expenses', 'EXPN', 'DEXP', '1', 1, 1),
 (21, 'Indirect Expenses', 'EXPN', 'IEXP', '0', 1, 1),
 (22, 'Direct Incomes', 'INCO', 'DINC', '0', 1, 1),
 (23, 'Indirect Incomes', 'INCO', 'IINC', '0', 1, 1),
 (24, 'TDS Payable', 'LIAB', 'TDS', '0', 1, 1),
 (25, 'Employees', 'EMPY', 'EMP', '0', 1, 1),
 (26, 'Bank OD Accounts', 'BANK', 'BOD', '0', 1, 1),
 (27, 'Branch / Divisions', 'LIAB', 'BRANCH', '0', 1, 1),
 (28, 'Miscellaneous Expenses (Asset)', 'ASST', 'MEXPA', '0', 1, 1),
 (29, 'Deposits Received', 'LIAB', 'DEPR', '0', 1, 1),
 (30, 'Profit & Loss Account', 'LIAB', 'PNL', '0', 1, 1);
INSERT INTO ActMst (ActId, NewId, OldId, ActName, ActType, ActGrpId, ActUsrCode1, ActUsrCode2, Mstts) VALUES
  -- the accounts 1 to 30 (names and codes of 11, 12, 13, 14 and 24 are the ones the program also writes)
 (1, 1, 1, 'Cash', '', 2, 'CASH', 0, 0),
 (2, 1, 1, 'Sales Account', '', 6, 'SALES', 0, 0),
 (3, 1, 1, 'Purchase Account', '', 7, 'PURCH', 0, 0),
 (4, 1, 1, 'Sales Returns', '', 6, 'SALRET', 0, 0),
 (5, 1, 1, 'Purchase Returns', '', 7, 'PURRET', 0, 0),
 (6, 1, 1, 'Freight Inward', '', 20, 'FRTIN', 0, 0),
 (7, 1, 1, 'Freight Outward', '', 21, 'FRTOUT', 0, 0),
 (8, 1, 1, 'Discount Allowed', '', 21, 'DISALW', 0, 0),
 (9, 1, 1, 'Discount Received', '', 23, 'DISREC', 0, 0),
 (10, 1, 1, 'Rounding Off', '', 21, 'ROUND', 0, 0),
 (11, 1, 1, 'PLA - Basic Excise Duty', 'LIAB', 8, 'PLAEX', 0, 0),
 (12, 1, 1, 'PLA - Education Cess', 'LIAB', 8, 'PLAED', 0, 0),
 (13, 1, 1, 'Opening Balance Difference', 'ASST', 19, 'OPBDIF', 0, 0),
 (14, 1, 1, 'Closing Stock Value', 'ASST', 19, 'CLSTK', 0, 0),
 (15, 1, 1, 'VAT Payable', '', 8, 'VAT', 0, 0),
 (16, 1, 1, 'CST Payable', '', 8, 'CST', 0, 0),
 (17, 1, 1, 'Salaries', '', 21, 'SALARY', 0, 0),
 (18, 1, 1, 'Rent', '', 21, 'RENT', 0, 0),
 (19, 1, 1, 'Electricity Charges', '', 21, 'ELEC', 0, 0),
 (20, 1, 1, 'Telephone Charges', '', 21, 'PHONE', 0, 0),
 (21, 1, 1, 'Printing & Stationery', '', 21, 'PRINT', 0, 0),
 (22, 1, 1, 'Bank Charges', '', 21, 'BNKCHG', 0, 0),
 (23, 1, 1, 'Interest Received', '', 23, 'INTREC', 0, 0),
 (24, 1, 1, 'Interest on Excise', 'EXPN', 8, 'INT', 0, 0),
 (25, 1, 1, 'Wages', '', 20, 'WAGES', 0, 0),
 (26, 1, 1, 'Packing & Forwarding', '', 21, 'PACK', 0, 0),
 (27, 1, 1, 'Office Equipment', '', 9, 'OFFEQP', 0, 0),
 (28, 1, 1, 'Furniture & Fixtures', '', 9, 'FURN', 0, 0),
 (29, 1, 1, 'TDS Deducted', '', 24, 'TDS', 0, 0),
 (30, 1, 1, 'Profit & Loss A/c', '', 30, 'PNL', 0, 0);
