/*
 * Report and pricing helpers that read settings and rates through the work context Ctx(). The
 * printer, local folder and print formats come from PrintSet and PrnFrmt on the company-settings
 * connection. Template names are accepted only as plain file names of the program folder. The rate
 * routines query SP/SPDet and PrtyWRate with bound parameters and take the latest row on or before
 * a date.
 */
#include "common/mdlRptFun.h"

#include "common/LibFun01.h"
#include "platform/context/WorkContext.h"
#include "platform/msg/MsgBox.h"
#include "platform/print/Printers.h"
#include "platform/files/SafeFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

namespace {
// A template name from the settings: a plain file name of the program folder.
bool isPlainFileName(const QString& name)
{
    // Rejecting path separators and the dot names keeps a stored name inside the program folder.
    return !name.isEmpty() && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) && name != QLatin1String(".")
           && name != QLatin1String("..");
}

bool templateExists(const QString& name)
{
    return isPlainFileName(name) && QFileInfo(Ctx().InFolder(name)).isFile();
}

// The document type ids of a comma-separated list, as bound parameters and
// their placeholders; a part that is not a whole number is left out.
QString idList(const QString& list, db::Params& params)
{
    // "165, 12,x" gives "?,?" and appends 165 and 12 to params; with no valid id the list is NULL,
    // and IN (NULL) matches no row. Because ids are appended here, the call must come where their
    // placeholders fall in the parameter order.
    QStringList marks;
    for (const QString& part : list.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool ok = false;
        const long long id = part.trimmed().toLongLong(&ok);
        if (!ok) continue;
        params.push_back(id);
        marks << QStringLiteral("?");
    }
    return marks.isEmpty() ? QStringLiteral("NULL") : marks.join(QLatin1Char(','));
}

// Dates are bound as ISO text.
QString ymd(const QDate& d) { return d.toString(Qt::ISODate); }

double firstValue(db::Connection& cn, const QString& sql, const db::Params& p, bool last)
{
    db::Recordset rs = cn.Query(sql, p);
    double v = 0;
    bool any = false;
    // When last is false, the first row's value is returned; when true, the query is read to the
    // end and the final row's value kept. No rows gives 0.
    while (rs.next()) {
        v = rs[0].toDouble();
        any = true;
        if (!last) break;
    }
    return any ? v : 0;
}
} // namespace

QString GetPrinterName(int newId)
{
    const QString name = GetValue(Ctx().cnCompSet, QStringLiteral("Select PrintName from PrintSet where NewId = ?"), {newId}).toString();
    const QString key = name.trimmed().toUpper();
    // LPT1 is returned without checking; any other name must match an installed printer, ignoring
    // case and outer blanks, or the result is empty.
    if (key == QLatin1String("LPT1")) return name;
    if (key.isEmpty()) return {};
    for (const QString& p : printers::InstalledPrinters())
        if (p.trimmed().toUpper() == key) return name;
    return {};
}

void SetLocalFolder(int newId)
{
    WorkContext& c = Ctx();
    c.strLocFldr = GetValue(c.cnCompSet, QStringLiteral("Select LocFldr from PrintSet where NewId = ?"), {newId}).toString();
    // A relative folder would lie wherever the program was started: it
    // counts as none.
    if (c.strLocFldr.trimmed().isEmpty() || !QDir::isAbsolutePath(c.strLocFldr.trimmed())) {
        c.strLocFldr = c.ProgramFolder;
        return;
    }
    // An existing folder is kept as it is; a missing one is created, and a failure only shows a
    // message, leaving strLocFldr set to that folder.
    if (!QDir(c.strLocFldr).exists() && !files::MakeOwnFolder(c.strLocFldr))
        MsgBox(QStringLiteral("(Get local folder) The folder ") + c.strLocFldr + QStringLiteral(" could not be created. 0 SetLocalFolder"),
               vb::Information, QStringLiteral("Informative message"));
}

std::array<QString, 3> GetPrintFormat(int docType, int kind)
{
    const WorkContext& c = Ctx();
    std::array<QString, 3> out;
    // kind is matched against the OldId column of PrnFrmt.
    const db::Params p{c.NewId, kind, docType};
    out[0] = GetValue(c.cnCompSet, QStringLiteral("Select FrmtName from PrnFrmt where NewId = ? And OldId = ? And DocId = ?"), p).toString();
    out[1] = GetValue(c.cnCompSet, QStringLiteral("Select RptHdng from PrnFrmt where NewId = ? And OldId = ? And DocId = ?"), p).toString();
    // Only kind 1 names a template file; a name that is not a plain file of the folder is reported
    // and cleared, while the heading is kept.
    if (kind == 1 && !templateExists(out[0])) {
        MsgBox(QStringLiteral("The file ") + out[0] + QStringLiteral(" does not exists"), vb::Information, QStringLiteral("Informative message"));
        out[0].clear();
    }
    return out;
}

