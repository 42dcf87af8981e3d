#include "tests/support/BindMount.h"

#include <cerrno>
#include <cstring>
#include <sys/mount.h>

#include <QDir>
#include <QFile>

BindMount::BindMount(const QString &source, const QString &mountPoint)
    : m_mountPoint(mountPoint)
{
    QDir().mkpath(mountPoint);
    m_holds = ::mount(QFile::encodeName(source).constData(), QFile::encodeName(mountPoint).constData(), nullptr,
                      MS_BIND, nullptr)
        == 0;
    if (!m_holds)
        m_why = QStringLiteral("cannot bind-mount %1: %2").arg(source, QString::fromLocal8Bit(std::strerror(errno)));
}

BindMount::~BindMount()
{
    if (m_holds)
        ::umount2(QFile::encodeName(m_mountPoint).constData(), MNT_DETACH);
}
