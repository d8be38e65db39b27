#pragma once
// A small PDF writer for report pages: texts in the standard Helvetica
// fonts (Windows ANSI characters) and rules, one page at a time, straight
// to the file. Much faster than painting through QPdfWriter, which shapes
// every text; a page holding a character outside Windows ANSI makes Add
// return false with needsUnicode() set, and the caller paints the report
// through QPdfWriter instead.
#include "platform/report/Engine.h"

#include <QByteArray>
#include <QString>
#include <memory>
#include <vector>

namespace files {
class OwnFile;
}

namespace reportui {

// Page buffers and compressors are taken and freed for every page; without
// a higher trim threshold each page gives the memory back to the system and
// faults it in again, which costs more than the writing itself. Called by
// the PDF writers; the memory kept stays bounded.
void KeepFreedPageMemory();

class PdfFile {
public:
    PdfFile(const QString& path, const QString& title);
    ~PdfFile();
    bool Add(const report::Page& page);
    bool Finish();
    void Discard();
    bool needsUnicode() const { return needsUnicode_; }
    QString error() const { return error_; }
    int pages() const { return static_cast<int>(pageIds_.size()); }

    // The text in Windows ANSI bytes; false when a character has none.
    static bool ToAnsi(const QString& text, QByteArray* out);
    // Width of ANSI text in thousandths of the font size (Helvetica metrics).
    static int TextWidth(const QByteArray& ansi, bool bold);

private:
    int newObject();
    void write(const QByteArray& b);
    QString path_, title_, error_;
    std::unique_ptr<files::OwnFile> file_;
    std::vector<qint64> offsets_;   // by object number (0 unused)
    std::vector<int> pageIds_;
    qint64 pos_ = 0;
    bool needsUnicode_ = false;
    bool started_ = false;
    QByteArray content_;
};

} // namespace reportui
