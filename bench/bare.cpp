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
    QStringList arguments = QApplication::arguments().mid(1);
    QSize size(319, 464);
    if (!arguments.isEmpty() && arguments.first().startsWith(QStringLiteral("--size="))) {
        const QStringList wh = arguments.takeFirst().mid(7).split(u'x');
        if (wh.size() == 2)
            size = QSize(wh[0].toInt(), wh[1].toInt());
    }
    // What the window shows, a label each: the program's own texts, or its name in each face.
    QList<std::pair<QFont, QString>> shown;
    if (!arguments.isEmpty() && arguments.first().startsWith(QStringLiteral("--texts="))) {
        QFile file(arguments.first().mid(8));
        if (!file.open(QIODevice::ReadOnly))
            return 2;
        for (const QByteArray &line : file.readAll().split('\n')) {
            const QStringList fields = QString::fromUtf8(line).split(u'\t');
            if (fields.size() != 4)
                continue;
            QFont font(fields[0]);
            font.setPixelSize(fields[1].toInt());
            font.setWeight(QFont::Weight(fields[2].toInt()));
            shown.append({font, fields[3]});
        }
    } else {
        for (const QString &face : arguments)
            shown.append({QFont(face), QStringLiteral("ツヅリポ")});
    }
    if (shown.isEmpty()) {
        window.setCentralWidget(new QLabel(QStringLiteral("ツヅリポ")));
    } else {
        auto *labels = new QWidget;
        auto *layout = new QVBoxLayout(labels);
        layout->setSpacing(0); // the pad's forty texts in its height
        for (const auto &[font, text] : shown) {
            auto *label = new QLabel(text);
            label->setFont(font);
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
