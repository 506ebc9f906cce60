// In-process figures of reading a draft: the whole of fromJson, and the strict JSON pass alone,
// for the sample letter and for drafts near the 1 MiB limit.
#include "letter/draft.h"
#include "letter/jsonstrict.h"

#include <QtTest>

using namespace Qt::StringLiterals;

class Bench : public QObject {
    Q_OBJECT

private slots:
    void fromJson_data() { drafts(); }
    void fromJson();
    void strictPass_data() { drafts(); }
    void strictPass();

private:
    void drafts();
};

void Bench::drafts()
{
    QTest::addColumn<QByteArray>("bytes");
    QFile sample(QFINDTESTDATA("../docs/sample-letter.json"));
    if (sample.open(QIODevice::ReadOnly))
        QTest::newRow("sample letter") << sample.readAll();

    letter::Letter long_;
    long_.opening = u"拝啓"_s;
    const QString paragraph = u"先日はお忙しいところ、貴重なお時間を割いていただき誠にありがとう"
                              u"ございました。\n"_s;
    while (letter::toJson(long_).size() + paragraph.size() * 3 < letter::maxDraftBytes)
        long_.body += paragraph;
    QTest::newRow("1 MiB of text") << letter::toJson(long_);

    // Many small objects under a later key: every key is decoded and compared.
    QByteArray keys = R"({"format": "tsuzuripo-letter", "version": 1, "later": [)";
    while (keys.size() < letter::maxDraftBytes - 64)
        keys += R"({"a": 1, "b": [true, null], "c\u0064": "e"},)";
    keys += "{}]}";
    QTest::newRow("1 MiB of small objects") << keys;
}

void Bench::fromJson()
{
    QFETCH(QByteArray, bytes);
    QVERIFY(letter::fromJson(bytes).letter);
    QBENCHMARK
    {
        letter::fromJson(bytes);
    }
}

void Bench::strictPass()
{
    QFETCH(QByteArray, bytes);
    QVERIFY(!letter::json::checkStrict(bytes));
    QBENCHMARK
    {
        letter::json::checkStrict(bytes);
    }
}

QTEST_GUILESS_MAIN(Bench)
#include "bench_drafts.moc"
