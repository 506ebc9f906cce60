#include "app/startup.h"

#include "app/firstframe.h"
#include "app/form2.h"
#include "app/icon.h"
#include "app/module1.h"
#include "platform/display.h"
#include "platform/fonts.h"
#include "platform/instance.h"

#include <QApplication>
#include <QPointer>

namespace app {

void setUpApplication()
{
    QCoreApplication::setApplicationName(QStringLiteral("tsuzuripo"));
    QCoreApplication::setApplicationVersion(QStringLiteral("2.00"));
    // Ties the windows to the menu entry and its icon (Wayland app id, task bars).
    QGuiApplication::setDesktopFileName(QStringLiteral(TSUZURIPO_APP_ID));
    platform::installFontSubstitutes();
    QApplication::setFont(platform::layoutDefaultFont());
    QApplication::setWindowIcon(icon());
}

int run(int argc, char **argv)
{
    if (!platform::prepareWindowSystem("tsuzuripo", true))
        return 1;
    // Before Qt is up, so that a second start shows nothing and says nothing.
    if (platform::anotherInstanceRuns())
        return 0;
    platform::adoptPrivateRuntimeDirectory();

    QApplication application(argc, argv);
    setUpApplication();
    Module1 state;
    state.bringMainWindowForward();
    if (qEnvironmentVariableIsSet("TSUZURIPO_QUIT_AT_FIRST_FRAME"))
        quitAfterFirstFrame(state.mainWindow());
    const int status = QApplication::exec();
    // 終了 leaves the event loop with windows still open; delete them before Qt goes down.
    // Only the parentless ones: the others (tool tips, popups) go with their parents.
    QList<QPointer<QWidget>> windows;
    for (QWidget *window : QApplication::topLevelWidgets())
        if (!window->parentWidget())
            windows.append(window);
    for (const QPointer<QWidget> &window : windows)
        delete window.data();
    return status;
}

} // namespace app
