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
-- The base documents the link picker names, with the kind of their id
-- (DocType) as the document-type vocabulary gives it.
INSERT INTO DocIdDef (DocId, DocName, DocType) VALUES
 (1, 'Sales Order', 'PURC'),
 (2, 'Purchase Order', 'SALE'),
 (5, 'Buying Requisition', 'SALE'),
 (125, 'MRN Consumption', 'MRNS'),
 (126, 'MRN Process & Return', 'MRNS'),
 (127, 'MRN Resale', 'MRNS'),
 (128, 'DC Sale', 'DLCH'),
 (130, 'DC Processing', 'DLCH'),
 (131, 'DC Resale', 'DLCH'),
 (152, 'LRGDN', 'DLCH'),
 (153, 'RCIA', ''),
 (154, 'Debit Note', 'DRNT'),
 (155, 'GRN', ''),
 (156, 'RGDN', 'DLCH'),
 (157, 'CGDN', 'DLCH'),
 (158, 'Returnable GDN', 'DLCH'),
 (159, 'On Loan GDN', 'DLCH');
