#include "app/firstframe.h"
#include "pad/commandline.h"
#include "pad/padwindow.h"
#include "pad/recovery.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QIcon>
#include <QTimer>

namespace {

void nameApplication()
{
    QCoreApplication::setApplicationName(QStringLiteral("tsuzuripo-binsen"));
    QCoreApplication::setApplicationVersion(QStringLiteral("2.00"));
}

} // namespace

int main(int argc, char **argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    QCommandLineParser parser;
    pad::describeOptions(parser);
    // Which application to make depends on the options; a bad line is reported by process().
    if (!parser.parse(arguments) || parser.isSet(pad::textOption)) {
        QCoreApplication application(argc, argv);
        nameApplication();
        parser.process(application);
        return pad::printText(parser.value(pad::textOption));
    }

    QApplication application(argc, argv);
    nameApplication();
    QGuiApplication::setApplicationDisplayName(QStringLiteral("ツヅリポ 便箋"));
    QGuiApplication::setDesktopFileName(QStringLiteral(TSUZURIPO_PAD_ID));
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral(TSUZURIPO_APP_ID)));
    parser.process(application);

    pad::PadWindow window(&QDate::currentDate, pad::Recovery::defaultDirectory());
    window.show();
    if (qEnvironmentVariableIsSet("TSUZURIPO_QUIT_AT_FIRST_FRAME"))
        app::quitAfterFirstFrame(&window);
    const QStringList drafts = parser.positionalArguments();
    QTimer::singleShot(0, &window, [&window, drafts] {
        if (!drafts.isEmpty())
            window.openDraft(drafts.constFirst());
        else
            window.offerRecovery();
    });
    return QApplication::exec();
}
