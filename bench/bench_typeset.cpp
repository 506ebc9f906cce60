// Figures of the layout engine: re-laying-out a 2,000-character letter, as the preview does on
// each keystroke, and writing its PDF; and laying out a 900 KiB run of Latin letters. Medians in
// milliseconds. With a path as the argument the letter's PDF is also kept there, to look at.
#include "sampleletter.h"
#include "typeset/paint.h"
#include "typeset/typeset.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

letter::Letter benchLetter(letter::Direction direction)
{
    return sampleLetter(
        direction,
        u"先日は「ツヅリポ」の件でお世話になり、誠にありがとうございました。"
        u"12月の会合では2026年度の計画、特にTokyo支店のことを伺い、大変勉強になりました。"
        u"ちょっとした資料ですが、お役に立てば幸いです……。"
        u"ニュース（速報）は『会報』の十月号〜十二月号にあります。"_s,
        1900);
}

template <typename F> double medianMs(int runs, F &&f)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        f();
        times.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    typeset::Settings settings;
    settings.face = typeset::Face::open();
    if (!settings.face->isValid()) {
        std::fprintf(stderr, "%s\n", qPrintable(settings.face->error()));
        return 1;
    }
    // For comparison: the same letter on whole cells without the JLReq rules, through Qt's PDF
    // writer (this machine's figures before them).
    std::printf("typeset before     2079 characters: layOut 0.4 - 0.8 ms, writePdf 7 - 24 ms\n");
    QTemporaryDir dir;
    for (const auto direction : {letter::Direction::Vertical, letter::Direction::Horizontal}) {
        const letter::Letter l = benchLetter(direction);
        const char *name = direction == letter::Direction::Vertical ? "vertical" : "horizontal";
        typeset::Document doc = typeset::layOut(l, settings);
        const double layOut = medianMs(101, [&] { doc = typeset::layOut(l, settings); });
        const QString path = dir.filePath(u"letter.pdf"_s);
        QString error;
        const double pdf = medianMs(21, [&] { error = typeset::writePdf(doc, path); });
        if (!error.isEmpty()) {
            std::fprintf(stderr, "%s\n", qPrintable(error));
            return 1;
        }
        std::printf("typeset %-10s %d characters, %lld pages: layOut %.2f ms, writePdf %.1f ms "
                    "(medians)\n",
                    name, int(doc.text.size()), qlonglong(doc.pages.size()), layOut, pdf);
        if (argc > 1)
            typeset::writePdf(doc, QString::fromLocal8Bit(argv[1]) + u'-' +
                                       QString::fromLatin1(name) + u".pdf"_s);
    }
    QString run;
    while (run.size() < 900 * 1024)
        run += u"abcdefghijklmnopqrstuvwxyz"_s;
    run.truncate(900 * 1024);
    letter::Letter latin;
    latin.body = run;
    typeset::Document doc;
    const double layOut = medianMs(5, [&] { doc = typeset::layOut(latin, settings); });
    std::printf(
        "typeset vertical   a run of %d Latin letters, %lld pages: layOut %.1f ms (median)\n",
        int(run.size()), qlonglong(doc.pages.size()), layOut);
    return 0;
}
