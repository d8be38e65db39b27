/*
 * Builds a gtest fixture on the default company that adds two parties and a bank account to ActMst
 * and opens the voucher connections. Helpers build journal vouchers, save them through the journal
 * protocol, read single values and check that saved vouchers are whole. A free function
 * cross-checks each voucher's postings against its bill-wise open and settlement rows and returns
 * the differences as text. SetUp inserts the accounts before opening the connections, and TearDown
 * drops the connections before the company's own teardown.
 */
#pragma once
// The default company with a few accounts for vouchers: two parties settled
// bill by bill, a bank account and the shipped expense heads.
#include "accounts/BillWiseEngine.h"
#include "common/Amounts.h"
#include "common/LibFun01.h"
#include "platform/db/Schema.h"
#include "support/Fixture.h"

#include <map>
#include "vouchers/VoucherEngine.h"

struct VoucherTest : CompanyTest {
    vchr::Connections cn;
    // Ids 41 to 43 match the rows SetUp inserts; the rest are accounts the company already holds.
    static constexpr long kRavi = 41, kMohan = 42, kBank = 43, kRent = 18, kCash = 1, kSalary = 17;

    void SetUp() override
    {
        CompanyTest::SetUp();
        Ctx().cnMst->Execute(QStringLiteral(
            "INSERT INTO ActMst (ActId, NewId, OldId, ActName, ActGrpId, ActUsrCode1) VALUES "
            "(41, 1, 1, 'Ravi Traders', 4, 'RAVI'), (42, 1, 1, 'Mohan & Co', 5, 'MOHAN'), (43, 1, 1, 'State Bank', 3, 'SBI')"));
        cn = vchr::OpenVoucherConnections();
    }
    void TearDown() override
    {
        // Releases the voucher connections before the base teardown removes the company.
        cn = {};
        CompanyTest::TearDown();
    }

    // Days are counted from OldFrDt, so day(0) is that date and the default dayNo of 10 is ten
    // days later.
    QDate day(int d) const { return Ctx().OldFrDt.addDays(d); }

    // A journal voucher: header account and side, lines of (account, amount).
    vchr::Voucher journal(long header, const char* eff, std::vector<std::pair<long, double>> lines,
                          const QString& pref = QStringLiteral("JV/"), long long no = 0, int dayNo = 10)
    {
        vchr::Voucher v;
        v.docId = vchr::kJournal;
        v.docPref = pref;
        // A zero number asks NextNumber for the next one in the journal series under this prefix;
        // any other number is used as given.
        v.docNo = no ? no : vchr::NextNumber(*cn.trn, vchr::kJournal, pref);
        v.date = day(dayNo);
        v.actId = header;
        // The group is read from ActMst, so the header account must already be there; an unknown
        // id reads as null, which converts to 0.
        v.grpId = GetValue(*cn.mst, QStringLiteral("SELECT ActGrpId FROM ActMst WHERE ActId = ?"), {header}).toLongLong();
        v.actEffect = QString::fromLatin1(eff);
        for (auto& [a, amt] : lines) {
            // The middle field of each line is left 0, and the voucher amount is the sum of the
            // lines, so lines (1, 100) and (18, 250) give an amount of 350.
            v.lines.push_back({a, 0, amt});
            v.amount += amt;
        }
        return v;
    }
    vchr::Protocol journalProtocol() const
    {
        vchr::Protocol p;
        p.docId = vchr::kJournal;
        p.headerBillWise = true;
        p.onSave = vchr::JournalLinkOnSave;
        p.onDelete = vchr::JournalLinkOnDelete;
        return p;
    }
    vchr::SaveOutcome save(const vchr::Voucher& v, const vchr::AsRead& read = {}, const vchr::Link& link = {})
    {
        // Every save goes through the journal protocol with AcceptProposal passed as the last
        // argument.
        return vchr::SaveVoucher(cn, journalProtocol(), v, read, link, vchr::AcceptProposal);
    }
    double num(const QString& sql, const db::Params& p = {})
    {
        db::Recordset rs = cn.trn->Query(sql, p);
        // An empty result or a NULL sum reads as 0, so a missing row and a zero total look the
        // same.
        return rs.eof() ? 0.0 : rs.Field(0).toDouble();
    }
    QString text(const QString& sql, const db::Params& p = {})
    {
        db::Recordset rs = cn.trn->Query(sql, p);
        return rs.eof() ? QString() : rs.Field(0).toString();
    }
    // No partial voucher: every header has lines summing to its amount, no
    // line or sub-line without its header, no settlement of a missing voucher.
    void expectSound()
    {
        EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM File1 f WHERE NOT EXISTS (SELECT 1 FROM File2 WHERE File1Id = f.File1Id)")), 0);
        EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM File2 WHERE File1Id NOT IN (SELECT File1Id FROM File1)")), 0);
        EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM File3 WHERE File1Id NOT IN (SELECT File1Id FROM File1)")), 0);
        // The 0.001 tolerance absorbs floating rounding in the summed line amounts.
        EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM File1 f WHERE abs(f.DocAmt - (SELECT SUM(Amt) FROM File2 WHERE "
                                     "File1Id = f.File1Id)) > 0.001")), 0);
        EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM AgA1 WHERE DocId BETWEEN 62 AND 71 AND File1Id NOT IN "
                                     "(SELECT File1Id FROM File1)")), 0);
        EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM AgA2 WHERE File1Id NOT IN (SELECT File1Id FROM File1)")), 0);
    }
};

