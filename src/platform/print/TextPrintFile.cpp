/*
 * Writes a text print line by line into a file in the print folder and keeps the same bytes in
 * memory, so Send gives the spooler exactly what was written. Calls go in this order: construction
 * opens the file, WriteLine, EndPage and NewPage fill it, Close commits it, and Send closes it
 * first when needed. Only the first failure shows a critical message. An object destroyed while
 * its file is still open cancels the write.
 */
#include "platform/print/TextPrintFile.h"

#include "platform/context/WorkContext.h"
#include "platform/msg/MsgBox.h"
#include "platform/print/Printers.h"
#include "platform/report/OutputFile.h"

#include <QDir>

QString PrintableText(const QString& text)
{
    QString out = text;
    for (QChar& c : out) {
        const char16_t u = c.unicode();
        // Control characters, the range 127 to 159 and the Unicode line and paragraph separators
        // all become spaces.
        if (u < 32 || (u >= 127 && u < 160) || u == 0x2028 || u == 0x2029) c = QLatin1Char(' ');
    }
    return out;
}

QByteArray PrintLineBytes(const QString& line)
{
    QByteArray bytes = line.toLatin1();
    for (char& ch : bytes) {
        const unsigned char b = static_cast<unsigned char>(ch);
        // Control bytes 14, 15 and 18 pass through; every other byte below 32 and every byte from
        // 127 to 159 becomes a space.
        if ((b < 32 && b != 14 && b != 15 && b != 18) || (b >= 127 && b < 160)) ch = ' ';
    }
    return bytes;
}

QString TextPrintFolder()
{
    // A relative folder would lie wherever the program was started.
    const QString local = Ctx().strLocFldr.trimmed();
    // An empty or relative local folder falls back to the program folder.
    return local.isEmpty() || !QDir::isAbsolutePath(local) ? Ctx().ProgramFolder : local;
}

QString TextPrintPath(const QString& fileName)
{
    QString folder = TextPrintFolder();
    while (folder.endsWith(QLatin1Char('/')) || folder.endsWith(QLatin1Char('\\'))) folder.chop(1);
    return folder.isEmpty() ? fileName : folder + QLatin1Char('/') + fileName;
}

TextPrintFile::TextPrintFile(const QString& fileName)
    : path_(TextPrintPath(fileName)), file_(path_)
{
    QString why;
    // On failure the file stays closed, so every later WriteLine does nothing.
    if (!report::OpenForWriting(file_, &why)) fail(why);
}

TextPrintFile::~TextPrintFile()
{
    if (file_.isOpen()) file_.cancelWriting();
}

void TextPrintFile::fail(const QString& what)
{
    if (failed_) return;
    failed_ = true;
    MsgBox(QStringLiteral("The print file ") + path_ + QStringLiteral(" could not be written.") + QChar(13) + QChar(13) + what,
           vb::Critical, QStringLiteral("Critical message"));
}

void TextPrintFile::WriteLine(const QString& line)
{
    if (!file_.isOpen()) return;
    // Printers of pre-printed stationery take single bytes.
    QByteArray bytes = PrintLineBytes(line);
    bytes += "\r\n";
    if (file_.write(bytes) != bytes.size()) {
        fail(file_.errorString());
        // Cancelling leaves the target file unchanged and closes the file, so later lines are
        // ignored and bytes_ keeps only the lines written whole.
        file_.cancelWriting();
        return;
    }
    bytes_ += bytes;
    ++onPage_;
    ++written_;
}

void TextPrintFile::EndPage(int pageLength)
{
    while (file_.isOpen() && onPage_ < pageLength) WriteLine();
    NewPage();
}

void TextPrintFile::NewPage()
{
    onPage_ = 0;
    ++page_;
}

bool TextPrintFile::Close()
{
    if (file_.isOpen() && !file_.commit()) fail(file_.errorString());
    // closed_ is set only when nothing has failed, so Send after a failure returns false.
    closed_ = !failed_;
    return !failed_;
}

bool TextPrintFile::Send(const QString& printer)
{
    if (!closed_ && !Close()) return false;
    // The bytes in memory are sent rather than the file being read again, because another instance
    // may rewrite a layout's shared file name.
    return printers::SendRawPrint(path_, bytes_, printer);
}
