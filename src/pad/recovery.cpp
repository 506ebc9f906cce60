#include "pad/recovery.h"

#include "letter/draft.h"
#include "platform/wholefile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pad {

namespace {

const QLatin1StringView prefix("binsen-");
const char draftPathKey[] = "draft_path";

QString systemError()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

// mkdir -p with 0700 for what it makes, as the base directory of XDG wants.
bool makePrivatePath(const QByteArray &path)
{
    const qsizetype slash = path.lastIndexOf('/');
    if (slash > 0 && ::access(path.left(slash).constData(), F_OK) != 0 &&
        !makePrivatePath(path.left(slash)))
        return false;
    return ::mkdir(path.constData(), 0700) == 0 || errno == EEXIST;
}

} // namespace

QString Recovery::defaultDirectory()
{
    QString base = qEnvironmentVariable("XDG_STATE_HOME");
    if (!QDir::isAbsolutePath(base))
        base = QDir::homePath() + QStringLiteral("/.local/state");
    return base + QStringLiteral("/tsuzuripo");
}

Recovery::Recovery(const QString &directory) : m_directory(directory)
{
    const QByteArray path = QFile::encodeName(directory);
    if (!directory.startsWith(u'/') || !makePrivatePath(path)) {
        m_error = QStringLiteral("%1 を作れません: %2").arg(directory, systemError());
        return;
    }
    // From here on every name is opened relative to this descriptor, which is known to be our
    // own directory and no link: nobody else can plant a file or link in it.
    const int fd = ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    struct stat st {};
    if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid() ||
        ((st.st_mode & 077) != 0 && ::fchmod(fd, 0700) != 0)) {
        m_error = QStringLiteral("%1 は安全なフォルダではありません").arg(directory);
        if (fd >= 0)
            ::close(fd);
        return;
    }
    m_dirFd = fd;
    m_base = prefix + QString::number(::getpid()) + u'-' +
             QString::number(QRandomGenerator::system()->generate(), 16);
    const QByteArray lock = QFile::encodeName(m_base + QStringLiteral(".lock"));
    m_lockFd = ::openat(m_dirFd, lock.constData(),
                        O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (m_lockFd < 0 || ::flock(m_lockFd, LOCK_EX | LOCK_NB) != 0) {
        m_error = QStringLiteral("復元用の控えを置けません: %1").arg(systemError());
        if (m_lockFd >= 0)
            ::close(m_lockFd);
        m_lockFd = -1;
    }
}

Recovery::~Recovery()
{
    if (m_orphanLockFd >= 0)
        ::close(m_orphanLockFd);
    if (m_lockFd >= 0) {
        ::unlinkat(m_dirFd, QFile::encodeName(m_base + QStringLiteral(".lock")).constData(), 0);
        ::close(m_lockFd);
    }
    if (m_dirFd >= 0)
        ::close(m_dirFd);
}

QString Recovery::path() const
{
    return m_directory + u'/' + m_base + QStringLiteral(".json");
}

QString Recovery::write(const letter::Letter &letter, const QString &draftPath)
{
    if (!isUsable())
        return m_error;
    QJsonObject object = QJsonDocument::fromJson(letter::toJson(letter)).object();
    object.insert(QLatin1StringView(draftPathKey), draftPath);
    platform::WholeFileOptions options;
    options.mode = 0600;
    return platform::writeWholeFileAt(m_dirFd, QFile::encodeName(m_base + QStringLiteral(".json")),
                                      QJsonDocument(object).toJson(), options);
}

void Recovery::remove()
{
    if (m_dirFd >= 0)
        ::unlinkat(m_dirFd, QFile::encodeName(m_base + QStringLiteral(".json")).constData(), 0);
}

std::optional<Recovery::Orphan> Recovery::takeOrphan()
{
    if (!isUsable() || m_orphanLockFd >= 0)
        return std::nullopt;
    QList<QPair<qint64, QString>> copies; // (modified, base name)
    const int listFd = ::dup(m_dirFd);
    DIR *dir = listFd >= 0 ? ::fdopendir(listFd) : nullptr;
    if (!dir)
        return std::nullopt;
    while (const dirent *entry = ::readdir(dir)) {
        const QString name = QFile::decodeName(entry->d_name);
        if (!name.startsWith(prefix) || !name.endsWith(QLatin1StringView(".json")))
            continue;
        struct stat st {};
        if (::fstatat(m_dirFd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISREG(st.st_mode) && st.st_uid == ::geteuid())
            copies.append({st.st_mtim.tv_sec * 1000000000LL + st.st_mtim.tv_nsec, name.chopped(5)});
    }
    ::closedir(dir);
    std::sort(copies.begin(), copies.end(), std::greater<>());

    for (const auto &[modified, base] : copies) {
        if (base == m_base)
            continue;
        const QByteArray lock = QFile::encodeName(base + QStringLiteral(".lock"));
        const int fd =
            ::openat(m_dirFd, lock.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0)
            continue;
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) { // its pad is still running
            ::close(fd);
            continue;
        }
        const QString copyPath = m_directory + u'/' + base + QStringLiteral(".json");
        const letter::DraftRead read = letter::readDraft(copyPath);
        if (!read.letter) { // a copy that cannot be read is no help to anyone; leave it be
            ::close(fd);
            continue;
        }
        QFile file(copyPath);
        QString draftPath;
        if (file.open(QIODevice::ReadOnly))
            draftPath = QJsonDocument::fromJson(file.read(letter::maxDraftBytes))
                            .object()
                            .value(QLatin1StringView(draftPathKey))
                            .toString();
        m_orphanLockFd = fd;
        m_orphanBase = base;
        return Orphan{copyPath, *read.letter, draftPath};
    }
    return std::nullopt;
}

void Recovery::settleOrphan()
{
    if (m_orphanLockFd < 0)
        return;
    ::unlinkat(m_dirFd, QFile::encodeName(m_orphanBase + QStringLiteral(".json")).constData(), 0);
    ::unlinkat(m_dirFd, QFile::encodeName(m_orphanBase + QStringLiteral(".lock")).constData(), 0);
    ::close(m_orphanLockFd);
    m_orphanLockFd = -1;
    m_orphanBase.clear();
}

} // namespace pad
