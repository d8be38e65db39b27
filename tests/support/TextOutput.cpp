/*
 * Reads back report output in tests: the text pdftotext makes of a PDF, and text held against its
 * golden file, or written over that file when ORVELD_WRITE_GOLDEN is set.
 */
#include "support/TextOutput.h"

#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

QString PdfText(const QString& path)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput()).simplified();
}

void CheckGolden(const QString& folder, const QString& name, const QString& text)
{
    const QString path = QStringLiteral(ORVELD_SOURCE_TEMPLATES) + QStringLiteral("/../tests/") + folder + QLatin1Char('/') + name;
    if (qEnvironmentVariableIsSet("ORVELD_WRITE_GOLDEN")) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Written in Latin-1, the encoding the comparison below reads the file with.
        f.write(text.toLatin1());
        return;
    }
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    EXPECT_EQ(QString::fromLatin1(f.readAll()), text) << name.toStdString();
}
