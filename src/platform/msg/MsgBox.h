#pragma once
// The one way the program shows a message or asks a question.
//
// Styles and answers use the values of the original toolkit (vbOKOnly,
// vbYesNo, vbCritical, ...). The real dialog is installed by the window kit
// at start-up; tests install a script of answers and read back every box
// that was shown. Engines call MsgBox freely: with no presenter installed
// the box is recorded and answered with its default button.
#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace vb {
enum : int {
    OKOnly = 0, OKCancel = 1, AbortRetryIgnore = 2, YesNoCancel = 3, YesNo = 4, RetryCancel = 5,
    Critical = 16, Question = 32, Exclamation = 48, Information = 64,
    DefaultButton1 = 0, DefaultButton2 = 256, DefaultButton3 = 512,
};
enum Answer : int { OK = 1, Cancel = 2, Abort = 3, Retry = 4, Ignore = 5, Yes = 6, No = 7 };
} // namespace vb

struct ShownBox {
    QString text;
    int style = 0;
    QString title;
    int answer = 0;
    int icon() const { return style & 0x70; }
    int buttons() const { return style & 0x0f; }
};

// Shows a message box and returns the button pressed (vb::Answer).
int MsgBox(const QString& text, int style = vb::OKOnly, const QString& title = QString());
// Asks for a line of text; returns "" when cancelled.
QString InputBox(const QString& prompt, const QString& title = QString(), const QString& defaultText = QString());

// The default answer of a style: its first button, or the one its
// DefaultButton flag names.
int DefaultAnswer(int style);

namespace msgbox {

using Presenter = std::function<int(const QString& text, int style, const QString& title)>;
using InputPresenter = std::function<std::optional<QString>(const QString& prompt, const QString& title, const QString& def)>;

// Installs the real presenters (the window kit does this at start-up).
void SetPresenter(Presenter p);
void SetInputPresenter(InputPresenter p);

// Scripted answers for tests: each box shown takes the next answer; with the
// script empty a box gets its default answer. Every box is recorded.
class Script {
public:
    Script();
    ~Script();
    Script(const Script&) = delete;
    Script& operator=(const Script&) = delete;

    void Answer(int answer) { answers_.push_back(answer); }
    void Answers(std::initializer_list<int> a) { answers_.insert(answers_.end(), a); }
    void Input(const std::optional<QString>& text) { inputs_.push_back({text.has_value(), text.value_or(QString())}); }

    const std::vector<ShownBox>& Shown() const { return shown_; }
    QStringList Texts() const;
    QStringList Titles() const;
    const ShownBox* Last() const { return shown_.empty() ? nullptr : &shown_.back(); }
    void Clear() { shown_.clear(); }
    int Pending() const { return static_cast<int>(answers_.size()); }
    // Boxes are still recorded but shown by the installed presenter, for a
    // test that answers the real dialog with the keyboard or the mouse.
    void ShowReal(bool on) { showReal_ = on; }

    // Called by MsgBox while this script is installed.
    int Take(const QString& text, int style, const QString& title);
    std::optional<QString> TakeInput(const QString& prompt, const QString& title, const QString& def);

    std::vector<ShownBox> prompts_;  // InputBox prompts, recorded as boxes

private:
    std::deque<int> answers_;
    std::deque<std::pair<bool, QString>> inputs_;   // (answered, text); not answered = cancelled
    std::vector<ShownBox> shown_;
    Script* previous_ = nullptr;
    bool showReal_ = false;
};

// Every box shown since start (only kept while no presenter is installed).
const std::vector<ShownBox>& Unanswered();

} // namespace msgbox
