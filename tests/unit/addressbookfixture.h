#pragma once
// An entry for the address book's suites, every field set, so that a field the book or a
// reader forgets shows.
#include "addressbook/entry.h"

inline addressbook::Entry person(const QString &family, const QString &given,
                                 const QString &familyReading, const QString &givenReading)
{
    addressbook::Entry e;
    e.familyName = family;
    e.givenName = given;
    e.familyReading = familyReading;
    e.givenReading = givenReading;
    e.honorific = QStringLiteral("様");
    return e;
}

inline addressbook::Entry fullEntry(const QString &family = QStringLiteral("髙橋"),
                                    const QString &given = QStringLiteral("一郎"))
{
    addressbook::Entry e =
        person(family, given, QStringLiteral("たかはし"), QStringLiteral("いちろう"));
    e.joints = {{QStringLiteral("花子"), QStringLiteral("はなこ"), QStringLiteral("様")},
                {QStringLiteral("健太"), QStringLiteral("けんた"), QStringLiteral("くん")}};
    e.company = QStringLiteral("㈱つづり商事");
    e.companyReading = QStringLiteral("つづりしょうじ");
    e.department1 = QStringLiteral("営業本部");
    e.department2 = QStringLiteral("第二課");
    e.title = QStringLiteral("課長");
    e.home = {QStringLiteral("100-0001"), QStringLiteral("東京都千代田区千代田1-1"),
              QStringLiteral("二丁目"), QStringLiteral("つづりハイツ101")};
    e.work = {QStringLiteral("220-0012"), QStringLiteral("神奈川県横浜市西区みなとみらい2-2-1"),
              QString(), QStringLiteral("ランドマークタワー10階")};
    e.useWork = true;
    e.groups = {QStringLiteral("親戚"), QStringLiteral("年賀状")};
    e.print = false;
    e.superior = true;
    e.formerName = QStringLiteral("佐藤");
    e.note = QStringLiteral("一行目\n二行目");
    addressbook::Year y2025;
    y2025.year = 2025;
    y2025.mourning = true;
    y2025.received = int(addressbook::Kind::Mourning);
    addressbook::Year y2026;
    y2026.year = 2026;
    y2026.sent = int(addressbook::Kind::NewYear) | int(addressbook::Kind::SummerGreeting);
    y2026.received = int(addressbook::Kind::WinterGreeting) | int(addressbook::Kind::Letter);
    e.history = {y2025, y2026};
    return e;
}
