/*
 * Sets up a merge between two installations: the open company is the destination, and a second
 * installation in a temporary folder is the source. SetUp lets CompanyTest open the destination
 * and creates the source installation. It then writes the destination's rows through the context's
 * connections, and the source's rows through separate connections on the source's masters and year
 * files. A test builds a request with everything() or only() and hands it to run(). It then reads
 * results with one(), count(), actId() and prdId(), reads the merge log with logLines(), and
 * checks that state is unchanged with dump() and sourceFiles().
 */
#pragma once
// A second data folder holding "Ram's Traders" (company 1, its year the
// same as the destination's): a customer group and a trading expense
// group, parties (one with an apostrophe, one the destination holds under
// other blanks and letter case), products with a group, a main group, name
// parts, a supplier code and rates, link definitions, terms and a godown;
// in its year two opening rows of one party, a journal whose party line has
// personal sub-accounts (File3), a receipt, a cash deposit with notes, a
// delivery challan and the sales bill made from it (with its voucher,
// module rows and excise rows), a quotation with two terms, and an open
// sales order with two schedules. Source ids are far from the destination's,
// so a copied id shows.
//
// The destination (the open company) holds the group "Trading Goods" (31),
// the party "Shyam Stores" (31) with an opening balance, and nothing else.
#include "maintenance/merge/MergeEngine.h"
#include "platform/db/Schema.h"
#include "support/Fixture.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <map>

// CompanyTest opens the destination company that mst() and trn() reach through Ctx().
class MergeTest : public CompanyTest {
protected:
    // Source ids.
    enum : long long {
        // Each value is the key that source() writes for that row. SrcParty is 'Ram''s Party',
        // SrcShyam is the party spelt '  SHYAM stores ', and SrcSub is the account File3 names as
        // a personal sub-account. A value changed here must also change in the script.
        SrcParty = 41, SrcShyam = 42, SrcCarriage = 43, SrcBank = 44, SrcSub = 45,
        // PrdIds of 'Bolt M8' and 'Nut M8'.
        SrcBolt = 51, SrcNut = 52,
        // SPIds. The bill 102 names the challan 101 in DCGRN and its voucher 204 in File1Id.
        SrcChallan = 101, SrcBill = 102, SrcQuotation = 103,
        // File1Ids of the four vouchers. 204 is the bill's voucher and carries the bill's date and
        // amount.
        SrcJournal = 201, SrcReceipt = 202, SrcDeposit = 203, SrcBillVoucher = 204,
        // SPOrdId of the open sales order; its lines, term and schedules all point to it.
        SrcOrder = 301,
    };
    // The order matters. CompanyTest::SetUp opens the company that destination() writes to, and
    // source() can only write once MakeOtherInstallation has built the folder. A failed ASSERT
    // ends SetUp before any row is written.
    void SetUp() override
    {
        CompanyTest::SetUp();
        ASSERT_TRUE(srcDir.isValid());
        ASSERT_TRUE(MakeOtherInstallation(srcDir.path(), QStringLiteral("Ram's Traders")));
        destination();
        source();
    }

    // Joined with '/', which Qt accepts on every platform it runs on.
    QString srcPath(const QString& name) const { return srcDir.path() + QLatin1Char('/') + name; }
    // Each call opens a new connection on the source's masters file, held only as long as the
    // caller keeps the pointer.
    db::ConnPtr srcMst() const { return db::OpenDatabase(srcPath(QStringLiteral("M1.sdb")), db::DbKind::Masters); }
    // Year 1 of company 1, the same pair that run() hands to merge::Source.
    db::ConnPtr srcTrn() const { return db::OpenDatabase(srcPath(YearFileName(1, 1)), db::DbKind::Year); }
    // Counts days from the open year's first day; day(0) is that day itself.
    static QDate day(int n) { return Ctx().OldFrDt.addDays(n); }
    db::Connection& mst() const { return *Ctx().cnMst; }
    db::Connection& trn() const { return *Ctx().cnTrn; }

