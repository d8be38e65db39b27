#pragma once
// The window kit: what every window of the program is built from.
//
// Controls carry their names as objectName ("txtAct", or "txtAct(0)" for an
// element of a control array) and the original tag in the dynamic property
// "tag". Windows place controls at the positions of their designs, given in
// twips (15 twips a pixel at 100% scale).
#include <QComboBox>
#include <QRect>
#include <QString>
#include <QVariant>
#include <QWidget>
#include <functional>

class QMdiArea;
class QLineEdit;
class QKeyEvent;

namespace kit {

// --- twips and placement
int Tw(int twips);                                   // twips -> pixels
int ToTwips(int pixels);
void Place(QWidget* w, int leftTw, int topTw, int widthTw, int heightTw);

// --- names, arrays, tags, item data
void Name(QWidget* w, const QString& name, int index = -1);   // objectName "name" or "name(index)"
QString ArrayName(const QString& name, int index);            // "name(index)"
QWidget* Find(const QWidget* form, const QString& name, int index = -1);
template <class T> T* Find(const QWidget* form, const QString& name, int index = -1)
{ return qobject_cast<T*>(Find(form, name, index)); }
void SetTag(QObject* w, const QString& tag);
QString Tag(const QObject* w);
void SetItemData(QComboBox* cbo, int index, long long data);  // ItemData of the original combo/list
long long ItemData(const QComboBox* cbo, int index);
void AddItem(QComboBox* cbo, const QString& text, long long data = 0);

// --- keys
// Enter moves focus like Tab (not on controls tagged "NOENTER"), text, date
// and spin boxes select all on focus, Escape is left alone. It serves every
// control of the window, also those added later. The control still receives
// Enter first (returnPressed, activated...); a control that takes the key
// for itself (a multi-line box) keeps the focus. Enter on a button presses it.
void InstallFormKeys(QWidget* form);
// A box whose text is not selected when it gets the focus.
void KeepSelectionOnFocus(QWidget* box);
// Digits, BackSpace and Enter, and one decimal point at most where
// allowPoint (none in a box that holds a whole number). The digits are
// 0 to 9, the only ones the program reads: a digit of another script (a
// Hindi keyboard types "५") is taken as the digit it stands for, typed or
// pasted.
void SetNumeric(QLineEdit* box, bool allowPoint = true);
// The characters "+" to "9" (plus, comma, minus, point, slash and the
// digits), BackSpace and Enter, typed or pasted, other scripts' digits as
// in SetNumeric; what the text means is for the window to read.
void SetFigureChars(QLineEdit* box);
// The cells of a grid and the editor a key typed on it opens over the
// current cell, numeric while numeric() says so (the current cell holds a
// number): a digit of another script typed on the grid or typed or pasted
// into the editor becomes the digit 0 to 9 it stands for; the window's own
// key rules do the rest. grid may be nullptr (an editor alone).
void SetNumericCells(QWidget* grid, QLineEdit* editor, std::function<bool()> numeric);
// The text with every decimal digit of another script made the digit 0 to 9.
QString AsciiDigits(const QString& text);
// Drops a typed apostrophe (master windows); pasted text is kept as it is.
void DropApostrophe(QLineEdit* box);
// The window sees every key press of its controls first (KeyPreview);
// return true to eat the key.
void SetKeyPreview(QWidget* form, std::function<bool(QKeyEvent*)> handler);
// Moves the focus to the next (or previous) control of the tab chain, as a Tab would.
void FocusNext(QWidget* from, bool backwards = false);
// The list of a pick-only combo drops down once when the focus arrives from
// another control (Tab, Enter, a program's setFocus), never when the focus
// comes back from its own list, from a click or from another window. Enter
// or a click on an item chooses it and moves on; Escape closes the list and
// keeps the value. With chosen given, a choice from the open list calls it
// in place of moving on (a grid's editor commits its cell).
void DropDownOnFocus(QComboBox* combo, std::function<void()> chosen = {});
// Access keys: Alt and a letter underlined in a button or in a label with a
// buddy of the window holding the focus act there (a button is pressed, a
// label's box takes the focus) before the main window's menu bar sees them.
// Served for every window that installed the form keys.
// What Alt pressed and released with no other key or click between does
// (the main window opens its menu bar); nullptr for nothing.
void SetAltAloneHandler(std::function<void()> handler);

// Keys given before a message could be read were meant for what was on
// the screen before it: those already waiting (typed ahead while a save
// ran), and those that keep coming with no pause since the message
// appeared (a third of a second, less than anyone needs to read it), are
// refused with a beep, so that none of them answers the message or, after
// it, lands in another box or record. Clicks already waiting are refused
// too. Called as the message shows; the guard ends with it.
void RefuseTypedAhead(QWidget* message);

// --- validation
// When focus leaves ctl for a control of the same window that causes
// validation, handler runs; false cancels the move and keeps the focus on
// ctl (a button clicked to take the focus is then not clicked).
void OnValidate(QWidget* ctl, std::function<bool()> handler);
// Buttons such as Cancel and Close do not cause validation.
void SetCausesValidation(QWidget* ctl, bool causes);

// --- the main window's MDI area and child windows
void SetMdiArea(QMdiArea* area);
QMdiArea* MdiArea();
// Shows a window as an MDI child (top-level when there is no MDI area): its
// frame gives it the client area of its design at its designed place, kept
// inside the work area; closing the window removes the frame.
QWidget* ShowChild(QWidget* window);
// A child window with a fixed border: its frame keeps the design size and
// offers no maximise button. Call before the window is shown.
void SetFixedBorder(QWidget* window);
// The place and size a child window was designed at (its geometry when it
// was first shown).
QRect DesignRect(const QWidget* window);
// Centres a dialog (a window of its own) over the window it serves, kept
// on that window's screen; nothing when over is null.
void PlaceOver(QWidget* dialog, const QWidget* over);
// Every child window open now (MDI children, or top-level kit windows without an area).
QList<QWidget*> OpenChildren();

} // namespace kit
