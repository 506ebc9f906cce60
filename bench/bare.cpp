// The yardstick for the start-up benchmark: a bare Qt Widgets window, a QMainWindow with a
// label, the size of the letter map, built with the program's flags. Given font families as
// arguments, it shows the program's name once in each instead, so that a program is also
// measured against a bare window that opens the same faces; given --size=WxH first, it is that
// size, as a larger program's window is; given --texts=FILE instead of faces, it shows each line
// of what shown_texts printed as a label of its own, in its face, size and weight: the program's
// texts without the program. It reports its first frame with the program's own code when
// TSUZURIPO_QUIT_AT_FIRST_FRAME is set. It links Qt alone.
#include "app/firstframe.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QMainWindow>
#include <QVBoxLayout>

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    QMainWindow window;
    QStringList faces = QApplication::arguments().mid(1);
    QSize size(319, 464);
    if (!faces.isEmpty() && faces.first().startsWith(QStringLiteral("--size="))) {
        const QStringList wh = faces.takeFirst().mid(7).split(u'x');
        if (wh.size() == 2)
            size = QSize(wh[0].toInt(), wh[1].toInt());
    }
    if (!faces.isEmpty() && faces.first().startsWith(QStringLiteral("--texts="))) {
        QFile file(faces.first().mid(8));
        if (!file.open(QIODevice::ReadOnly))
            return 2;
        auto *labels = new QWidget;
        auto *layout = new QVBoxLayout(labels);
        layout->setSpacing(0);
        for (const QByteArray &line : file.readAll().split('\n')) {
            const QStringList fields = QString::fromUtf8(line).split(u'\t');
            if (fields.size() != 4)
                continue;
            QFont font(fields[0]);
            font.setPixelSize(fields[1].toInt());
            font.setWeight(QFont::Weight(fields[2].toInt()));
            auto *label = new QLabel(fields[3]);
            label->setFont(font);
            layout->addWidget(label);
        }
        window.setCentralWidget(labels);
    } else if (faces.isEmpty()) {
        window.setCentralWidget(new QLabel(QStringLiteral("ツヅリポ")));
    } else {
        auto *labels = new QWidget;
        auto *layout = new QVBoxLayout(labels);
        for (const QString &face : faces) {
            auto *label = new QLabel(QStringLiteral("ツヅリポ"));
            label->setFont(QFont(face));
            layout->addWidget(label);
        }
        window.setCentralWidget(labels);
    }
    window.resize(size);
    window.show();
    if (qEnvironmentVariableIsSet("TSUZURIPO_QUIT_AT_FIRST_FRAME"))
        app::quitAfterFirstFrame(&window);
    return QApplication::exec();
}
