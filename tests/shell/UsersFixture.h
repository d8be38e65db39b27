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
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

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

// Another instance's backup on a thread of its own: it takes the write
// locks of the files in the order given (the one lock order), pausing once
// `first` of them are held so that a save can start meanwhile, then holds
// them all a moment and lets go. A save that takes its locks in the same
// order waits and lands; one that takes a later file first holds it against
// the backup while it waits for an earlier one, and one of the two is
// refused after its busy time.
class BackupHolding {
public:
    BackupHolding(const QStringList& order, int first)
        : thread_([this, order, first] {
              std::vector<std::unique_ptr<db::Connection>> held;
              try {
                  for (int i = 0; i < order.size(); ++i) {
                      if (i == first) {
                          holding_ = true;
                          std::this_thread::sleep_for(std::chrono::milliseconds(400));
                      }
                      held.push_back(std::make_unique<db::Connection>(order[i]));
                      held.back()->BeginTrans();
                  }
                  std::this_thread::sleep_for(std::chrono::milliseconds(200));
              } catch (const db::Error& e) {
                  error_ = e.message();
              }
              for (auto& cn : held)
                  if (cn->InTrans()) cn->RollbackTrans();
              holding_ = true;
          })
    {
        while (!holding_) std::this_thread::yield();
    }
    ~BackupHolding()
    {
        if (thread_.joinable()) thread_.join();
    }
    // Waits for the backup to let go; the error it met ("" when none).
    QString Finish()
    {
        thread_.join();
        return error_;
    }

private:
    std::atomic<bool> holding_{false};
    QString error_;
    std::thread thread_;
};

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
