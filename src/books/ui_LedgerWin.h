#pragma once
// Window-mode prints of the ledger, bank book and cash book runs, drawn on
// the window-mode printer (the default printer, or a PDF file).
#include "books/LedgerText.h"
#include "platform/print/WindowPrinter.h"

namespace books {

void PrintLedgWin(db::Connection& work, const LedgerPrintInfo& info, printers::WindowPrinter& pr);
void PrintBankWin(db::Connection& work, const LedgerPrintInfo& info, printers::WindowPrinter& pr);
void PrintCashWin(db::Connection& work, const LedgerPrintInfo& info, printers::WindowPrinter& pr);

} // namespace books
