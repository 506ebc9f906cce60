#pragma once
// The entries of the benchmarks' books: ten family names, five cities, two groups.
#include "addressbook/entry.h"

#include <QByteArray>

namespace bench {

const char16_t *const families[] = {u"山田", u"佐藤", u"鈴木", u"髙橋", u"田中",
                                    u"伊藤", u"渡辺", u"小山", u"中村", u"小林"};
const char16_t *const familyReadings[] = {u"やまだ",   u"さとう",  u"すずき",   u"たかはし",
                                          u"たなか",   u"いとう",  u"わたなべ", u"こやま",
                                          u"なかむら", u"こばやし"};
const char16_t *const cities[] = {u"東京都千代田区", u"神奈川県横浜市西区", u"大阪府大阪市北区",
                                  u"北海道札幌市中央区", u"福岡県福岡市博多区"};

inline addressbook::Entry generated(int i)
{
    addressbook::Entry e;
    e.familyName = QString::fromUtf16(families[i % 10]);
    e.givenName = QStringLiteral("太郎%1").arg(i);
    e.familyReading = QString::fromUtf16(familyReadings[i % 10]);
    e.givenReading = QStringLiteral("たろう%1").arg(i);
    e.honorific = QStringLiteral("様");
    e.home = {QStringLiteral("%1").arg(1000000 + i * 7 % 8999999, 7, 10, QChar(u'0')),
              QString::fromUtf16(cities[i % 5]) +
                  QStringLiteral("本町%1-%2").arg(i % 50).arg(i % 9),
              {},
              QStringLiteral("ハイツ%1").arg(i % 300)};
    e.groups = {i % 3 ? QStringLiteral("年賀状") : QStringLiteral("仕事")};
    return e;
}

// The post's postcode file as long as its whole (about 124,000 rows), codes from 1000000 up.
inline QByteArray kenAll(int rows = 124000)
{
    QByteArray ken;
    for (int i = 0; i < rows; ++i)
        ken += QStringLiteral("\"13101\",\"100  \",\"%1\",\"ﾄｳｷｮｳﾄ\",\"ﾁﾖﾀﾞｸ\",\"ﾁﾖﾀﾞ\",\"東京都\","
                              "\"千代田区\",\"千代田%2（１～３丁目）\",0,0,0,0,0,0\r\n")
                   .arg(1000000 + i)
                   .arg(i % 100)
                   .toUtf8();
    return ken;
}

} // namespace bench
