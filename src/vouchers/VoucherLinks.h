#pragma once
// What the payment and receipt vouchers keep in step beside their own rows:
// the cheque register of a bank account, the commission entry a payment
// pays, the sales bill a receipt settles, and the receipt's print setting.
#include "vouchers/VoucherEngine.h"

namespace vchr {

// The module id of a commission entry in MdlsDefM.
constexpr int kCommissionModule = 17;

// "The cheque number ... has already been issued ..." when another payment or
// cash withdrawal of this company and year from the same bank account
// carries that cheque number (compared as typed), else "". Account 1 (cash)
// and an empty cheque number are never checked. exceptFile1Id: the voucher
// itself.
QString ChequeIssuedMessage(db::Connection& trn, long actId, const QString& chqNo, long exceptFile1Id,
                            const QString& bankName);

// A payment's link to a commission entry (mdlId, the entry's key in billId
// and its date in srcDate), or to whatever other document made it.
Link ReadPaymentLink(db::Connection& trn, long file1Id);
// Inside the payment's save: a commission entry's Commission follows the amount.
void PaymentLinkOnSave(db::Connection& trn, const Voucher& v, const Link& link);
// Inside the payment's delete: the commission entry goes with the voucher.
void PaymentLinkOnDelete(db::Connection& trn, const Link& link);

// A receipt's link to a sales bill (billNo "prefix number").
Link ReadReceiptLink(db::Connection& trn, long file1Id);
// Inside the receipt's save: the bill's amount received (SP.AmtRecd)
// follows the voucher; the bill's "Tax on %" (SP.AmtRct) is never touched.
void ReceiptLinkOnSave(db::Connection& trn, const Voucher& v, const Link& link);
// Inside the receipt's delete: the bill's amount received goes back to 0.
void ReceiptLinkOnDelete(db::Connection& trn, const Link& link);

// The company's print mode of receipts: character 42 of DocSet.Set1 of
// document 67 as a digit; 0 when the row, the text or the digit is missing.
int ReadPrintMode(db::Connection& compSet, int newId);

} // namespace vchr
