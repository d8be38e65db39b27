#include "maintenance/merge/MergeSource.h"

#include "platform/context/WorkContext.h"
#include "platform/files/SafeFiles.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <algorithm>

namespace merge {

QString FileInFolder(const QString& folder, const QString& name) { return files::ExistingIn(folder, name); }

QString SystemDbIn(const QString& folder) { return FileInFolder(folder, QStringLiteral("KVSYSDB.MDB")); }

namespace {

// Size and time of change of the file and of its journals beside it.
QString fileState(const QString& path)
{
    QString state;
    for (const QString& p : {path, path + QStringLiteral("-wal"), path + QStringLiteral("-journal")}) {
        const QFileInfo fi(p);
        state += fi.exists() ? QString::number(fi.size()) + QLatin1Char('@') + QString::number(fi.lastModified().toMSecsSinceEpoch())
                             : QStringLiteral("-");
        state += QLatin1Char('|');
    }
    return state;
}

bool copyPrivately(const QString& from, const QString& to) { return files::CopyOwnFile(from, to); }

// A file from outside may be of any size: its private copy is made only
// when the temporary folder has room for it. The copy holds the file and
// its journals, and the checkpoint writes the -wal's pages into it once
// more. Throws db::Error naming the file that does not fit: a -wal or
// -journal larger than the room the rest of the copy leaves (or the file
// itself, when it alone is larger than the room).
void checkRoom(const QString& path, const QString& wal, const QString& journal, const QString& tempFolder)
{
    const QStorageInfo volume(tempFolder);
    if (!volume.isValid() || volume.bytesAvailable() < 0) return;
    const qint64 free = volume.bytesAvailable();
    // Each size capped just above the room: the sum never overflows.
    auto size = [free](const QString& f) { return QFileInfo::exists(f) ? std::min(QFileInfo(f).size(), free + 1) : qint64(0); };
    const qint64 main = size(path), w = size(wal), j = size(journal);
    auto refuse = [&](const QString& file, qint64 leaves) {
        throw db::Error(0, QStringLiteral("%1 is too large to be read (%2 bytes): its copy needs more room than the temporary folder %3 has "
                                          "(%4 bytes free, %5 of them for it). Close the program of that folder properly, so that "
                                          "nothing lies beside its files, and merge again.")
                               .arg(QDir::toNativeSeparators(file))
                               .arg(QFileInfo(file).size())
                               .arg(QDir::toNativeSeparators(tempFolder))
                               .arg(free)
                               .arg(std::max<qint64>(leaves, 0)));
    };
    if (main > free) refuse(path, free);
    if (main + 2 * w + j <= free) return;
    if (2 * w >= j) refuse(wal, free - main - j);
    refuse(journal, free - main - 2 * w);
}

} // namespace

db::ConnPtr OpenSourceFile(const QString& path)
{
    const QString wal = path + QStringLiteral("-wal"), shm = path + QStringLiteral("-shm"), journal = path + QStringLiteral("-journal");
    // Only regular files are read: a named pipe would hold the merge for
    // good, a device would never end, a link may lead anywhere.
    for (const QString& f : {path, wal, shm, journal}) {
        if (!files::Exists(f)) continue;
        if (const QString why = files::RegularFileRefusal(f); !why.isEmpty())
            throw db::Error(0, QStringLiteral("Could not open %1: %2").arg(QDir::toNativeSeparators(f), why));
    }
    // A file closed properly has nothing beside it: it is read as it stands,
    // immutable, taking no lock and leaving no file.
    if (!QFileInfo::exists(wal) && !QFileInfo::exists(shm) && !QFileInfo::exists(journal))
        return std::make_shared<db::Connection>(path, db::OpenMode::ReadOnly);
    if (!QFileInfo(path).isFile())
        throw db::Error(0, QStringLiteral("Could not open %1: the file is not there.").arg(QDir::toNativeSeparators(path)));
    // A file with a -wal (its program runs, or ran when the folder was
    // copied) holds committed rows in the -wal, and even a read of it in
    // place writes a read mark into its -shm. So the file and its journal are
    // copied into a private folder, the copy brought up to date there (its
    // -wal checkpointed, a hot journal rolled back) and read immutable. The
    // copy is taken again when the source changed while it was made.
    checkRoom(path, wal, journal, QDir::tempPath());
    auto dir = std::make_shared<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/orveld-merge-XXXXXX"));
    if (!dir->isValid())
        throw db::Error(0, QStringLiteral("No private copy of %1 can be made: %2").arg(QDir::toNativeSeparators(path), dir->errorString()));
    const QString copy = dir->filePath(QFileInfo(path).fileName());
    bool steady = false;
    for (int attempt = 0; attempt < 3 && !steady; ++attempt) {
        const QString state = fileState(path);
        QFile::remove(copy + QStringLiteral("-wal"));
        QFile::remove(copy + QStringLiteral("-journal"));
        if (!copyPrivately(path, copy) || (QFileInfo::exists(wal) && !copyPrivately(wal, copy + QStringLiteral("-wal"))) ||
            (QFileInfo::exists(journal) && !copyPrivately(journal, copy + QStringLiteral("-journal"))))
            throw db::Error(0, QStringLiteral("No private copy of %1 can be made.").arg(QDir::toNativeSeparators(path)));
        steady = fileState(path) == state;
    }
    if (!steady)
        throw db::Error(0, QStringLiteral("%1 is being written by a program that has it open; close that program and merge again.")
                               .arg(QDir::toNativeSeparators(path)));
    {
        db::Connection up(copy);
        up.ExecuteScript(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE);"));
    }
    QFile::remove(copy + QStringLiteral("-wal"));
    QFile::remove(copy + QStringLiteral("-shm"));
    // The private folder goes with the last holder of the connection.
    return db::ConnPtr(new db::Connection(copy, db::OpenMode::ReadOnly), [dir](db::Connection* c) { delete c; });
}

namespace {
db::ConnPtr openIn(const QString& folder, const QString& name)
{
    const QString path = FileInFolder(folder, name);
    if (path.isEmpty())
        throw db::Error(0, QStringLiteral("%1 is not in %2.").arg(name, QDir::toNativeSeparators(folder)));
    return OpenSourceFile(path);
}
} // namespace

Source::Source(const QString& folder, int newId, int oldId) : folder_(folder), newId_(newId), oldId_(oldId)
{
    sys_ = openIn(folder, QStringLiteral("KVSYSDB.MDB"));
    mst_ = openIn(folder, MastersFileName(newId));
}

QString Source::CompanyText()
{
    QString name;
    {
        db::Recordset rs = sys_->Query(QStringLiteral("SELECT NewName FROM NewMst WHERE NewId = ?"), {newId_});
        if (!rs.eof()) name = rs.Field(0).toString();
    }
    QDate from, to;
    {
        db::Recordset rs = sys_->Query(QStringLiteral("SELECT OldFrDt, OldToDt FROM OldMst WHERE OldId = ?"), {oldId_});
        if (!rs.eof()) {
            from = rs.Field(0).toDate();
            to = rs.Field(1).toDate();
        }
    }
    const QString fmt = QStringLiteral("dd-MMM-yyyy");
    return name + QStringLiteral("  ") + QLatin1Char('\n') + QStringLiteral(" (From ") + from.toString(fmt) + QStringLiteral("  To ") +
           to.toString(fmt) + QLatin1Char(')');
}

std::optional<SourceYear> Source::Year()
{
    db::Recordset rs =
        sys_->Query(QStringLiteral("SELECT OldId, OldFrDt, OldToDt, DbName FROM OldMst WHERE NewId = ? AND OldId = ?"), {newId_, oldId_});
    if (rs.eof()) return std::nullopt;
    return SourceYear{rs.Field(0).toInt(), rs.Field(1).toDate(), rs.Field(2).toDate(), rs.Field(3).toString().trimmed()};
}

db::ConnPtr Source::OpenYear(const SourceYear& y)
{
    // A year listed under the name of one of the program's own files is no year.
    if (const QString why = files::YearNameRefusal(y.dbName); !why.isEmpty())
        throw db::Error(0, files::RefusedText(y.dbName, QStringLiteral("listed in KVSYSDB.MDB of ") + QDir::toNativeSeparators(folder_), why));
    return openIn(folder_, y.dbName);
}

} // namespace merge
