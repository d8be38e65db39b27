INSERT INTO DocIdDef (DocId, DocName, DocType, MdlId, ERPDocType) VALUES
 -- MdlId 19 and ERPDocType '1': this program's trade documents, which the
 -- merge copies (not the companions 179 and 180).
 (62, 'Cash Deposit', 'CSDP', NULL, NULL),
 (63, 'Cash Withdrawal', 'CSWT', NULL, NULL),
 (67, 'Receipt', 'RVWP', NULL, NULL),
 (68, 'Payment', 'PVWP', NULL, NULL),
 (69, 'Journal', 'JVCH', NULL, NULL),
 (70, 'Debit Note', 'DRNT', NULL, NULL),
 (71, 'Credit Note', 'CRNT', NULL, NULL),
 (161, 'Sales Invoice', 'SALE', 19, '1'),
 (164, 'Delivery Challan', 'DLCH', 19, '1'),
 (165, 'Sales Invoice', 'SALE', 19, '1'),
 (170, 'Purchase Invoice', 'PURC', 19, '1'),
 (176, 'TR-6 Challan', 'TR6', NULL, NULL),
 (179, 'Sales Companion Document', 'SALE', NULL, NULL),
 (180, 'Sales Companion Document', 'SALE', NULL, NULL);
