#pragma once
// Reading back what a report wrote: the text of a PDF, and a text output
// held against its golden file.
#include <QString>

// The words of a PDF in layout order, blanks simplified (pdftotext -layout).
QString PdfText(const QString& path);

// Compares text with the golden file `name` in the tests folder `folder`
// (for example "books/golden"); ORVELD_WRITE_GOLDEN=1 rewrites the file.
void CheckGolden(const QString& folder, const QString& name, const QString& text);
