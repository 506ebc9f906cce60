#include "app/firstframe.h"
#include "app/icon.h"
#include "pad/bookcommands.h"
#include "pad/commandline.h"
#include "pad/mergecommands.h"
#include "pad/padwindow.h"
#include "pad/recovery.h"
#include "pad/remembered.h"
#include "pad/uiface.h"
#include "platform/display.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QLibraryInfo>
#include <QTimer>
#include <QTranslator>
#include <cstdio>

namespace {

void nameApplication()
{
    QCoreApplication::setApplicationName(QStringLiteral("tsuzuripo-binsen"));
    QCoreApplication::setApplicationVersion(QStringLiteral("2.00"));
}

// Without a window, stderr carries the one line that says what went wrong; Qt's notes on the
// session (no XDG_RUNTIME_DIR, say) would only bury it.
void quietQt()
{
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &text) {
        if (type == QtCriticalMsg || type == QtFatalMsg)
            std::fprintf(stderr, "%s\n", qPrintable(text));
    });
}

} // namespace

int main(int argc, char **argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    QCommandLineParser parser;
    pad::describeOptions(parser);
    // Which application to make depends on the options.
    const bool parsed = parser.parse(arguments);
    if (!parsed) { // an unknown option or a missing value is misuse like any other
        const QStringList unknown = parser.unknownOptionNames();
        const QString why = unknown.isEmpty()
                                ? parser.errorText()
                                : QStringLiteral("%1%2 という指定はありません")
                                      .arg(unknown.constFirst().size() == 1 ? QStringLiteral("-")
                                                                            : QStringLiteral("--"),
                                           unknown.constFirst());
        std::fprintf(stderr, "tsuzuripo-binsen: %s\n", why.toUtf8().constData());
        return 2;
    }
    if (parsed && !parser.isSet(QStringLiteral("help")) &&
        !parser.isSet(QStringLiteral("version"))) {
        if (const QString why = pad::misuse(parser); !why.isEmpty()) {
            std::fprintf(stderr, "tsuzuripo-binsen: %s\n", why.toUtf8().constData());
            return 2;
        }
    }
    if (parsed && pad::isBookCommand(parser)) {
        quietQt();
        QCoreApplication application(argc, argv);
        nameApplication();
        parser.process(application);
        return pad::runBookCommand(parser);
    }
    if (parsed && pad::isMergeCommand(parser)) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        quietQt();
        QGuiApplication application(argc, argv);
        nameApplication();
        parser.process(application);
        return pad::runMergeCommand(parser);
    }
    if (parsed && (parser.isSet(pad::pdfOption) || parser.isSet(pad::envelopeOption))) {
        // A file, not a window: the same on a desktop, over ssh or in a build job.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        quietQt();
        QGuiApplication application(argc, argv);
        nameApplication();
        parser.process(application);
        return pad::writePdfs(parser.positionalArguments().constFirst(),
                              parser.value(pad::pdfOption), parser.value(pad::envelopeOption),
                              parser.isSet(pad::framesOption));
    }
    if (!parsed || parser.isSet(pad::textOption) || parser.isSet(QStringLiteral("help")) ||
        parser.isSet(QStringLiteral("version"))) {
        quietQt();
        QCoreApplication application(argc, argv);
        nameApplication();
        parser.process(application);
        return pad::printText(parser.value(pad::textOption));
    }

    // The pad keeps no window on top, so it needs no X11 in a Wayland session.
    if (!platform::prepareWindowSystem("tsuzuripo-binsen", false))
        return 1;
    QApplication application(argc, argv);
    nameApplication();
    // The file and print dialogs are Qt's own: in Japanese, like the rest of the pad, whatever
    // the locale, where Qt's translations are installed.
    QTranslator qtTexts;
    if (qtTexts.load(QStringLiteral("qtbase_ja"),
                     QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(&qtTexts);
    QGuiApplication::setApplicationDisplayName(QStringLiteral("ツヅリポ 便箋"));
    QGuiApplication::setDesktopFileName(QStringLiteral(TSUZURIPO_PAD_ID));
    pad::useJapaneseUiFace();
    parser.process(application);

    // The letter map's picture, drawn as the letter map draws it: the icon theme's copy of it
    // is found only by searching the theme folder by folder, and with its image plugins it was
    // a seventh of the start's work and a megabyte of its memory.
    QApplication::setWindowIcon(app::icon());
    pad::Remembered remembered(pad::Remembered::defaultPath());
    pad::PadWindow window(remembered, &QDate::currentDate, pad::Recovery::defaultDirectory(),
                          pad::Recovery::fallbackDirectory());
    window.setBookPath(parser.value(pad::bookOption));
    window.show();
    if (qEnvironmentVariableIsSet("TSUZURIPO_QUIT_AT_FIRST_FRAME"))
        app::quitAfterFirstFrame(&window);
    const QStringList drafts = parser.positionalArguments();
    QTimer::singleShot(0, &window, [&window, drafts] {
        if (!drafts.isEmpty()) {
            window.warnAboutRecoveryFolder();
            window.openDraft(drafts.constFirst());
        } else {
            window.offerRecovery();
        }
    });
    return QApplication::exec();
}
