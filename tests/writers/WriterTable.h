#pragma once
// Every writer of a company file, each under a second instance.
//
// A row is one writer and one thing another instance does between the
// writer's read (the window showing the row, the engine reading what it
// will check) and its save: deleting a master the writer names, changing
// the row it edits, or writing the same file at that moment. run() drives
// the writer as a person would (its window, or its engine where the window
// only hands the engine what was typed), lets the second instance act (a
// second db::Connection on the file, or a child process where file locks
// matter), saves, and checks that the save refused with the program's
// words ("... has been changed since it was shown ...", "... deleted ...")
// and wrote nothing, or that what landed is sound (a row that shows why
// nothing can go wrong says so in `act`).
//
// Rows live in rows_<area>.cpp beside this file and register themselves
// with ORVELD_WRITER_ROWS. test_every_writer.cpp runs every row as its own
// test inside a fresh default company (CompanyTest), and checks that every
// source file that opens a write transaction or writes SQL is named in the
// `sources` of some row, or is listed there as not writing a company file:
// a new writer cannot land without its row.
#include "platform/msg/MsgBox.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

struct WriterWorld {
    msgbox::Script& boxes;     // the scripted message boxes of the test
    QString folder;            // the program folder of the test
};

struct WriterRow {
    QString writer;            // "Opening balance", "Account", "Journal voucher", ...
    QString act;               // what the second instance does: "its account deleted", "the row changed", ...
    QStringList sources;       // the writer's source files, relative to src/ ("accounts/OpenBalEngine.cpp")
    std::function<void(WriterWorld&)> run;
};

using WriterRowsFn = std::vector<WriterRow> (*)();
bool RegisterWriterRows(WriterRowsFn fn);
std::vector<WriterRow> AllWriterRows();

#define ORVELD_WRITER_ROWS(fn) static const bool fn##Registered = RegisterWriterRows(&fn)
