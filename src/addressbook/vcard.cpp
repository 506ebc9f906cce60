#include "addressbook/codec.h"
#include "addressbook/transfer.h"

#include <QRegularExpression>

namespace addressbook {

namespace {

struct Property {
    QByteArray name;                             // upper case, without its group
    QList<QPair<QByteArray, QByteArray>> params; // names upper case; a bare value has no name
    QByteArray value;
    int line = 0;

    bool has(const char *param, const char *value = nullptr) const
    {
        for (const auto &[k, v] : params) {
            if (!value && k == param)
                return true;
            if (value) {
                // TYPE=HOME,WORK, TYPE=HOME;TYPE=pref and 2.1's bare HOME alike.
                const bool named = k == param || (k.isEmpty() && qstrcmp(param, "TYPE") == 0) ||
                                   (k.isEmpty() && qstrcmp(param, "ENCODING") == 0);
                if (named)
                    for (const QByteArray &part : v.split(','))
                        if (part.trimmed().toUpper() == value)
                            return true;
            }
        }
        return false;
    }
    QByteArray param(const char *name) const
    {
        for (const auto &[k, v] : params)
            if (k == name)
                return v;
        return {};
    }
};

QByteArray unquote(QByteArray v)
{
    v = v.trimmed();
    if (v.size() >= 2 && v.startsWith('"') && v.endsWith('"'))
        return v.mid(1, v.size() - 2);
    return v;
}

// The first occurrence of c outside double quotes, or -1.
qsizetype findUnquoted(const QByteArray &s, char c, qsizetype from = 0)
{
    bool quoted = false;
    for (qsizetype i = from; i < s.size(); ++i) {
        if (s.at(i) == '"')
            quoted = !quoted;
        else if (s.at(i) == c && !quoted)
            return i;
    }
    return -1;
}

bool parseProperty(const QByteArray &line, Property *p)
{
    const qsizetype colon = findUnquoted(line, ':');
    if (colon <= 0)
        return false;
    const QByteArray head = line.left(colon);
    p->value = line.mid(colon + 1);
    QList<QByteArray> parts;
    for (qsizetype start = 0;;) {
        const qsizetype semi = findUnquoted(head, ';', start);
        parts << head.mid(start, semi < 0 ? -1 : semi - start);
        if (semi < 0)
            break;
        start = semi + 1;
    }
    QByteArray name = parts.takeFirst().trimmed().toUpper();
    if (const qsizetype dot = name.lastIndexOf('.'); dot >= 0)
        name = name.mid(dot + 1); // iPhone's item1.ADR
    if (name.isEmpty())
        return false;
    p->name = name;
    for (const QByteArray &part : parts) {
        const qsizetype eq = part.indexOf('=');
        if (eq < 0)
            p->params.append({QByteArray(), part.trimmed()});
        else
            p->params.append({part.left(eq).trimmed().toUpper(), unquote(part.mid(eq + 1))});
    }
    return true;
}

QByteArray decodeQuotedPrintable(const QByteArray &v)
{
    QByteArray out;
    out.reserve(v.size());
    for (qsizetype i = 0; i < v.size(); ++i) {
        if (v.at(i) == '=' && i + 2 < v.size()) {
            bool ok = false;
            const int byte = v.mid(i + 1, 2).toInt(&ok, 16);
            if (ok) {
                out += char(byte);
                i += 2;
                continue;
            }
        }
        out += v.at(i);
    }
    return out;
}

// Components split at unescaped ';', each unescaped.
QStringList components(const QString &value, QChar separator = u';')
{
    QStringList list;
    QString current;
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        if (c == u'\\' && i + 1 < value.size()) {
            const QChar next = value.at(++i);
            current += (next == u'n' || next == u'N') ? QChar(u'\n') : next;
        } else if (c == separator) {
            list << current;
            current.clear();
        } else {
            current += c;
        }
    }
    list << current;
    return list;
}

QString unescaped(const QString &value)
{
    // A 2.1 value is not escaped, but its text holds no backslash sequences worth keeping.
    return components(value, QChar(0)).join(QString());
}

QString part(const QStringList &list, int i)
{
    return i < list.size() ? list.at(i).trimmed() : QString();
}

struct Card {
    Entry entry;
    QString fullName, sortString;
    bool phoneticFamily = false, phoneticGiven = false, hasHome = false, hasWork = false;
    int line = 0;
};

bool apply(Card *card, const Property &p, const QString &v, QString *error)
{
    Entry &e = card->entry;
    if (p.name == "N") {
        const QStringList n = components(v);
        e.familyName = part(n, 0);
        e.givenName = part(n, 1);
        // 4.0: SORT-AS="family,given"
        if (const QByteArray sortAs = p.param("SORT-AS"); !sortAs.isEmpty()) {
            const QStringList s = components(QString::fromUtf8(sortAs), u',');
            if (!card->phoneticFamily)
                e.familyReading = part(s, 0);
            if (!card->phoneticGiven)
                e.givenReading = part(s, 1);
        }
    } else if (p.name == "FN") {
        card->fullName = unescaped(v).trimmed();
    } else if (p.name == "X-PHONETIC-LAST-NAME") {
        e.familyReading = unescaped(v).trimmed();
        card->phoneticFamily = true;
    } else if (p.name == "X-PHONETIC-FIRST-NAME") {
        e.givenReading = unescaped(v).trimmed();
        card->phoneticGiven = true;
    } else if (p.name == "SORT-STRING") {
        card->sortString = unescaped(v).trimmed();
    } else if (p.name == "SOUND" && p.has("TYPE", "X-IRMC-N")) {
        const QStringList n = components(v);
        if (!card->phoneticFamily)
            e.familyReading = part(n, 0);
        if (!card->phoneticGiven)
            e.givenReading = part(n, 1);
    } else if (p.name == "ORG") {
        const QStringList o = components(v);
        e.company = part(o, 0);
        e.department1 = part(o, 1);
        e.department2 = part(o, 2);
    } else if (p.name == "X-PHONETIC-ORG") {
        e.companyReading = unescaped(v).trimmed();
    } else if (p.name == "TITLE") {
        e.title = unescaped(v).trimmed();
    } else if (p.name == "ADR") {
        const bool work = p.has("TYPE", "WORK");
        bool &taken = work ? card->hasWork : card->hasHome;
        if (taken)
            return true; // the first of each kind
        taken = true;
        Address &a = work ? e.work : e.home;
        const QStringList adr = components(v);
        const QStringList street = part(adr, 2).split(u'\n');
        a.postcode = part(adr, 5);
        a.line1 = part(adr, 4) + part(adr, 3) + street.first().trimmed();
        a.line2 = street.mid(1).join(u' ').trimmed();
        a.line3 = part(adr, 1);
    } else if (p.name == "NOTE") {
        e.note = unescaped(v);
    } else if (p.name == "CATEGORIES") {
        for (const QString &g : components(v, u','))
            if (!g.trimmed().isEmpty())
                e.groups << g.trimmed();
    } else if (p.name == "X-MAIDENNAME") {
        e.formerName = unescaped(v).trimmed();
    } else if (p.name == "X-TSUZURIPO-HONORIFIC") {
        e.honorific = unescaped(v).trimmed();
    } else if (p.name == "X-TSUZURIPO-JOINT") {
        if (e.joints.size() >= Entry::maxJoints) {
            *error = QStringLiteral("連名は %1 人までです").arg(Entry::maxJoints);
            return false;
        }
        const QStringList j = components(v);
        e.joints.append({part(j, 0), part(j, 1), part(j, 2)});
    } else if (p.name == "X-TSUZURIPO-USE") {
        e.useWork = v.trimmed().toLower() == u"work";
    } else if (p.name == "X-TSUZURIPO-PRINT") {
        e.print = v.trimmed() != u"0";
    } else if (p.name == "X-TSUZURIPO-SUPERIOR") {
        e.superior = v.trimmed() == u"1";
    } else if (p.name == "X-TSUZURIPO-HISTORY") {
        return parseHistory(unescaped(v), &e.history, error);
    }
    return true;
}

void finish(Card *card)
{
    Entry &e = card->entry;
    if (e.familyName.isEmpty() && e.givenName.isEmpty() && !card->fullName.isEmpty())
        std::tie(e.familyName, e.givenName) = splitAtBlank(card->fullName);
    if (e.familyReading.isEmpty() && e.givenReading.isEmpty() && !card->sortString.isEmpty())
        std::tie(e.familyReading, e.givenReading) = splitAtBlank(card->sortString);
}

QString escaped(const QString &text)
{
    QString out;
    for (QChar c : text) {
        if (c == u'\\' || c == u';' || c == u',')
            out += u'\\';
        if (c == u'\n') {
            out += QStringLiteral("\\n");
            continue;
        }
        if (c != u'\r')
            out += c;
    }
    return out;
}

// Lines of at most 75 bytes, never splitting a character.
QByteArray folded(const QString &line)
{
    const QByteArray bytes = line.toUtf8();
    QByteArray out;
    qsizetype start = 0, width = 75;
    while (bytes.size() - start > width) {
        qsizetype end = start + width;
        while (end > start && (uchar(bytes.at(end)) & 0xC0) == 0x80)
            --end;
        out += bytes.mid(start, end - start) + "\r\n ";
        start = end;
        width = 74;
    }
    return out + bytes.mid(start) + "\r\n";
}

} // namespace

