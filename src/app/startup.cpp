#include "app/startup.h"

#include "app/form2.h"
#include "app/icon.h"
#include "platform/fonts.h"
#include "platform/instance.h"
#include "sections/windows.h"

#include <QApplication>

namespace app {

void setUpApplication()
{
    QCoreApplication::setApplicationName(QStringLiteral("tsuzuripo"));
    QCoreApplication::setApplicationVersion(QStringLiteral("2.00"));
    platform::installFontSubstitutes();
    QApplication::setWindowIcon(icon());
    sections::setBackAction([] { Form2::bringForward(); });
}

int run(int argc, char **argv)
{
    // Before Qt is up, so that a second start shows nothing and says nothing.
    if (platform::anotherInstanceRuns())
        return 0;

    QApplication application(argc, argv);
    setUpApplication();
    Form2::bringForward();
    const int status = QApplication::exec();
    // 終了 leaves the event loop with windows still open; close them before Qt goes down.
    qDeleteAll(QApplication::topLevelWidgets());
    return status;
}

} // namespace app
