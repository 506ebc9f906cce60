// The pad's recovery copy: written as the writer types, offered at the next start, and
// its folder's locks and rights.
#include "letter/draft.h"
#include "notafile.h"
#include "pad/padwindow.h"
#include "pad/recovery.h"
#include "padtest.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTimer>
#include <QtTest>
#include <condition_variable>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

// Checks on real folders when the copy of an unsaved letter is written, offered and removed.
// Typing starts recoveryTimer, whose timeout writes a JSON file to recoveryDir(), or to
// fallbackDir() when that folder cannot be used; saving the draft or closing the pad removes it.
// To play a crash, leaveCopy() leaves a copy behind, the old pad is reset, makePad() builds the
// next one and offerRecovery() asks about what it finds. The Answer for a box has to exist before
// the call that raises it. Some tests use pad::Recovery directly, with no window.
class PadRecoveryTest : public PadFixture {
    Q_OBJECT

private slots:
    void init() { startPad(); }
    void cleanup() { endPad(); }

    // Follows one copy through its life: no timer while nothing is unsaved, a file after the
    // timeout, none after a save, a file again after more typing, and none after the close.
    void recoveryCopyTrailsTheTyping()
    {
        auto *timer = m_pad->findChild<QTimer *>(QStringLiteral("recoveryTimer"));
        QVERIFY(timer);
        QVERIFY(!timer->isActive()); // nothing unsaved, nothing to keep
        typeText(field<QLineEdit>("sender"), QStringLiteral("鈴木"));
        QVERIFY(timer->isActive());
        QVERIFY(timer->isSingleShot());
        // The interval is in milliseconds, so a crash costs the writer about two seconds of typing
        // at most.
        QVERIFY(timer->interval() <= 2000);
        // Further typing does not push the copy back.
        const int left = timer->remainingTime();
        QTest::qWait(20);
        typeText(field<QLineEdit>("sender"), QStringLiteral("一郎"));
        // A timer started anew would have its full interval before it again. One left running has
        // no more than it had before the wait.
        QVERIFY(timer->remainingTime() <= left);

        // Starting with 0 makes the timer fire on the next turn of the event loop, so the real
        // timeout code runs without the usual delay.
        timer->start(0);
        QDir dir(recoveryDir());
        QTRY_COMPARE(dir.entryList({QStringLiteral("*.json")}).size(), 1);
        const QString copy = dir.filePath(dir.entryList({QStringLiteral("*.json")}).first());
        QCOMPARE(letter::readDraft(copy).letter, m_pad->editor().letter());
        struct stat st {};
        QCOMPARE(::stat(QFile::encodeName(copy).constData(), &st), 0);
        // The mask leaves only the permission bits of st_mode, which also holds the file type. The
        // copy may be read and written by its owner alone, and the folder below entered by its
        // owner alone.
        QCOMPARE(st.st_mode & 0777, 0600u);
        QCOMPARE(::stat(QFile::encodeName(recoveryDir()).constData(), &st), 0);
        QCOMPARE(st.st_mode & 0777, 0700u);

        // Saved: no unsaved changes, so no copy.
        QVERIFY(m_pad->saveDraft(m_dir.filePath(QStringLiteral("a.json"))));
        QVERIFY(!QFile::exists(copy));
        QVERIFY(!timer->isActive());
        typeText(field<QLineEdit>("sender"), QStringLiteral("様"));
        timer->start(0);
        // The path is the one from before the save: a pad writes its later copies under the same
        // name.
        QTRY_VERIFY(QFile::exists(copy));
        // A clean close removes it.
        std::unique_ptr<Answer> answer(Answer::with(QMessageBox::Discard));
        // There are unsaved changes again, so close() asks first, and the Discard answer lets it
        // go on.
        QVERIFY(m_pad->close());
        QVERIFY(!QFile::exists(copy));
    }