ReadResult readVcard(const QByteArray &bytes, const QString &fileName)
{
    ReadResult result;
    auto failAt = [&](int line, const QString &what) {
        result.entries.clear();
        result.error = QStringLiteral("%1:%2: %3").arg(fileName).arg(line).arg(what);
        return result;
    };
    QByteArray body = bytes.startsWith("\xEF\xBB\xBF") ? bytes.mid(3) : bytes;
    // Without CHARSET, values are UTF-8 unless the file is not.
    QString probe;
    const bool defaultCp932 = !isUtf8(body) && decodeCp932(body, &probe);
    QList<QByteArray> physical = body.split('\n');
    for (QByteArray &l : physical)
        if (l.endsWith('\r'))
            l.chop(1);
    std::optional<Card> card;
    for (qsizetype i = 0; i < physical.size(); ++i) {
        const int lineNumber = int(i) + 1;
        QByteArray line = physical.at(i);
        if (line.trimmed().isEmpty() && !card)
            continue;
        // Folded lines go on with a blank; quoted-printable ones end with '='.
        const bool qp = line.left(findUnquoted(line, ':') < 0 ? 0 : findUnquoted(line, ':'))
                            .toUpper()
                            .contains("QUOTED-PRINTABLE");
        while (i + 1 < physical.size()) {
            const QByteArray &next = physical.at(i + 1);
            if (qp && line.endsWith('=')) {
                line.chop(1);
                line += next;
            } else if (!next.isEmpty() && (next.at(0) == ' ' || next.at(0) == '\t')) {
                line += next.mid(1);
            } else {
                break;
            }
            ++i;
        }
        if (line.trimmed().isEmpty())
            continue;
        Property p;
        p.line = lineNumber;
        if (!parseProperty(line, &p))
            return failAt(lineNumber, QStringLiteral("vCard の行として読めません"));
        if (p.name == "BEGIN") {
            if (p.value.trimmed().toUpper() != "VCARD")
                return failAt(lineNumber, QStringLiteral("BEGIN:VCARD ではありません"));
            if (card)
                return failAt(card->line,
                              QStringLiteral("END:VCARD がないまま次の vCard が始まります"));
            card = Card();
            card->line = lineNumber;
            continue;
        }
        if (!card)
            return failAt(lineNumber, QStringLiteral("BEGIN:VCARD の外に行があります"));
        if (p.name == "END") {
            finish(&*card);
            result.entries.append(card->entry);
            card.reset();
            continue;
        }
        if (p.has("ENCODING", "B") || p.has("ENCODING", "BASE64"))
            continue; // photos and sounds
        QByteArray raw = p.value;
        if (p.has("ENCODING", "QUOTED-PRINTABLE"))
            raw = decodeQuotedPrintable(raw);
        const QByteArray charset = p.param("CHARSET").toUpper();
        const bool cp932 = charset.isEmpty() ? defaultCp932
                                             : (charset == "SHIFT_JIS" || charset == "SHIFT-JIS" ||
                                                charset == "SJIS" || charset == "CP932" ||
                                                charset == "WINDOWS-31J" || charset == "MS932");
        if (!charset.isEmpty() && !cp932 && charset != "UTF-8" && charset != "US-ASCII")
            return failAt(
                lineNumber,
                QStringLiteral("文字コード %1 は読めません").arg(QString::fromLatin1(charset)));
        QString value;
        if (cp932) {
            if (!decodeCp932(raw, &value))
                return failAt(lineNumber,
                              QStringLiteral("CP932（Shift_JIS）として読めないバイトがあります"));
        } else {
            if (!isUtf8(raw))
                return failAt(lineNumber, QStringLiteral("UTF-8 として読めないバイトがあります"));
            value = QString::fromUtf8(raw);
        }
        QString error;
        if (!apply(&*card, p, value, &error))
            return failAt(lineNumber, error);
    }
    if (card)
        return failAt(card->line, QStringLiteral("END:VCARD がありません"));
    return result;
}

