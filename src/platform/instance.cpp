#include "platform/instance.h"

#include <QByteArray>
#include <QDir>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

bool isPrivateDirectory(const QByteArray &path)
{
    struct stat st {};
    return !path.isEmpty() && path.startsWith('/') && ::lstat(path.constData(), &st) == 0 &&
           S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() && (st.st_mode & 0777) == 0700;
}

} // namespace

QString privateRuntimeDirectory()
{
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    if (isPrivateDirectory(runtime))
        return QString::fromLocal8Bit(runtime);

    // Under a world-writable temp dir someone else may have made this name first; the checks
    // after mkdir() refuse such a directory (or a link) rather than trust it.
    const QByteArray own =
        QFile::encodeName(QDir::tempPath()) + "/tsuzuripo-" + QByteArray::number(::geteuid());
    if (::mkdir(own.constData(), 0700) != 0 && errno != EEXIST)
        return {};
    return isPrivateDirectory(own) ? QFile::decodeName(own) : QString();
}

void adoptPrivateRuntimeDirectory()
{
    if (isPrivateDirectory(qgetenv("XDG_RUNTIME_DIR")))
        return;
    const QString dir = privateRuntimeDirectory();
    if (!dir.isEmpty())
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(dir));
}

bool anotherInstanceRuns()
{
    static const bool answer = [] {
        const QString dir = privateRuntimeDirectory();
        if (dir.isEmpty())
            return false;
        const QByteArray path = QFile::encodeName(dir + QStringLiteral("/tsuzuripo.lock"));
        // Kept open for the process's lifetime; the kernel drops the lock when it ends.
        const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0)
            return false;
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
            return false;
        const bool held = errno == EWOULDBLOCK;
        ::close(fd);
        return held;
    }();
    return answer;
}

} // namespace platform