    // Gives the first column of the first row, or an empty Value when the query returns no row, so
    // a missing row is not an error here.
    static db::Value one(db::Connection& cn, const QString& sql, const db::Params& p = {})
    {
        db::Recordset rs = cn.Query(sql, p);
        return rs.eof() ? db::Value() : rs.Field(0);
    }
    // The table and where arguments are pasted into the SQL text as they are; only p is bound. The
    // default where counts every row. For example, count(mst(), "ActMst", "ActId = ?", {SrcParty})
    // counts the destination rows still carrying the source's key.
    static int count(db::Connection& cn, const QString& table, const QString& where = QStringLiteral("1 = 1"), const db::Params& p = {})
    {
        return one(cn, QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(table, where), p).toInt();
    }
    // Looks only in company 1 and compares names trimmed and upper-cased, so '  SHYAM stores ' and
    // 'Shyam Stores' give the same ActId.
    long long actId(const QString& name) const
    {
        return one(mst(), QStringLiteral("SELECT ActId FROM ActMst WHERE NewId = 1 AND upper(trim(ActName)) = upper(trim(?))"), {name})
            .toLongLong();
    }
    // Unlike actId(), this does not filter by NewId; names are matched trimmed and upper-cased.
    long long prdId(const QString& name) const
    {
        return one(mst(), QStringLiteral("SELECT PrdId FROM PrdMst WHERE upper(trim(PrdName)) = upper(trim(?))"), {name}).toLongLong();
    }

