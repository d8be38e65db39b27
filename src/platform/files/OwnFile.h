#pragma once
// The one way a file is written whole: every print, export, list and
// journal the program writes goes through an OwnFile.
//
//   files::OwnFile f(path);
//   if (!f.open()) ...;            // f.errorString() says why
//   f.write(bytes);
//   if (!f.commit()) ...;          // the whole file is in place, or nothing changed
//
// What is written goes into a temporary file made by this object in the
// folder of the name: a new name of random letters, created exclusively
// (O_CREAT | O_EXCL), never through a link (O_NOFOLLOW), with 0600 from
// the start. commit() flushes it to the disk and renames it over the name.
// A rename replaces whatever stands at the name, a symbolic link
// included; it never follows one. So no link at the name, made at any
// instant before or during the write, leads the bytes anywhere else, and
// a reader of the name sees the earlier file or the whole new one.
//
// The folder is opened once, when the file is opened; the temporary file is
// made and renamed inside that folder (by its descriptor), so the file ends
// up in the folder that was opened even if the folder's path is pointed
// elsewhere meanwhile. Which folder the path leads to when it is opened is
// the path's: links among the folders above the name are followed then, as
// for any path a person chooses.
//
// cancelWriting(), close() before commit(), a failed write and the
// destructor remove the temporary file: nothing is left and nothing replaced.
#include <QIODevice>
#include <QString>

namespace files {

class OwnFile : public QIODevice {
public:
    explicit OwnFile(const QString& path = QString(), QObject* parent = nullptr);
    ~OwnFile() override;
    OwnFile(const OwnFile&) = delete;
    OwnFile& operator=(const OwnFile&) = delete;

    void setFileName(const QString& path);   // while closed
    QString fileName() const { return path_; }
    // The temporary file's full path while the file is open ("" otherwise).
    QString temporaryPath() const;

    // Opens for writing (WriteOnly; Truncate and Text are accepted, any
    // read or append mode is refused). The folder must exist.
    bool open(OpenMode mode = WriteOnly) override;
    // Flushes the temporary file to the disk and renames it over the
    // name; the file is then closed. False (the temporary file removed,
    // the name as it was) when a write failed, the file was cancelled, or
    // the flush or the rename failed.
    bool commit();
    // Nothing of this write will be put in place: the temporary file is
    // removed and the file closed. A later commit() gives false.
    void cancelWriting();
    // Closing without commit() cancels.
    void close() override;

    bool isSequential() const override { return false; }
    qint64 size() const override;
    bool seek(qint64 pos) override;

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char* data, qint64 size) override;

private:
    void discard();
    bool fail(const QString& why);

    QString path_;
    QByteArray name_;      // the file's name inside its folder
    QByteArray tmpName_;   // the temporary file's name inside the folder
    int dirFd_ = -1;
    int fd_ = -1;
    bool failed_ = false;  // a write failed or the write was cancelled
    QString folder_;
};

} // namespace files
