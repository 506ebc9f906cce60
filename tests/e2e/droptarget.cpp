// Another program for the drag tests: a window titled "drop target" that accepts dropped plain
// text and prints the formats it was offered ("FORMATS:" and their names, comma-separated) and
// then the text, as UTF-8 on one line of its own ("DROPPED:"), to standard output.
#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QWidget>
#include <cstdio>

class Target : public QWidget {
public:
    Target()
    {
        setWindowTitle(QStringLiteral("drop target"));
        setAcceptDrops(true);
        resize(300, 200);
    }

protected:
    void dragEnterEvent(QDragEnterEvent *event) override
    {
        if (event->mimeData()->hasText())
            event->acceptProposedAction();
    }
    void dropEvent(QDropEvent *event) override
    {
        event->setDropAction(Qt::CopyAction);
        event->accept();
        std::printf("FORMATS:%s\n", event->mimeData()->formats().join(u',').toUtf8().constData());
        std::printf("DROPPED:%s\n", event->mimeData()->text().toUtf8().constData());
        std::fflush(stdout);
    }
};

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    Target target;
    target.move(700, 100);
    target.show();
    return app.exec();
}
