#pragma once
// What the voucher windows (the grid vouchers and the cash windows) share:
// the labels and buttons they build alike, the voucher number boxes, the
// Up/Down series, the bank boxes, the print hand-off and the questions asked
// about a voucher tied to a sales bill.
#include "platform/db/Connection.h"

#include <QString>
#include <functional>
#include <optional>
#include <vector>

class QComboBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace vwin {

// ------------------------------------------------------------------ building

// A caption as wide as its text (positions in twips).
QLabel* Caption(QWidget* parent, const QString& name, const QString& text, int left, int top);
// A boxed, right-aligned value (balance, total).
QLabel* ValueLabel(QWidget* parent, const QString& name, int left, int top, int width, int height);
// Places a caption just above its value box, flush with the box's right
// edge (clear of a date box grown to the left of it).
void CaptionOverValue(QLabel* caption, const QLabel* value);
// The Up and Down arrows left of the number boxes, without a default action.
void MakeArrows(QWidget* parent, QPushButton*& up, QPushButton*& down, int left, int top);
// The nine buttons New .. Close, each calling click(index).
std::vector<QPushButton*> MakeCommandBar(QWidget* parent, const std::vector<int>& lefts, int top,
                                         const QString& saveAndPrintCaption, const std::function<void(int)>& click);

// ------------------------------------------------------------------ keys

// The character code of a key (8 for Backspace, 0 for none).
int KeyCode(const QKeyEvent* ke);
bool IsEnter(const QKeyEvent* ke);
// Tab or Shift+Tab (the grids walk their cells by them).
bool IsTab(const QKeyEvent* ke);

// ------------------------------------------------------------------ numbers

// Puts the stored prefix and number of a voucher in the boxes; nothing for
// none or a voucher no longer there.
void ShowStoredNumber(db::Connection& trn, long file1Id, QLineEdit* prefix, QLineEdit* number);

// Leaving the prefix box: the number box gets the next free number of the
// prefix typed, except while the box still holds the prefix of the voucher
// shown (shownFile1Id), whose own number then stays; 0 (New) always takes
// the next free number.
void ProposeNumber(db::Connection& trn, int docId, long shownFile1Id, const QLineEdit* prefix, QLineEdit* number);

// The number typed, or false after the message of a bad one.
bool ReadNumber(const QLineEdit* number, long long* n);

// What the number box holds: nothing, a bad number (its message shown), the
// number of a stored voucher, or a free number.
enum class NumberLookup { Empty, Bad, Found, Free };
NumberLookup LookUpNumber(db::Connection& trn, int docId, const QLineEdit* prefix, const QLineEdit* number, long* file1Id);

// ------------------------------------------------------------------ Up and Down

// The vouchers of one type and prefix, in the order they were entered, read
// at the first move and kept until closed.
class VoucherSeries {
public:
    bool IsOpen() const { return entries_.has_value(); }
    bool IsEmpty() const { return !entries_ || entries_->empty(); }
    void Close() { entries_.reset(); }
    const QString& Prefix() const { return prefix_; }
    // Reads the series of a prefix (all prefixes when blank).
    void Open(db::Connection& trn, int docId, const QString& prefix);
    // One voucher up or down. A closed series is read first and starts next
    // to the number typed. Returns the voucher to show; 0 at either end of
    // the series and -1 when it has no voucher (the message shown, the series
    // closed; emptyTitle titles its box).
    long Step(db::Connection& trn, int docId, bool up, const QString& prefix, const QString& typed,
              const QString& emptyTitle);

private:
    struct Entry { long file1Id; long long docNo; };
    std::optional<std::vector<Entry>> entries_;
    QString prefix_;
    int pos_ = 0;
};

// ------------------------------------------------------------------ bank boxes

// The banks of the current company, by name.
void FillBankList(db::Connection& mst, QComboBox* names);
// The account of a code typed (a cash account is taken by code too) or of a
// bank name; 0 after the message when there is none.
long BankByCode(db::Connection& mst, QLineEdit* code);
long BankByName(db::Connection& mst, const QString& name);
// Shows an account's code and name; the tags hold its id and its group.
void ShowBank(db::Connection& mst, long id, QLineEdit* code, QComboBox* name);

// ------------------------------------------------------------------ linked vouchers and print

void WarnLinkedEdit(const QString& billNo);
// False when the person stops the delete of a voucher tied to a bill.
bool ConfirmLinkedDelete(long billId, const QString& billNo);
// Hands the voucher to the print dialog.
void OpenPrintDialog(int docId);

// A voucher asked for from a ledger line while the window holds an entry
// being made or changed (its Save is on): the entry stays, and the person is
// told to finish it first. True when the window must not show the voucher.
bool RefuseLookUpWhileEntering(const QWidget* save);

} // namespace vwin
