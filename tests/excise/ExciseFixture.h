#pragma once
// The default company for the excise and trade report tests, report
// previews written as PDF files into the test folder; with builders for
// what no save of this program writes, straight into the files: masters
// (units, products with chapter headings, product groups, tax
// definitions), opening stock, and documents of other programs (SP, SPDet
// and their stock movement SF1, SF2: bills 86 and 87, challans 89 and 10,
// cash memos 5, ...). Bills of this program (161, 165, 170) are saved by
// its own saves: support/TradeMonth.h.
#include "common/Amounts.h"
#include "platform/report/ReportControl.h"
#include "support/TextOutput.h"
#include "vouchers/VoucherFixture.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QTest>

template <class Base>
struct ExciseFixture : Base {
    // Types into a list box's text as a person does (its list closed) and
    // leaves it with Tab, so its leaving check runs.
    static void typeLeave(QComboBox* cbo, const QString& text)
    {
        cbo->setFocus();
        QApplication::processEvents();
        cbo->hidePopup();
        cbo->lineEdit()->selectAll();
        QTest::keyClicks(cbo->lineEdit(), text);
        QTest::keyClick(cbo->lineEdit(), Qt::Key_Tab);
    }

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
        double qty, rate;
    };
    // A document of another program with its lines: SP, SPDet and the stock movement.
    long doc(int docId, const QString& pref, long long no, const QDate& date, long party, std::vector<Ln> lines)
    {
        EXPECT_TRUE(docId != 161 && docId != 165 && docId != 170) << "bills of this program are saved by its saves";
        cn.trn->Execute(QStringLiteral("INSERT INTO SP (NewId, OldId, DocId, DocDate, DocPref, DocNo, Act1Id) VALUES (1, 1, ?, ?, ?, ?, ?)"),
                        {docId, date, pref, no, party});
        const long sp = static_cast<long>(cn.trn->LastInsertRowId());
        cn.trn->Execute(QStringLiteral("INSERT INTO SF1 (NewId, OldId, PartyId, DocId, DocPrefix, DocNo, DocDate) VALUES (1, 1, ?, ?, ?, ?, ?)"),
                        {party, docId, pref, no, date});
        const long sf = static_cast<long>(cn.trn->LastInsertRowId());
        int sr = 0;
        for (const Ln& l : lines) {
            cn.trn->Execute(QStringLiteral("INSERT INTO SPDet (SPId, PrdId, Qty, Rate, SrNo) VALUES (?, ?, ?, ?, ?)"),
                            {sp, l.prd, l.qty, l.rate, ++sr});
            cn.trn->Execute(QStringLiteral("INSERT INTO SF2 (SF1Id, PrdId, Qty, SrNo) VALUES (?, ?, ?, ?)"), {sf, l.prd, l.qty, sr});
        }
        return sp;
    }
    // Further columns of a document written by doc(), or of all its lines:
    // setDoc(sp, "Act2Id = ?, STaxRate = ?", {2, 12.5}).
    void setDoc(long sp, const char* assignments, db::Params values) { set("SP", sp, assignments, std::move(values)); }
    void setLines(long sp, const char* assignments, db::Params values) { set("SPDet", sp, assignments, std::move(values)); }
    void set(const char* table, long sp, const char* assignments, db::Params values)
    {
        values.push_back(static_cast<long long>(sp));
        cn.trn->Execute(QStringLiteral("UPDATE %1 SET %2 WHERE SPId = ?").arg(QLatin1String(table), QLatin1String(assignments)), values);
    }
    // Product groups and main groups; a product put in a group.
    void mainGroup(long id, const char* name)
    {
        cn.mst->Execute(QStringLiteral("INSERT INTO PrdGrpMn (PrdGrpMnId, NewId, PrdGrpMnName) VALUES (?, 1, ?)"), {id, QString::fromLatin1(name)});
    }
    void group(long id, const char* name, long mainId)
    {
        cn.mst->Execute(QStringLiteral("INSERT INTO PrdGrpMst (PrdGrpId, NewId, PrdGrpName, PrdGrpMnId) VALUES (?, 1, ?, ?)"),
                        {id, QString::fromLatin1(name), mainId});
    }
    void inGroup(long prd, long grp) { cn.mst->Execute(QStringLiteral("UPDATE PrdMst SET PrdGrpId = ? WHERE PrdId = ?"), {grp, prd}); }
    // A tax definition of a product ('1'), group ('2') or main group ('3') from a date.
    long long taxDef(const char* defType, long id, const QDate& from, const char* type, double rate)
    {
        cn.mst->Execute(QStringLiteral("INSERT INTO PrtyWRate (NewID, PrdId, RateType, RateDate, DefType, TaxType, TaxRate) VALUES "
                                       "(1, ?, '1', ?, ?, ?, ?)"),
                        {id, from, QString::fromLatin1(defType), QString::fromLatin1(type), rate});
        return cn.mst->LastInsertRowId();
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
