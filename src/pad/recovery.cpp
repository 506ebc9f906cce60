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
// What a copy holds beyond its letter: the draft's path, at most PATH_MAX bytes and six a
// character quoted.
constexpr qint64 copyReadLimit = Recovery::maxCopyBytes + (64 << 10);

QString systemError(int error = errno)
{
    return QString::fromLocal8Bit(std::strerror(error));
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

bool sameFile(const struct stat &a, const struct stat &b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

const QString noPermission = QStringLiteral(
    "自分で読み書きする権限がありません。フォルダーの権限を700に直してください（chmod 700）。");

// Why `name` did not open as a directory, in words that say what to do about it.
QString whyNotOpened(int parentFd, const char *name, int error)
{
    struct stat st {};
    if (::fstatat(parentFd, name, &st, AT_SYMLINK_NOFOLLOW) == 0) {
        if (S_ISLNK(st.st_mode))
            return QStringLiteral("シンボリックリンクになっています。安全のためリンク先は使いま"
                                  "せん。リンクを削除してください（次の起動で作り直します）。");
        if (!S_ISDIR(st.st_mode))
            return QStringLiteral(
                "フォルダーの場所にファイルがあります。そのファイルを移すか削除してください。");
    }
    if (error == EACCES)
        return noPermission;
    return QStringLiteral("開けません（%1）。").arg(systemError(error));
}

// A directory of ours that only we can use, never through a link; one of ours that others may
// use is closed to them when `tighten`, else refused.
int openPrivate(int parentFd, const char *name, bool tighten, QString &why)
{
    const int fd = ::openat(parentFd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        why = whyNotOpened(parentFd, name, errno);
        return -1;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        why = QStringLiteral("開けません（%1）。").arg(systemError());
    else if (st.st_uid != ::geteuid())
        why = QStringLiteral("別のユーザー（uid %1）のものです。所有者を自分に直すか、"
                             "このフォルダーを削除してください。")
                  .arg(st.st_uid);
    // Checked on the mode, not left to the kernel, which lets root through.
    else if ((st.st_mode & 0700) != 0700)
        why = noPermission;
    else if ((st.st_mode & 077) != 0 && !(tighten && ::fchmod(fd, 0700) == 0))
        why = QStringLiteral("ほかのユーザーも使える権限になっています。権限を700に直してく"
                             "ださい（chmod 700）。");
    else
        return fd;
    ::close(fd);
    return -1;
}

int openDirectory(const QString &directory, QString &why)
{
    const QByteArray path = QFile::encodeName(directory);
    if (!directory.startsWith(u'/')) {
        why = QStringLiteral("絶対パスではありません。");
        return -1;
    }
    if (!makePrivatePath(path)) {
        why = QStringLiteral("作れません（%1）。上のフォルダーを確かめてください。")
                  .arg(systemError());
        return -1;
    }
    return openPrivate(AT_FDCWD, path.constData(), true, why);
}

// The fallback's parent must be as private as the fallback itself, as XDG's runtime folder is.
int openFallback(const QString &fallback, bool create, QString &why)
{
    const qsizetype slash = fallback.lastIndexOf(u'/');
    if (!fallback.startsWith(u'/') || slash <= 0 || slash == fallback.size() - 1) {
        why = QStringLiteral("絶対パスではありません。");
        return -1;
    }
    const QByteArray parent = QFile::encodeName(fallback.left(slash));
    const QByteArray name = QFile::encodeName(fallback.mid(slash + 1));
    const int parentFd = openPrivate(AT_FDCWD, parent.constData(), false, why);
    if (parentFd < 0)
        return -1;
    int fd = -1;
    if (create && ::mkdirat(parentFd, name.constData(), 0700) != 0 && errno != EEXIST)
        why = QStringLiteral("作れません（%1）。").arg(systemError());
    else
        fd = openPrivate(parentFd, name.constData(), true, why);
    ::close(parentFd);
    return fd;
}

// The names of the pads' files in a folder.
QList<QByteArray> padFiles(int dirFd)
{
    QList<QByteArray> names;
    const int listFd = ::dup(dirFd);
    DIR *dir = listFd >= 0 ? ::fdopendir(listFd) : nullptr;
    if (!dir) {
        if (listFd >= 0)
            ::close(listFd);
        return names;
    }
    ::rewinddir(dir); // the duplicate shares its position with every earlier listing
    while (const dirent *entry = ::readdir(dir))
        if (QByteArrayView(entry->d_name).startsWith(prefix))
            names.append(entry->d_name);
    ::closedir(dir);
    return names;
}

// A copy as a pad wrote it: a regular file of ours, read through the folder's descriptor.
std::optional<Recovery::Orphan> readCopy(int dirFd, const QByteArray &name)
{
    const int fd =
        ::openat(dirFd, name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    struct stat st {};
    QFile file;
    QByteArray bytes;
    bool read = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() &&
                st.st_size <= copyReadLimit &&
                file.open(fd, QIODevice::ReadOnly, QFileDevice::DontCloseHandle);
    if (read) {
        bytes = file.read(copyReadLimit + 1);
        read = file.error() == QFileDevice::NoError && bytes.size() <= copyReadLimit;
    }
    file.close();
    ::close(fd);
    if (!read)
        return std::nullopt;
    const letter::DraftRead draft = letter::fromJson(bytes, copyReadLimit);
    if (!draft.letter)
        return std::nullopt;
    const QString draftPath =
        QJsonDocument::fromJson(bytes).object().value(QLatin1StringView(draftPathKey)).toString();
    return Recovery::Orphan{QString(), *draft.letter, draftPath};
}

} // namespace

QString Recovery::defaultDirectory()
{
    QString base = qEnvironmentVariable("XDG_STATE_HOME");
    if (!QDir::isAbsolutePath(base))
        base = QDir::homePath() + QStringLiteral("/.local/state");
    return base + QStringLiteral("/tsuzuripo");
}

QString Recovery::fallbackDirectory()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    return QDir::isAbsolutePath(runtime) ? runtime + QStringLiteral("/tsuzuripo") : QString();
}

Recovery::Recovery(const QString &directory, const QString &fallback)
{
    // From here on every name is opened relative to a folder's descriptor, which is known to be
    // our own directory and no link: nobody else can plant a file or link in it.
    QString why;
    if (const int fd = openDirectory(directory, why); fd >= 0) {
        m_places.push_back({directory, fd});
        why = lockIn(m_places.front());
    }
    if (isUsable()) {
        QString ignored;
        struct stat used {};
        struct stat other {};
        const int fd = fallback.isEmpty() ? -1 : openFallback(fallback, false, ignored);
        if (fd >= 0 && ::fstat(fd, &other) == 0 && ::fstat(m_places.front().fd, &used) == 0 &&
            !sameFile(used, other))
            m_places.push_back({fallback, fd});
        else if (fd >= 0)
            ::close(fd);
    } else {
        m_refusal = why;
        for (const Place &place : m_places)
            ::close(place.fd);
        m_places.clear();
        if (const int fd = fallback.isEmpty() ? -1 : openFallback(fallback, true, why); fd >= 0) {
            m_places.push_back({fallback, fd});
            if (!lockIn(m_places.front()).isEmpty()) {
                ::close(fd);
                m_places.clear();
            }
        }
        if (!isUsable())
            m_error = QStringLiteral("復元用の控えを置けません。%1 は%2").arg(directory, m_refusal);
    }
    for (const Place &place : m_places)
        removeStaleLocks(place);
}

QString Recovery::lockIn(const Place &place)
{
    for (int attempt = 0; attempt < 8; ++attempt) {
        const QString base = prefix + QString::number(::getpid()) + u'-' +
                             QString::number(QRandomGenerator::system()->generate(), 16);
        const QByteArray lock = QFile::encodeName(base + QStringLiteral(".lock"));
        const int fd = ::openat(place.fd, lock.constData(),
                                O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0 && errno == EEXIST)
            continue;
        if (fd < 0)
            return QStringLiteral("控えを置けません（%1）。").arg(systemError());
        // A cleaner that took the new lock first removes it: start again under another name.
        struct stat st {};
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || ::fstat(fd, &st) != 0 || st.st_nlink == 0) {
            ::close(fd);
            continue;
        }
        m_lockFd = fd;
        m_base = base;
        return {};
    }
    return QStringLiteral("控えの鍵を取れません。");
}

void Recovery::removeStaleLocks(const Place &place)
{
    const QByteArray own = QFile::encodeName(m_base + QStringLiteral(".lock"));
    for (const QByteArray &lock : padFiles(place.fd)) {
        if (!lock.endsWith(".lock") || lock == own)
            continue;
        const int fd =
            ::openat(place.fd, lock.constData(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        const QByteArray copy = lock.chopped(5) + ".json";
        struct stat locked {};
        struct stat named {};
        struct stat beside {};
        // Held: its pad runs, or another pad is offering its copy. A copy beside it is left to
        // the offer, which settles both. And it must still be the file at that name.
        if (::fstat(fd, &locked) == 0 && S_ISREG(locked.st_mode) &&
            ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
            ::fstatat(place.fd, copy.constData(), &beside, AT_SYMLINK_NOFOLLOW) != 0 &&
            errno == ENOENT &&
            ::fstatat(place.fd, lock.constData(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
            sameFile(locked, named))
            ::unlinkat(place.fd, lock.constData(), 0);
        ::close(fd);
    }
}

Recovery::~Recovery()
{
    if (m_orphanLockFd >= 0)
        ::close(m_orphanLockFd);
    if (m_lockFd >= 0) {
        ::unlinkat(m_places.front().fd,
                   QFile::encodeName(m_base + QStringLiteral(".lock")).constData(), 0);
        ::close(m_lockFd);
    }
    for (const Place &place : m_places)
        ::close(place.fd);
}

QString Recovery::directory() const
{
    return isUsable() ? m_places.front().directory : QString();
}

QString Recovery::path() const
{
    return directory() + u'/' + m_base + QStringLiteral(".json");
}

QString Recovery::write(const letter::Letter &letter, const QString &draftPath)
{
    if (!isUsable())
        return m_error;
    const QByteArray draft = letter::toJson(letter);
    if (draft.size() > maxCopyBytes)
        return QStringLiteral("手紙が%1 MiBを超えたため、控えを作れません").arg(maxCopyBytes >> 20);
    QJsonObject object = QJsonDocument::fromJson(draft).object();
    object.insert(QLatin1StringView(draftPathKey), draftPath);
    platform::WholeFileOptions options;
    options.mode = 0600;
    return platform::writeWholeFileAt(m_places.front().fd,
                                      QFile::encodeName(m_base + QStringLiteral(".json")),
                                      QJsonDocument(object).toJson(), options);
}

void Recovery::remove()
{
    if (isUsable())
        ::unlinkat(m_places.front().fd,
                   QFile::encodeName(m_base + QStringLiteral(".json")).constData(), 0);
}

std::optional<Recovery::Orphan> Recovery::takeOrphan()
{
    if (!isUsable() || m_orphanLockFd >= 0)
        return std::nullopt;
    struct Copy {
        qint64 modified;
        const Place *place;
        QString base;
    };
    QList<Copy> copies;
    for (const Place &place : m_places) {
        for (const QByteArray &name : padFiles(place.fd)) {
            const QString base = QFile::decodeName(name.chopped(5));
            struct stat st {};
            if (name.endsWith(".json") &&
                ::fstatat(place.fd, name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
                S_ISREG(st.st_mode) && st.st_uid == ::geteuid() &&
                !(&place == &m_places.front() && base == m_base))
                copies.append(
                    {st.st_mtim.tv_sec * 1000000000LL + st.st_mtim.tv_nsec, &place, base});
        }
    }
    std::sort(copies.begin(), copies.end(),
              [](const Copy &a, const Copy &b) { return a.modified > b.modified; });

    for (const Copy &copy : copies) {
        const QByteArray lock = QFile::encodeName(copy.base + QStringLiteral(".lock"));
        const int fd = ::openat(copy.place->fd, lock.constData(),
                                O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0)
            continue;
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) { // its pad is still running
            ::close(fd);
            continue;
        }
        std::optional<Orphan> orphan =
            readCopy(copy.place->fd, QFile::encodeName(copy.base + QStringLiteral(".json")));
        if (!orphan) { // a copy that cannot be read is no help to anyone; leave it be
            ::close(fd);
            continue;
        }
        orphan->path = copy.place->directory + u'/' + copy.base + QStringLiteral(".json");
        m_orphanLockFd = fd;
        m_orphanDirFd = copy.place->fd;
        m_orphanBase = copy.base;
        return orphan;
    }
    return std::nullopt;
}

void Recovery::settleOrphan()
{
    if (m_orphanLockFd < 0)
        return;
    ::unlinkat(m_orphanDirFd, QFile::encodeName(m_orphanBase + QStringLiteral(".json")).constData(),
               0);
    ::unlinkat(m_orphanDirFd, QFile::encodeName(m_orphanBase + QStringLiteral(".lock")).constData(),
               0);
    ::close(m_orphanLockFd);
    m_orphanLockFd = -1;
    m_orphanBase.clear();
}

} // namespace pad
