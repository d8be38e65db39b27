/*
 * Prints a bill as plain text. PrintTextBill reads the document named in the working context, lays
 * it out for the chosen stationery, writes the lines to that stationery's text file and sends it
 * to a printer. The two paged stationeries first need the document kind's margins from the format
 * database. The 8 x 6 layout is the one kept in the shared static that InvLayout and SetInvLayout
 * read and write.
 */
#include "billing/BillPrint.h"

#include "billing/TextBill.h"
#include "common/mdlRptFun.h"
#include "platform/context/WorkContext.h"
#include "platform/db/Schema.h"
#include "platform/msg/MsgBox.h"
#include "platform/print/Printers.h"
#include "platform/print/TextPrintFile.h"

#include <algorithm>

namespace {

int& invLayout()
{
    // A function-local static, so the chosen layout lasts for the whole program and starts as
    // layout A.
    static int layout = billtext::kInvLayoutA;
    return layout;
}

} // namespace

QString MarginsWhere()
{
    return QStringLiteral("\r\n\r\nGo to menu 'Utilities\\Print Bill Margin Setting', set the margins of this document and proceed.");
}

namespace {

enum class Stationery { Standard, SixBySix, EightBySix };

// The document kind's margins from the print-format file; none when the
// kind has no row (after the message).
std::optional<billtext::Margins> ReadMargins(int docId)
{
    db::ConnPtr frmt = db::OpenDatabase(Ctx().strFrmtDb, db::DbKind::Frmt);
    db::Recordset rs = frmt->Query(QStringLiteral("SELECT TopMargin, BotMargin FROM Frmt1 WHERE DocId = ?"), {docId});
    if (rs.eof()) {
        MsgBox(QStringLiteral("Printing format margin is not defined.") + MarginsWhere(), vb::Information, QStringLiteral("Validation Message"));
        return std::nullopt;
    }
    // Negative margins count as zero; for example, a stored top margin of -2 prints as 0.
    return billtext::Margins{std::max(0, rs[0].toInt()), std::max(0, rs[1].toInt())};
}

bool PrintTextBill(Stationery s)
{
    WorkContext& c = Ctx();
    const int docId = c.intRptDocId;
    const long long id = c.lngPrnTrnId;
    try {
        // This is thrown so that a missing company goes through the same error message as a
        // database failure.
        if (!c.cnTrn || !c.cnMst2) throw db::Error(0, QStringLiteral("No company is open."));
        const std::optional<billtext::BillDoc> doc = billtext::ReadBill(*c.cnTrn, *c.cnMst2, id);
        if (!doc) {
            MsgBox(QStringLiteral("Bill is deleted by somebody."), vb::Exclamation, QStringLiteral("Message"));
            return false;
        }
        QStringList lines;
        QString fileName;
        QString printer = QStringLiteral("LPT1");
        if (s == Stationery::Standard) {
            lines = billtext::StandardLines(*doc, docId);
            fileName = QStringLiteral("pur.txt");
        } else {
            const std::optional<billtext::Margins> m = ReadMargins(docId);
            if (!m) return false;
            if (s == Stationery::SixBySix) {
                lines = billtext::SixBySixLines(*doc, docId, *m);
                fileName = QStringLiteral("Bill6X6.txt");
            } else {
                lines = billtext::EightBySixLines(*doc, docId, *m, invLayout());
                fileName = QStringLiteral("Bill8X6.txt");
            }
        }
        // The 6 x 6 bill keeps LPT1, while the others use the company's local folder and printer
        // name.
        if (s != Stationery::SixBySix) {
            SetLocalFolder(c.NewId);
            printer = GetPrinterName(c.NewId);
        }
        TextPrintFile out(fileName);
        for (const QString& line : lines) out.WriteLine(line);
        // The file is closed and written even with no lines, but an empty file is not sent.
        if (!out.Close() || lines.isEmpty()) return false;
        return out.Send(printer);
    } catch (const db::Error& e) {
        // Any database error shows its code and message and counts as not printed.
        MsgBox(QString::number(e.code()) + QChar(10) + e.message(), vb::Critical, QStringLiteral("Error"));
        return false;
    }
}

} // namespace

int InvLayout() { return invLayout(); }
void SetInvLayout(int layout) { invLayout() = layout; }

bool PrnBillStd() { return PrintTextBill(Stationery::Standard); }
bool PrnBill6X6() { return PrintTextBill(Stationery::SixBySix); }
bool PrnBill8X6() { return PrintTextBill(Stationery::EightBySix); }
