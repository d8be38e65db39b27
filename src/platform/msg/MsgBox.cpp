/*
 * Routes each message box and input prompt to one of three places: the innermost installed Script,
 * else the installed presenter, else its default answer, which is recorded in the unanswered list.
 * Scripts nest: a Script's constructor installs it and remembers the one before, and its
 * destructor puts that one back, so scripts must be destroyed in the reverse order of their
 * making.
 */
#include "platform/msg/MsgBox.h"

namespace msgbox {
namespace {
Presenter g_presenter;
InputPresenter g_input;
Script* g_script = nullptr;
std::vector<ShownBox> g_unanswered;
} // namespace

void SetPresenter(Presenter p) { g_presenter = std::move(p); }
void SetInputPresenter(InputPresenter p) { g_input = std::move(p); }
const std::vector<ShownBox>& Unanswered() { return g_unanswered; }

Script::Script() : previous_(g_script) { g_script = this; }
Script::~Script() { g_script = previous_; }

QStringList Script::Texts() const
{
    QStringList l;
    for (const auto& b : shown_) l << b.text;
    return l;
}

QStringList Script::Titles() const
{
    QStringList l;
    for (const auto& b : shown_) l << b.title;
    return l;
}

int Script::Take(const QString& text, int style, const QString& title)
{
    int a = DefaultAnswer(style);
    // With ShowReal on and a presenter installed, the presenter answers and no scripted answer is
    // used up; otherwise the next queued answer, or the default when the queue is empty.
    if (showReal_ && g_presenter) a = g_presenter(text, style, title);
    else if (!answers_.empty()) { a = answers_.front(); answers_.pop_front(); }
    shown_.push_back({text, style, title, a});
    return a;
}

std::optional<QString> Script::TakeInput(const QString& prompt, const QString& title, const QString& def)
{
    // A prompt is recorded as a box with style and answer 0.
    prompts_.push_back({prompt, 0, title, 0});
    // With no queued input the default text is returned; a queued entry marked not answered gives
    // nullopt, which InputBox turns into "".
    if (inputs_.empty()) return def;
    const std::pair<bool, QString> v = inputs_.front();
    inputs_.pop_front();
    if (!v.first) return std::nullopt;
    return v.second;
}

} // namespace msgbox

int DefaultAnswer(int style)
{
    const int buttons = style & 0x0f;
    // Example: YesNo | DefaultButton2 is 4 | 256, so buttons is 4 and which is 1, giving
    // table[4][1], No; a which of 3 falls back to the first button.
    const int which = (style & 0xf00) >> 8;  // 0 first, 1 second, 2 third
    // Rows with fewer than three buttons repeat their last one, so OKCancel with DefaultButton3
    // gives Cancel.
    static const int table[6][3] = {
        {vb::OK, vb::OK, vb::OK},
        {vb::OK, vb::Cancel, vb::Cancel},
        {vb::Abort, vb::Retry, vb::Ignore},
        {vb::Yes, vb::No, vb::Cancel},
        {vb::Yes, vb::No, vb::No},
        {vb::Retry, vb::Cancel, vb::Cancel},
    };
    if (buttons < 0 || buttons > 5) return vb::OK;
    return table[buttons][which > 2 ? 0 : which];
}

int MsgBox(const QString& text, int style, const QString& title)
{
    using namespace msgbox;
    if (g_script) return g_script->Take(text, style, title);
    if (g_presenter) return g_presenter(text, style, title);
    int a = DefaultAnswer(style);
    // The list grows only while neither a script nor a presenter is installed.
    g_unanswered.push_back({text, style, title, a});
    return a;
}

QString InputBox(const QString& prompt, const QString& title, const QString& defaultText)
{
    using namespace msgbox;
    std::optional<QString> r;
    if (g_script) r = g_script->TakeInput(prompt, title, defaultText);
    else if (g_input) r = g_input(prompt, title, defaultText);
    else r = defaultText;
    return r.value_or(QString());
}
