// The yardstick for the start-up benchmark: a bare Qt Widgets window, a QMainWindow with a
// label, the size of the letter map, built with the program's flags. It reports its first frame
// with the program's own code when TSUZURIPO_QUIT_AT_FIRST_FRAME is set. It links Qt alone.
#include "app/firstframe.h"

#include <QApplication>
#include <QLabel>
#include <QMainWindow>

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    QMainWindow window;
    window.setCentralWidget(new QLabel(QStringLiteral("ツヅリポ")));
    window.resize(319, 464);
    window.show();
    if (qEnvironmentVariableIsSet("TSUZURIPO_QUIT_AT_FIRST_FRAME"))
        app::quitAfterFirstFrame(&window);
    return QApplication::exec();
}