// Every voucher's bill-wise rows match its lines: for each bill-wise account
// and side of the voucher (the header, and the lines summed per account),
// its own open row plus what it settled equals its amount; no rows for an
// account or side it does not have; and nothing settled against its own row
// beyond that row. Returns the differences found, as text. `vouchers`, when
// given, limits the vouchers looked at (a condition on File1).
inline QStringList BillWiseMismatches(db::Connection& trn, db::Connection& mst, const QString& vouchers = QString())
{
    QStringList out;
    auto num = [&](const QString& sql, const db::Params& p) {
        db::Recordset rs = trn.Query(sql, p);
        // Sums are rounded to two places so that float noise does not show up as a mismatch.
        return rs.eof() ? 0.0 : Round2(rs.Field(0).toDouble());
    };
    struct Doc { long id; int docId; QString pref; long long no; long act; QString eff; double amt; };
    std::vector<Doc> docs;
    {
        db::Recordset rs = trn.Query(QStringLiteral("SELECT File1Id, DocId, DocPref, DocNo, ActId, ActEffect, DocAmt FROM File1 WHERE ") +
                                     (vouchers.isEmpty() ? QStringLiteral("1 = 1") : vouchers) + QStringLiteral(" ORDER BY File1Id"));
        while (rs.next())
            docs.push_back({static_cast<long>(rs[0].toLongLong()), rs[1].toInt(), rs[2].toString(), rs[3].toLongLong(),
                            static_cast<long>(rs[4].toLongLong()), rs[5].toString().trimmed(), Round2(rs[6].toDouble())});
    }
    for (const Doc& d : docs) {
        // What the voucher posts to each account and side.
        std::map<std::pair<long, QString>, double> posted;
        // The header counts as a posting to its own account and side, and a line to the same
        // account and side adds to that entry.
        posted[{d.act, d.eff}] += d.amt;
        // A line that has a File3 row is counted under that row's PersId instead of the line's own
        // ActId.
        db::Recordset ln = trn.Query(QStringLiteral("SELECT COALESCE((SELECT PersId FROM File3 WHERE File3.File2Id = File2.File2Id), "
                                                    "File2.ActId), ActEffect, Amt FROM File2 WHERE File1Id = ?"),
                                     {d.id});
        while (ln.next()) posted[{static_cast<long>(ln[0].toLongLong()), ln[1].toString().trimmed()}] += ln[2].toDouble();
        ln.Close();
        // Bill-wise rows are matched to the voucher by DocId, by prefix compared trimmed and
        // case-blind, and by number, among NewId 1 rows only.
        const QString key = QStringLiteral("NewId = 1 AND DocId = ? AND upper(trim(DocPref)) = upper(trim(?)) AND DocNo = ?");
        const QString name = d.pref + QString::number(d.no);
        for (const auto& [k, amt] : posted) {
            if (!billwise::IsBillWiseAccount(mst, k.first)) continue;
            const db::Params p{d.docId, d.pref, d.no, static_cast<long long>(k.first), k.second};
            const double own = num(QStringLiteral("SELECT SUM(DocAmt) FROM AgA1 WHERE ") + key + QStringLiteral(" AND ActId = ? AND ActEffect = ?"), p);
            const double settled = num(QStringLiteral("SELECT SUM(AdjAmt) FROM AgA2 WHERE ") + key + QStringLiteral(" AND ActId = ? AND ActEffect = ?"), p);
            // For example, a posting of 1000 passes with 600 open and 400 settled, but 600 open
            // and 300 settled is reported.
            if (Round2(own + settled) != Round2(amt))
                out << QStringLiteral("%1 account %2 side %3: %4 posted, %5 open + %6 settled").arg(name).arg(k.first).arg(k.second)
                           .arg(amt).arg(own).arg(settled);
            // The total settled against this voucher's own open rows for the account and side must
            // not exceed those rows' amount.
            const double against = num(QStringLiteral("SELECT SUM(AdjAmt) FROM AgA2 WHERE AgA1Id IN (SELECT AgA1Id FROM AgA1 WHERE ") + key +
                                           QStringLiteral(" AND ActId = ? AND ActEffect = ?)"), p);
            if (against > own) out << QStringLiteral("%1 account %2: %3 settled against an open %4").arg(name).arg(k.first).arg(against).arg(own);
        }
        const db::Params k{d.docId, d.pref, d.no};
        db::Recordset rs = trn.Query(QStringLiteral("SELECT ActId, ActEffect FROM AgA1 WHERE ") + key +
                                         QStringLiteral(" UNION SELECT ActId, ActEffect FROM AgA2 WHERE ") + key, [&] {
                                         db::Params two = k;
                                         two.insert(two.end(), k.begin(), k.end());
                                         return two;
                                     }());
        // Any account and side found in the bill-wise rows but absent from the voucher's postings
        // is reported.
        while (rs.next())
            if (!posted.count({static_cast<long>(rs[0].toLongLong()), rs[1].toString().trimmed()}))
                out << QStringLiteral("%1 has rows for account %2 side %3 it does not post").arg(name).arg(rs[0].toLongLong()).arg(rs[1].toString());
    }
    return out;
}

#include <ostream>
// Lets gtest print QString values, in quotes, in failure messages.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
