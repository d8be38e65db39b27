#pragma once
// The financial years of a company and their files, walked in one place:
// the account usage check, the group re-stamp and the term delete all look
// at every year file of the company, not only the open one.
#include "platform/db/Connection.h"

#include <QDate>
#include <QString>
#include <functional>
#include <vector>

namespace ctx {

struct YearFile {
    int oldId = 0;
    QDate from, to;
    QString dbName;     // as listed in OldMst
    QString path;       // in the program folder; empty when dbName is no year file name (files::IsYearName)
    // "dd-MM-yyyy - dd-MM-yyyy"
    QString period() const;
    // The listed file exists in the program folder.
    bool present() const;
};

// Every year of company newId (OldMst of the system database), in year
// order. Throws db::Error when the list cannot be read.
std::vector<YearFile> CompanyYears(int newId);

// The name is a year file name (files::IsYearName: a plain data file name,
// not one of the program's own files) of a file that is there in the
// program folder.
bool IsFolderFile(const QString& name);

// A connection of its own to the file of year oldId of company newId, the
// file OldMst.DbName names in the program folder. Throws db::Error naming
// the file when the year is not listed, its name is not a year file name
// of the folder, the file is not there (it is never created) or it cannot
// be opened.
db::ConnPtr OpenYearConn(int newId, int oldId);

enum class YearWalk { Done, Stopped, Missing };
// Opens every year file of company newId in turn and calls visit with it;
// a visit that returns false stops the walk (Stopped). A year whose file is
// not there stops it too (Missing) before any later file is opened.
// Database errors throw db::Error. *at names the year the walk was at when
// it ended (the missing year, or the one whose file failed).
YearWalk ForEachYearFile(int newId, const std::function<bool(const YearFile&, const db::ConnPtr&)>& visit,
                         YearFile* at = nullptr);

} // namespace ctx
