#pragma once
// A record on show takes no change from keys and clicks until Edit or New.
// ShownValues reads what every control of a window shows; PokeEveryControl
// drives each of them as a person would. Comparing the values before and
// after shows whether any key or click changed the record on show.
#include <QMap>
#include <QString>
#include <QStringList>

class QWidget;
namespace db {
class Connection;
}

// What each named control of the window shows, by name: the text of text,
// spin and date boxes and labels, the checked state of check boxes and
// option buttons, the chosen item of combos, every cell and check state of
// grids and lists.
QMap<QString, QString> ShownValues(const QWidget* form);

// Every visible input control of the window (except those named in except,
// boxes a record on show leaves live on purpose, such as the number of a
// document to find) is clicked and given the keys that change it: Space on
// check boxes and option buttons, Alt and their access keys, typed text,
// Delete and BackSpace in text boxes, Down, a typed letter and the wheel on
// combos, Up and a typed digit on date and spin boxes, a typed digit, Space,
// Delete and a double click on grids and lists. Keys go where the focus
// lands, as a person's keys do. A modal window that opens is closed, and
// menus and lists that open are closed after each step. Returns what each
// step did that it should not have: a value it changed (told at once, as a
// check box clicked twice looks untouched at the end), a modal window it
// opened, the window closed; empty when nothing.
QStringList PokeEveryControl(QWidget* form, const QStringList& except = {});
// PokeEveryControl on a window showing a record, then what it shows
// compared with what it showed before: every fault the drive reported and
// every control that shows something else at the end; empty when the
// record on show stayed as it was.
QStringList ChangesOnShow(QWidget* form, const QStringList& except = {});

// Every row of a table, each as its columns' values by name (the columns
// named in except left out, such as a key a rewrite gives anew), in the
// order of rowid: what a save left, to compare with what another left.
QStringList StoredRows(db::Connection& cn, const QString& table, const QStringList& except = {});
