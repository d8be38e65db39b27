#pragma once
// Selection formulas and account look-ups of the registers that the report
// templates read straight from the voucher tables: receipts, payments,
// cheque deposit lists, cash deposits and withdrawals, expenses and income.
// Every outside value goes into a formula through report::Quote (texts) or
// as a plain number; every look-up binds its values.
#include "platform/db/Connection.h"

#include <QDate>
#include <QString>
#include <QStringList>

namespace books {

// The company, year and status a formula keeps.
struct FormulaScope {
    int newId = 0;
    int oldId = 0;
    QString stts = QStringLiteral("1");
};

// The numbers of a date as the formulas write them: " 2024,04, 10" (the
// year after one blank; month and day 1 to 9 as "0" and the digit, from 10
// on after one blank).
QString FormulaDateArgs(const QDate& d);

enum class RegisterKind { Receipt, Payment };

// The receipt ('15','67') or payment ('16','68') register: the period, the
// cash or bank account (0: all), the party on the lines (partySelected:
// the party's id, 0 when its box is empty).
QString ReceiptPaymentFormula(RegisterKind kind, const QDate& from, const QDate& to, bool cashSelected, long long cashId,
                              bool partySelected, long long partyId, const FormulaScope& scope);
// What a cheque deposit list (1 to 3) adds to the receipt register's formula.
QString ChequeListCondition(int list);

// The cash deposit ('62') or withdrawal ('63') register of one bank account.
QString CashDepositFormula(bool withdrawal, const QDate& from, const QDate& to, long long bankId, const FormulaScope& scope);

// The expense (payments, group type 'EXPN') or income (receipts, 'INCO')
// register; selected: only vouchers whose header account is actId.
QString ExpenseIncomeFormula(bool income, const QDate& from, const QDate& to, bool selected, long long actId,
                             const FormulaScope& scope);

// "RptTitle= '...'" with the title quoted.
QString TitleFormula(const QString& title);
// "Name= '...'" with the value quoted.
QString NamedFormula(const QString& name, const QString& value);

// Look-ups of the register windows on the masters file (all bound).
namespace lookup {
// Names of the company's accounts whose group type is one of types (all
// accounts when types is empty), in the masters file's order.
QStringList AccountNames(db::Connection& mst, const QStringList& types, int newId);
// The name of account id when its group type is one of types (any type
// when empty); "" when none.
QString NameByCode(db::Connection& mst, long long id, const QStringList& types, int newId);
// The id of the company's account of that name (blanks around and letter
// case ignored), as text; "" when none.
QString IdByName(db::Connection& mst, const QString& name, int newId);
} // namespace lookup

} // namespace books
