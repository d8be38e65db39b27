#pragma once
// Answers the next modal dialog: when a modal widget opens, the handler runs
// with it (drive it with QTest and close it). Never leaves an exec() with
// nobody to answer: a dialog still open after the timeout is rejected and
// the handler is reported as not run.
#include <QWidget>
#include <functional>
#include <memory>

class ModalHandler {
public:
    // objectName: the dialog expected (empty = any modal widget).
    explicit ModalHandler(std::function<void(QWidget*)> handler, const QString& objectName = {}, int timeoutMs = 10000);
    ~ModalHandler();
    bool ran() const { return *ran_; }
private:
    std::shared_ptr<bool> ran_;
    std::shared_ptr<bool> alive_;
};

// The bill-wise window of a save answered as a person does: Save & Close (F12).
std::unique_ptr<ModalHandler> SaveAndCloseBillWise();
