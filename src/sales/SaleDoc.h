#pragma once
// A sales document as its window hands it to the save engine, and the rows
// a saved one produced: plain values, no widgets. The window fills a
// SaleDoc from its boxes and grid; the engine (SaleSave.h) writes it; the
// reader (SaleRead.h) gives a saved one back for display.
#include <QDate>
#include <QString>
#include <vector>

namespace sales {

// The SP columns a sales window fills (names as in the table).
struct SaleHeader {
    QString DocPref;
    long long DocNo = 0;
    QDate DocDate;
    long Act1Id = 0;          // the party
    long CNTId = 0, CustId = 0;
    long NatRmvId = 0;        // 165: the excisable goods; 161: the nature of removal
    long CatId = 0;           // 161: the consignee category
    QString IdMark1, IdMark2; // job name, colour
    QString DueDays;
    QString DcNo, PONo, Destination, TermsDelevary, DocRmk, VehNo, LRNo, TPTName, Ext3;
    QString DispThrough, FreightType;   // 161
    QDate DcDate, PODate, LRDate, IssDate, RemvDate;
    QString IssTime, RemvTime;          // "hh:mm"
    int STaxType = 0;
    double DiscRate = 0, DiscVal = 0, STaxRate = 0, STaxVal = 0, SurRate = 0, SurVal = 0, TOTRate = 0, TOTVal = 0,
           AddOthRate = 0, AddOthVal = 0, PackChrgRate = 0, PackChrgVal = 0, ExcRate = 0, ExcVal = 0, ETRate = 0, ETVal = 0,
           TransIns = 0, RoundUp = 0, AmtRct = 0, FreightVal = 0;
    // Purchase bills: the supplier's bill, Less Other, octroi, the second
    // Add/Less Other, and the bill type (SP.Ext1's first character; empty
    // on sales, which write " ").
    QString BillNo;
    QDate BillDate;
    double LessOthRate = 0, LessOthVal = 0, OctrRate = 0, OctrVal = 0, AORate2 = 0, AOVal2 = 0, LORate2 = 0, LOVal2 = 0;
    QString BillType;
    long DCGRN = 0;           // the challan the bill was made from
    QString UpStk = QStringLiteral("1");   // "2": "Don't Update Stock"
    QString SttsId = QStringLiteral("1");  // "2": made from links
};

// One line of the grid (the 165 grid's columns in brackets).
struct SaleLine {
    int SrNo = 0;             // (0)
    long PrdId = 0;           // (15)
    double Qty = 0;           // (5)
    long UnitId = 0;          // (21)
    double Rate = 0;          // (7)
    double ExRate = 0;        // (11)
    double Duty = 0;          // (12) the line's duty
    double Amount = 0;        // (13) quantity times rate
    double AssVal = 0;        // (10) the value its duty is charged on (the
                              // amount with what the extra column adds);
                              // 0 when the line came from no grid
    QString PrdExt3;          // (14) the remark
    QString PrdExt4;          // (22) serial of the line in its base
    QString PrdExt5;          // 161: the line's description
    long PackId = 0;          // (16)
    double ArtNo = 0;         // (3) "Nos."
    double Add1Rate = 0, Add1Val = 0;   // (8), (9)
    long LnkNew1Id = 0;       // (18) the base the line came from
    // Purchase lines besides (written with SaleRules::purchaseLines): the
    // discount, packing, cesses and the line's own tax.
    double Disc1Rate = 0, Disc1Val = 0, PackChrgRate = 0, PackChrgVal = 0, ECessRate = 0, ECessVal = 0, HECessRate = 0,
           HECessVal = 0, STax1Rate = 0, STax1Val = 0;
    QString DRemark;          // the second purchase layout's remark (" " when empty)
};

struct SaleDoc {
    int DocId = 165;
    long SPId = 0;            // the shown invoice under edit; 0 for a new one
    SaleHeader hdr;
    std::vector<SaleLine> lines;
    double Net = 0;           // LblNet
    QDate DueDate;            // DTPDueDate, handed to the bill-wise settlement
    long AgQDefId = 0;        // the link definition of Load from Link
    // An edit: the stamp of the document as the window showed it
    // (trade::DocStamp); the save refuses when the stored one differs. ""
    // leaves it unchecked.
    QString asRead;
};

// A companion document (179, 180) of a sale and its rows; 0 for none.
struct CompanionRows {
    long spId = 0, systemId = 0;
    long sf1Id = 0, mdlStock = 0;      // its stock movement and MdlsDefM row (EngnId 2)
    long psf1Id = 0, mdlProduction = 0;// its production movement and MdlsDefM row (EngnId 3)
};

// What a saved sale produced, found by its SPId.
struct SaleRows {
    long file1Id = 0, mdlVoucher = 0;  // the bill's voucher and its MdlsDefM row (EngnId 1)
    long sf1Id = 0, mdlStock = 0;      // its stock movement and MdlsDefM row (EngnId 2)
    long lnkTrn1Id = 0;                // made from links: its LnkTrn1 row
    CompanionRows issue, receipt;      // documents 179 and 180
};

} // namespace sales
