#include "platform/reportui/PdfFile.h"

#include "platform/files/OwnFile.h"
#include "platform/report/OutputFile.h"

#include <cmath>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace reportui {

namespace {

// Advance widths of the printable ASCII characters (32 to 126) in the
// standard Helvetica and Helvetica-Bold fonts, in thousandths of an em.
const short kHelvetica[95] = {
    278, 278, 355, 556, 556, 889, 667, 191, 333, 333, 389, 584, 278, 333, 278, 278,   // space to /
    556, 556, 556, 556, 556, 556, 556, 556, 556, 556,                                 // 0-9
    278, 278, 584, 584, 584, 556, 1015,                                               // : to @
    667, 667, 722, 722, 667, 611, 778, 722, 278, 500, 667, 556, 833, 722, 778, 667,   // A-P
    778, 722, 667, 611, 722, 667, 944, 667, 667, 611,                                 // Q-Z
    278, 278, 278, 469, 556, 333,                                                     // [ to `
    556, 556, 500, 556, 556, 278, 556, 556, 222, 222, 500, 222, 833, 556, 556, 556,   // a-p
    556, 333, 500, 278, 556, 500, 722, 500, 500, 500,                                 // q-z
    334, 260, 334, 584};                                                              // { to ~
const short kHelveticaBold[95] = {
    278, 333, 474, 556, 556, 889, 722, 238, 333, 333, 389, 584, 278, 333, 278, 278,
    556, 556, 556, 556, 556, 556, 556, 556, 556, 556,
    333, 333, 584, 584, 584, 611, 975,
    722, 722, 722, 722, 667, 611, 778, 722, 278, 556, 722, 611, 833, 722, 778, 667,
    778, 722, 667, 611, 722, 667, 944, 667, 667, 611,
    333, 278, 333, 584, 556, 333,
    556, 611, 556, 611, 556, 333, 611, 611, 278, 278, 556, 278, 889, 611, 611, 611,
    611, 389, 556, 333, 611, 556, 778, 556, 556, 500,
    389, 280, 389, 584};

constexpr double kPtPerMm = 72.0 / 25.4;

void Num(QByteArray& out, double v)
{
    // Two decimals are finer than a printer dot.
    long long n = std::llround(v * 100);
    if (n < 0) { out += '-'; n = -n; }
    out += QByteArray::number(n / 100);
    const int frac = static_cast<int>(n % 100);
    if (frac) {
        out += '.';
        out += char('0' + frac / 10);
        if (frac % 10) out += char('0' + frac % 10);
    }
}

} // namespace

bool PdfFile::ToAnsi(const QString& text, QByteArray* out)
{
    out->clear();
    out->reserve(text.size());
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) { *out += static_cast<char>(u); continue; }
        char b = 0;
        switch (u) {
        case 0x20AC: b = char(0x80); break;
        case 0x201A: b = char(0x82); break;
        case 0x201E: b = char(0x84); break;
        case 0x2026: b = char(0x85); break;
        case 0x2018: b = char(0x91); break;
        case 0x2019: b = char(0x92); break;
        case 0x201C: b = char(0x93); break;
        case 0x201D: b = char(0x94); break;
        case 0x2022: b = char(0x95); break;
        case 0x2013: b = char(0x96); break;
        case 0x2014: b = char(0x97); break;
        case 0x2122: b = char(0x99); break;
        default: return false;
        }
        *out += b;
    }
    return true;
}

int PdfFile::TextWidth(const QByteArray& ansi, bool bold)
{
    const short* w = bold ? kHelveticaBold : kHelvetica;
    int total = 0;
    for (char ch : ansi) {
        const unsigned char c = static_cast<unsigned char>(ch);
        total += (c >= 32 && c <= 126) ? w[c - 32] : (c == 0xA0 ? 278 : 556);
    }
    return total;
}

// Process-wide and set once: these are the allocator's settings for the
// whole program, not for the report alone. Blocks under 32 MB come from the
// heap instead of their own mapping, and up to 64 MB freed at the top of the
// heap is kept for reuse instead of being handed back at once. The figures
// are the ceilings glibc's own sliding threshold moves to on a 64-bit system
// (it raises the mmap threshold up to 32 MB as large blocks are freed, with
// the trim threshold at twice that), so the program only starts where glibc
// would arrive after a few reports; what it can keep is bounded by the trim
// threshold. A value the allocator refuses (mallopt returns 0) leaves its
// default in place, which is harmless.
void KeepFreedPageMemory()
{
#if defined(__GLIBC__)
    static const bool tuned = [] {
        mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
        mallopt(M_TRIM_THRESHOLD, 64 * 1024 * 1024);
        return true;
    }();
    (void)tuned;
#endif
}

PdfFile::PdfFile(const QString& path, const QString& title) : path_(path), title_(title)
{
    KeepFreedPageMemory();
    offsets_.assign(5, 0);   // 1 catalogue, 2 page tree, 3 and 4 fonts; more as they come
}

PdfFile::~PdfFile() { Discard(); }

void PdfFile::Discard()
{
    if (file_) file_->cancelWriting();
    file_.reset();
}

int PdfFile::newObject()
{
    offsets_.push_back(pos_);
    return static_cast<int>(offsets_.size()) - 1;
}

void PdfFile::write(const QByteArray& b)
{
    if (file_->write(b) != b.size() && error_.isEmpty())
        error_ = QStringLiteral("The file %1 cannot be written: %2").arg(path_, file_->errorString());
    pos_ += b.size();
}

