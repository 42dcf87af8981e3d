#include "tools/ToolResult.h"

#include "core/Prompt.h"

#include <QStringList>

bool ToolResult::succeeded() const
{
    for (const Entry &e : entries) {
        if (e.kind != Kind::Message)
            return false;
    }
    return true;
}

QStringList ToolResult::texts() const
{
    QStringList out;
    for (const Entry &e : entries)
        out.append(e.text);
    return out;
}

void ToolResult::show() const
{
    if (entries.isEmpty())
        return;
    // One answer, one box: a completion and the warnings that go with it
    // are read together, not clicked away one after another.
    Kind gravest = Kind::Message;
    for (const Entry &e : entries)
        gravest = qMax(gravest, e.kind);
    const QString text = texts().join(QStringLiteral("\n\n"));
    switch (gravest) {
    case Kind::Message: Prompt::instance().message(text); break;
    case Kind::Warning: Prompt::instance().warning(text); break;
    case Kind::Error: Prompt::instance().error(text); break;
    }
}
