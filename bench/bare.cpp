// The yardstick for the start-up benchmark: a bare Qt Widgets window, a QMainWindow with a
// label, the size of the letter map, built with the program's flags. It reports its first frame
// the way the program does when TSUZURIPO_QUIT_AT_FIRST_FRAME is set.
#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QTimer>
#include <QWindow>
#include <cstdio>
#include <ctime>

namespace {

class FirstFrame : public QObject {
protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Expose && static_cast<QWindow *>(watched)->isExposed()) {
            watched->removeEventFilter(this);
            QTimer::singleShot(0, [] {
                timespec now{};
                clock_gettime(CLOCK_MONOTONIC, &now);
                std::printf("first-frame %lld\n", now.tv_sec * 1000000000LL + now.tv_nsec);
                std::fflush(stdout);
                QCoreApplication::exit(0);
            });
        }
        return false;
    }
};

} // namespace

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    QMainWindow window;
    window.setCentralWidget(new QLabel(QStringLiteral("ツヅリポ")));
    window.resize(319, 464);
    window.show();
    FirstFrame firstFrame;
    if (qEnvironmentVariableIsSet("TSUZURIPO_QUIT_AT_FIRST_FRAME"))
        window.windowHandle()->installEventFilter(&firstFrame);
    return QApplication::exec();
}