QString GetPrnFrmtName(int docType)
{
    // OldId is fixed at 1, the template kind of GetPrintFormat; no message is shown here.
    const QString name = GetValue(Ctx().cnCompSet, QStringLiteral("Select FrmtName from PrnFrmt where NewId = ? And OldId = 1 And DocId = ?"),
                                  {Ctx().NewId, docType})
                             .toString();
    return isPlainFileName(name) ? name : QString();
}

QString GetBillFormatFile(int docType)
{
    const QString name = GetPrnFrmtName(docType);
    // Unlike GetPrnFrmtName, the file must also exist in the program folder; a missing file gives
    // an empty name without a message.
    return templateExists(name) ? name : QString();
}

double GetLastDocRate(db::Connection& cn, int newId, int oldId, const QString& docTypes, long prdId, const QDate& date)
{
    db::Params p{newId, oldId};
    const QString ids = idList(docTypes, p);
    p.push_back(ymd(date));
    p.push_back(static_cast<long long>(prdId));
    // Rows are newest first by date, then by SPId, and only the first row's rate is taken.
    return firstValue(cn,
                      QStringLiteral("Select SPDet.Rate from SP, SPDet where SP.NewId = ? And SP.OldId = ? And SP.SPId = SPDet.SPId And SP.DocId IN (%1)"
                                     " And SP.DocDate <= ? And SPDet.PrdId = ? Order by SP.DocDate Desc, SP.SPId Desc")
                          .arg(ids),
                      p, false);
}

double GetTnsMstRate(db::Connection& cn, int newId, int oldId, const QDate& date, long prdId, const QString& docTypes, const QString& method,
                     const QString& side)
{
    if (method == QLatin1String("Tns")) {
        db::Params p{static_cast<long long>(prdId), newId, oldId, ymd(date)};
        const QString ids = idList(docTypes, p);
        // Rows are oldest first and the last one is kept, which also yields the latest rate on or
        // before the date.
        return firstValue(cn,
                          QStringLiteral("Select SPDet.Rate from SP, SPDet where SPDet.PrdId = ? And SP.NewId = ? And SP.OldId = ? And SP.SPId = SPDet.SPId"
                                         " And SP.DocDate <= ? And SP.DocId IN (%1) order by SP.DocDate, SP.SPId")
                              .arg(ids),
                          p, true);
    }
    if (method == QLatin1String("Mst")) {
        // side picks the column; anything other than Pur or Sal gives 0 once the query has run.
        const QString col = side == QLatin1String("Pur") ? QStringLiteral("PurRate") : side == QLatin1String("Sal") ? QStringLiteral("SalRate") : QString();
        // Only RateType '1' rows are read, from any party, newest first; the first row's rate is
        // used.
        db::Recordset rs = cn.Query(QStringLiteral("Select PurRate, SalRate from PrtyWRate where RateType = '1' and PrdId = ? And RateDate <= ? And NewId = ?"
                                                   " order by RateDate desc, PrtyWRateId desc"),
                                    {static_cast<long long>(prdId), ymd(date), newId});
        if (rs.eof() || col.isEmpty()) return 0;
        return rs[col].toDouble();
    }
    MsgBox(QStringLiteral("Enter parameters properly."), vb::Information, QStringLiteral("Validation Message"));
    return 0;
}

double GetPrtyMarkDisc(db::Connection& cn, int newId, long prdId, long partyId, const QDate& date, int kind)
{
    // Kind 1 reads MarkRate and kind 2 reads DiscRate; any other kind gives 0 without a query. The
    // column name is one of two fixed texts, never the caller's.
    if (kind != 1 && kind != 2) return 0;
    const QString col = kind == 1 ? QStringLiteral("MarkRate") : QStringLiteral("DiscRate");
    // The party's own latest rate comes first; when the party has none, or partyId is 0 or below,
    // the latest rate of any party is used.
    if (partyId > 0) {
        db::Recordset rs = cn.Query(QStringLiteral("Select %1 from PrtyWRate where NewId = ? And PrdId = ? And ActId = ? And RateDate <= ? order by RateDate Desc, PrtyWRateId Desc").arg(col),
                                    {newId, static_cast<long long>(prdId), static_cast<long long>(partyId), ymd(date)});
        if (!rs.eof()) return rs[0].toDouble();
    }
    return firstValue(cn, QStringLiteral("Select %1 from PrtyWRate where NewId = ? And PrdId = ? And RateDate <= ? order by RateDate Desc, PrtyWRateId Desc").arg(col),
                      {newId, static_cast<long long>(prdId), ymd(date)}, false);
}