QByteArray writeVcard(const QList<Entry> &entries)
{
    QByteArray out;
    for (const Entry &e : entries) {
        QStringList lines{QStringLiteral("BEGIN:VCARD"), QStringLiteral("VERSION:3.0")};
        lines << QStringLiteral("N:%1;%2;;;").arg(escaped(e.familyName), escaped(e.givenName));
        lines << QStringLiteral("FN:") + escaped(e.writtenName());
        if (!e.familyReading.isEmpty())
            lines << QStringLiteral("X-PHONETIC-LAST-NAME:") + escaped(e.familyReading);
        if (!e.givenReading.isEmpty())
            lines << QStringLiteral("X-PHONETIC-FIRST-NAME:") + escaped(e.givenReading);
        if (!e.reading().isEmpty())
            lines << QStringLiteral("SORT-STRING:") + escaped(e.reading());
        if (!e.honorific.isEmpty())
            lines << QStringLiteral("X-TSUZURIPO-HONORIFIC:") + escaped(e.honorific);
        for (const Joint &j : e.joints)
            lines << QStringLiteral("X-TSUZURIPO-JOINT:%1;%2;%3")
                         .arg(escaped(j.given), escaped(j.reading), escaped(j.honorific));
        if (!(e.company + e.department1 + e.department2).isEmpty())
            lines << QStringLiteral("ORG:%1;%2;%3")
                         .arg(escaped(e.company), escaped(e.department1), escaped(e.department2));
        if (!e.companyReading.isEmpty())
            lines << QStringLiteral("X-PHONETIC-ORG:") + escaped(e.companyReading);
        if (!e.title.isEmpty())
            lines << QStringLiteral("TITLE:") + escaped(e.title);
        for (const auto &[a, type] : {std::pair{&e.home, "HOME"}, std::pair{&e.work, "WORK"}})
            if (!a->isEmpty())
                lines << QStringLiteral("ADR;TYPE=%1:;%2;%3;;;%4;")
                             .arg(QString::fromLatin1(type), escaped(a->line3),
                                  escaped(a->line2.isEmpty() ? a->line1
                                                             : a->line1 + u'\n' + a->line2),
                                  escaped(a->postcode));
        if (!e.groups.isEmpty()) {
            QStringList groups;
            for (const QString &g : e.groups)
                groups << escaped(g);
            lines << QStringLiteral("CATEGORIES:") + groups.join(u',');
        }
        if (!e.formerName.isEmpty())
            lines << QStringLiteral("X-MAIDENNAME:") + escaped(e.formerName);
        if (!e.note.isEmpty())
            lines << QStringLiteral("NOTE:") + escaped(e.note);
        if (e.useWork)
            lines << QStringLiteral("X-TSUZURIPO-USE:work");
        if (!e.print)
            lines << QStringLiteral("X-TSUZURIPO-PRINT:0");
        if (e.superior)
            lines << QStringLiteral("X-TSUZURIPO-SUPERIOR:1");
        if (!e.history.isEmpty())
            lines << QStringLiteral("X-TSUZURIPO-HISTORY:") + escaped(historyText(e.history));
        lines << QStringLiteral("END:VCARD");
        for (const QString &line : lines)
            out += folded(line);
    }
    return out;
}

} // namespace addressbook
