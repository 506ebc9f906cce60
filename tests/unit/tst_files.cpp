// The whole-file writer, with the faults that can be made in-process: a file size limit fails a
// write at a chosen byte (for root too), and links, FIFOs and folders stand in the target's place.
#include "filebytes.h"
#include "notafile.h"
#include "platform/wholefile.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>
#include <csignal>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;
using platform::WholeFileOptions;
using platform::writeWholeFile;

namespace {

// False when the file can't be opened or takes fewer bytes than given. The QFile closes on return,
// so a caller finds the file complete under its path.
bool makeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Hidden and System matter: without them a leftover temporary file with a leading dot, a FIFO or a
// dangling link would be missing from the list. Sorting by name lets two listings be compared
// directly.
QStringList entries(const QString &dir)
{
    return QDir(dir).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// With these options a target that holds something must begin with `head`, or it is refused in a
// message that uses `kind`. An empty target passes, as a row of replacedTargets() shows.
WholeFileOptions pdfOnly()
{
    WholeFileOptions options;
    options.head = "%PDF-";
    options.kind = u"PDF"_s;
    return options;
}

// stat() follows links, so for a link this is the mode of the file it leads to. The mask drops the
// file type bits, and 0 stands for a file that can't be read about.
mode_t modeOf(const QString &path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// Both begin with the head that pdfOnly() asks for, so either may be replaced. They differ in the
// second line, which tells a test which of them the file holds.
const QByteArray oldPdf = "%PDF-1.4\n% an old PDF\n";
const QByteArray newPdf = "%PDF-1.4\n% the new one\n";

} // namespace

// Qt Test finds the tests through the private slots. A slot ending in _data fills a table, and the
// test of the same name then runs once for each row of it.
class FilesTest : public QObject {
    Q_OBJECT
private slots:
    void failedWriteLeavesTheOldFile_data();
    void failedWriteLeavesTheOldFile();
    void refusedTargetsStayAsTheyWere_data();
    void refusedTargetsStayAsTheyWere();
    void replacedTargets_data();
    void replacedTargets();
    void linkInsideAnOpenFolderIsNotFollowed();
};

void FilesTest::failedWriteLeavesTheOldFile_data()
{
    QTest::addColumn<int>("oldSize");
    QTest::addColumn<int>("newSize");
    QTest::addColumn<int>("limit"); // bytes a file may hold before a write fails

    // Qt's save file holds writes under 16 KiB in a buffer that its commit loses the error of.
    QTest::newRow("829 bytes, nothing fits") << 300 << 829 << 0;
    // The limit falls inside the new content: 4,096 bytes go in and the other 5,352 do not, so the
    // write fails half done.
    QTest::newRow("9,448 bytes, 4 KiB fit") << 2000 << 9448 << 4096;
    QTest::newRow("40 KiB, above Qt's buffer") << 20000 << 40 * 1024 << 16 * 1024;
    // Here the old file is itself over the limit, which is possible because it is made before the
    // limit is set. Writing over it in place would cut it down from 30,000 bytes.
    QTest::newRow("the old file larger than the new") << 30000 << 8000 << 4096;
}

void FilesTest::failedWriteLeavesTheOldFile()
{
    QFETCH(int, oldSize);
    QFETCH(int, newSize);
    QFETCH(int, limit);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"letter.json"_s);
    const QByteArray old(oldSize, 'o');
    QVERIFY(makeFile(path, old));
    // This is mode 0640, compared again at the end: a refused save must leave the permissions
    // alone as well as the bytes.
    QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                            QFileDevice::ReadGroup));

    rlimit saved{};
    QVERIFY(getrlimit(RLIMIT_FSIZE, &saved) == 0);
    // By default SIGXFSZ ends the process. Ignored, it lets the write past the limit return an
    // error, which is the failure wanted here.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // Lowering the soft limit alone leaves the hard one as it was, so that the process may raise
    // the soft limit again afterwards without being root.
    small.rlim_cur = rlim_t(limit);
    QVERIFY(setrlimit(RLIMIT_FSIZE, &small) == 0);
    const QString error = writeWholeFile(path, QByteArray(newSize, 'n'));
    // Limit and handler are put back before the checks below. A failing check returns from the
    // function at once, and the limit would then hold for the rows that follow.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    QVERIFY2(error.contains(u"ファイルが大きすぎて"), qPrintable(error));
    QVERIFY(error.contains(u"元のファイルはそのまま"));
    QVERIFY(!error.contains(u'\n'));
    QCOMPARE(readFile(path), old);
    QCOMPARE(modeOf(path), mode_t(0640));
    QCOMPARE(entries(dir.path()), QStringList{u"letter.json"_s}); // no temporary file left
}

void FilesTest::refusedTargetsStayAsTheyWere_data()
{
    // The test reads `kind` by its parts: the ending says what stands at the target, and "link"
    // anywhere in it puts a link in front. `reason` is a piece of the expected message.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");

    QTest::newRow("a draft given as the PDF") << u"draft"_s << u"PDFではない"_s;
    QTest::newRow("a link to a draft") << u"link to draft"_s << u"PDFではない"_s;
    QTest::newRow("a link that leads nowhere") << u"dangling link"_s << u"リンクの先"_s;
    QTest::newRow("a folder") << u"folder"_s << u"フォルダー"_s;
    QTest::newRow("a link to a folder") << u"link to folder"_s << u"フォルダー"_s;
    // Opened for writing, a FIFO without a reader would block the program for good.
    QTest::newRow("a FIFO") << u"fifo"_s << u"通常のファイルではない"_s;
    QTest::newRow("a link to a FIFO") << u"link to fifo"_s << u"通常のファイルではない"_s;
    // As with any editor, a file its owner made read-only is not saved over.
    QTest::newRow("a read-only draft") << u"read-only draft"_s << u"権限"_s;
}