    void theNextStartOffersALeftCopy_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("restored");
        QTest::addColumn<bool>("inFallback"); // left by a pad that could not use the folder
        QTest::addColumn<bool>("tooLong");    // over what a draft may hold
        QTest::addColumn<bool>("addressed");  // with the envelope's parts
        QTest::newRow("restore") << QStringLiteral("復元する") << true << false << false << false;
        QTest::newRow("discard") << QStringLiteral("破棄する") << false << false << false << false;
        QTest::newRow("restore from the fallback")
            << QStringLiteral("復元する") << true << true << false << false;
        QTest::newRow("discard from the fallback")
            << QStringLiteral("破棄する") << false << true << false << false;
        QTest::newRow("restore a letter too long to save")
            << QStringLiteral("復元する") << true << false << true << false;
        QTest::newRow("restore the postal codes, the addresses and the postcard")
            << QStringLiteral("復元する") << true << false << false << true;
    }
    // A first pad leaves a copy, a second one is started in its place and asked to offer it. The
    // flags vary where the copy lies and what it holds, and each check after the offer is written
    // to fit both the restored and the declined case.
    void theNextStartOffersALeftCopy()
    {
        QFETCH(QString, button);
        QFETCH(bool, restored);
        QFETCH(bool, inFallback);
        QFETCH(bool, tooLong);
        QFETCH(bool, addressed);
        const QString draft = m_dir.filePath(QStringLiteral("元.json"));
        // Saving first gives the letter a draft path, which the copy has to carry over to the next
        // pad.
        QVERIFY(m_pad->saveDraft(draft));
        typeText(field<QLineEdit>("sender"), QStringLiteral("鈴木一郎"));
        if (addressed) {
            typeText(field("addresseePostcode"), QStringLiteral("100-0001"));
            typeText(field("addresseeAddress"), QStringLiteral("東京都千代田区\n千代田1-1"));
            typeText(field("senderPostcode"), QStringLiteral("5300001"));
            typeText(field("senderAddress"), QStringLiteral("大阪市北区梅田1-1"));
            choose(field<QComboBox>("envelope"), QStringLiteral("はがき"));
        }
        letter::Letter typed = m_pad->editor().letter();
        // The long body goes into the local letter only and never through the field. Its
        // characters take three bytes each in UTF-8, so it comes to 1,200,000 bytes.
        if (tooLong)
            typed.body = QString(400000, u'あ');
        const QString unusable = m_dir.filePath(QStringLiteral("a file"));
        // An ordinary file where the folder should be makes the folder unusable, so the copy has
        // to land in fallbackDir().
        if (inFallback)
            QVERIFY(QFile(unusable).open(QIODevice::WriteOnly));
        const QString left =
            leaveCopy(inFallback ? unusable : recoveryDir(), typed, draft, fallbackDir());
        QVERIFY(left.startsWith(inFallback ? fallbackDir() : recoveryDir()));
        m_pad.reset(); // closes without asking: its destructor removes only its own copy
        makePad();
        std::unique_ptr<Answer> answer(Answer::withText(button));
        m_pad->offerRecovery();
        QCOMPARE(answer->name(), QStringLiteral("recoveryQuestion"));
        // One comparison serves both cases: restored, the letters have to be equal, and declined,
        // the new pad may not hold the typed one.
        QCOMPARE(m_pad->editor().letter() == typed, restored);
        QCOMPARE(field<QLineEdit>("sender")->text(),
                 restored ? QStringLiteral("鈴木一郎") : QString());
        QCOMPARE(m_pad->draftPath(), restored ? draft : QString());
        // A restored letter has its draft path back but counts as modified, since the draft on the
        // disk lacks what was typed after the save.
        QCOMPARE(m_pad->isWindowModified(), restored);
        QCOMPARE(tooLongWarningShown(), tooLong);
        // The code was typed as 100-0001 and is shown as 1000001, without its hyphen.
        QCOMPARE(shown(QStringLiteral("addresseePostcode")),
                 restored && addressed ? QStringLiteral("1000001") : QString());
        QCOMPARE(shown(QStringLiteral("envelope")),
                 restored && addressed ? QStringLiteral("はがき") : QStringLiteral("長形3号"));
        // Restored, the old copy made way for this pad's own; declined, it is gone. Its lock
        // goes with it: only this pad's is left.
        QVERIFY(!QFile::exists(left));
        QCOMPARE(files(recoveryDir(), QStringLiteral("*.json")).size(), restored ? 1 : 0);
        QCOMPARE(files(recoveryDir(), QStringLiteral("*.lock")).size(), 1);
        QCOMPARE(files(fallbackDir(), QStringLiteral("*")), QStringList());
        answer.reset(Answer::with(QMessageBox::Ok));
        m_pad->offerRecovery(); // offered once only
        // An Answer that met no box has an empty name, which is how the tests tell that nothing
        // was asked.
        QVERIFY(answer->name().isEmpty());
    }

    // The first pad is still alive here, so its copy is in use and not left over, though the
    // second pad looks in the same folder.
    void aRunningPadsCopyIsNotOffered()
    {
        typeText(field<QLineEdit>("sender"), QStringLiteral("鈴木"));
        m_pad->findChild<QTimer *>(QStringLiteral("recoveryTimer"))->start(0);
        QTRY_COMPARE(QDir(recoveryDir()).entryList({QStringLiteral("*.json")}).size(), 1);
        pad::PadWindow second(
            *m_remembered, [] { return today; }, recoveryDir());
        std::unique_ptr<Answer> answer(Answer::with(QMessageBox::Ok));
        second.offerRecovery();
        // Gives a box that was queued for the event loop the chance to appear before its absence
        // is checked.
        QCoreApplication::processEvents();
        QVERIFY(answer->name().isEmpty());
    }

    void everyCopyWrittenIsOffered()
    {
        // A letter exactly at the copy's limit, with the longest draft path there is, quoted
        // at its longest; one character more is refused when written, not when read back.
        letter::Letter letter;
        const qint64 room = pad::Recovery::maxCopyBytes - letter::toJson(letter).size();
        // Whole three-byte characters fill the room, and one-byte ones make up the rest: for a
        // room of 100 that is 33 of あ and one a, 99 + 1 bytes.
        letter.body = QString(room / 3, u'あ') + QString(room % 3, u'a');
        QCOMPARE(letter::toJson(letter).size(), pad::Recovery::maxCopyBytes);
        const QString draftPath = u'/' + QString(4094, QChar(1));
        letter::Letter over = letter;
        over.body += u'a';
        // write() returns its error message, so a text that is not empty means refused.
        QVERIFY(!pad::Recovery(recoveryDir()).write(over, draftPath).isEmpty());
        const QString left = leaveCopy(recoveryDir(), letter, draftPath);
        QVERIFY(!left.isEmpty());

        // Takes the copy up as the next pad would, and the letter and the path both have to come
        // back whole.
        pad::Recovery next(recoveryDir());
        const std::optional<pad::Recovery::Orphan> orphan = next.takeOrphan();
        QVERIFY(orphan);
        QCOMPARE(orphan->path, left);
        QVERIFY(orphan->letter == letter);
        QCOMPARE(orphan->draftPath, draftPath);
    }

    void anUnusableFolderIsToldAtStart_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("says");  // what is wrong, or what to do
        QTest::addColumn<bool>("fallback"); // a private runtime folder to keep the copy in
        QTest::newRow("a link") << QStringLiteral("link") << QStringLiteral("リンクを削除") << true;
        QTest::newRow("not ours") << QStringLiteral("other owner") << QStringLiteral("別のユーザー")
                                  << true;
        QTest::newRow("a file in its place")
            << QStringLiteral("file") << QStringLiteral("ファイルを移す") << true;
        QTest::newRow("no permission")
            << QStringLiteral("mode 000") << QStringLiteral("chmod 700") << true;
        QTest::newRow("a file in its path")
            << QStringLiteral("file above") << QStringLiteral("作れません") << true;
        QTest::newRow("a link, and no private fallback")
            << QStringLiteral("link") << QStringLiteral("こまめに保存") << false;
    }
    // Spoils the recovery folder in one way per row, then checks that the pad names the folder and
    // the trouble once, and where its copies go after that.
    void anUnusableFolderIsToldAtStart()
    {
        QFETCH(QString, kind);
        QFETCH(QString, says);
        QFETCH(bool, fallback);
        // The first pad has to go before its folder does, so that it cannot touch what is put in
        // the folder's place.
        m_pad.reset();
        QString folder = recoveryDir();
        QVERIFY(QDir(folder).removeRecursively()); // the first pad's
        const QString elsewhere = m_dir.filePath(QStringLiteral("elsewhere"));
        QVERIFY(QDir().mkpath(elsewhere));
        QVERIFY(QDir().mkpath(QFileInfo(folder).path()));
        if (kind == u"link") {
            QVERIFY(QFile::link(elsewhere, folder));
        } else if (kind == u"other owner") {
            // Only root may give a folder to another user. For anyone else a folder that already
            // belongs to root does the same service.
            if (::geteuid() == 0) {
                QVERIFY(QDir().mkpath(folder));
                QVERIFY(::chown(QFile::encodeName(folder).constData(), 65534, 65534) == 0);
            } else {
                folder = QStringLiteral("/usr"); // a folder of root's, which no write reaches
            }
        } else if (kind == u"file") {
            QVERIFY(QFile(folder).open(QIODevice::WriteOnly));
        } else if (kind == u"mode 000") {
            QVERIFY(QDir().mkpath(folder));
            QVERIFY(::chmod(QFile::encodeName(folder).constData(), 0) == 0);
        } else if (kind == u"file above") {
            // Here the parent is replaced by a file, so the folder itself cannot be created.
            QVERIFY(QDir(QFileInfo(folder).path()).removeRecursively());
            QVERIFY(QFile(QFileInfo(folder).path()).open(QIODevice::WriteOnly));
        }
        // A failing check returns from the test at once, so the modes are put back by a guard;
        // otherwise a folder with mode 000 would stay closed to whatever deletes it. The guard
        // names recoveryDir() and not folder, which may be /usr.
        const auto restoreModes = qScopeGuard([&] {
            ::chmod(QFile::encodeName(recoveryDir()).constData(), 0700);
            ::chmod(QFile::encodeName(runtimeDir()).constData(), 0700);
        });
        if (!fallback) // open to others: no place only the writer can read
            QVERIFY(::chmod(QFile::encodeName(runtimeDir()).constData(), 0755) == 0);

        makePad(folder);
        std::unique_ptr<Answer> answer(Answer::with(QMessageBox::Ok));
        m_pad->offerRecovery();
        QCOMPARE(answer->name(), QStringLiteral("recoveryFolderWarning"));
        QVERIFY2(answer->text().contains(folder), qPrintable(answer->text()));
        QVERIFY2(answer->text().contains(says), qPrintable(answer->text()));
        // The warning has to name the fallback folder when there is one to use, and may not when
        // there is none.
        QCOMPARE(answer->text().contains(fallbackDir()), fallback);
        answer.reset(Answer::with(QMessageBox::Ok));
        m_pad->offerRecovery(); // said once
        QVERIFY(answer->name().isEmpty());

        typeText(field<QLineEdit>("sender"), QStringLiteral("鈴木"));
        auto *timer = m_pad->findChild<QTimer *>(QStringLiteral("recoveryTimer"));
        if (fallback) {
            timer->start(0);
            QTRY_COMPARE(files(fallbackDir(), QStringLiteral("*.json")).size(), 1);
            const QString copy =
                fallbackDir() + u'/' + files(fallbackDir(), QStringLiteral("*.json")).first();
            QCOMPARE(letter::readDraft(copy).letter, m_pad->editor().letter());
            // For a file of the current user Qt reports the owner's rights twice, as Owner and as
            // User, so mode 0600 gives these four flags and no others.
            QCOMPARE(QFile::permissions(copy), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                   QFileDevice::ReadUser | QFileDevice::WriteUser);
        } else {
            // With nowhere to write, typing does not even start the timer.
            QVERIFY(!timer->isActive());
            QVERIFY(!QFile::exists(fallbackDir()));
        }
        // This is the link's target in the rows with a link, and nothing may have been written
        // through to it.
        QCOMPARE(QDir(elsewhere).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList());
    }

    void aLetterTooLongToSaveIsToldAtOnce()
    {
        QVERIFY(!tooLongWarningShown());
        // Exactly as long as a draft may be, in three-byte characters and a few of one.
        const qint64 room = letter::maxDraftBytes - letter::toJson(m_pad->editor().letter()).size();
        auto *body = field<QPlainTextEdit>("body");
        // This works out to the exact byte only if the body is empty at first and a typed
        // character adds nothing but its own bytes, as the next line confirms.
        typeText(body, QString(room / 3, u'あ') + QString(room % 3, u'a'));
        QCOMPARE(letter::toJson(m_pad->editor().letter()).size(), letter::maxDraftBytes);
        QVERIFY(!tooLongWarningShown());
        // Past the indented form, the draft is saved without its blanks, up to the limit again.
        typeText(body, QStringLiteral("a"));
        // savedDraft() has dropped the indentation by now, so the difference is the number of
        // bytes that saves. If it is 40, the saved form stands 39 below the limit, and blanks - 1
        // more characters fill it exactly.
        const qint64 blanks = letter::toJson(m_pad->editor().letter()).size() -
                              letter::savedDraft(m_pad->editor().letter()).size();
        QVERIFY(blanks > 0);
        typeText(body, QString(blanks - 1, u'a'));
        QCOMPARE(letter::savedDraft(m_pad->editor().letter()).size(), letter::maxDraftBytes);
        QVERIFY(!tooLongWarningShown());
        typeText(body, QStringLiteral("a"));
        QVERIFY(tooLongWarningShown());
        QVERIFY(field<QLabel>("tooLongWarning")->text().contains(QStringLiteral("保存できません")));
        // Still kept for a crash.
        m_pad->findChild<QTimer *>(QStringLiteral("recoveryTimer"))->start(0);
        // The recovery copy has a limit of its own, so a letter that can no longer be saved as a
        // draft is still copied.
        QTRY_COMPARE(files(recoveryDir(), QStringLiteral("*.json")).size(), 1);
        // One character less is back at the limit, and the warning has to go as promptly as it
        // came.
        QTest::keyClick(body, Qt::Key_Backspace);
        QVERIFY(!tooLongWarningShown());
    }

    void aDraftPathThatIsNoFileDoesNotBlockTheRestore_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("a FIFO") << QStringLiteral("fifo");
        QTest::newRow("a socket") << QStringLiteral("socket");
        QTest::newRow("a device") << QStringLiteral("device");
    }
    // The copy names a draft path where no regular file lies. Opening a FIFO to read waits for a
    // writer, so a restore that opened the path could hang, and a second thread stands by to end
    // that.
    void aDraftPathThatIsNoFileDoesNotBlockTheRestore()
    {
        QFETCH(QString, kind);
        const NotAFile draft(kind, m_dir.filePath(QStringLiteral("draft")));
        QVERIFY(draft.made());
        const QString path = draft.path();
        const QByteArray name = QFile::encodeName(path);
        typeText(field<QLineEdit>("sender"), QStringLiteral("鈴木"));
        const letter::Letter typed = m_pad->editor().letter();
        QVERIFY(!leaveCopy(recoveryDir(), typed, path).isEmpty());
        m_pad.reset();
        makePad();

        // Should the restore block on the FIFO, a writer comes after 5 s to set it free.
        std::mutex mutex;
        std::condition_variable done;
        bool finished = false, blocked = false;
        // The thread sleeps until finished is set or five seconds are over. Only in the second
        // case does it mark the restore as blocked and open the path for writing, which lets a
        // waiting reader of the FIFO go on.
        std::thread guard([&] {
            std::unique_lock lock(mutex);
            if (done.wait_for(lock, std::chrono::seconds(5), [&] { return finished; }))
                return;
            blocked = true;
            // Without O_NONBLOCK this open would itself wait if no reader were there. With it the
            // call fails instead, and fd is negative.
            const int fd = ::open(name.constData(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0)
                ::close(fd);
        });
        std::unique_ptr<Answer> answer(Answer::withText(QStringLiteral("復元する")));
        m_pad->offerRecovery();
        {
            // The flag is set under the mutex, so the change cannot fall between the thread's look
            // at it and its going to sleep, where the notification would be lost.
            std::lock_guard lock(mutex);
            finished = true;
        }
        done.notify_one();
        // Joined before any check: a failed QVERIFY returns from the test, and destroying a thread
        // that is still joinable ends the program. After the join blocked can be read without the
        // lock.
        guard.join();
        QVERIFY(!blocked);
        QCOMPARE(answer->name(), QStringLiteral("recoveryQuestion"));
        QCOMPARE(m_pad->editor().letter(), typed);
        QCOMPARE(m_pad->draftPath(), path);
        QVERIFY(m_pad->isWindowModified());
        // Opening the same path as a draft is refused with a message, though the restored letter
        // keeps the path.
        const letter::DraftRead read = letter::readDraft(path);
        QVERIFY(!read.letter);
        QVERIFY2(read.error.contains(QStringLiteral("通常のファイル")), qPrintable(read.error));
    }

    void staleLocksGoAndLiveOnesStay()
    {
        // The fixture's pad has a lock of its own, which would spoil the count of locks further
        // down.
        m_pad.reset();
        pad::Recovery running(recoveryDir()); // holds its lock, has no copy
        QVERIFY(running.isUsable());
        QVERIFY(QDir().mkpath(fallbackDir()));
        // Pads that ended with nothing unsaved, or whose copy was settled but not its lock.
        const QStringList stale = {recoveryDir() + QStringLiteral("/binsen-1-dead.lock"),
                                   fallbackDir() + QStringLiteral("/binsen-2-dead.lock")};
        // Empty files that no process holds a lock on, unlike the one of the running object above.
        for (const QString &lock : stale)
            QVERIFY(QFile(lock).open(QIODevice::WriteOnly));
        // A killed pad's copy keeps its lock until the offer settles both.
        letter::Letter unsaved;
        unsaved.sender = QStringLiteral("鈴木");
        const QString copy = leaveCopy(recoveryDir(), unsaved, QString());
        QVERIFY(!copy.isEmpty());
        // Drops the five characters of .json and adds .lock, so x.json gives x.lock, the lock that
        // belongs to that copy.
        const QString besideCopy = copy.chopped(5) + QStringLiteral(".lock");
        QVERIFY(QFile(besideCopy).open(QIODevice::WriteOnly));

        // The stale locks have to go while the new pad is built, before anything is offered.
        makePad();
        for (const QString &lock : stale)
            QVERIFY2(!QFile::exists(lock), qPrintable(lock));
        QVERIFY(QFile::exists(besideCopy));
        const QString runningLock = running.path().chopped(5) + QStringLiteral(".lock");
        QVERIFY(QFile::exists(runningLock));
        // The three are the lock beside the left copy, the running object's and the new pad's.
        QCOMPARE(files(recoveryDir(), QStringLiteral("*.lock")).size(), 3); // and the new pad's

        std::unique_ptr<Answer> answer(Answer::withText(QStringLiteral("破棄する")));
        m_pad->offerRecovery();
        QCOMPARE(answer->name(), QStringLiteral("recoveryQuestion"));
        QVERIFY(!QFile::exists(copy));
        QVERIFY(!QFile::exists(besideCopy));
        // Settling the left copy may not touch the lock of a pad that still runs.
        QVERIFY(QFile::exists(runningLock));
    }

    void anUnsafeRecoveryFolderIsRefused()
    {
        // A link planted where the folder should be: nothing is written through it.
        const QString elsewhere = m_dir.filePath(QStringLiteral("elsewhere"));
        QVERIFY(QDir().mkpath(elsewhere));
        // Only the parent is made, since the last part of the path has to be free for the link.
        QVERIFY(QDir().mkpath(m_dir.filePath(QStringLiteral("planted"))));
        const QString link = m_dir.filePath(QStringLiteral("planted/tsuzuripo"));
        QVERIFY(QFile::link(elsewhere, link));
        pad::Recovery recovery(link);
        QVERIFY(!recovery.isUsable());
        QVERIFY(!recovery.error().isEmpty());
        // The refusal holds for writing too, not just for isUsable(): a caller that skips the
        // check gets an error text and no file.
        QVERIFY(!recovery.write(m_pad->editor().letter(), {}).isEmpty());
        QVERIFY(QDir(elsewhere).isEmpty());
    }

    void anOpenRecoveryFolderOfOursIsClosed()
    {
        const QString dir = m_dir.filePath(QStringLiteral("open/tsuzuripo"));
        QVERIFY(QDir().mkpath(dir));
        // Set with chmod() because the mode mkpath() gives depends on the umask.
        QVERIFY(::chmod(QFile::encodeName(dir).constData(), 0777) == 0);
        pad::Recovery recovery(dir);
        QVERIFY(recovery.isUsable());
        struct stat st {};
        QCOMPARE(::stat(QFile::encodeName(dir).constData(), &st), 0);
        // Constructing the Recovery is enough to take the rights of group and others away; nothing
        // has been written yet.
        QCOMPARE(st.st_mode & 0777, 0700u);
    }

    void recoveryFolderByTheBaseDirectoryRules()
    {
        // The variable belongs to the whole process, so its value is kept here and put back at the
        // end for the tests that follow.
        const QByteArray state = qgetenv("XDG_STATE_HOME");
        qputenv("XDG_STATE_HOME", "/x/state");
        QCOMPARE(pad::Recovery::defaultDirectory(), QStringLiteral("/x/state/tsuzuripo"));
        qputenv("XDG_STATE_HOME", "relative/state"); // not absolute: ignored
        QCOMPARE(pad::Recovery::defaultDirectory(),
                 QDir::homePath() + QStringLiteral("/.local/state/tsuzuripo"));
        qunsetenv("XDG_STATE_HOME");
        QCOMPARE(pad::Recovery::defaultDirectory(),
                 QDir::homePath() + QStringLiteral("/.local/state/tsuzuripo"));
        // A null array means the variable was not set before, and the qunsetenv() above has
        // already left it that way.
        if (!state.isNull())
            qputenv("XDG_STATE_HOME", state);
    }
};

QTEST_MAIN(PadRecoveryTest)
#include "tst_pad_recovery.moc"
