#pragma once

#include <QList>
#include <QString>

// What a tool reports when it ends: the messages to show, in order. The
// tools never open a message box themselves; the window (or a test) shows
// or inspects the result.
struct ToolResult
{
    // From the lightest to the gravest.
    enum class Kind {
        Message,  // completion, information icon
        Warning,  // a refusal (the main program is running, no database)
        Error     // a failure with its number and description
    };
    struct Entry
    {
        Kind kind;
        QString text;
    };

    QList<Entry> entries;

    void add(Kind kind, const QString &text) { entries.append({kind, text}); }
    // True when no entry is a refusal or a failure.
    bool succeeded() const;
    // The texts, in order (for tests and logs).
    QStringList texts() const;
    // Shows the entries through the prompt in one box, their texts in
    // order a blank line apart, with the icon of the gravest of them;
    // nothing for none.
    void show() const;
};