bool PdfFile::Add(const report::Page& page)
{
    if (!error_.isEmpty() || needsUnicode_) return false;
    if (!started_) {
        started_ = true;
        file_ = std::make_unique<files::OwnFile>(path_);
        if (!report::OpenForWriting(*file_, &error_)) return false;
        write(QByteArrayLiteral("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n"));
        offsets_[3] = pos_;
        write(QByteArrayLiteral("3 0 obj\n<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>\nendobj\n"));
        offsets_[4] = pos_;
        write(QByteArrayLiteral("4 0 obj\n<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica-Bold /Encoding /WinAnsiEncoding >>\nendobj\n"));
    }
    const double pageH = page.sizeMm.height() * kPtPerMm;
    QByteArray& c = content_;
    c.clear();
    QByteArray ansi;
    bool inText = false;
    int curFont = -1;
    double curSize = -1;
    for (const report::PageItem& it : page.items) {
        if (it.kind == report::PageItem::Kind::Rule) {
            if (inText) { c += "ET\n"; inText = false; }
            c += "0.57 w ";
            Num(c, it.rect.left() * kPtPerMm);
            c += ' ';
            Num(c, pageH - it.rect.top() * kPtPerMm);
            c += " m ";
            Num(c, it.rect.right() * kPtPerMm);
            c += ' ';
            Num(c, pageH - it.rect.top() * kPtPerMm);
            c += " l S\n";
            continue;
        }
        if (!ToAnsi(it.text, &ansi)) {
            needsUnicode_ = true;
            return false;
        }
        const double size = it.size;
        const double width = TextWidth(ansi, it.bold) * size / 1000.0;   // points
        double x = it.rect.left() * kPtPerMm;
        const double boxW = it.rect.width() * kPtPerMm;
        if (it.align == report::Align::Right) x += boxW - width;
        else if (it.align == report::Align::Center) x += (boxW - width) / 2;
        // Capitals centred in the row: the baseline sits half a cap height below the middle.
        const double baseline = pageH - (it.rect.top() + it.rect.height() / 2) * kPtPerMm - 0.359 * size;
        if (!inText) { c += "BT\n"; inText = true; }
        const int font = it.bold ? 2 : 1;
        if (font != curFont || size != curSize) {
            c += font == 2 ? "/F2 " : "/F1 ";
            Num(c, size);
            c += " Tf\n";
            curFont = font;
            curSize = size;
        }
        c += "1 0 0 1 ";
        Num(c, x);
        c += ' ';
        Num(c, baseline);
        c += " Tm (";
        for (char ch : ansi) {
            if (ch == '(' || ch == ')' || ch == '\\') c += '\\';
            c += ch;
        }
        c += ") Tj\n";
    }
    if (inText) c += "ET\n";

    QByteArray packed = qCompress(c, 1).mid(4);   // zlib stream without Qt's length prefix
    const int contentId = newObject();
    QByteArray head = QByteArray::number(contentId) + " 0 obj\n<< /Length " + QByteArray::number(packed.size()) +
                      " /Filter /FlateDecode >>\nstream\n";
    write(head);
    write(packed);
    write(QByteArrayLiteral("\nendstream\nendobj\n"));
    const int pageId = newObject();
    QByteArray p = QByteArray::number(pageId) + " 0 obj\n<< /Type /Page /Parent 2 0 R /MediaBox [0 0 ";
    Num(p, page.sizeMm.width() * kPtPerMm);
    p += ' ';
    Num(p, pageH);
    p += "] /Resources << /Font << /F1 3 0 R /F2 4 0 R >> >> /Contents " + QByteArray::number(contentId) + " 0 R >>\nendobj\n";
    write(p);
    pageIds_.push_back(pageId);
    return error_.isEmpty();
}

bool PdfFile::Finish()
{
    if (needsUnicode_) return false;
    if (!error_.isEmpty()) return false;
    if (!started_) {
        error_ = QStringLiteral("The report has no page.");
        return false;
    }
    offsets_[1] = pos_;
    write(QByteArrayLiteral("1 0 obj\n<< /Type /Catalog /Pages 2 0 R >>\nendobj\n"));
    offsets_[2] = pos_;
    QByteArray kids;
    for (int id : pageIds_) kids += QByteArray::number(id) + " 0 R ";
    write("2 0 obj\n<< /Type /Pages /Kids [" + kids + "] /Count " + QByteArray::number(pageIds_.size()) + " >>\nendobj\n");
    QByteArray title;
    QByteArray info = "<< /Producer (Orveld-ERP)";
    if (ToAnsi(title_, &title)) {
        QByteArray esc;
        for (char ch : title) {
            if (ch == '(' || ch == ')' || ch == '\\') esc += '\\';
            esc += ch;
        }
        info += " /Title (" + esc + ")";
    }
    info += " >>";
    const int infoId = newObject();
    write(QByteArray::number(infoId) + " 0 obj\n" + info + "\nendobj\n");
    const qint64 xref = pos_;
    QByteArray x = "xref\n0 " + QByteArray::number(offsets_.size()) + "\n0000000000 65535 f \n";
    for (size_t i = 1; i < offsets_.size(); ++i) x += QByteArray::number(offsets_[i]).rightJustified(10, '0') + " 00000 n \n";
    x += "trailer\n<< /Size " + QByteArray::number(offsets_.size()) + " /Root 1 0 R /Info " + QByteArray::number(infoId) +
         " 0 R >>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
    write(x);
    if (!error_.isEmpty()) return false;
    if (!file_->commit()) {
        error_ = QStringLiteral("The file %1 cannot be written: %2").arg(path_, file_->errorString());
        return false;
    }
    file_.reset();
    return true;
}

} // namespace reportui
