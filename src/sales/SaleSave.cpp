/*
 * Saves one sales document, new or edited, and all the rows it produces; also deletes a saved one
 * and says whether its link rules forbid that. SaveSale builds a Saver, whose Run reads masters,
 * settings and the bill-wise settlement answer first (prepare), then writes everything inside one
 * transaction on the trade connection in a fixed order. That order matters because each step
 * leaves ids in the Saver that later steps need: the header sets spId_ and docNo_, the stock and
 * consumption steps set rows_.sf1Id and rows_.lnkTrn1Id, and the voucher sets rows_.file1Id. A
 * Stop thrown by any step rolls the transaction back, and its message is shown only after that.
 * DeleteSale removes the same rows, reading them with ReadSaleRows.
 */
#include "sales/SaleSave.h"

#include "common/Amounts.h"
#include "common/DocTypes.h"
#include "common/LibFun01.h"
#include "platform/context/WorkContext.h"
#include "platform/db/LockMessage.h"
#include "platform/msg/MsgBox.h"
#include "sales/LinkSteps.h"
#include "sales/SaleRead.h"
#include "sales/SaveRechecks.h"
#include "sales/StockEngine.h"
#include "sales/TradeTables.h"
#include "vouchers/VoucherEngine.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <optional>
#include <tuple>

namespace sales {

using trade::Columns;

namespace {

// The prefix every companion document, and each of its stock movements, is numbered under.
const QString kAuto = QStringLiteral("Auto");
constexpr long kSalesGroup = 6, kSalesAccount = 2;   // the issue document's contra account

// Only an effect that trims to "1" turns into "2"; "2", an empty string and any other value all
// turn into "1". The result is the side of the voucher's contra line and the settlement's other
// side.
QString opposite(const QString& effect) { return effect.trimmed() == QLatin1String("1") ? QStringLiteral("2") : QStringLiteral("1"); }

// A save stopped with a message of its own (shown after the rollback).
struct Stop {
    // text is shown as the message body and title as its caption, through MsgBox in Run.
    QString text, title;
    int style = vb::Exclamation;
    // readIssues throws with this default, so a bill of materials that makes 0 units reports a
    // plain failure rather than a refusal.
    SaleSaveStatus status = SaleSaveStatus::Failed;
};

// Thrown when the bill's row is gone, both before the transaction (prepare) and inside it
// (writeHeader, recheckBefore, writeCompanion); it has no title of its own.
Stop vanished() { return {db::DeletedMeanwhileText(), QString(), vb::Exclamation, SaleSaveStatus::Vanished}; }

// The bill is no longer what the window showed (doc.asRead): another user
// saved it meanwhile.
Stop changed()
{
    // Thrown when the stored stamp no longer equals doc.asRead; prepare and writeHeader both
    // compare, so a change that slips in between the two is still caught under the write lock.
    return {db::ChangedMeanwhileText(QStringLiteral("bill")) + QStringLiteral(" Nothing was saved: please open it again."),
            QStringLiteral("Informative message"), vb::Exclamation, SaleSaveStatus::Changed};
}

// Reports a database failure of a save or a delete; what names the operation in the message's
// opening brackets.
void showError(const QString& what, const db::Error& e)
{
    // A busy database, locked by another connection, gets only the advice to retry later, with no
    // error detail or code.
    if (e.isBusy()) {
        MsgBox(db::LockConflictText() + QLatin1Char(' '), vb::Information, QStringLiteral("Help message - Save bill after some time"));
        return;
    }
    MsgBox(QStringLiteral("(") + what + QStringLiteral("): ") + e.message() + QLatin1Char(' ') + QString::number(e.code()) +
               QStringLiteral(" SQLite\r\rPlease save this bill after some time."),
           vb::Exclamation, QStringLiteral("Informative message"));
}

// Used once per Saver: today_ keeps the value, so every row of one save carries the same date even
// if the save runs past midnight.
QString today() { return QDate::currentDate().toString(Qt::ISODate); }

// A held row found by its key column alone, with no extra condition or parameters; writeBases,
// writeExcise and writeVoucher build their HeldRows with a condition instead.
trade::HeldRow held(const QString& table, const QString& key) { return {table, key, QString(), {}}; }

// 0 when the account has no row in ActMst.
long groupOf(db::Connection& mst, long actId)
{
    db::Recordset rs = mst.Query(QStringLiteral("SELECT ActGrpId FROM ActMst WHERE ActId = ?"), {actId});
    return rs.eof() ? 0 : static_cast<long>(rs.Field(0).toLongLong());
}

// One input of a sold product's bill of materials, as a companion line.
struct Issue {
    int srNo;
    long prdId, unitId;
    double qty, rate;
    QString remark;
};

// One save of one document. It holds references to the caller's connections, document and rules,
// so all of them must outlive Run. Its mutable members fill up as the steps run, so one Saver
// serves a single Run.
class Saver {
public:
    // A document with no id yet (SPId 0 or below) is new; anything else is an edit of the stored
    // row SPId.
    Saver(const TradeConnections& cn, const SaleDoc& d, const SaleRules& r)
        : cn_(cn), d_(d), r_(r), trn_(*cn.trn), mst_(*cn.mst), h_(d.hdr), isNew_(d.SPId <= 0)
    {
    }

    SaleSaveOutcome Run(const SettlementAnswerer& answer);

private:
    // Before the transaction: masters and settings, the settlement answered.
    bool prepare(const SettlementAnswerer& answer);
    void readIssues();
    // Inside it.
    void recheckBefore();
    void recheckAfter();
    void writeHeader();
    void writeStock();
    void writeBases();
    void writeConsumption();
    void shareCess();
    void writeLines();
    void writeExcise();
    void writeVoucher();
    void settle();
    void writeCrossRef(long& mdlDefMId, long source, int engine, long generated);
    // The companion documents: the issue document (179) and the receipt
    // document of the given id (180).
    void SaveIssueDoc() { writeCompanion(trade::kIssueCompanion, rows_.issue); }
    void SaveRcptDoc(int docId) { writeCompanion(docId, rows_.receipt); }
    void writeCompanion(int docId, CompanionRows& c);
    Columns header() const;
    Columns purchaseLine(const SaleLine& l) const;
    double chargedDuty(const SaleLine& l) const;
    Columns companionHeader(int docId, long long docNo) const;

    const TradeConnections& cn_;
    const SaleDoc& d_;
    const SaleRules& r_;
    db::Connection& trn_;
    db::Connection& mst_;
    const SaleHeader& h_;
    const bool isNew_;
    const QString today_ = today();   // the date the save stamps on its rows

    // The party's group: read in prepare, read again in recheckBefore under the masters' lock, and
    // written to the header, bases, consumption and voucher rows.
    long grpId_ = 0;
    // The link definitions that offer this document as a base, in AgQDefId order; writeBases keeps
    // one LnkNew1 row for each.
    std::vector<long> agQDefs_;
    // The link step count from LinkStepSN, 0 when there is no company settings connection or no
    // row. Above 1, a new document's lines get their base serial from GetBaseSrNo.
    int steps_ = 0;
    std::vector<Issue> issues_;
    // Exists only when the rules settle bill-wise and the party is a bill-wise account; settle
    // then writes what it holds.
    std::unique_ptr<billwise::BillWiseEngine> handOver_;
    // Set for an edit whose settlement total has fallen below what is already adjusted against it;
    // settle then calls SaveNegative instead of writing an answer.
    bool negative_ = false;
    int negStock_ = 0;                        // the company's negative stock option
    std::map<long, double> issuedBefore_;     // an edit: what the stored document issued

