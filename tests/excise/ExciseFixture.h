#pragma once
// The default company with the trade-document rows the excise registers
// read, written straight into the year file: products with chapter
// headings and units, documents (SP, SPDet), their stock movements (SF1,
// SF2) and excise rows (EX1), opening stock. Report previews are written
// as PDF files into the test folder instead.
#include "common/Amounts.h"
#include "platform/report/ReportControl.h"
#include "support/TextOutput.h"
#include "vouchers/VoucherFixture.h"

#include <QDir>

template <class Base>
struct ExciseFixture : Base {
    using Base::cn;
    using Base::file;
    void SetUp() override
    {
        Base::SetUp();
        Ctx().strLocFldr = file(QStringLiteral("out"));
        QDir().mkpath(Ctx().strLocFldr);
        realOutput = report::CurrentOutputHandler();
        report::SetOutputHandler([this](report::OutputRequest& req, QString* error) {
            if (req.destination != report::ToWindow) return realOutput(req, error);
            req.destination = report::ToFile;
            req.filePath = file(QStringLiteral("preview%1.pdf").arg(++previews));
            return realOutput(req, error);
        });
    }
    void TearDown() override
    {
        report::SetOutputHandler(realOutput);
        Base::TearDown();
    }
    // The text of the last preview.
    QString lastPreview() { return PdfText(file(QStringLiteral("preview%1.pdf").arg(previews))); }

    void unit(long id, const char* shortName)
    {
        cn.mst->Execute(QStringLiteral("INSERT INTO UnitMst (UnitId, UnitName, UnitSName) VALUES (?, ?, ?)"),
                        {id, QString::fromLatin1(shortName), QString::fromLatin1(shortName)});
    }
    void product(long id, const char* name, const char* code, const char* heading, long unitId = 1)
    {
        cn.mst->Execute(QStringLiteral("INSERT INTO PrdMst (PrdId, NewID, PrdName, PrdCode, PrdChaptHead, PrdUnit1Id) VALUES (?, 1, ?, ?, ?, ?)"),
                        {id, QString::fromLatin1(name), QString::fromLatin1(code), QString::fromLatin1(heading), unitId});
    }
    void opening(long prd, double qty)
    {
        cn.trn->Execute(QStringLiteral("INSERT INTO OpStk (NewId, OldId, DocId, PrdId, Qty, Rate) VALUES (1, 1, 85, ?, ?, 10)"), {prd, qty});
    }

    struct Ln {
        long prd;
        double qty, rate, exRate = 0, etRate = 2;
    };
    // A document with its lines: SP, SPDet, the stock movement, and for a
    // clearance (161, 165: EX1 165) or a purchase (170) one EX1 row a line.
    long doc(int docId, const QString& pref, long long no, const QDate& date, long party, std::vector<Ln> lines,
             const char* isPay = "2")
    {
        cn.trn->Execute(QStringLiteral("INSERT INTO SP (NewId, OldId, DocId, DocDate, DocPref, DocNo, Act1Id) VALUES (1, 1, ?, ?, ?, ?, ?)"),
                        {docId, date, pref, no, party});
        const long sp = static_cast<long>(cn.trn->LastInsertRowId());
        cn.trn->Execute(QStringLiteral("INSERT INTO SF1 (NewId, OldId, PartyId, DocId, DocPrefix, DocNo, DocDate) VALUES (1, 1, ?, ?, ?, ?, ?)"),
                        {party, docId, pref, no, date});
        const long sf = static_cast<long>(cn.trn->LastInsertRowId());
        int sr = 0;
        for (const Ln& l : lines) {
            cn.trn->Execute(QStringLiteral("INSERT INTO SPDet (SPId, PrdId, Qty, Rate, ExRate, SrNo) VALUES (?, ?, ?, ?, ?, ?)"),
                            {sp, l.prd, l.qty, l.rate, l.exRate, ++sr});
            cn.trn->Execute(QStringLiteral("INSERT INTO SF2 (SF1Id, PrdId, Qty, SrNo) VALUES (?, ?, ?, ?)"), {sf, l.prd, l.qty, sr});
            const int exDoc = docId == 170 ? 170 : (docId == 161 || docId == 165 ? 165 : 0);
            if (exDoc == 0) continue;
            const double ass = Round2(l.qty * l.rate), duty = Round2(ass * l.exRate / 100.0);
            exRow(sp, exDoc, pref, no, date, party, l.prd, l.qty, ass, l.exRate, duty, l.etRate, Round2(duty * l.etRate / 100.0),
                  exDoc == 165 ? isPay : "");
        }
        return sp;
    }
    void exRow(long trnId, int exDocId, const QString& pref, long long no, const QDate& date, long party, long prd, double qty,
               double ass, double exRate, double exAmt, double etRate, double etAmt, const char* isPay)
    {
        cn.trn->Execute(QStringLiteral("INSERT INTO EX1 (NewId, OldId, ExTrnId, ExDocId, DocType, ExDocPref, ExDocNo, ExDocDate, EXActId, "
                                       "ExPrdId, ExQty, AssVal, ExRate, ExAmt, ETRate, ETAmt, IsPay) VALUES "
                                       "(1, 1, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                        {trnId, exDocId, exDocId == 170 ? QStringLiteral("PURC") : QStringLiteral("SALE"), pref, no, date, party, prd,
                         qty, ass, exRate, exAmt, etRate, etAmt, QString::fromLatin1(isPay)});
    }
    // A date of the current year: month (4 = April .. 3 = March) and day.
    QDate on(int month, int dayOfMonth) const
    {
        const QDate f = Ctx().OldFrDt;
        return QDate(month >= f.month() ? f.year() : f.year() + 1, month, dayOfMonth);
    }

    report::OutputHandler realOutput;
    int previews = 0;
};

using ExciseTest = ExciseFixture<VoucherTest>;