void FilesTest::refusedTargetsStayAsTheyWere()
{
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    const QString target = dir.filePath(u"target"_s);
    const QByteArray draft = R"({"format": "tsuzuripo-letter", "version": 1})";
    // A "dangling link" has none of these endings, so nothing is made at the target and the link
    // made below leads nowhere.
    if (kind.endsWith(u"draft"))
        QVERIFY(makeFile(target, draft));
    else if (kind.endsWith(u"folder"))
        QVERIFY(QDir(dir.path()).mkdir(u"target"_s));
    else if (kind.endsWith(u"fifo"))
        QVERIFY(NotAFile(u"fifo", target).made());
    if (kind.startsWith(u"read-only")) {
        // Root may write whatever the mode says, so the refusal this row expects would not come.
        if (::geteuid() == 0)
            QSKIP("root writes over any mode");
        QVERIFY(QFile::setPermissions(target, QFileDevice::ReadOwner));
    }
    QString path = target;
    if (kind.contains(u"link")) {
        path = dir.filePath(u"out.pdf"_s);
        QVERIFY(QFile::link(target, path));
    }
    // Listed after the setup, so that target and link are both in it. A temporary file left
    // behind, or an entry gone, shows up as a difference after the write.
    const QStringList before = entries(dir.path());

    const QString error = writeWholeFile(path, newPdf, pdfOnly());
    QVERIFY2(error.contains(reason), qPrintable(error));
    QVERIFY(!error.contains(u'\n'));
    QCOMPARE(entries(dir.path()), before);
    if (kind.endsWith(u"draft"))
        QCOMPARE(readFile(target), draft);
    // Had the writer renamed its new file over the link, an ordinary file would stand here
    // instead.
    if (kind.contains(u"link"))
        QVERIFY(QFileInfo(path).isSymLink());
}

void FilesTest::replacedTargets_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("mode"); // the target's afterwards

    // The mask can't be read without setting one, so it is set to 0 for a moment and put straight
    // back. With a mask of 022 the new file is expected to be 0666 & ~022 = 0644.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    const int umasked = 0666 & ~int(mask);
    QTest::newRow("a new file") << u"new"_s << umasked;
    QTest::newRow("an empty file") << u"empty"_s << 0640;
    QTest::newRow("an old PDF, its mode kept") << u"pdf"_s << 0640;
    QTest::newRow("a link to an old PDF") << u"link to pdf"_s << 0640;
}

void FilesTest::replacedTargets()
{
    QFETCH(QString, kind);
    QFETCH(int, mode);
    QTemporaryDir dir;
    const QString target = dir.filePath(u"target.pdf"_s);
    // A "new" target is left missing. The others get 0640, which differs from what a mask of 022
    // would give a new file, so a mode that was not carried over is noticed.
    if (kind != u"new") {
        QVERIFY(makeFile(target, kind == u"empty" ? QByteArray() : oldPdf));
        QVERIFY(QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                  QFileDevice::ReadGroup));
    }
    QString path = target;
    if (kind.startsWith(u"link")) {
        path = dir.filePath(u"out.pdf"_s);
        QVERIFY(QFile::link(target, path));
    }

    // An empty message means success.
    QCOMPARE(writeWholeFile(path, newPdf, pdfOnly()), QString());
    QCOMPARE(readFile(target), newPdf);
    QCOMPARE(int(modeOf(target)), mode);
    if (kind.startsWith(u"link")) // the link still names the file, which now holds the new PDF
        QCOMPARE(QFileInfo(path).symLinkTarget(), target);
    // With a link there are two entries, link and target, and otherwise one. A temporary file left
    // over would make the count too high.
    QCOMPARE(entries(dir.path()).size(), kind.startsWith(u"link") ? 2 : 1);
}

void FilesTest::linkInsideAnOpenFolderIsNotFollowed()
{
    // The recovery copy's folder: whatever a link there names, it is neither read nor replaced.
    QTemporaryDir dir;
    const QString elsewhere = dir.filePath(u"elsewhere.json"_s);
    QVERIFY(makeFile(elsewhere, "kept"));
    QVERIFY(QFile::link(elsewhere, dir.filePath(u"copy.json"_s)));
    // O_DIRECTORY makes the open fail if the path is not a folder. writeWholeFileAt() takes this
    // descriptor and a bare name within the folder instead of a full path.
    const int fd = ::open(QFile::encodeName(dir.path()).constData(), O_RDONLY | O_DIRECTORY);
    QVERIFY(fd >= 0);
    WholeFileOptions options;
    options.mode = 0600;
    const QString error = platform::writeWholeFileAt(fd, "copy.json", "{}", options);
    ::close(fd);
    // The message has to speak of the link, so a refusal for another reason does not pass.
    QVERIFY2(error.contains(u"リンク"), qPrintable(error));
    QCOMPARE(readFile(elsewhere), QByteArray("kept"));
    QVERIFY(QFileInfo(dir.filePath(u"copy.json"_s)).isSymLink());
}

QTEST_GUILESS_MAIN(FilesTest)
#include "tst_files.moc"
