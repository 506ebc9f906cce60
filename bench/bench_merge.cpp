// Figures of 差し込み: 100, 1,000 and 5,000 postcards' address sides in one PDF, then 1,000
// merged letters, each job in a process of its own so that its peak memory is its own. Time per
// card and the peak beside the smallest job's show whether it grows linearly and stays flat.
#include "addressbook/entry.h"
#include "merge/merge.h"
#include "typeset/typeset.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>
#include <sys/resource.h>

namespace {

const char16_t *const families[] = {u"山田", u"佐藤", u"鈴木", u"髙橋", u"田中",
                                    u"伊藤", u"渡辺", u"小山", u"中村", u"小林"};
const char16_t *const cities[] = {u"東京都千代田区", u"神奈川県横浜市西区", u"大阪府大阪市北区",
                                  u"北海道札幌市中央区", u"福岡県福岡市博多区"};

addressbook::Entry generated(int i)
{
    addressbook::Entry e;
    e.familyName = QString::fromUtf16(families[i % 10]);
    e.givenName = QStringLiteral("太郎");
    e.honorific = QStringLiteral("様");
    e.home = {
        QStringLiteral("%1").arg(1000000 + i * 7 % 8999999, 7, 10, QChar(u'0')),
        QString::fromUtf16(cities[i % 5]) +
            QStringLiteral("本町%1丁目%2番%3号").arg(i % 50 + 1).arg(i % 9 + 1).arg(i % 30 + 1),
        {},
        QStringLiteral("ハイツ%1").arg(i % 300 + 101)};
    return e;
}

letter::Letter card(bool letters)
{
    letter::Letter l;
    l.opening = QStringLiteral("拝啓");
    l.season = QStringLiteral("初春の候、");
    l.greeting = QStringLiteral("皆様にはますますご健勝のこととお喜び申し上げます。");
    l.body = QStringLiteral("{宛名}様には旧年中ひとかたならぬお世話になり、心より御礼申し上げます。"
                            "本年も変わらぬお付き合いのほど、よろしくお願い申し上げます。");
    l.closing = QStringLiteral("敬具");
    l.date = QDate(2027, 1, 1);
    l.sender = QStringLiteral("鈴木一郎");
    l.senderPostcode = QStringLiteral("0600001");
    l.senderAddress = QStringLiteral("札幌市中央区北1条西2丁目3-4");
    l.envelope = letter::Envelope::Hagaki;
    if (letters)
        l.paper = letter::Paper::B5;
    return l;
}

long peakKib()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// One job, in this process: its time, its pages, the file's size and the peak above the start.
int runOne(int count, bool letters)
{
    QList<addressbook::Entry> entries;
    for (int i = 0; i < count; ++i)
        entries.append(generated(i));
    typeset::Renderer renderer;
    renderer.face(); // opened before the clock starts
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("merge.pdf"));
    const long before = peakKib();
    QElapsedTimer timer;
    timer.start();
    const merge::Result result =
        merge::write(card(letters), entries,
                     letters ? merge::Output::Letters : merge::Output::Envelopes, path, renderer);
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    if (result.status != 0) {
        std::fprintf(stderr, "%s\n", qPrintable(result.error + result.refused.join(u'\n')));
        return 1;
    }
    std::printf("%d %.1f %d %lld %ld %ld\n", count, ms, result.pages, QFile(path).size(), before,
                peakKib());
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() == 3)
        return runOne(args[1].toInt(), args[2] == u"letters");

    std::printf("差し込み: one PDF, each job in a process of its own\n");
    std::printf("%-22s %8s %10s %8s %9s %12s %12s\n", "job", "count", "total ms", "ms each",
                "MiB file", "peak MiB", "job's MiB");
    double firstEach = 0;
    for (const auto &[count, kind] : {std::pair{100, "postcards"},
                                      {1000, "postcards"},
                                      {5000, "postcards"},
                                      {1000, "letters"}}) {
        QProcess run;
        run.start(QCoreApplication::applicationFilePath(),
                  {QString::number(count), QString::fromLatin1(kind)});
        run.waitForFinished(-1);
        const QList<QByteArray> f = run.readAllStandardOutput().simplified().split(' ');
        if (run.exitCode() != 0 || f.size() != 6) {
            std::printf("%-22s failed: %s\n", kind, run.readAllStandardError().constData());
            continue;
        }
        const double ms = f[1].toDouble();
        const double each = ms / count;
        if (firstEach == 0)
            firstEach = each;
        std::printf("%-22s %8d %10.0f %8.3f %9.1f %12.1f %12.1f\n",
                    qPrintable(QStringLiteral("%1 (%2 pages)").arg(kind).arg(f[2].toInt())), count,
                    ms, each, f[3].toDouble() / 1048576, f[5].toDouble() / 1024,
                    (f[5].toDouble() - f[4].toDouble()) / 1024);
    }
    return 0;
}
