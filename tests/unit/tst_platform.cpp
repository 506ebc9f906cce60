// The layer that stands for the platform: the instance lock's place, fonts, the window system.
#include "platform/display.h"
#include "platform/fonts.h"
#include "platform/instance.h"

#include <QFontInfo>
#include <QRawFont>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>
#include <sys/stat.h>

using namespace Qt::StringLiterals;

class PlatformTest : public QObject {
    Q_OBJECT
private slots:
    void lockDirectory_data();
    void lockDirectory();
    void fontSubstitutes_data();
    void fontSubstitutes();
    void windowSystem_data();
    void windowSystem();
};

// $XDG_RUNTIME_DIR is used only when it is safe; otherwise our own 0700 directory under the
// temp dir, checked after it is made.
void PlatformTest::lockDirectory_data()
{
    QTest::addColumn<QString>("runtime");  // "ok", "unset", "relative", "missing", "0755"
    QTest::addColumn<QString>("temp");     // "fresh", "taken": our name exists with mode 0777
    QTest::addColumn<QString>("expected"); // "runtime", "own", "none"
    QTest::newRow("private runtime dir") << "ok"
                                         << "fresh"
                                         << "runtime";
    QTest::newRow("unset") << "unset"
                           << "fresh"
                           << "own";
    QTest::newRow("relative path") << "relative"
                                   << "fresh"
                                   << "own";
    QTest::newRow("missing") << "missing"
                             << "fresh"
                             << "own";
    QTest::newRow("readable by others") << "0755"
                                        << "fresh"
                                        << "own";
    QTest::newRow("own name taken, wrong mode") << "unset"
                                                << "taken"
                                                << "none";
}

void PlatformTest::lockDirectory()
{
    QFETCH(QString, runtime);
    QFETCH(QString, temp);
    QFETCH(QString, expected);
    // The next row's temporary folder must not be made inside this row's, which is gone by then.
    const QByteArray oldTemp = qgetenv("TMPDIR");
    const auto restoreTemp = qScopeGuard([&] {
        if (oldTemp.isEmpty())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", oldTemp);
    });
    QTemporaryDir base;
    QVERIFY(base.isValid());
    const QString runtimeDir = base.path() + u"/runtime"_s;
    QDir().mkdir(runtimeDir);
    ::chmod(QFile::encodeName(runtimeDir).constData(), runtime == u"0755"_s ? 0755 : 0700);
    const QString tempDir = base.path() + u"/tmp"_s;
    QDir().mkdir(tempDir);
    const QString own = tempDir + u"/tsuzuripo-"_s + QString::number(::geteuid());
    if (temp == u"taken"_s) {
        QDir().mkdir(own);
        ::chmod(QFile::encodeName(own).constData(), 0777);
    }
    qputenv("TMPDIR", QFile::encodeName(tempDir));
    if (runtime == u"unset"_s)
        qunsetenv("XDG_RUNTIME_DIR");
    else if (runtime == u"relative"_s)
        qputenv("XDG_RUNTIME_DIR", "runtime");
    else if (runtime == u"missing"_s)
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(base.path() + u"/gone"_s));
    else
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtimeDir));

    const QString dir = platform::privateRuntimeDirectory();
    const QString want = expected == u"runtime"_s ? runtimeDir
                         : expected == u"own"_s   ? own
                                                  : QString();
    QCOMPARE(dir, want);
    if (expected == u"own"_s) {
        struct stat st {};
        QCOMPARE(::lstat(QFile::encodeName(own).constData(), &st), 0);
        QCOMPARE(int(st.st_mode & 0777), 0700);
    }
}

void PlatformTest::fontSubstitutes_data()
{
    QTest::addColumn<QString>("face");
    QTest::addColumn<QString>("family");
    QTest::newRow("ＭＳ Ｐゴシック") << "ＭＳ Ｐゴシック"
                                     << "IPAPGothic";
    QTest::newRow("ＭＳ Ｐ明朝") << "ＭＳ Ｐ明朝"
                                 << "IPAPMincho";
    QTest::newRow("MS PGothic") << "MS PGothic"
                                << "IPAPGothic";
    QTest::newRow("MS PMincho") << "MS PMincho"
                                << "IPAPMincho";
}

void PlatformTest::fontSubstitutes()
{
    platform::installFontSubstitutes();
    QFETCH(QString, face);
    QFETCH(QString, family);
    QFont font(face);
    font.setPointSizeF(15.75);
    QCOMPARE(QFontInfo(font).family(), family);
    // The glyphs really come from that face: 明 is in it, not in a fallback.
    const QRawFont raw = QRawFont::fromFont(font);
    QCOMPARE(raw.familyName().toLower(), family.toLower());
    QVERIFY(raw.supportsCharacter(u'明'));
}

void PlatformTest::windowSystem_data()
{
    using W = platform::WindowSystem;
    QTest::addColumn<QString>("environment"); // NAME=value pairs, blank-separated
    QTest::addColumn<bool>("x11Answers");
    QTest::addColumn<W>("expected");

    QTest::newRow("x11 session") << "DISPLAY=:0" << true << W::AsChosen;
    QTest::newRow("x11 server gone") << "DISPLAY=:0" << false << W::None;
    QTest::newRow("nothing at all") << "" << false << W::None;
    QTest::newRow("wayland with xwayland")
        << "WAYLAND_DISPLAY=wayland-0 DISPLAY=:0" << true << W::X11;
    QTest::newRow("wayland by session type")
        << "XDG_SESSION_TYPE=wayland DISPLAY=:1" << true << W::X11;
    QTest::newRow("wayland without xwayland")
        << "WAYLAND_DISPLAY=wayland-0" << false << W::AsChosen;
    QTest::newRow("user chose wayland")
        << "QT_QPA_PLATFORM=wayland WAYLAND_DISPLAY=w DISPLAY=:0" << true << W::AsChosen;
    QTest::newRow("user chose wayland, none there")
        << "QT_QPA_PLATFORM=wayland DISPLAY=:0" << true << W::None;
    QTest::newRow("user chose xcb, no server") << "QT_QPA_PLATFORM=xcb" << false << W::None;
    QTest::newRow("user chose offscreen") << "QT_QPA_PLATFORM=offscreen" << false << W::AsChosen;
}

void PlatformTest::windowSystem()
{
    QFETCH(QString, environment);
    QFETCH(bool, x11Answers);
    QFETCH(platform::WindowSystem, expected);

    QHash<QByteArray, QByteArray> variables;
    for (const QString &pair : environment.split(u' ', Qt::SkipEmptyParts))
        variables.insert(pair.section(u'=', 0, 0).toUtf8(), pair.section(u'=', 1).toUtf8());
    const auto lookup = [&](const char *name) { return variables.value(name); };
    QCOMPARE(platform::chooseWindowSystem(lookup, [&] { return x11Answers; }), expected);
}

QTEST_MAIN(PlatformTest)
#include "tst_platform.moc"
