#pragma once
// A keyboard typing ahead of the program: keys queued now reach, when the
// program gets to them, whatever holds the focus then, as the window system
// delivers keys typed while a save runs.
#include <QObject>
#include <QString>

class TypeAhead : public QObject {
public:
    // Queues each character of text as a key.
    void Text(const QString& text);
    // Queues one key.
    void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
protected:
    bool event(QEvent* e) override;
};
