#pragma once
// What the pad's suites do as a writer does: answer a message box, pick from a list, type
// through the input method; and the window they do it in.
#include "answer.h"
#include "pad/padwindow.h"
#include "pad/recovery.h"
#include "pad/remembered.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProcess>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <functional>
#include <memory>
#include <sys/stat.h>

namespace {

// What a user does with an editable choice: picks an entry from its list.
inline void choose(QComboBox *box, const QString &itemText)
{
    const int index = box->findText(itemText);
    QVERIFY2(index >= 0, qPrintable(itemText));
    box->setCurrentIndex(index);
    emit box->activated(index);
}

// Japanese arrives as the input method's commit, not as key presses.
inline void typeText(QWidget *field, const QString &text)
{
    QInputMethodEvent commit;
    commit.setCommitString(text);
    QApplication::sendEvent(field, &commit);
}

} // namespace

// The pad's window as the program makes it, over this test's own folders and remembered file.
class PadFixture : public QObject {
protected:
    static inline const QDate today{2026, 12, 20};

    static void typeInto(QComboBox *box, const QString &text)
    {
        box->lineEdit()->selectAll();
        typeText(box->lineEdit(), text);
    }

    // What a poppler tool writes; empty when it fails.
    static QByteArray poppler(const QString &program, const QStringList &args)
    {
        QProcess p;
        p.start(program, args);
        if (!p.waitForFinished(60000) || p.exitCode() != 0)
            return {};
        return p.readAllStandardOutput();
    }

    // Where the ink is on each page of a PDF, in mm from the top left, and the page's size in mm.
    struct Inked {
        QList<QRectF> ink;
        QList<QSizeF> pages;
    };
    static Inked inkOf(const QString &pdf)
    {
        constexpr int dpi = 100;
        Inked inked;
        for (int page = 1;; ++page) {
            const QByteArray pgm =
                poppler(QStringLiteral("pdftoppm"),
                        {QStringLiteral("-gray"), QStringLiteral("-r"), QString::number(dpi),
                         QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
                         QString::number(page), pdf});
            // P5\n<width> <height>\n255\n<bytes>
            const QList<QByteArray> head = pgm.left(64).split('\n');
            if (head.size() < 4 || head[0] != "P5")
                break;
            const QList<QByteArray> size = head[1].split(' ');
            const int width = size[0].toInt(), height = size[1].toInt();
            const char *pixels =
                pgm.constData() + head[0].size() + head[1].size() + head[2].size() + 3;
            QRect box;
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x)
                    if (uchar(pixels[y * width + x]) < 128)
                        box |= QRect(x, y, 1, 1);
            const qreal mm = 25.4 / dpi;
            inked.ink << QRectF(box.x() * mm, box.y() * mm, box.width() * mm, box.height() * mm);
            inked.pages << QSizeF(width * mm, height * mm);
        }
        return inked;
    }

    QTemporaryDir m_dir;
    std::unique_ptr<pad::Remembered> m_remembered; // outlives the window
    std::unique_ptr<pad::PadWindow> m_pad;

    // Made only when first shown.
    bool tooLongWarningShown()
    {
        auto *warning = m_pad->findChild<QLabel *>(QStringLiteral("tooLongWarning"));
        return warning && warning->isVisible();
    }

    template <typename T = QWidget> T *field(const char *name)
    {
        T *widget = m_pad->findChild<T *>(QLatin1StringView(name));
        if (!widget)
            qWarning("no %s", name);
        return widget;
    }
    // Keys typed one by one, as without an input method.
    void keys(const char *name, const QString &text)
    {
        QWidget *widget = field(name);
        if (auto *box = qobject_cast<QComboBox *>(widget))
            widget = box->lineEdit();
        QTest::keyClicks(widget, text);
    }
    // One conversion, as the input method commits it.
    void commit(const char *name, const QString &text)
    {
        QWidget *widget = field(name);
        if (auto *box = qobject_cast<QComboBox *>(widget))
            widget = box->lineEdit();
        typeText(widget, text);
    }
    // What a field shows; "name?" says whether it is enabled.
    QString shown(const QString &name)
    {
        if (name.endsWith(u'?'))
            return field(qPrintable(name.chopped(1)))->isEnabled() ? QStringLiteral("enabled")
                                                                   : QStringLiteral("disabled");
        QWidget *widget = field(qPrintable(name));
        if (auto *box = qobject_cast<QComboBox *>(widget))
            return box->currentText();
        if (auto *line = qobject_cast<QLineEdit *>(widget))
            return line->text();
        if (auto *text = qobject_cast<QPlainTextEdit *>(widget))
            return text->toPlainText();
        if (auto *date = qobject_cast<QDateEdit *>(widget))
            return date->date().toString(Qt::ISODate);
        if (auto *check = qobject_cast<QCheckBox *>(widget))
            return check->isChecked() ? QStringLiteral("on") : QStringLiteral("off");
        return {};
    }
    QString recoveryDir() const { return m_dir.filePath(QStringLiteral("state/tsuzuripo")); }
    // As XDG's runtime folder: private, and made by the session.
    QString runtimeDir() const { return m_dir.filePath(QStringLiteral("runtime")); }
    QString fallbackDir() const { return runtimeDir() + QStringLiteral("/tsuzuripo"); }
    // 貼り付ける文面 as the writer reads it: its tab shown.
    QString preview()
    {
        auto *text = field<QPlainTextEdit>("preview");
        field<QTabWidget>("previews")->setCurrentWidget(text);
        return text->toPlainText();
    }
    // As the program starts: what it remembers read again from this test's own file.
    void makePad(const QString &folder = {})
    {
        m_pad.reset();
        m_remembered = std::make_unique<pad::Remembered>(
            m_dir.filePath(QStringLiteral("config/tsuzuripo-binsen.conf")));
        m_pad = std::make_unique<pad::PadWindow>(
            *m_remembered, [] { return today; }, folder.isEmpty() ? recoveryDir() : folder,
            fallbackDir());
        m_pad->show();
    }
    // What a killed pad leaves: its copy, and no lock held. Returns the copy's path.
    static QString leaveCopy(const QString &folder, const letter::Letter &letter,
                             const QString &draftPath, const QString &fallback = {})
    {
        pad::Recovery gone(folder, fallback);
        if (!gone.write(letter, draftPath).isEmpty())
            return {};
        const QString path = gone.path();
        QFile::copy(path, path + QStringLiteral(".kept"));
        gone.remove();
        QFile::rename(path + QStringLiteral(".kept"), path);
        return path;
    }
    static QStringList files(const QString &folder, const QString &pattern)
    {
        return QDir(folder).entryList({pattern}, QDir::Files | QDir::System);
    }

    // The suites' init() and cleanup() call these: a fresh window over a fresh folder.
    void startPad()
    {
        QVERIFY(m_dir.isValid());
        QVERIFY(QDir().mkpath(runtimeDir()));
        QVERIFY(::chmod(QFile::encodeName(runtimeDir()).constData(), 0700) == 0);
        QApplication::clipboard()->clear();
        makePad();
    }
    void endPad()
    {
        if (m_pad)
            m_pad->setAttribute(Qt::WA_DeleteOnClose, false);
        m_pad.reset();
        m_remembered.reset();
        QDir(m_dir.path()).removeRecursively();
        QDir().mkpath(m_dir.path());
    }
};