    long spId_ = 0;
    // For a new bill, the proposed number or the next free one; for an edit, the stored number,
    // whatever the window shows.
    long long docNo_ = 0;
    // The party the stored bill had; settle uses it to undo that party's settlement when the
    // bill's party has changed.
    long storedParty_ = 0;
    // The stored Ext1 of an edited bill, empty for a new one; header() keeps every character of it
    // after the first.
    QString storedExt1_;
    SaleRows rows_;
    // The LnkNew1 ids writeBases kept, in agQDefs_ order; writeLines adds one LnkNew2 row per line
    // under each.
    std::vector<long> lnkNew1_;
    std::vector<double> lineCess_;   // the cess of each line (shareCess)
};

// Returns false only when a settlement is needed and the answerer is empty or declines it. A
// failed read throws db::Error, and a stale document throws a Stop; Run shows both without opening
// the transaction.
bool Saver::prepare(const SettlementAnswerer& answer)
{
    // An edit of a bill gone or changed since it was shown asks nothing (and
    // is checked again inside the transaction).
    if (!isNew_ && !d_.asRead.isEmpty()) {
        // An empty stamp means the bill's row is gone.
        const QString stored = trade::DocStamp(trn_, d_.SPId);
        if (stored.isEmpty()) throw vanished();
        if (stored != d_.asRead) throw changed();
    }
    // A masters or settings read that fails stops the save (db::Error).
    grpId_ = groupOf(mst_, h_.Act1Id);
    {
        // The definitions are read once here; writeBases uses this list inside the transaction
        // without reading it again.
        db::Recordset rs = mst_.Query(QStringLiteral("SELECT AgQDefId FROM AgQDef WHERE NewId = ? AND trim(DocType1) = ? AND DocId1 = ? "
                                                     "ORDER BY AgQDefId"),
                                      {Ctx().NewId, trade::DocFamily::Trade, r_.docId});
        while (rs.next()) agQDefs_.push_back(static_cast<long>(rs.Field(0).toLongLong()));
    }
    if (cn_.compSet) {
        db::Recordset rs = cn_.compSet->Query(QStringLiteral("SELECT Steps FROM LinkStepSN WHERE NewId = ? AND DocId = ? AND trim(DocType) = ?"),
                                              {Ctx().NewId, r_.docId, trade::DocFamily::Trade});
        // Steps is read as a double and cut to an int, so a stored 2.0 gives 2.
        steps_ = rs.eof() ? 0 : static_cast<int>(rs.Field(0).toDouble());
    }
    // Mode "2" writes the issue document and mode "3" writes the receipt document as well, so
    // either one needs the bill-of-materials inputs.
    if (r_.companionMode == QLatin1String("2") || r_.companionMode == QLatin1String("3")) readIssues();
    negStock_ = recheck::NegativeStockOption();
    // No settlement engine is made, so settle only undoes a changed party's old settlement, if
    // any.
    if (!r_.billWise || !billwise::IsBillWiseAccount(mst_, h_.Act1Id)) return true;
    handOver_ = std::make_unique<billwise::BillWiseEngine>();
    // The grid is filled from the bill's party, number, dates and net rounded to paise, in New or
    // Edit mode, so the answerer can show and change it.
    handOver_->PopGrid(cn_.mst, cn_.trn, Ctx().NewId, Ctx().OldId, h_.Act1Id, r_.partyEffect, 0, r_.docId, h_.DocPref,
                       static_cast<long>(h_.DocNo), h_.DocDate, d_.DueDate, opposite(r_.partyEffect), 0, Round2(d_.Net),
                       isNew_ ? billwise::HandOver::New : billwise::HandOver::Edit);
    // Only an edit can come out negative. Then the answerer is not asked at all, and the save goes
    // on.
    if (!isNew_ && handOver_->Total() < handOver_->AdjBy()) {
        negative_ = true;
        return true;
    }
    // An empty answerer counts as a refusal, and so does one that returns false.
    return answer && answer(*handOver_);
}

// The issue lines: for every sold line whose product has a bill of
// materials applying on the sale's date (the latest with an input), its
// inputs in the sold proportion.
void Saver::readIssues()
{
    // Each issue line gets the sold line's SrNo, so an issue line can be traced back to the line
    // that caused it.
    for (const SaleLine& l : d_.lines) {
        long bom = 0;
        {
            // The join to BOM2 means a bill of materials with no input rows is never chosen. Among
            // the rest, the latest DocDate on or before the sale wins, and on the same date the
            // higher BOM1Id wins.
            db::Recordset rs = mst_.Query(QStringLiteral("SELECT BOM1.BOM1Id FROM BOM1, BOM2 WHERE BOM1.BOM1Id = BOM2.BOM1Id AND BOM1.NewId = ? "
                                                         "AND BOM1.LocId = 0 AND BOM1.OPPrdId = ? AND BOM1.DocDate <= ? "
                                                         "ORDER BY BOM1.DocDate DESC, BOM1.BOM1Id DESC LIMIT 1"),
                                          {Ctx().NewId, l.PrdId, db::Value(h_.DocDate)});
            if (!rs.eof()) bom = static_cast<long>(rs.Field(0).toLongLong());
        }
        // A product with no applicable bill of materials issues nothing.
        if (bom <= 0) continue;
        db::Recordset rs = mst_.Query(QStringLiteral("SELECT BOM1.OpQty, BOM2.IPPrdId, BOM2.IPQty, BOM2.IPUnitId, BOM2.Rate FROM BOM1, BOM2 "
                                                     "WHERE BOM1.BOM1Id = BOM2.BOM1Id AND BOM1.BOM1Id = ? ORDER BY BOM2.BOM2Id"),
                                      {bom});
        while (rs.next()) {
            const double opQty = rs["OpQty"].toDouble();
            // OpQty is the divisor below, so it is refused before any input of this bill is kept.
            if (opQty == 0) {
                const QString name =
                    GetValue(mst_, QStringLiteral("SELECT PrdName FROM PrdMst WHERE PrdId = ?"), {l.PrdId}).toString();
                throw Stop{QStringLiteral("Can't save. The bill of materials of ") + name +
                               QStringLiteral(" makes 0 units of it (OpQty is 0), so its inputs cannot be issued."),
                           QStringLiteral("Save Error")};
            }
            // Inputs scale with the sold quantity: selling 10 with a bill that makes 4 from 2 of
            // an input issues 10 × 2 / 4 = 5 of it, at the bill of materials' rate.
            issues_.push_back({l.SrNo, static_cast<long>(rs["IPPrdId"].toLongLong()), static_cast<long>(rs["IPUnitId"].toLongLong()),
                               l.Qty * rs["IPQty"].toDouble() / opQty, rs["Rate"].toDouble(), l.PrdExt3});
        }
    }
}

// The SP columns of the bill. Both writeHeader paths use it, so a new bill and an edit write the
// same set of columns, with LinkId added only on insert.
Columns Saver::header() const
{
    const QString& now = today_;
    Columns c{{QStringLiteral("DocPref"), h_.DocPref},
              {QStringLiteral("DocNo"), docNo_},
              {QStringLiteral("NewId"), Ctx().NewId},
              {QStringLiteral("OldId"), Ctx().OldId},
              {QStringLiteral("LocId"), 0},
              {QStringLiteral("SManId"), 0},
              {QStringLiteral("GdnId"), 0},
              {QStringLiteral("IdMark1"), h_.IdMark1},
              {QStringLiteral("IdMark2"), h_.IdMark2},
              {QStringLiteral("DocId"), r_.docId},
              {QStringLiteral("DocDate"), db::Value(h_.DocDate)},
              {QStringLiteral("Grp1Id"), grpId_},
              {QStringLiteral("Act1Id"), h_.Act1Id},
              {QStringLiteral("Grp2Id"), r_.contraGroup},
              {QStringLiteral("Act2Id"), r_.contraAccount},
              {QStringLiteral("CNTId"), h_.CNTId},
              {QStringLiteral("CustId"), h_.CustId},
              {QStringLiteral("NatRmvId"), h_.NatRmvId},
              {QStringLiteral("CatId"), h_.CatId},
              {QStringLiteral("DueDays"), h_.DueDays},
              {QStringLiteral("DcNo"), h_.DcNo},
              {QStringLiteral("DcDate"), db::Value(h_.DcDate)},
              {QStringLiteral("PONo"), h_.PONo},
              {QStringLiteral("PODate"), db::Value(h_.PODate)},
              {QStringLiteral("DispThrough"), h_.DispThrough},
              {QStringLiteral("DispDocNo"), QString()},
              {QStringLiteral("DispDocDate"), now},
              {QStringLiteral("Destination"), h_.Destination},
              {QStringLiteral("TermsDelevary"), h_.TermsDelevary},
              {QStringLiteral("BillNo"), h_.BillNo},
              {QStringLiteral("BillDate"), h_.BillDate.isValid() ? db::Value(h_.BillDate) : db::Value(now)},
              {QStringLiteral("STaxType"), h_.STaxType},
              {QStringLiteral("DiscRate"), h_.DiscRate},
              {QStringLiteral("DiscVal"), h_.DiscVal},
              {QStringLiteral("STaxRate"), h_.STaxRate},
              {QStringLiteral("STaxVal"), h_.STaxVal},
              {QStringLiteral("SurRate"), h_.SurRate},
              {QStringLiteral("SurVal"), h_.SurVal},
              {QStringLiteral("TOTRate"), h_.TOTRate},
              {QStringLiteral("TOTVal"), h_.TOTVal},
              {QStringLiteral("AddOthRate"), h_.AddOthRate},
              {QStringLiteral("AddOthVal"), h_.AddOthVal},
              {QStringLiteral("LessOthRate"), h_.LessOthRate},
              {QStringLiteral("LessOthVal"), h_.LessOthVal},
              {QStringLiteral("OctrRate"), h_.OctrRate},
              {QStringLiteral("OctrVal"), h_.OctrVal},
              {QStringLiteral("AORate2"), h_.AORate2},
              {QStringLiteral("AOVal2"), h_.AOVal2},
              {QStringLiteral("LORate2"), h_.LORate2},
              {QStringLiteral("LOVal2"), h_.LOVal2},
              {QStringLiteral("PackChrgRate"), h_.PackChrgRate},
              {QStringLiteral("PackChrgVal"), h_.PackChrgVal},
              {QStringLiteral("ExcRate"), h_.ExcRate},
              {QStringLiteral("ExcVal"), h_.ExcVal},
              {QStringLiteral("ETRate"), h_.ETRate},
              {QStringLiteral("ETVal"), h_.ETVal},
              {QStringLiteral("TransIns"), h_.TransIns},
              {QStringLiteral("RoundUp"), h_.RoundUp},
              {QStringLiteral("AmtRct"), h_.AmtRct},
              {QStringLiteral("IssDate"), db::Value(h_.IssDate)},
              {QStringLiteral("IssTime"), h_.IssTime},
              {QStringLiteral("RemvDate"), db::Value(h_.RemvDate)},
              {QStringLiteral("RemvTime"), h_.RemvTime},
              {QStringLiteral("DocRmk"), h_.DocRmk},
              {QStringLiteral("File1Id"), 0},
              {QStringLiteral("VehNo"), h_.VehNo},
              {QStringLiteral("LRNo"), h_.LRNo},
              {QStringLiteral("LRDate"), db::Value(h_.LRDate)},
              {QStringLiteral("FreightType"), h_.FreightType},
              {QStringLiteral("FreightVal"), h_.FreightVal},
              {QStringLiteral("TPTName"), h_.TPTName},
              {QStringLiteral("UpStk"), h_.UpStk},
              {QStringLiteral("SttsId"), h_.SttsId},
              {QStringLiteral("DCGRN"), h_.DCGRN},
              {QStringLiteral("UserId"), Ctx().UserId},
              {QStringLiteral("CostId"), 0},
              {QStringLiteral("Ext1"), h_.BillType.isEmpty() ? QStringLiteral(" ") : h_.BillType.left(1) + storedExt1_.mid(1)},
              {QStringLiteral("Ext2"), 0},
              {QStringLiteral("Ext3"), h_.Ext3}};
    // Ext1 keeps the bill type's first character ahead of the stored tail: type "R" over stored
    // "X12" gives "R12", and a new bill gives "R". An empty type writes a single space and drops
    // the stored tail.
    return c;
}

void Saver::writeHeader()
{
    // Sets spId_ and docNo_, and for an edit loads rows_, which every later step relies on.
    if (isNew_) {
        docNo_ = h_.DocNo;
        // The number may have been taken since it was proposed: the next free one, without a word.
        if (trade::FindDocument(trn_, Ctx().NewId, Ctx().OldId, r_.docId, h_.DocPref, docNo_) > 0)
            docNo_ = trade::NextDocNo(trn_, Ctx().NewId, Ctx().OldId, r_.docId, h_.DocPref);
        // A journal tied to the bill later sets its link kind; a new bill has none.
        Columns c = header();
        // An edit never rewrites LinkId, so whatever kind a journal has set on the stored row is
        // kept.
        c.push_back({QStringLiteral("LinkId"), 0});
        spId_ = static_cast<long>(trade::AddRow(trn_, QStringLiteral("SP"), QStringLiteral("SPId"), c));
        return;
    }
    // An edit keeps its stored row id.
    spId_ = d_.SPId;
    {
        db::Recordset rs = trn_.Query(QStringLiteral("SELECT Act1Id, DocNo, Ext1 FROM SP WHERE SPId = ?"), {spId_});
        if (rs.eof()) throw vanished();
        // Checked again under the write lock, since another user can have saved the bill between
        // prepare and now.
        if (!d_.asRead.isEmpty() && trade::DocStamp(trn_, spId_) != d_.asRead) throw changed();
        storedParty_ = static_cast<long>(rs["Act1Id"].toLongLong());
        storedExt1_ = rs["Ext1"].toString();
        docNo_ = rs["DocNo"].toLongLong();
    }
    // The rows the stored bill produced, so that each step below rewrites its own row instead of
    // adding a second one.
    rows_ = ReadSaleRows(trn_, spId_, r_.docId);
    long long key = spId_;
    trade::WriteHeldRow(trn_, held(QStringLiteral("SP"), QStringLiteral("SPId")), key, {}, header());
}

void Saver::writeStock()
{
    // UpStk "2" means the bill moves no stock. A movement saved earlier is deleted, and sf1Id
    // becomes 0, so the bases, lines and stock cross reference record none.
    if (h_.UpStk == QLatin1String("2")) {
        if (rows_.sf1Id > 0) {
            trn_.Execute(QStringLiteral("DELETE FROM SF2 WHERE SF1Id = ?"), {rows_.sf1Id});
            trn_.Execute(QStringLiteral("DELETE FROM SF1 WHERE SF1Id = ?"), {rows_.sf1Id});
        }
        rows_.sf1Id = 0;
        return;
    }
    // For a new bill, id comes in as 0; after the call it holds the movement's row, which the
    // bases, lines and cross reference take from rows_.
    long long id = rows_.sf1Id;
    trade::WriteHeldRow(trn_, held(QStringLiteral("SF1"), QStringLiteral("SF1Id")), id,
                        {{QStringLiteral("DocPrefix"), h_.DocPref}, {QStringLiteral("DocNo"), docNo_}},
                        {{QStringLiteral("NewId"), Ctx().NewId},
                         {QStringLiteral("OldId"), Ctx().OldId},
                         {QStringLiteral("LocId"), 0},
                         {QStringLiteral("SManId"), 0},
                         {QStringLiteral("GdnId"), 0},
                         {QStringLiteral("SttsId"), QStringLiteral("1")},
                         {QStringLiteral("DocId"), r_.docId},
                         {QStringLiteral("DocDate"), db::Value(h_.DocDate)},
                         {QStringLiteral("PartyId"), h_.Act1Id},
                         {QStringLiteral("UserId"), Ctx().UserId}});
    rows_.sf1Id = static_cast<long>(id);
}

// Each definition's base row is found by definition, family, document and year, so an edit
// rewrites the same LnkNew1 row instead of adding another.
void Saver::writeBases()
{
    const QString& now = today_;
    for (long agq : agQDefs_) {
        long long id = 0;
        trade::WriteHeldRow(trn_,
                            {QStringLiteral("LnkNew1"), QStringLiteral("LnkNew1Id"),
                             QStringLiteral("AgQDefId = ? AND trim(DocType) = '1' AND TrnId = ? AND NewId = ? AND OldId = ? "
                                            "ORDER BY LnkNew1Id"),
                             {agq, spId_, Ctx().NewId, Ctx().OldId}},
                            id, {},
                            {{QStringLiteral("NewId"), Ctx().NewId},
                             {QStringLiteral("OldId"), Ctx().OldId},
                             {QStringLiteral("AgQDefId"), agq},
                             {QStringLiteral("LocId"), 0},
                             {QStringLiteral("DocType"), trade::DocFamily::Trade},
                             {QStringLiteral("TrnId"), spId_},
                             {QStringLiteral("SF1Id"), rows_.sf1Id},
                             {QStringLiteral("DocId"), r_.docId},
                             {QStringLiteral("DocPref"), h_.DocPref},
                             {QStringLiteral("DocNo"), docNo_},
                             {QStringLiteral("DocDate"), db::Value(h_.DocDate)},
                             {QStringLiteral("GrpId"), grpId_},
                             {QStringLiteral("ActId"), h_.Act1Id},
                             {QStringLiteral("DocAmt"), d_.Net},
                             {QStringLiteral("LnkNew1Ext"), QString()},
                             {QStringLiteral("Carried"), 0},
                             {QStringLiteral("UserId"), Ctx().UserId},
                             {QStringLiteral("LnkNew1FrDt"), now},
                             {QStringLiteral("LnkNew1ToDt"), now}});
        // The base's product rows are dropped here and added again, one per line, by writeLines.
        // They always match the lines just saved.
        trn_.Execute(QStringLiteral("DELETE FROM LnkNew2 WHERE LnkNew1Id = ?"), {id});
        lnkNew1_.push_back(static_cast<long>(id));
    }
}

void Saver::writeConsumption()
{
    // Only a document saved with status "2" (made from a base) keeps a consumption head;
    // writeLines hangs each consumed base and line under it.
    if (h_.SttsId != QLatin1String("2")) return;
    // The stored head's id for an edit and 0 for a new document; the row written comes back in id.
    long long id = rows_.lnkTrn1Id;
    trade::WriteHeldRow(trn_, held(QStringLiteral("LnkTrn1"), QStringLiteral("LnkTrn1Id")), id, {},
                        {{QStringLiteral("NewId"), Ctx().NewId},
                         {QStringLiteral("OldId"), Ctx().OldId},
                         {QStringLiteral("AgQDefId"), d_.AgQDefId},
                         {QStringLiteral("LocId"), 0},
                         {QStringLiteral("DocType"), trade::DocFamily::Trade},
                         {QStringLiteral("TrnId"), spId_},
                         {QStringLiteral("DocId"), r_.docId},
                         {QStringLiteral("DocPref"), h_.DocPref},
                         {QStringLiteral("DocNo"), docNo_},
                         {QStringLiteral("DocDate"), db::Value(h_.DocDate)},
                         {QStringLiteral("GrpId"), grpId_},
                         {QStringLiteral("ActId"), h_.Act1Id},
                         {QStringLiteral("DocAmt"), d_.Net},
                         {QStringLiteral("LnkTrn1Ext"), QString()},
                         {QStringLiteral("Carried"), 0},
                         {QStringLiteral("UserId"), Ctx().UserId}});
    rows_.lnkTrn1Id = static_cast<long>(id);
}

// The bill's cess as its lines carry it (SaleRules::cessFromLines).
void Saver::shareCess()
{
    // Leaves one entry per line, and writeLines and writeExcise index it by the line's position.
    const size_t n = d_.lines.size();
    lineCess_.assign(n, 0.0);
    if (r_.cessFromLines) {
        // With cess from the lines, each line keeps its own stored ECessVal and the bill's ETVal
        // is not shared out.
        for (size_t i = 0; i < n; ++i) lineCess_[i] = d_.lines[i].ECessVal;
        return;
    }
    if (n == 0) return;
    double duty = 0;
    // last stays on the final line when no line has any duty, so a cess typed on such a bill lands
    // there whole.
    size_t last = n - 1;
    for (size_t i = 0; i < n; ++i)
        if (chargedDuty(d_.lines[i]) != 0) {
            duty += chargedDuty(d_.lines[i]);
            last = i;
        }
    // In paise, by duty; a cess typed on a bill without duty stands on its last line.
    double given = 0;
    for (size_t i = 0; i < n; ++i) {
        // Every line except the last is skipped when the bill has no duty at all or the line has
        // none of its own.
        if (i != last && (duty == 0 || chargedDuty(d_.lines[i]) == 0)) continue;
        lineCess_[i] = i == last ? Round2(h_.ETVal - given) : Round2(h_.ETVal * chargedDuty(d_.lines[i]) / duty);
        given += lineCess_[i];
    }
}

// The duty the bill charged on a line, by which its duty and cess are
// shared: the line's own. The excise invoice charges its duty rate on the
// whole gross whatever rate a line shows, so there a line bears its amount
// at the bill's rate (the line's own duty when it shows that rate).
double Saver::chargedDuty(const SaleLine& l) const
{
    // The rates are compared at four decimals through llround(rate × 10000), so 16 and 16.00001
    // count as equal. On an excise invoice, a line at 12% with amount 1000 under a bill rate of
    // 16% bears Round2(1000 × 16 / 100) = 160.
    if (r_.docId != trade::kExciseInvoice || std::llround(l.ExRate * 10000) == std::llround(h_.ExcRate * 10000)) return l.Duty;
    return Round2(l.Amount * h_.ExcRate / 100);
}

void Saver::writeLines()
{
    // An edit replaces every line, and every stock line of its movement, rather than matching them
    // one by one.
    if (!isNew_) {
        trn_.Execute(QStringLiteral("DELETE FROM SPDet WHERE SPId = ?"), {spId_});
        if (rows_.sf1Id > 0) trn_.Execute(QStringLiteral("DELETE FROM SF2 WHERE SF1Id = ?"), {rows_.sf1Id});
    }
    const bool stock = h_.UpStk != QLatin1String("2");
    const bool linked = h_.SttsId == QLatin1String("2");
    std::map<long, long> consumedBase;   // LnkNew1Id of a base -> its LnkTrn2Id
    // position is the line's 1-based place in the document, used for the LnkNew2 and LnkTrn3
    // serials and for lineCess_. It need not equal the line's own SrNo.
    int position = 0;
    for (const SaleLine& l : d_.lines) {
        ++position;
        QString baseSrNo = l.PrdExt4;
        // For a new document in a chain of more than one step, the base serial comes from the base
        // document itself. An unknown base gives TrnId 0 and an empty type to GetBaseSrNo. An edit
        // keeps the line's PrdExt4.
        if (isNew_ && steps_ > 1) {
            db::Recordset rs = trn_.Query(QStringLiteral("SELECT TrnId, DocType FROM LnkNew1 WHERE LnkNew1Id = ?"), {l.LnkNew1Id});
            const long trnId = rs.eof() ? 0 : static_cast<long>(rs["TrnId"].toLongLong());
            const QString docType = rs.eof() ? QString() : rs["DocType"].toString();
            rs.Close();
            baseSrNo = QString::number(GetBaseSrNo(trn_, steps_, l.PrdId, trnId, docType));
        }
        // ExRate is written only when the rules charge duty per unit; EduRate is the line's cess
        // rate or the bill's ETRate, matching where shareCess took the amounts from.
        Columns det{{QStringLiteral("SPId"), spId_},
                    {QStringLiteral("SrNo"), l.SrNo},
                    {QStringLiteral("PrdId"), l.PrdId},
                    {QStringLiteral("Qty"), l.Qty},
                    {QStringLiteral("UnitId"), l.UnitId},
                    {QStringLiteral("Rate"), l.Rate},
                    {QStringLiteral("Disc2Rate"), 0},
                    {QStringLiteral("Disc2Val"), 0},
                    {QStringLiteral("ExRate"), r_.dutyPerUnit ? l.ExRate : 0.0},
                    {QStringLiteral("ExVal"), l.Duty},
                    {QStringLiteral("EduRate"), r_.cessFromLines ? l.ECessRate : h_.ETRate},
                    {QStringLiteral("EduVal"), lineCess_[static_cast<size_t>(position - 1)]},
                    {QStringLiteral("RgEntNo"), QString()},
                    {QStringLiteral("RgPgNo"), QString()},
                    {QStringLiteral("PrdExt3"), l.PrdExt3},
                    {QStringLiteral("PrdExt4"), baseSrNo},
                    {QStringLiteral("PrdExt5"), l.PrdExt5},
                    {QStringLiteral("PackId"), l.PackId},
                    {QStringLiteral("ArtNo"), l.ArtNo}};
        // The purchase layout adds its own discount, tax and duty columns; any other layout writes
        // zero discounts and the line's Add1 figures.
        if (r_.purchaseLines) {
            const Columns more = purchaseLine(l);
            det.insert(det.end(), more.begin(), more.end());
        } else {
            det.insert(det.end(), {{QStringLiteral("Disc1Rate"), 0},
                                   {QStringLiteral("Disc1Val"), 0},
                                   {QStringLiteral("ExPUnit"), 0},
                                   {QStringLiteral("Add1Rate"), l.Add1Rate},
                                   {QStringLiteral("Add1Val"), l.Add1Val}});
        }
        trade::AddRow(trn_, QStringLiteral("SPDet"), QStringLiteral("SPDetId"), det);
        // No stock line is written when the bill moves no stock; writeStock has then left sf1Id at
        // 0.
        if (stock)
            trade::AddRow(trn_, QStringLiteral("SF2"), QStringLiteral("SF2Id"),
                          {{QStringLiteral("SF1Id"), rows_.sf1Id},
                           {QStringLiteral("SrNo"), l.SrNo},
                           {QStringLiteral("PrdId"), l.PrdId},
                           {QStringLiteral("Qty"), l.Qty},
                           {QStringLiteral("UnitId"), l.UnitId},
                           {QStringLiteral("Rate"), l.Rate}});
        // Every kept base gets every line, so bases × lines rows: 2 definitions and 3 lines make 6
        // LnkNew2 rows.
        for (long base : lnkNew1_)
            trade::AddRow(trn_, QStringLiteral("LnkNew2"), QStringLiteral("LnkNew2Id"),
                          {{QStringLiteral("LnkNew1Id"), base},
                           {QStringLiteral("SrNo"), position},
                           {QStringLiteral("PrdId"), l.PrdId},
                           {QStringLiteral("Qty"), l.Qty},
                           {QStringLiteral("Rate"), l.Rate},
                           {QStringLiteral("Amt"), l.Rate * l.Qty},
                           {QStringLiteral("LnkNew2Ext"), l.PrdExt3}});
        if (!linked) continue;
        // One LnkTrn2 row per distinct base the lines were made from, added when the first line
        // from that base is met; later lines from the same base reuse it.
        auto it = consumedBase.find(l.LnkNew1Id);
        if (it == consumedBase.end()) {
            db::Recordset rs = trn_.Query(QStringLiteral("SELECT * FROM LnkNew1 WHERE LnkNew1Id = ?"), {l.LnkNew1Id});
            // A line whose base row no longer exists stops the save, and the whole transaction is
            // rolled back.
            if (rs.eof())
                throw Stop{QStringLiteral("Can't Save. Some problem occured while saving."), QStringLiteral("Save Error"), vb::Information};
            Columns c{{QStringLiteral("LnkTrn1Id"), rows_.lnkTrn1Id}, {QStringLiteral("NewId"), Ctx().NewId},
                      {QStringLiteral("OldId"), Ctx().OldId}};
            // The consumed base's own identifying and amount columns are copied over, so the
            // consumption row describes the base document and not this bill.
            for (const char* col : {"AgQDefId", "LocId", "DocType", "TrnId", "SF1Id", "DocId", "DocPref", "DocNo", "DocDate", "GrpId",
                                    "ActId", "DocAmt", "UserId"})
                c.push_back({QString::fromLatin1(col), rs[col]});
            c.push_back({QStringLiteral("LnkTrn2Ext"), QString()});
            rs.Close();
            it = consumedBase.emplace(l.LnkNew1Id, static_cast<long>(trade::AddRow(trn_, QStringLiteral("LnkTrn2"),
                                                                                    QStringLiteral("LnkTrn2Id"), c)))
                     .first;
        }
        // Every line of a linked document gets one LnkTrn3 row under its base's LnkTrn2 row and
        // under this bill's consumption head.
        trade::AddRow(trn_, QStringLiteral("LnkTrn3"), QStringLiteral("LnkTrn3Id"),
                      {{QStringLiteral("LnkTrn2Id"), it->second},
                       {QStringLiteral("LnkTrn1Id"), rows_.lnkTrn1Id},
                       {QStringLiteral("SrNo"), position},
                       {QStringLiteral("PrdId"), l.PrdId},
                       {QStringLiteral("Qty"), l.Qty},
                       {QStringLiteral("Rate"), l.Rate},
                       {QStringLiteral("Amt"), l.Rate * l.Qty},
                       {QStringLiteral("LnkTrn3Ext"), l.PrdExt3}});
    }
}

// The purchase columns of a line; the duty per unit is 0 on a line of no quantity.
Columns Saver::purchaseLine(const SaleLine& l) const
{
    // ExPUnit is written only with duty per unit and a non-zero quantity: duty 120 over quantity 8
    // gives 15. Add1 is always written as rate 1 and value 0 in this layout.
    return {{QStringLiteral("Disc1Rate"), l.Disc1Rate},
            {QStringLiteral("Disc1Val"), l.Disc1Val},
            {QStringLiteral("ExPUnit"), r_.dutyPerUnit && l.Qty != 0 ? l.Duty / l.Qty : 0.0},
            {QStringLiteral("Qty1"), 0},
            {QStringLiteral("Qty2"), 0},
            {QStringLiteral("Qty3"), 0},
            {QStringLiteral("Qty4"), 0},
            {QStringLiteral("STax1Rate"), l.STax1Rate},
            {QStringLiteral("STax1Val"), l.STax1Val},
            {QStringLiteral("EDRate"), l.ExRate},
            {QStringLiteral("EDVal"), l.Duty},
            {QStringLiteral("DRemark"), l.DRemark.isEmpty() ? QStringLiteral(" ") : l.DRemark},
            {QStringLiteral("SpDetExt"), QStringLiteral(" ")},
            {QStringLiteral("Qty5"), 0},
            {QStringLiteral("Unit2Id"), 0},
            {QStringLiteral("PackChrgRate"), l.PackChrgRate},
            {QStringLiteral("PackChrgVal"), l.PackChrgVal},
            {QStringLiteral("Add1Rate"), 1},
            {QStringLiteral("Add1Val"), 0},
            {QStringLiteral("ECessRate"), l.ECessRate},
            {QStringLiteral("ECessVal"), l.ECessVal},
            {QStringLiteral("HECessRate"), l.HECessRate},
            {QStringLiteral("HECessVal"), l.HECessVal}};
}

// One excise row per product: the lines of a product add up; the unit,
// rate and duty rate are those of its last line.
void Saver::writeExcise()
{
    // Per product: qty, Amount and value (AssVal, or Amount when AssVal is 0) are summed, and so
    // are the duty it was charged, its share of the cess and its HE cess. assVal later becomes the
    // assessable value on a sales invoice.
    struct Product {
        double qty = 0, assVal = 0, value = 0, duty = 0, et = 0, he = 0;
        long unitId = 0;
        double rate = 0, exRate = 0, heRate = 0;
    };
    std::vector<long> order;
    std::map<long, Product> sums;
    for (size_t i = 0; i < d_.lines.size(); ++i) {
        const SaleLine& l = d_.lines[i];
        // order keeps products in the order of their first line, which fixes the row order and
        // which row takes the rounding remainder.
        auto [it, added] = sums.try_emplace(l.PrdId);
        if (added) order.push_back(l.PrdId);
        Product& p = it->second;
        p.qty += l.Qty;
        p.assVal += l.Amount;
        p.value += l.AssVal != 0 ? l.AssVal : l.Amount;
        p.duty += chargedDuty(l);
        // lineCess_ must already be filled, so shareCess has to run before this.
        p.et += lineCess_[i];
        p.he += l.HECessVal;
        p.unitId = l.UnitId;
        p.rate = l.Rate;
        // An excise invoice's rows carry the rate it charged.
        p.exRate = r_.docId == trade::kExciseInvoice ? h_.ExcRate : l.ExRate;
        p.heRate = l.HECessRate;
    }
    // Rows of products no longer on the document go.
    QString marks;
    // The document id goes first, then one parameter per product still on it, matching the
    // placeholders in the statement.
    db::Params p{spId_};
    for (long prd : order) {
        marks += marks.isEmpty() ? QStringLiteral("?") : QStringLiteral(", ?");
        p.push_back(prd);
    }
    // With no lines at all, the NOT IN part is dropped and every excise row of the document is
    // deleted.
    trn_.Execute(QStringLiteral("DELETE FROM EX1 WHERE ExTrnId = ?") +
                     (marks.isEmpty() ? QString() : QStringLiteral(" AND ExPrdId NOT IN (") + marks + QLatin1Char(')')),
                 p);
    // The bill's duty shared by the duty it charged on each product's lines
    // (chargedDuty), in paise; what rounding leaves goes to the last row, so
    // the rows add up to what the bill charged. The cess is shared already,
    // line by line.
    const auto share = [&](double Product::*part, double billTotal) {
        double duty = 0, given = 0;
        for (long prd : order) duty += sums[prd].duty;
        for (long prd : order) {
            Product& s = sums[prd];
            s.*part = prd == order.back() ? Round2(billTotal - given) : duty > 0 ? Round2(billTotal * s.duty / duty) : 0;
            given += s.*part;
        }
    };
    // The sales invoice charges its duty on the assessable value: each
    // line's (its amount with what the extra column adds) less the trade
    // discount plus packing, shared by amount. A product's row carries that
    // value, and the bill's duty is shared by the duty each line's value was
    // charged at its own rate, so value times rate is the row's duty.
    if (r_.docId == trade::kSalesInvoice && !order.empty()) {
        // gross is the sum of line amounts and assessable the sum of their values, before packing
        // and discount.
        double gross = 0, assessable = 0, given = 0;
        for (long prd : order) {
            gross += sums[prd].assVal;
            assessable += sums[prd].value;
        }
        // Packing raises the assessable value and the trade discount lowers it; both are spread
        // over the lines by amount.
        const double change = h_.PackChrgVal - h_.DiscVal;
        // The duty per product is counted again from the assessable values, which replaces what
        // chargedDuty summed.
        for (long prd : order) sums[prd].duty = 0;
        for (const SaleLine& l : d_.lines) {
            // With lines of 600 and 400, packing 50 and discount 30, change is 20, so the first
            // line's value is 600 + 20 × 600 / 1000 = 612; at 10% it adds 61.2 to its product.
            const double value = (l.AssVal != 0 ? l.AssVal : l.Amount) + (gross != 0 ? change * l.Amount / gross : 0);
            sums[l.PrdId].duty += value * l.ExRate / 100;
        }
        const double bill = assessable + change;
        for (long prd : order) {
            Product& s = sums[prd];
            // Every row but the last is rounded to paise, and the last takes what is left, so the
            // rows add up to the assessable total plus the change.
            s.assVal = prd == order.back() ? Round2(bill - given) : Round2(s.value + (gross != 0 ? change * s.assVal / gross : 0));
            given += s.assVal;
        }
    }
    // The rows carry the bill's duty, except in the full purchase layout,
    // where they carry the duty of their lines (the excise invoice's duty
    // is on the gross).
    if (!r_.dutyFromLines) share(&Product::duty, h_.ExcVal);
    // The type stored on new excise rows, taken from the excise document id the rules name.
    const QString docType = GetDocType(r_.exciseDocId);
    for (long prd : order) {
        const Product& s = sums[prd];
        // The excise row is found by document and product, not by a stored id, so id starts at 0.
        long long id = 0;
        const trade::HeldRow row{QStringLiteral("EX1"), QStringLiteral("EX1Id"), QStringLiteral("ExTrnId = ? AND ExPrdId = ? ORDER BY EX1Id"),
                                 {spId_, prd}};
        Columns rest{{QStringLiteral("ExDocDate"), db::Value(h_.DocDate)},
                     {QStringLiteral("EXActId"), h_.Act1Id},
                     {QStringLiteral("ExQty"), s.qty},
                     {QStringLiteral("ExUnitId"), s.unitId},
                     {QStringLiteral("Rate"), s.rate},
                     {QStringLiteral("AssVal"), s.assVal},
                     {QStringLiteral("ExRate"), s.exRate},
                     {QStringLiteral("ExAmt"), s.duty},
                     {QStringLiteral("ETRate"), h_.ETRate},
                     {QStringLiteral("ETAmt"), Round2(s.et)},
                     {QStringLiteral("HERate"), s.heRate},
                     {QStringLiteral("HEAmt"), Round2(s.he)},
                     {QStringLiteral("IsPay"), r_.exIsPay},
                     {QStringLiteral("ExExt"), QString()}};
        // The serial is given when the row is added and kept afterwards.
        const bool exists = RecExists(trn_, QStringLiteral("SELECT EX1Id FROM EX1 WHERE ExTrnId = ? AND ExPrdId = ?"), {spId_, prd});
        Columns identifying;
        // The identifying columns and the next ExSrNo for the excise document are passed only for
        // a product with no row yet; an existing row keeps its serial.
        if (!exists)
            identifying = {{QStringLiteral("NewId"), Ctx().NewId},
                           {QStringLiteral("OldId"), Ctx().OldId},
                           {QStringLiteral("LocId"), 0},
                           {QStringLiteral("CostId"), 0},
                           {QStringLiteral("DocType"), docType},
                           {QStringLiteral("ExSrNo"), GetNextId(trn_, QStringLiteral("SELECT MAX(ExSrNo) FROM EX1 WHERE ExDocId = ?"),
                                                                QStringLiteral("EX1"), {r_.exciseDocId})},
                           {QStringLiteral("ExDocId"), r_.exciseDocId},
                           {QStringLiteral("ExTrnId"), spId_},
                           {QStringLiteral("ExDocPref"), h_.DocPref},
                           {QStringLiteral("ExDocNo"), docNo_},
                           {QStringLiteral("ExPrdId"), prd}};
        trade::WriteHeldRow(trn_, row, id, identifying, rest);
    }
}

void Saver::writeVoucher()
{
    // The voucher head and its first line are both kept across edits, the line being found by
    // File1Id in File2Id order.
    const QString& now = today_;
    long long id = rows_.file1Id;
    trade::WriteHeldRow(trn_, held(QStringLiteral("File1"), QStringLiteral("File1Id")), id,
                        {{QStringLiteral("DocPref"), h_.DocPref}, {QStringLiteral("DocNo"), docNo_}},
                        {{QStringLiteral("NewId"), Ctx().NewId},
                         {QStringLiteral("OldId"), Ctx().OldId},
                         {QStringLiteral("SttsId"), Ctx().SttsId},
                         {QStringLiteral("SManId"), 0},
                         {QStringLiteral("LocId"), 0},
                         {QStringLiteral("DocDate"), db::Value(h_.DocDate)},
                         {QStringLiteral("DocTime"), QStringLiteral("00:00")},
                         {QStringLiteral("DocId"), QString::number(r_.docId)},
                         {QStringLiteral("GrpId"), grpId_},
                         {QStringLiteral("ActId"), h_.Act1Id},
                         {QStringLiteral("ActEffect"), r_.partyEffect},
                         {QStringLiteral("DocAmt"), d_.Net},
                         {QStringLiteral("DocRmk"), QString()},
                         {QStringLiteral("ChqNo"), QString()},
                         {QStringLiteral("ChqDate"), now},
                         {QStringLiteral("DrawnBank"), 0},
                         {QStringLiteral("LnId"), 0},
                         {QStringLiteral("LinkId"), 0},
                         {QStringLiteral("UserId"), Ctx().UserId}});
    // settle and the voucher cross reference both need the voucher's id, so this must run before
    // them.
    rows_.file1Id = static_cast<long>(id);
    long long line = 0;
    trade::WriteHeldRow(trn_,
                        {QStringLiteral("File2"), QStringLiteral("File2Id"), QStringLiteral("File1Id = ? ORDER BY File2Id"), {id}},
                        line, {{QStringLiteral("File1Id"), id}},
                        {{QStringLiteral("GrpId"), r_.contraGroup},
                         {QStringLiteral("ActId"), r_.contraAccount},
                         {QStringLiteral("ActEffect"), opposite(r_.partyEffect)},
                         {QStringLiteral("Amt"), d_.Net},
                         {QStringLiteral("ChqNo"), QString()},
                         {QStringLiteral("ChqDate"), now},
                         {QStringLiteral("DrawnBank"), 0},
                         {QStringLiteral("DocRmk"), QString()}});
}

// Throws a refusing Stop when the settlement is not saved, which rolls the bill back with it.
void Saver::settle()
{
    if (!r_.billWise) return;
    // A changed party: the stored party's settlement is undone first.
    if (!isNew_ && storedParty_ > 0 && storedParty_ != h_.Act1Id && billwise::IsBillWiseAccount(mst_, storedParty_)) {
        billwise::BillWiseEngine old;
        old.PopGrid(cn_.mst, cn_.trn, Ctx().NewId, Ctx().OldId, storedParty_, r_.partyEffect, 0, r_.docId, h_.DocPref,
                    static_cast<long>(docNo_), h_.DocDate, d_.DueDate, opposite(r_.partyEffect), rows_.file1Id, Round2(d_.Net),
                    billwise::HandOver::Reverse);
    }
    if (!handOver_) return;
    if (negative_) {
        handOver_->SaveNegative();
        return;
    }
    QString why;
    // why carries the engine's reason, which becomes the message shown after the rollback.
    if (handOver_->WriteAnswer(rows_.file1Id, static_cast<long>(docNo_), &why) != billwise::SaveResult::Saved)
        throw Stop{why, QStringLiteral("Validation Message"), vb::Exclamation, SaleSaveStatus::Refused};
}

// mdlDefMId is both in and out: 0 writes a new cross reference and the id written comes back, so
// an edit rewrites its own row. The from and to ids are the same single transaction on each side.
void Saver::writeCrossRef(long& mdlDefMId, long source, int engine, long generated)
{
    long long id = mdlDefMId;
    trade::WriteHeldRow(trn_, held(QStringLiteral("MdlsDefM"), QStringLiteral("MdlDefMId")), id, {},
                        {{QStringLiteral("MdlId"), trade::kBillModule},
                         {QStringLiteral("MdlEntType"), QStringLiteral("1")},
                         {QStringLiteral("MdlFrDate"), db::Value(h_.DocDate)},
                         {QStringLiteral("MdlToDate"), db::Value(h_.DocDate)},
                         {QStringLiteral("MdlFrTrnId"), source},
                         {QStringLiteral("MdlToTrnId"), source},
                         {QStringLiteral("EngnId"), engine},
                         {QStringLiteral("EngnDat"), Ctx().strEngnDat.isEmpty() ? trade::kEngineDat : Ctx().strEngnDat},
                         {QStringLiteral("EngnEntType"), QStringLiteral("1")},
                         {QStringLiteral("EngnFrTrnId"), generated},
                         {QStringLiteral("EngnToTrnId"), generated}});
    mdlDefMId = static_cast<long>(id);
}

// A companion's header takes only the date, party, group and remark from the bill. Its dates are
// today, its text columns empty and its amounts and ids 0, and it always moves stock (UpStk "1").
Columns Saver::companionHeader(int docId, long long docNo) const
{
    const QString& now = today_;
    // Only the issue document names the sales contra account; the receipt document has 0 for both.
    const bool issue = docId == trade::kIssueCompanion;
    Columns c{{QStringLiteral("DocPref"), kAuto},
              {QStringLiteral("DocNo"), docNo},
              {QStringLiteral("NewId"), Ctx().NewId},
              {QStringLiteral("OldId"), Ctx().OldId},
              {QStringLiteral("UserId"), Ctx().UserId},
              {QStringLiteral("DocId"), docId},
              {QStringLiteral("DocDate"), db::Value(h_.DocDate)},
              {QStringLiteral("Grp1Id"), grpId_},
              {QStringLiteral("Act1Id"), h_.Act1Id},
              {QStringLiteral("Grp2Id"), issue ? kSalesGroup : 0},
              {QStringLiteral("Act2Id"), issue ? kSalesAccount : 0},
              {QStringLiteral("DocRmk"), h_.DocRmk},
              {QStringLiteral("UpStk"), QStringLiteral("1")},
              {QStringLiteral("SttsId"), QString()},
              {QStringLiteral("IssTime"), QStringLiteral("00:00")},
              {QStringLiteral("RemvTime"), QStringLiteral("00:00")},
              {QStringLiteral("Ext1"), QStringLiteral(" ")},
              {QStringLiteral("Ext3"), QStringLiteral(" ")}};
    // These dates are today, not the bill's date.
    for (const char* col : {"DcDate", "PODate", "DispDocDate", "BillDate", "IssDate", "RemvDate", "LRDate"})
        c.push_back({QString::fromLatin1(col), now});
    for (const char* col : {"IdMark1", "IdMark2", "DueDays", "DcNo", "PONo", "DispThrough", "DispDocNo", "Destination", "TermsDelevary",
                            "BillNo", "VehNo", "LRNo", "FreightType", "TPTName"})
        c.push_back({QString::fromLatin1(col), QString()});
    for (const char* col : {"LocId", "SManId", "GdnId", "CNTId", "CustId", "NatRmvId", "CatId", "STaxType", "DiscRate", "DiscVal",
                            "STaxRate", "STaxVal", "SurRate", "SurVal", "TOTRate", "TOTVal", "AddOthRate", "AddOthVal", "LessOthRate",
                            "LessOthVal", "RoundUp", "AmtRct", "File1Id", "FreightVal", "LinkId", "DCGRN", "PackChrgRate",
                            "PackChrgVal", "ExcRate", "ExcVal", "TransIns", "CostId", "Ext2"})
        c.push_back({QString::fromLatin1(col), 0});
    return c;
}

// A companion document of the sale: written anew for a sale that has none
// (a new sale, or one saved before the company asked for it), rewritten in
// place when it has one.
void Saver::writeCompanion(int docId, CompanionRows& c)
{
    // A companion already saved keeps its number; a new one takes the next number under the kAuto
    // prefix.
    long long docNo = 0;
    // A companion counts as existing when its System row does; its SP row must then still be
    // there.
    if (c.systemId > 0) {
        db::Recordset rs = trn_.Query(QStringLiteral("SELECT DocNo FROM SP WHERE SPId = ?"), {c.spId});
        if (rs.eof()) throw vanished();
        docNo = rs.Field(0).toLongLong();
        rs.Close();
        long long key = c.spId;
        trade::WriteHeldRow(trn_, held(QStringLiteral("SP"), QStringLiteral("SPId")), key, {}, companionHeader(docId, docNo));
        // Its lines and both movements' lines are rewritten below, so they are cleared first.
        trn_.Execute(QStringLiteral("DELETE FROM SPDet WHERE SPId = ?"), {c.spId});
        if (c.sf1Id > 0) trn_.Execute(QStringLiteral("DELETE FROM SF2 WHERE SF1Id = ?"), {c.sf1Id});
        if (c.psf1Id > 0) trn_.Execute(QStringLiteral("DELETE FROM PSF2 WHERE PSF1Id = ?"), {c.psf1Id});
    } else {
        // Every id is reset, so the movements, cross references and System row below are all
        // written anew.
        c = CompanionRows{};
        docNo = trade::NextDocNo(trn_, Ctx().NewId, Ctx().OldId, docId, kAuto);
        c.spId = static_cast<long>(trade::AddRow(trn_, QStringLiteral("SP"), QStringLiteral("SPId"), companionHeader(docId, docNo)));
    }
    // Writes one movement head under the companion's number, the same way for the stock table
    // (SF1) and the production stock table (PSF1); heldId comes back with the row written.
    auto movement = [&](const QString& table, const QString& key, const QString& ext, long& heldId) {
        long long id = heldId;
        trade::WriteHeldRow(trn_, held(table, key), id, {{QStringLiteral("DocPrefix"), kAuto}, {QStringLiteral("DocNo"), docNo}},
                            {{QStringLiteral("NewId"), Ctx().NewId},
                             {QStringLiteral("OldId"), Ctx().OldId},
                             {QStringLiteral("LocId"), 0},
                             {QStringLiteral("SManId"), 0},
                             {QStringLiteral("GdnId"), 0},
                             {QStringLiteral("DocId"), docId},
                             {QStringLiteral("DocDate"), db::Value(h_.DocDate)},
                             {QStringLiteral("PartyId"), h_.Act1Id},
                             {QStringLiteral("SttsId"), Ctx().SttsId},
                             {QStringLiteral("LinkId"), 0},
                             {QStringLiteral("UserId"), Ctx().UserId},
                             {QStringLiteral("CostId"), 0},
                             {ext, QString()}});
        heldId = static_cast<long>(id);
    };
    movement(QStringLiteral("SF1"), QStringLiteral("SF1Id"), QStringLiteral("SF1Ext"), c.sf1Id);
    movement(QStringLiteral("PSF1"), QStringLiteral("PSF1Id"), QStringLiteral("PSF1Ext"), c.psf1Id);

    // Each companion line is written three times: as a document line, and as a line of each of its
    // two movements.
    auto line = [&](int srNo, long prdId, double qty, long unitId, double rate, const QString& remark) {
        trade::AddRow(trn_, QStringLiteral("SPDet"), QStringLiteral("SPDetId"),
                      {{QStringLiteral("SPId"), c.spId},         {QStringLiteral("SrNo"), srNo},
                       {QStringLiteral("PrdId"), prdId},         {QStringLiteral("Qty"), qty},
                       {QStringLiteral("UnitId"), unitId},       {QStringLiteral("Rate"), rate},
                       {QStringLiteral("Disc1Rate"), 0},         {QStringLiteral("Disc1Val"), 0},
                       {QStringLiteral("Disc2Rate"), 0},         {QStringLiteral("Disc2Val"), 0},
                       {QStringLiteral("ExRate"), 0},            {QStringLiteral("ExPUnit"), 0},
                       {QStringLiteral("Qty1"), 0},              {QStringLiteral("Qty2"), 0},
                       {QStringLiteral("Qty3"), 0},              {QStringLiteral("Qty4"), 0},
                       {QStringLiteral("PackId"), 0},            {QStringLiteral("ArtNo"), 0},
                       {QStringLiteral("RgEntNo"), QString()},   {QStringLiteral("RgPgNo"), QString()},
                       {QStringLiteral("PrdExt3"), remark},      {QStringLiteral("PrdExt4"), QString()},
                       {QStringLiteral("PrdExt5"), QString()},   {QStringLiteral("SpDetExt"), QString()}});
        for (const auto& [table, key, head, headId] :
             {std::tuple{QStringLiteral("SF2"), QStringLiteral("SF2Id"), QStringLiteral("SF1Id"), c.sf1Id},
              std::tuple{QStringLiteral("PSF2"), QStringLiteral("PSF2Id"), QStringLiteral("PSF1Id"), c.psf1Id}})
            trade::AddRow(trn_, table, key,
                          {{head, headId},
                           {QStringLiteral("SrNo"), srNo},
                           {QStringLiteral("PrdId"), prdId},
                           {QStringLiteral("Qty"), qty},
                           {QStringLiteral("UnitId"), unitId},
                           {QStringLiteral("Rate"), rate},
                           {table + QStringLiteral("Ext"), QString()}});
    };
    // The issue document carries the bill-of-materials inputs; the receipt document repeats the
    // sale's own lines.
    if (docId == trade::kIssueCompanion)
        for (const Issue& i : issues_) line(i.srNo, i.prdId, i.qty, i.unitId, i.rate, i.remark);
    else
        for (const SaleLine& l : d_.lines) line(l.SrNo, l.PrdId, l.Qty, l.UnitId, l.Rate, l.PrdExt3);

    // Each movement gets its own cross reference from the companion's SP row, one for the stock
    // engine and one for the production stock engine.
    writeCrossRef(c.mdlStock, c.spId, trade::kEngineStock, c.sf1Id);
    writeCrossRef(c.mdlProduction, c.spId, trade::kEngineProductionStock, c.psf1Id);
    long long sys = c.systemId;
    // The System row ties the sale (source) to its companion (destination); ReadSaleRows can find
    // the companion again through it on the next edit.
    trade::WriteHeldRow(trn_, held(QStringLiteral("System"), QStringLiteral("SystemId")), sys, {},
                        {{QStringLiteral("ScrType"), trade::DocFamily::Trade},
                         {QStringLiteral("ScrId"), spId_},
                         {QStringLiteral("ScrDocId"), r_.docId},
                         {QStringLiteral("DstType"), 1},
                         {QStringLiteral("DstId"), c.spId},
                         {QStringLiteral("DstDocId"), docId},
                         {QStringLiteral("SysExt"), QStringLiteral(" ")}});
    c.systemId = static_cast<long>(sys);
}

// ------------------------------------------------------------------ checks made again

// What the window checked, checked again under the write lock: the masters
// named, the link rules of an edited base, the pending quantities consumed;
// and what the stored document issued, for the stock check after the write.
void Saver::recheckBefore()
{
    // An empty text means the check passed.
    auto refuse = [](const QString& text) {
        if (!text.isEmpty()) throw Stop{text, QStringLiteral("Validation Message"), vb::Exclamation, SaleSaveStatus::Refused};
    };
    // The rules may carry a check of their own; a failure it reports refuses the save with its own
    // message, title and style.
    if (r_.recheck)
        if (const std::optional<BillCheckFailure> f = r_.recheck(trn_, d_))
            throw Stop{f->message, f->title, f->style, SaleSaveStatus::Refused};
    // The products the issue document will use, so that their masters are checked as well.
    std::vector<long> inputs;
    for (const Issue& i : issues_) inputs.push_back(i.prdId);
    {
        // Read under the masters' write lock, taken for the check alone: a
        // Delete Data that has emptied this year and not yet committed the
        // masters is waited for, so its deletion is seen.
        db::Transaction hold(mst_);
        refuse(recheck::MastersGone(mst_, d_, r_.contraAccount, inputs));
        // The party's group as the masters hold it now.
        grpId_ = groupOf(mst_, h_.Act1Id);
        hold.Commit();
    }
    if (isNew_) {
        // A new document must not consume more than its bases still have pending.
        refuse(recheck::PendingExceeded(trn_, mst_, d_));
    } else {
        // An edit is checked against the row as stored, for the base edit rules of the link
        // definitions.
        const recheck::Stored stored = recheck::ReadStored(trn_, d_.SPId);
        if (!stored.found) throw vanished();
        refuse(recheck::BaseEditRefused(trn_, mst_, Ctx().NewId, r_.docId, d_.SPId, stored, h_, r_.baseKeepsDate));
    }
    // Only an edit under negative stock option 1 needs what the stored movement issued; it is read
    // before writeLines replaces the movement's lines.
    if (negStock_ == 1 && !isNew_) issuedBefore_ = recheck::IssuedBy(trn_, ReadSaleRows(trn_, d_.SPId, r_.docId).sf1Id);
}

// The stock, once the document's own lines are written.
void Saver::recheckAfter()
{
    // Runs after writeLines, so the stock read includes this document's new lines; issuedBefore_
    // keeps an edit from counting its own old issue against it.
    if (negStock_ != 1) return;
    const auto out = StockOutDocIds();
    // Only document types that take stock out are checked.
    if (std::find(out.begin(), out.end(), r_.docId) == out.end()) return;
    const QString text = recheck::StockShort(trn_, mst_, d_, issuedBefore_);
    if (!text.isEmpty()) throw Stop{text, QStringLiteral("Stock Control Message"), vb::Exclamation, SaleSaveStatus::Refused};
}

// Returns the stored id and the window's number unless the save succeeds, when it returns the
// saved id, number and rows.
SaleSaveOutcome Saver::Run(const SettlementAnswerer& answer)
{
    SaleSaveOutcome out;
    out.spId = d_.SPId;
    out.docNo = h_.DocNo;
    try {
        // Nothing has been written yet, so a refusal here needs no rollback.
        if (!prepare(answer)) {
            out.status = SaleSaveStatus::Refused;
            return out;
        }
    } catch (const Stop& s) {
        MsgBox(s.text, s.style, s.title);
        out.status = s.status;
        return out;
    } catch (const db::Error& e) {
        showError(QStringLiteral("Saving"), e);
        return out;
    }

    std::optional<Stop> stop;
    try {
        // The guard rolls back unless Commit is reached, so any Stop or db::Error below leaves
        // nothing written.
        db::Transaction tx(trn_);
        // The checks come first, under the same write lock as the writes they guard.
        recheckBefore();
        writeHeader();
        writeStock();
        writeBases();
        writeConsumption();
        // Must come after the header and before writeLines and writeExcise, both of which read
        // lineCess_.
        shareCess();
        writeLines();
        // Placed after the lines so that the stock check sees them, and before anything else is
        // written.
        recheckAfter();
        writeExcise();
        writeVoucher();
        // Needs rows_.file1Id from writeVoucher, and a refusal here undoes the whole bill.
        settle();
        writeCrossRef(rows_.mdlVoucher, spId_, trade::kEngineVoucher, rows_.file1Id);
        writeCrossRef(rows_.mdlStock, spId_, trade::kEngineStock, rows_.sf1Id);
        if (r_.companionMode == QLatin1String("2") || r_.companionMode == QLatin1String("3"))
            SaveIssueDoc();
        if (r_.companionMode == QLatin1String("3")) SaveRcptDoc(trade::kReceiptCompanion);
        // The rules may write rows of their own inside the same transaction, given the saved id,
        // number and group.
        if (r_.alsoWrite) r_.alsoWrite(trn_, spId_, docNo_, grpId_);
        tx.Commit();
    } catch (const Stop& s) {
        // The Stop is only kept here; its message waits until the guard has rolled back and
        // released the lock.
        stop = s;
    } catch (const db::Error& e) {
        // The guard has rolled everything back; only now is the message shown.
        showError(QStringLiteral("Saving"), e);
        return out;
    }
    if (stop) {
        MsgBox(stop->text, stop->style, stop->title);
        out.status = stop->status;
        return out;
    }
    out.status = SaleSaveStatus::Saved;
    out.spId = spId_;
    out.docNo = docNo_;
    // rows_ lets the caller hold the ids produced, for the next save of the same document.
    out.rows = rows_;
    return out;
}

} // namespace

// An excise invoice: no bill-wise settlement and no companion documents, and its excise rows are
// stored under the sales invoice's document id.
SaleRules ExciseInvoiceRules()
{
    SaleRules r;
    r.docId = trade::kExciseInvoice;
    r.billWise = false;
    r.companionMode.clear();
    r.exciseDocId = trade::kSalesInvoice;
    return r;
}

// The masters, trade and company settings connections held by the shared context.
TradeConnections SharedTradeConnections() { return {Ctx().cnMst2, Ctx().cnTrn, Ctx().cnCompSet}; }

SaleSaveOutcome SaveSale(const TradeConnections& cn, const SaleDoc& doc, const SaleRules& rules, const SettlementAnswerer& answer)
{
    Saver s(cn, doc, rules);
    return s.Run(answer);
}

// ------------------------------------------------------------------ link guards and deletion

bool DocConsumed(db::Connection& trn, long spId)
{
    // A document is consumed when any consumption row names it as its trade transaction.
    return GetValue(trn, QStringLiteral("SELECT LnkTrn2Id FROM LnkTrn2 WHERE trim(DocType) = '1' AND TrnId = ?"), {spId}).toDouble() > 0;
}

bool LinkForbids(db::Connection& mst, int newId, int docId, bool deleting)
{
    // BaseEdit "1" forbids deleting and "2" forbids editing, while '4' matches either way.
    return RecExists(mst,
                     QStringLiteral("SELECT AgQDefId FROM AgQDef WHERE NewId = ? AND trim(DocType1) = '1' AND DocId1 = ? "
                                    "AND trim(BaseEdit) IN (?, '4')"),
                     {newId, docId, deleting ? QStringLiteral("1") : QStringLiteral("2")});
}

bool CheckDelLink(const TradeConnections& cn, long spId, int docId)
{
    // A delete is allowed when nothing was made from the bill, or when no definition forbids
    // deleting its base.
    if (!DocConsumed(*cn.trn, spId)) return true;
    if (!LinkForbids(*cn.mst, Ctx().NewId, docId, true)) return true;
    MsgBox(QStringLiteral("In Link defination it is defined that it can not be Deleted."), vb::Critical,
           QStringLiteral("Validation Message"));
    return false;
}

bool DeleteSale(const TradeConnections& cn, long spId, const SaleRules& rules, const QString& asRead)
{
    db::Connection& trn = *cn.trn;
    // These flags pick the message in the handler, since every failure leaves the guard as a
    // db::Error.
    bool vanishedRow = false, changedRow = false;
    QString refused;
    try {
        db::Transaction tx(trn);
        QString pref, stts;
        long long no = 0;
        long party = 0;
        QDate date;
        {
            db::Recordset rs = trn.Query(QStringLiteral("SELECT DocPref, DocNo, DocDate, Act1Id, SttsId FROM SP WHERE SPId = ?"), {spId});
            if (rs.eof()) {
                vanishedRow = true;
                // Thrown as a db::Error so that the guard rolls back and the handler reports it.
                throw db::Error(0, QStringLiteral("the bill is no longer there"));
            }
            if (!asRead.isEmpty() && trade::DocStamp(trn, spId) != asRead) {
                changedRow = true;
                throw db::Error(0, QStringLiteral("the bill is no longer the one shown"));
            }
            pref = rs["DocPref"].toString();
            no = rs["DocNo"].toLongLong();
            date = rs["DocDate"].toDate();
            party = static_cast<long>(rs["Act1Id"].toLongLong());
            stts = rs["SttsId"].toString().trimmed();
        }
        // A document made from the bill meanwhile, under a definition that forbids deleting its base.
        refused = recheck::BaseDeleteRefused(trn, *cn.mst, Ctx().NewId, rules.docId, spId);
        if (!refused.isEmpty()) throw db::Error(0, refused);
        const SaleRows rows = ReadSaleRows(trn, spId, rules.docId);
        // The party's settlement of the bill goes with it.
        if (rules.billWise && party > 0 && billwise::IsBillWiseAccount(*cn.mst, party)) {
            billwise::BillWiseEngine e;
            e.PopGrid(cn.mst, cn.trn, Ctx().NewId, Ctx().OldId, party, rules.partyEffect, 0, rules.docId, pref, static_cast<long>(no), date,
                      date, opposite(rules.partyEffect), rows.file1Id, 0, billwise::HandOver::Reverse);
        }
        // An id of 0 or below means that row was never written, so its delete is skipped.
        auto del = [&trn](const char* sql, long id) {
            if (id > 0) trn.Execute(QString::fromLatin1(sql), {id});
        };
        del("DELETE FROM SPDet WHERE SPId = ?", spId);
        del("DELETE FROM SP WHERE SPId = ?", spId);
        del("DELETE FROM SF2 WHERE SF1Id = ?", rows.sf1Id);
        del("DELETE FROM SF1 WHERE SF1Id = ?", rows.sf1Id);
        del("DELETE FROM File2 WHERE File1Id = ?", rows.file1Id);
        del("DELETE FROM File1 WHERE File1Id = ?", rows.file1Id);
        del("DELETE FROM MdlsDefM WHERE MdlDefMId = ?", rows.mdlVoucher);
        del("DELETE FROM MdlsDefM WHERE MdlDefMId = ?", rows.mdlStock);
        del("DELETE FROM EX1 WHERE ExTrnId = ?", spId);
        // Both companion documents go with all their rows: lines, both movements, cross references
        // and the System row.
        for (const CompanionRows* c : {&rows.receipt, &rows.issue}) {
            del("DELETE FROM SPDet WHERE SPId = ?", c->spId);
            del("DELETE FROM SP WHERE SPId = ?", c->spId);
            del("DELETE FROM SF2 WHERE SF1Id = ?", c->sf1Id);
            del("DELETE FROM SF1 WHERE SF1Id = ?", c->sf1Id);
            del("DELETE FROM PSF2 WHERE PSF1Id = ?", c->psf1Id);
            del("DELETE FROM PSF1 WHERE PSF1Id = ?", c->psf1Id);
            del("DELETE FROM MdlsDefM WHERE MdlDefMId = ?", c->mdlStock);
            del("DELETE FROM MdlsDefM WHERE MdlDefMId = ?", c->mdlProduction);
            del("DELETE FROM System WHERE SystemId = ?", c->systemId);
        }
        // The rows that offered the bill as a base, under every definition.
        const db::Params base{spId, Ctx().NewId, Ctx().OldId};
        trn.Execute(QStringLiteral("DELETE FROM LnkNew2 WHERE LnkNew1Id IN (SELECT LnkNew1Id FROM LnkNew1 WHERE trim(DocType) = '1' "
                                   "AND TrnId = ? AND NewId = ? AND OldId = ?)"),
                    base);
        trn.Execute(QStringLiteral("DELETE FROM LnkNew1 WHERE trim(DocType) = '1' AND TrnId = ? AND NewId = ? AND OldId = ?"), base);
        // Only a bill saved with status "2" has a consumption head, its base rows and its line
        // rows.
        if (stts == QLatin1String("2")) {
            del("DELETE FROM LnkTrn1 WHERE LnkTrn1Id = ?", rows.lnkTrn1Id);
            del("DELETE FROM LnkTrn2 WHERE LnkTrn1Id = ?", rows.lnkTrn1Id);
            del("DELETE FROM LnkTrn3 WHERE LnkTrn1Id = ?", rows.lnkTrn1Id);
        }
        // The rules may delete rows of their own inside the same transaction.
        if (rules.alsoDelete) rules.alsoDelete(trn, spId);
        tx.Commit();
        return true;
    } catch (const db::Error& e) {
        // The flags and the refusal text pick the message; any other error gets the general
        // database message.
        if (vanishedRow)
            MsgBox(db::DeletedMeanwhileText(true), vb::Exclamation, QStringLiteral("Informative message"));
        else if (changedRow)
            MsgBox(db::ChangedMeanwhileText(QStringLiteral("bill")) + QStringLiteral(" It was not deleted: please open it again."),
                   vb::Exclamation, QStringLiteral("Informative message"));
        else if (!refused.isEmpty())
            MsgBox(QStringLiteral("Another user has made a document from this bill meanwhile. ") + refused, vb::Critical,
                   QStringLiteral("Validation Message"));
        else
            showError(QStringLiteral("Deleting"), e);
        return false;
    }
}

} // namespace sales
