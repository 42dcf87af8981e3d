#pragma once

#include <QString>

// The folder source mounted a second time at mountPoint (made when
// missing), as "mount --bind" does, for as long as the object lives: the
// same folder under a name that shares no text with its own. Needs the
// right to mount (root in the test containers); holds() tells whether it
// took, so a test that cannot make one skips.
class BindMount
{
public:
    BindMount(const QString &source, const QString &mountPoint);
    ~BindMount();
    BindMount(const BindMount &) = delete;
    BindMount &operator=(const BindMount &) = delete;

    bool holds() const { return m_holds; }
    // Why it did not take.
    QString why() const { return m_why; }

private:
    QString m_mountPoint;
    bool m_holds = false;
    QString m_why;
};
