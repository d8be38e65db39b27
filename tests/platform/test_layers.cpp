// The layers point one way: shell -> common -> platform. Nothing below the
// shell includes it, and the platform includes nothing above itself.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

TEST(Layers, CommonAndPlatformIncludeNothingOfTheLayersAbove)
{
    const QString src = QDir(QStringLiteral(ORVELD_SOURCE_TEMPLATES "/../src")).absolutePath();
    ASSERT_TRUE(QDir(src).exists()) << src.toStdString();
    // common may use the subsystems' engines but never the shell; platform
    // is the bottom layer and includes nothing above it.
    static const QRegularExpression shell(QStringLiteral("^\\s*#\\s*include\\s*[\"<](\\.\\./)*(shell|app)/"),
                                          QRegularExpression::MultilineOption);
    struct Rule { QString folder; QRegularExpression extra; };
    const Rule rules[] = {
        {QStringLiteral("common"), QRegularExpression()},
        {QStringLiteral("platform"),
         QRegularExpression(QStringLiteral("^\\s*#\\s*include\\s*[\"<](\\.\\./)*(common|accounts|vouchers|sales|billing|purchase|books|"
                                           "finalaccounts|excise|maintenance)/"),
                            QRegularExpression::MultilineOption)},
    };
    int files = 0;
    for (const Rule& r : rules) {
        QDirIterator it(src + QLatin1Char('/') + r.folder, {QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
            const QString text = QString::fromUtf8(f.readAll());
            ++files;
            EXPECT_FALSE(shell.match(text).hasMatch()) << path.toStdString() << ": " << shell.match(text).captured(0).toStdString();
            if (!r.extra.pattern().isEmpty()) {
                EXPECT_FALSE(r.extra.match(text).hasMatch()) << path.toStdString() << ": " << r.extra.match(text).captured(0).toStdString();
            }
        }
    }
    EXPECT_GT(files, 20);
}
