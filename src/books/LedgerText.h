#pragma once
// Text layouts of the ledger, bank book and cash book runs (ActLedg), for
// dot-matrix stationery: about 80 columns, CR LF line ends, control
// characters 14 (double width for the rest of the line), 15 (condensed on)
// and 18 (condensed off). The rows are read forward, one at a time.
#include "platform/db/Connection.h"

#include <QDate>
#include "platform/files/OwnFile.h"

#include <QByteArray>
#include <QString>

namespace books {

// Where the lines of a text print go.
class LineSink {
public:
    virtual ~LineSink() = default;
    virtual void WriteLine(const QString& line) = 0;
};

// A text file written single-byte (Latin-1), each line ended by CR LF,
// whole or not at all (never over a data file of the program).
class TextFileSink : public LineSink {
public:
    explicit TextFileSink(const QString& path);
    bool isOpen() const { return file_.isOpen(); }
    // Why the file could not be opened or written.
    QString errorString() const { return error_.isEmpty() ? file_.errorString() : error_; }
    void WriteLine(const QString& line) override;
    // Puts the file in place; false when a write failed (nothing is then replaced).
    bool Close();
    // The bytes written, for a print sent on (printers::SendRawPrint).
    const QByteArray& bytes() const { return bytes_; }
private:
    files::OwnFile file_;
    QByteArray bytes_;
    QString error_;
    bool failed_ = false;
};

struct LedgerPrintInfo {
    long long runId = 0;
    QString actName;            // the account as the dialog shows it
    QDate from, to;
    bool a4 = true;             // account ledger: "A4 Size" (63 lines) or "12 inch" (66)
    int startPage = 1;          // "Selected Pages": the first page written
    int balMode = -1;           // cash book: 0 daily, 1 monthly, else neither
};

// One row of a ledger run as the layouts print it.
struct LedgerRow {
    QDate date;
    QString docNo, docType, ind, particulars, narration, chNo, chBank;
    double inner = 0, dr = 0, cr = 0, bal = 0;
};
LedgerRow ReadLedgerRow(const db::Recordset& rs);
// The rows of one page of a run, in their order.
db::Recordset LedgerPageRows(db::Connection& work, long long runId, int page);

// Debit and credit totals with the opening balance row (W) and without it (Wo).
struct LedgerTotals {
    double drWo = 0, crWo = 0, drW = 0, crW = 0;
    void add(const LedgerRow& r)
    {
        drW += r.dr;
        crW += r.cr;
        if (r.ind != QLatin1String("0")) { drWo += r.dr; crWo += r.cr; }
    }
    void add(const LedgerTotals& t) { drWo += t.drWo; crWo += t.crWo; drW += t.drW; crW += t.crW; }
};

// The highest row page of a run (0 when the run has no row).
int LedgerMaxPage(db::Connection& work, long long runId);
// The number of printed pages the account ledger's text layout makes.
int LedgerTextPages(db::Connection& work, const LedgerPrintInfo& info);

void PrintLedgText(db::Connection& work, const LedgerPrintInfo& info, LineSink& out);
void PrintBankText(db::Connection& work, const LedgerPrintInfo& info, LineSink& out);
void PrintCashText(db::Connection& work, const LedgerPrintInfo& info, LineSink& out);

} // namespace books
