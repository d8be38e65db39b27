#pragma once
// Helpers of the users, rights and settings window tests.
#include "support/Fixture.h"
#include "support/Modal.h"

#include "platform/db/Schema.h"
#include "platform/print/Printers.h"
#include "platform/ui/Kit.h"
#include "platform/ui/WindowRegistry.h"
#include "platform/context/WorkContext.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace userstest {

inline db::ConnPtr Secure() { return db::OpenDatabase(Ctx().strSecureDb, db::DbKind::Secure); }

// Closes every window the test left open.
inline void CloseAll()
{
    for (QWidget* w : kit::OpenChildren()) w->close();
    QCoreApplication::processEvents();
}

inline void Type(QWidget* form, const char* box, const QString& text)
{
    auto* b = kit::Find<QLineEdit>(form, QString::fromLatin1(box));
    ASSERT_NE(b, nullptr) << box;
    b->clear();
    QTest::keyClicks(b, text);
}

inline void Press(QWidget* form, const char* button, int index = -1)
{
    auto* b = kit::Find<QPushButton>(form, QString::fromLatin1(button), index);
    ASSERT_NE(b, nullptr) << button;
    b->click();
}

// A company test with two printers, Epson_FX the default, and no windows
// left open afterwards.
class PrinterCompanyTest : public CompanyTest {
protected:
    void SetUp() override
    {
        CompanyTest::SetUp();
        printers::SetLookup({[] { return QStringList{QStringLiteral("Epson_FX"), QStringLiteral("HP Laser")}; },
                             [] { return QStringLiteral("Epson_FX"); }});
    }
    void TearDown() override
    {
        CloseAll();
        printers::SetLookup({});
        CompanyTest::TearDown();
    }
};

} // namespace userstest
