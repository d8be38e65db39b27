/*
 * Polls the event loop for the next modal widget and hands it to the handler, so a test can start
 * a call that blocks in exec() and still answer it. The flags live in shared pointers, so polls
 * already queued outlive the handler that queued them.
 */
#include "support/Modal.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QTest>
#include <QTimer>
#include <memory>

namespace {
void poll(std::shared_ptr<bool> alive, std::shared_ptr<bool> ran, std::function<void(QWidget*)> handler,
          QString name, std::shared_ptr<QElapsedTimer> clock, int timeoutMs)
{
    // False once answered, timed out or destroyed; the chain of polls ends here.
    if (!*alive) return;
    QWidget* w = QApplication::activeModalWidget();
    if (w && (name.isEmpty() || w->objectName() == name) && w->isVisible()) {
        *alive = false;
        *ran = true;
        handler(w);
        return;
    }
    if (clock->elapsed() > timeoutMs) {
        *alive = false;
        // A dialog open at timeout is rejected so exec() returns.
        if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) d->reject();
        return;
    }
    QTimer::singleShot(10, [=] { poll(alive, ran, handler, name, clock, timeoutMs); });
}
} // namespace

ModalHandler::ModalHandler(std::function<void(QWidget*)> handler, const QString& objectName, int timeoutMs)
    : ran_(std::make_shared<bool>(false)), alive_(std::make_shared<bool>(true))
{
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    QTimer::singleShot(0, [=, alive = alive_, ran = ran_] { poll(alive, ran, handler, objectName, clock, timeoutMs); });
}

ModalHandler::~ModalHandler() { *alive_ = false; }

std::unique_ptr<ModalHandler> SaveAndCloseBillWise()
{
    return std::make_unique<ModalHandler>([](QWidget* d) { QTest::keyClick(d, Qt::Key_F12); }, QStringLiteral("FrmBilAdjDoc"));
}
