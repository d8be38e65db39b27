#pragma once
// The embedded default: a program folder without KVSYSDB.MDB gets the
// shared files, one company with the financial year that holds the chosen
// first day, its masters, settings, users and print files, the super
// user's password and the company's edit/delete password.
#include "common/CompanyOptions.h"

#include <QDate>
#include <QString>

struct SetupRequest {
    QString folder;          // program folder
    QString companyName = QStringLiteral("My Company");
    QDate firstDay;          // first day of the financial year; 1 April of today's year when invalid
    QString suPassword;
    QString edtDelPassword;  // the company's edit/delete password; empty: none
};

// Whether the folder already holds an installation.
bool InstallationExists(const QString& folder);
// 1 April of the financial year that holds the date.
QDate FinancialYearStart(const QDate& day);
// Creates every file; returns false with a message in *error when it cannot.
// Nothing is left half-made: on failure the files it created are removed.
bool CreateDefaultInstallation(const SetupRequest& req, QString* error = nullptr);
// Where the shipped templates are: beside the program, else the source tree.
QString TemplateSourceFolder();
