#include "tests/support/SaneTestDevice.h"

#include "tests/support/TestEnvironment.h"
#include "tests/support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QtTest>

#include <climits>
#include <string>

#include <dlfcn.h>
#include <sanitizer/lsan_interface.h>

// SANE's test backend hands every frame over through a reader thread of its
// own, and ends that thread with an asynchronous pthread_cancel, without
// waiting for it to return, in the sane_read that delivers the frame's last
// bytes (and in sane_cancel). A reader caught between its last write and
// freeing its picture buffer leaves that buffer (64 KiB) behind, however
// the frontend reads: the leak is the backend's own. LeakSanitizer passes
// over what the backend's module allocates; every other leak, ours and
// libsane's, is still reported. The rule names the module, which matches
// only while the module is loaded at the report: see keepBackendLoaded.
extern "C" const char *__lsan_default_suppressions()
{
    return "leak:libsane-test.so\n";
}

namespace {

// The options of the backend, at the values of SANE's own test.conf. A
// backend kept loaded (see keepBackendLoaded) remembers the last value read
// of an option the configuration no longer names, so each configuration
// names them all and a case's options end with that case.
const QStringList &defaultOptions()
{
    static const QStringList options{
        QStringLiteral("number_of_devices 2"),
        QStringLiteral("mode Gray"),
        QStringLiteral("depth 8"),
        QStringLiteral("hand-scanner false"),
        QStringLiteral("three-pass false"),
        QStringLiteral("three-pass-order RGB"),
        QStringLiteral("resolution_min 1.0"),
        QStringLiteral("resolution_max 1200.0"),
        QStringLiteral("resolution_quant 1.0"),
        QStringLiteral("resolution 50.0"),
        QStringLiteral("test-picture \"Solid black\""),
        QStringLiteral("invert-endianess false"),
        QStringLiteral("read-limit false"),
        QStringLiteral("read-limit-size 1"),
        QStringLiteral("read-delay false"),
        QStringLiteral("read-delay-duration 1000"),
        QStringLiteral("read-status-code \"Default\""),
        QStringLiteral("fuzzy-parameters false"),
        QStringLiteral("ppl-loss 0"),
        QStringLiteral("non-blocking false"),
        QStringLiteral("select-fd false"),
        QStringLiteral("enable-test-options false"),
        QStringLiteral("geometry_min 0.0"),
        QStringLiteral("geometry_max 200.0"),
        QStringLiteral("geometry_quant 1.0"),
        QStringLiteral("tl_x 0.0"),
        QStringLiteral("tl_y 0.0"),
        QStringLiteral("br_x 80.0"),
        QStringLiteral("br_y 100.0"),
    };
    return options;
}

// libsane unloads the backend at every sane_exit, so a leak report at the
// end of the process could not name its module. The process holds a
// reference of its own to the backend, flagged never to be unloaded, from
// the first configuration on. libsane loads its backends from the "sane"
// folder beside itself.
void keepBackendLoaded()
{
    static const bool kept = [] {
        void *sane = dlopen("libsane.so.1", RTLD_LAZY | RTLD_NOLOAD);
        char folder[PATH_MAX] = {};
        if (!sane || dlinfo(sane, RTLD_DI_ORIGIN, folder) != 0)
            qFatal("libsane is not loaded: %s", dlerror());
        dlclose(sane);
        const std::string backend = std::string(folder) + "/sane/libsane-test.so.1";
        if (!dlopen(backend.c_str(), RTLD_NOW | RTLD_NODELETE))
            qFatal("cannot load SANE's test backend: %s", dlerror());
        return true;
    }();
    Q_UNUSED(kept);
}

} // namespace

namespace SaneTestDevice {

void configure(const QStringList &options)
{
    keepBackendLoaded();
    const QString folder = TestEnvironment::root() + QStringLiteral("/sane");
    QDir().mkpath(folder);
    TestFiles::write(folder + QStringLiteral("/dll.conf"), QByteArrayLiteral("test\n"));
    // A later line sets the same option again: the case's options win.
    TestFiles::write(folder + QStringLiteral("/test.conf"),
                     ((defaultOptions() + options).join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
    qputenv("SANE_CONFIG_DIR", QFile::encodeName(folder));
}

QString readStatus(const QString &status)
{
    return QStringLiteral("read-status-code \"%1\"").arg(status);
}

} // namespace SaneTestDevice