    // Every kind ticked, as "Transactions" does.
    static merge::RunRequest everything()
    {
        merge::RunRequest r;
        r.masters = true;
        // Ticks every kind, whatever the size of the array.
        r.kinds.fill(true);
        // Names the source company with trailing blanks, then a line break and a second line.
        r.sourceText = QStringLiteral("Ram's Traders  \n (From x)");
        return r;
    }
    // Ticks kind k alone. Masters stay off unless asked for, and sourceText keeps its default.
    static merge::RunRequest only(merge::Kind k, bool masters = false)
    {
        merge::RunRequest r;
        r.masters = masters;
        r.kinds[static_cast<int>(k)] = true;
        return r;
    }
    // Each call builds a fresh Source on the source folder for company 1, year 1, and a fresh
    // Merger that takes the feedback callbacks by move.
    merge::RunResult run(const merge::RunRequest& r, merge::Feedback fb = {})
    {
        merge::Source s(srcDir.path(), 1, 1);
        merge::Merger m(s, std::move(fb));
        return m.Run(r);
    }
    static QStringList logLines()
    {
        QFile f(merge::LogPath());
        // A missing or unreadable log gives an empty list rather than a failure.
        if (!f.open(QIODevice::ReadOnly)) return {};
        QString text = QString::fromUtf8(f.readAll());
        // Every line, the last included, must end with CRLF. Chopping the final CRLF before
        // splitting keeps an empty last element out, so "a\r\nb\r\n" gives {"a", "b"}.
        EXPECT_TRUE(text.endsWith(QStringLiteral("\r\n")));
        text.chop(2);
        return text.split(QStringLiteral("\r\n"));
    }
    // Every row of every table of a file, as text: two states compare equal
    // when nothing was written.
    static std::map<QString, QStringList> dump(db::Connection& cn)
    {
        std::map<QString, QStringList> out;
        QStringList tables;
        {
            db::Recordset rs = cn.Query(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name"));
            while (rs.next()) tables << rs.Field(0).toString();
        }
        for (const QString& t : tables) {
            // Rows come in rowid order and tables in name order, so two dumps of an unchanged file
            // compare equal. A table with no rows gets no key in the map.
            db::Recordset rs = cn.Query(QStringLiteral("SELECT * FROM \"%1\" ORDER BY rowid").arg(t));
            while (rs.next()) {
                QStringList cells;
                for (int i = 0; i < rs.FieldCount(); ++i) cells << rs.Field(i).toString();
                out[t] << cells.join(QLatin1Char('|'));
            }
        }
        return out;
    }
    // Each file of the source folder with a hash of its bytes.
    std::map<QString, QByteArray> sourceFiles() const
    {
        std::map<QString, QByteArray> out;
        // Hidden and system entries are listed too, so a new hidden file in the folder also
        // changes the result.
        for (const QString& name : QDir(srcDir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System)) {
            QFile f(srcPath(name));
            // A file that cannot be opened is recorded as a test failure, and its hash is taken
            // over no bytes.
            EXPECT_TRUE(f.open(QIODevice::ReadOnly));
            out[name] = QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
        }
        return out;
    }

    // Owned by the fixture; QTemporaryDir removes the folder and everything in it when the fixture
    // is destroyed.
    QTemporaryDir srcDir;

private:
    void destination()
    {
        // Group id 31 is also the source's 'Local Parties' group, while the party named here as 31
        // is the source's 42. Matching by key and matching by name therefore pair different rows.
        mst().Execute(QStringLiteral("INSERT INTO ActGrpMst (ActGrpId, NewId, OldId, ActGrpName, ActGrpType, ActGrpExt) "
                                     "VALUES (31, 1, 1, 'Trading Goods', 'ASST', '0')"));
        mst().Execute(QStringLiteral("INSERT INTO ActMst (ActId, NewId, OldId, ActName, ActGrpId, ActUsrCode1, Mstts) "
                                     "VALUES (31, 1, 1, 'Shyam Stores', 4, 'RP', 1)"));
        // An opening balance of 200 on account 31, dated the year's first day.
        trn().Execute(QStringLiteral("INSERT INTO OpBal (OpBalId, NewId, OldId, SttsId, ActId, ActGrpId, OpAmt, DocDate) "
                                     "VALUES (1, 1, 1, '1', 31, 4, 200, ?)"),
                      {day(0)});
    }

    // The masters script runs in its own block, so that connection goes out of scope before the
    // year's connection is opened.
    void source()
    {
        {
            db::ConnPtr m = srcMst();
            m->ExecuteScript(QStringLiteral(
                "INSERT INTO ActGrpMst (ActGrpId, NewId, OldId, ActGrpName, ActGrpType, ActGrpCode, ActGrpExt) VALUES "
                " (31, 1, 1, 'Local Parties', 'CUST', 'LP', '0'), (32, 1, 1, 'Carriage', 'EXPN', NULL, '1');"
                "INSERT INTO ActMst (ActId, NewId, OldId, ActName, ActType, ActGrpId, ActUsrCode1, ActUsrCode2, Mstts) VALUES "
                " (41, 1, 1, 'Ram''s Party', '', 31, 'RP', 0, 3), (42, 1, 1, '  SHYAM stores ', '', 4, 'SS', 0, 1),"
                " (43, 1, 1, 'Carriage Inward', '', 32, NULL, 0, NULL), (44, 1, 1, 'HDFC Bank', '', 3, 'HDFC', 0, 1),"
                " (45, 1, 1, 'Ravi Sub', '', 31, '', 0, 1);"
                "INSERT INTO ActDet (ActId, MAdd1, MCity, MType) VALUES (41, '12 Main Road', 'Pune', NULL), (42, 'Elsewhere', 'Nagpur', 2);"
                "INSERT INTO UnitMst (UnitId, UnitName, UnitSName) VALUES (7, 'Numbers', 'Nos'), (8, 'Kilogram', 'Kg');"
                "INSERT INTO PrdGrpMn (PrdGrpMnId, NewId, PrdGrpMnName, PrdGrpMnCode) VALUES (5, 1, 'Hardware', 'HW');"
                "INSERT INTO PrdGrpMst (PrdGrpId, NewId, PrdGrpName, PrdGrpCode, PrdGrpMnId, PrdGrpRmk) VALUES (6, 1, 'Fasteners', 'FS', 5, 'Steel');"
                "INSERT INTO PrdMst1 (PrdId1, NewId, PrdName1) VALUES (3, 1, 'Bolt'), (4, 1, 'Nut');"
                "INSERT INTO PrdMst2 (PrdId2, NewId, PrdName2) VALUES (9, 1, 'M8');"
                "INSERT INTO PrdMst (PrdId, NewID, PrdName, PrdCode, PrdType, PrdUnit1Id, PrdGrpId, PrdId1, PrdId2, PrdChaptHead) VALUES "
                " (51, 1, 'Bolt M8', 'B8', '1', 7, 6, 3, 9, '7318'), (52, 1, 'Nut M8', 'N8', '1', 8, 6, 4, 9, '7318');"
                "INSERT INTO PrtyWRate (PrtyWRateId, NewID, PrdId, RateType, ActId, RateDate, PurRate, SalRate, MRP, DefType) VALUES "
                " (1, 1, 51, '1', 0, '2000-01-01', 5, 7, 9, '1'), (2, 1, 51, '2', 41, '2000-01-01', 0, 6.5, 9, '1');"
                "INSERT INTO PrdSource (PrdSourceId, PrdId, ActId, PrdSourceDt, SupplCode) VALUES (1, 51, 42, '2000-01-01', 'S-B8');"
                "INSERT INTO AgQDef (AgQDefId, NewId, LinkName, DocType1, DocId1, DocType2, DocId2, LinkBase) VALUES "
                " (11, 1, 'DC to Bill', '1', 164, '1', 165, '1'), (12, 1, 'Order to Bill', '2', 1, '1', 165, '1');"
                "INSERT INTO TermMst (TermId, TermName) VALUES (21, 'Payment 30 days'), (22, 'Delivery at site');"
                "INSERT INTO GdnMst (GdnId, NewId, GdnCode, GdnName, LocId) VALUES (3, 1, 'MG', 'Main Godown', 0);"));
        }
        // Dates go into the script as ISO text because it is built with arg() rather than bound.
        // %1 to %8 become d0, d5, d6, d7, d8, d9, d3, d2. So the journal falls on day 5, the
        // receipt on day 6, the deposit on day 7, the challan on day 8, the bill on day 9, the
        // quotation on day 3 and the order on day 2.
        const QString d0 = day(0).toString(Qt::ISODate), d2 = day(2).toString(Qt::ISODate), d3 = day(3).toString(Qt::ISODate),
                      d5 = day(5).toString(Qt::ISODate), d6 = day(6).toString(Qt::ISODate), d7 = day(7).toString(Qt::ISODate),
                      d8 = day(8).toString(Qt::ISODate), d9 = day(9).toString(Qt::ISODate);
        // This year connection stays open until source() returns.
        db::ConnPtr t = srcTrn();
        t->ExecuteScript(QStringLiteral(
            "INSERT INTO OpBal (OpBalId, NewId, OldId, SttsId, DocPref, DocNo, DocDate, ActId, ActGrpId, OpAmt) VALUES "
            " (61, 1, 1, '1', 'A', 1, '%1', 41, 31, 1000), (62, 1, 1, '1', 'A', 2, '%1', 41, 31, 500),"
            " (63, 1, 1, '1', '', 0, '%1', 42, 4, -300);"
            // A journal: freight against the party's control line, which names two personal accounts.
            "INSERT INTO File1 (File1Id, DocId, DocPref, DocNo, NewId, OldId, SttsId, DocDate, GrpId, ActId, ActEffect, DocAmt, DocRmk) VALUES "
            " (201, '69', 'J/', 1, 1, 1, '1', '%2', 32, 43, '1', 1000, 'freight'),"
            " (202, '67', 'R/', 12, 1, 1, '1', '%3', 3, 44, '1', 500, 'receipt'),"
            " (203, '62', 'CD/', 1, 1, 1, '1', '%4', 3, 44, '1', 2000, 'deposit'),"
            " (204, '165', 'INV/', 1, 1, 1, '1', '%6', 31, 41, '1', 143.3, 'bill voucher');"
            "INSERT INTO File2 (File2Id, File1Id, GrpId, ActId, ActEffect, Amt) VALUES "
            " (301, 201, 31, 41, '2', 1000), (302, 202, 31, 41, '2', 500), (303, 203, 2, 1, '2', 2000), (304, 204, 6, 2, '2', 143.3);"
            "INSERT INTO File3 (File3Id, File1Id, File2Id, PersId, ActEffect, Amt) VALUES (401, 201, 301, 45, '2', 600), (402, 201, 301, 42, '2', 400);"
            "INSERT INTO File4 (File4Id, File1Id, Note, Nos) VALUES (501, 203, '500', 4);"
            // The challan and the bill made from it.
            "INSERT INTO SP (SPId, NewId, OldId, DocId, DocDate, DocPref, DocNo, Act1Id, Grp1Id, Act2Id, SttsId, UpStk, DueDays, IdMark1) VALUES "
            " (101, 1, 1, 164, '%5', 'DC/', 1, 41, 31, 0, '1', '1', '0', 'Job');"
            "INSERT INTO SP (SPId, NewId, OldId, DocId, DocDate, DocPref, DocNo, Act1Id, Grp1Id, Act2Id, Grp2Id, SttsId, UpStk, DueDays,"
            " STaxVal, RoundUp, DCGRN, File1Id, GdnId) VALUES (102, 1, 1, 165, '%6', 'INV/', 1, 41, 31, 2, 6, '1', '1', '30', 13, 0.3, 101, 204, 3);"
            "INSERT INTO SPDet (SPDetId, SPId, SrNo, PrdId, Qty, Rate, UnitId, DRemark) VALUES "
            " (111, 101, 1, 51, 10, 5, 7, 'first'), (112, 101, 2, 52, 20, 2, 8, ''),"
            " (113, 102, 1, 51, 10, 7, 7, 'bolts'), (114, 102, 2, 52, 20, 3, 8, '');"
            "INSERT INTO SF1 (SF1Id, NewId, OldId, DocId, DocPrefix, DocNo, DocDate, PartyId) VALUES (121, 1, 1, 164, 'DC/', 1, '%5', 41), "
            " (122, 1, 1, 165, 'INV/', 1, '%6', 41);"
            "INSERT INTO SF2 (SF2Id, SF1Id, PrdId, Qty) VALUES (131, 121, 51, 10), (132, 121, 52, 20), (133, 122, 51, 10), (134, 122, 52, 20);"
            "INSERT INTO MdlsDefM (MdlDefMId, MdlId, MdlFrTrnId, EngnId, EngnFrTrnId) VALUES (141, 19, 101, 2, 121), (142, 19, 102, 1, 204), "
            " (143, 19, 102, 2, 122);"
            "INSERT INTO EX1 (EX1Id, NewId, OldId, ExTrnId, ExDocId, ExDocDate, ExAmt, ETAmt, IsPay, DocType, ExSrNo, ExDocPref, ExDocNo,"
            " ExPrdId, EXActId, ExQty, ExUnitId, AssVal, ExRate) VALUES "
            " (151, 1, 1, 102, 165, '%6', 11.2, 0.22, '2', 'SALE', 5, 'INV/', 1, 51, 41, 10, 7, 70, 16),"
            " (152, 1, 1, 102, 165, '%6', 9.6, 0.19, '2', 'SALE', 6, 'INV/', 1, 52, 41, 20, 8, 60, 16);"
            // A quotation with two terms.
            "INSERT INTO SP (SPId, NewId, OldId, DocId, DocDate, DocPref, DocNo, Act1Id, SttsId, SManId) VALUES "
            " (103, 1, 1, 77, '%7', 'Q/', 1, 41, '2', 9);"
            "INSERT INTO SPDet (SPDetId, SPId, SrNo, PrdId, Qty, Rate, UnitId, PGdnId) VALUES (115, 103, 1, 51, 5, 7, 7, 3);"
            "INSERT INTO SPTerm (SPTermId, SPId, TermId, TermVal) VALUES (161, 103, 21, 'yes'), (162, 103, 22, 'no');"
            // An open sales order with two schedules.
            "INSERT INTO SPOrd (SPOrdId, NewId, OldId, DocId, DocDate, DocPref, DocNo, ActId, GrpId, SttsId, OrdIsOpen, DocAmt) VALUES "
            " (301, 1, 1, 1, '%8', 'SO/', 1, 41, 31, '1', '2', 1300);"
            "INSERT INTO SPOrdDet (SPOrdDetId, SPOrdId, SrNo, PrdId, Qty, Rate, UnitId, PrdExt, ETRate, PackChrgRate, PackChrgVal) VALUES "
            " (311, 301, 1, 51, 100, 7, 7, '3', 2, 5, 35), (312, 301, 2, 52, 200, 3, 8, '', 0, 0, 0);"
            "INSERT INTO SPOrdTerm (SPOrdTermId, SPOrdId, TermId, TermVal) VALUES (321, 301, 21, '30');"
            "INSERT INTO SPOrdSch (SpOrdSchId, SPOrdId, DocId, SchDate, SchPref, SchNo, SchFrDt, SchToDt) VALUES "
            " (331, 301, 1, '%8', '', 1, '%8', '%5'), (332, 301, 1, '%8', '', 2, '%5', '%6');"
            "INSERT INTO SPOrdSchD (SpOrdSchDId, SpOrdSchId, SrNo, DetPrdId, PrdQty, PrdRate, PrdDRmk) VALUES "
            " (341, 331, 1, 51, 50, 7, 'half'), (342, 332, 1, 51, 50, 7, 'rest');"
            "INSERT INTO PrdSch (PrdSchId, SpOrdSchDId, SpOrdSchId, SchPrdId, SchMonth, SchQty) VALUES (351, 341, 331, 51, '4', 50), "
            " (352, 342, 332, 51, '5', 50);")
                             .arg(d0, d5, d6, d7, d8, d9, d3, d2));
    }
};
