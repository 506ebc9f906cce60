#include "addressbook/codec.h"
#include "addressbook/postcodes.h"
#include "addressbook/transfer.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <functional>

namespace addressbook {

namespace {

struct Record {
    QStringList fields;
    int line = 0;
};

QString located(const QString &fileName, int line, const QString &what)
{
    // A header may hold a line break; the message stays one line.
    QString text = what;
    text.replace(u'\n', QStringLiteral("\\n")).replace(u'\r', QStringLiteral("\\r"));
    return QStringLiteral("%1:%2: %3").arg(fileName).arg(line).arg(text);
}

// RFC 4180: fields quoted with "", a doubled quote inside, line breaks inside quotes.
bool parseRecords(const QString &text, QList<Record> *records, int *errorLine, QString *error)
{
    int line = 1;
    Record record{{}, 1};
    QString field;
    bool quoted = false, wasQuoted = false, inRecord = false;
    int quoteLine = 0;
    const qsizetype n = text.size();
    auto endField = [&] {
        record.fields << field;
        field.clear();
        wasQuoted = false;
    };
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (quoted) {
            if (c == u'"') {
                if (i + 1 < n && text.at(i + 1) == u'"') {
                    field += u'"';
                    ++i;
                } else {
                    quoted = false;
                    wasQuoted = true;
                }
            } else {
                if (c == u'\n')
                    ++line;
                field += c;
            }
            continue;
        }
        if (c == u',') {
            endField();
            inRecord = true;
        } else if (c == u'\r' || c == u'\n') {
            if (c == u'\r' && i + 1 < n && text.at(i + 1) == u'\n')
                ++i;
            endField();
            records->append(record);
            record = Record{{}, ++line};
            inRecord = false;
        } else if (wasQuoted) {
            *errorLine = line;
            *error = QStringLiteral("閉じた引用符 \" の後に文字があります");
            return false;
        } else if (c == u'"' && field.isEmpty()) {
            quoted = true;
            quoteLine = line;
            inRecord = true;
        } else {
            field += c;
            inRecord = true;
        }
    }
    if (quoted) {
        *errorLine = quoteLine;
        *error = QStringLiteral("引用符 \" が閉じていません");
        return false;
    }
    if (inRecord || !field.isEmpty()) {
        endField();
        records->append(record);
    }
    return true;
}

// The file's records in whichever of its two encodings, or the one line saying what is wrong.
bool readRecords(const QByteArray &bytes, const QString &fileName, QList<Record> *records,
                 QString *error)
{
    const Decoded decoded = decodeText(bytes);
    if (!decoded.error.isEmpty()) {
        *error = located(fileName, decoded.errorLine, decoded.error);
        return false;
    }
    int errorLine = 0;
    QString what;
    if (!parseRecords(decoded.text, records, &errorLine, &what)) {
        records->clear();
        *error = located(fileName, errorLine, what);
        return false;
    }
    return true;
}

QString foldHeader(const QString &header)
{
    QString folded = foldKana(header).toLower().simplified();
    folded.remove(QRegularExpression(QStringLiteral("\\s*(?=[-〒])|(?<=[-〒])\\s*")));
    return folded;
}

using Slot = CsvSlot;
using Column = CsvColumn;

const QHash<QString, Column> &knownColumns()
{
    static const QHash<QString, Column> columns = [] {
        QHash<QString, Column> c;
        auto add = [&](const char *name, Slot slot, bool work = false) {
            c.insert(foldHeader(QString::fromUtf8(name)), Column{slot, 0, work});
        };
        // The Japanese address programs'.
        for (const char *n : {"姓", "姓名の姓"})
            add(n, Slot::Family);
        add("名", Slot::Given);
        for (const char *n : {"姓かな", "姓ふりがな", "姓よみ", "せい"})
            add(n, Slot::FamilyReading);
        for (const char *n : {"名かな", "名ふりがな", "名よみ"})
            add(n, Slot::GivenReading);
        for (const char *n : {"氏名", "名前", "宛名"})
            add(n, Slot::WholeName);
        for (const char *n : {"ふりがな", "よみ", "よみがな", "かな", "氏名かな"})
            add(n, Slot::WholeReading);
        add("敬称", Slot::Honorific);
        for (const char *n : {"自宅〒", "〒", "自宅郵便番号", "郵便番号"})
            add(n, Slot::Postcode);
        for (const char *n : {"会社〒", "会社郵便番号", "勤務先〒", "勤務先郵便番号"})
            add(n, Slot::Postcode, true);
        for (const char *n : {"自宅住所1", "住所1", "自宅住所", "住所"})
            add(n, Slot::Line1);
        for (const char *n : {"自宅住所2", "住所2"})
            add(n, Slot::Line2);
        for (const char *n : {"自宅住所3", "住所3"})
            add(n, Slot::Line3);
        for (const char *n : {"会社住所1", "会社住所", "勤務先住所1", "勤務先住所"})
            add(n, Slot::Line1, true);
        for (const char *n : {"会社住所2", "勤務先住所2"})
            add(n, Slot::Line2, true);
        for (const char *n : {"会社住所3", "勤務先住所3"})
            add(n, Slot::Line3, true);
        for (const char *n : {"会社名", "会社", "勤務先"})
            add(n, Slot::Company);
        for (const char *n : {"会社名かな", "会社名ふりがな", "会社かな"})
            add(n, Slot::CompanyReading);
        for (const char *n : {"部署名1", "部署名", "部署", "部署1"})
            add(n, Slot::Department1);
        for (const char *n : {"部署名2", "部署2"})
            add(n, Slot::Department2);
        for (const char *n : {"役職名", "役職"})
            add(n, Slot::Title);
        for (const char *n : {"分類", "グループ"})
            add(n, Slot::Groups);
        add("旧姓", Slot::Former);
        for (const char *n : {"メモ", "備考"})
            add(n, Slot::Note);
        for (const char *n : {"宛先", "送付先"})
            add(n, Slot::Use);
        for (const char *n : {"印刷", "印刷する/しない", "印刷する／しない"})
            add(n, Slot::Print);
        add("履歴", Slot::History);
        add("目上", Slot::Superior);
        // The contacts service's, the current layout and the older one.
        add("First Name", Slot::Given);
        add("Last Name", Slot::Family);
        add("Given Name", Slot::Given);
        add("Family Name", Slot::Family);
        add("Phonetic First Name", Slot::GivenReading);
        add("Phonetic Last Name", Slot::FamilyReading);
        add("Given Name Yomi", Slot::GivenReading);
        add("Family Name Yomi", Slot::FamilyReading);
        add("Organization Name", Slot::Company);
        add("Organization 1 - Name", Slot::Company);
        add("Organization 1 - Yomi Name", Slot::CompanyReading);
        add("Organization Title", Slot::Title);
        add("Organization 1 - Title", Slot::Title);
        add("Organization Department", Slot::Department1);
        add("Organization 1 - Department", Slot::Department1);
        add("Labels", Slot::Labels);
        add("Group Membership", Slot::Labels);
        add("Maiden Name", Slot::Former);
        add("Notes", Slot::Note);
        // Its first address is taken for home, its second for work.
        for (int n : {1, 2}) {
            const QByteArray a = "Address " + QByteArray::number(n) + " - ";
            add(a + "Postal Code", Slot::Postcode, n == 2);
            add(a + "Region", Slot::Region, n == 2);
            add(a + "City", Slot::City, n == 2);
            add(a + "Street", Slot::Street, n == 2);
            add(a + "Extended Address", Slot::Line3, n == 2);
        }
        // The mail program's.
        add("Home Postal Code", Slot::Postcode);
        add("Home State", Slot::Region);
        add("Home City", Slot::City);
        add("Home Street", Slot::Street);
        add("Home Street 2", Slot::Line2);
        add("Home Street 3", Slot::Line3);
        add("Business Postal Code", Slot::Postcode, true);
        add("Business State", Slot::Region, true);
        add("Business City", Slot::City, true);
        add("Business Street", Slot::Street, true);
        add("Business Street 2", Slot::Line2, true);
        add("Business Street 3", Slot::Line3, true);
        add("Company", Slot::Company);
        add("Company Yomi", Slot::CompanyReading);
        add("Department", Slot::Department1);
        add("Job Title", Slot::Title);
        add("Categories", Slot::Categories);
        return c;
    }();
    return columns;
}

// Columns of those layouts that the book has no place for: phones, mail addresses and the like.
const QRegularExpression &ignoredColumns()
{
    // As foldHeader() leaves them: no blanks around a hyphen.
    static const QRegularExpression ignored(QStringLiteral(
        "^(name|yomi|title|suffix|middle name|additional name|additional name yomi|name prefix|"
        "name suffix|initials|nickname|short name|file as|phonetic middle name|birthday|"
        "anniversary|gender|language|photo|location|billing information|directory server|"
        "mileage|occupation|hobby|sensitivity|priority|subject|keywords|profession|spouse|"
        "children|manager's name|assistant's name|office location|account|user [0-9]|"
        "home country/region|business country/region|"
        "(other|home|business) (street|street 2|street 3|city|state|postal code|"
        "country/region|po box)|"
        "(e-mail|phone|website|relation|event|custom field|im|external id|calendar link) ?"
        "[0-9]*-.*|address [0-9]+-(type|label|formatted|country|po box)|"
        "address [3-9]-.*|organization [0-9]+-(type|symbol|location|job description)|"
        ".*(phone|fax|pager|e-mail|email|web page|address type|display name).*)$"));
    return ignored;
}

// 連名, 連名2, 連名ふりがな, 連名2敬称, 連名敬称1 …
std::optional<Column> jointColumn(const QString &folded)
{
    static const QRegularExpression pattern(
        QStringLiteral("^連名([1-4]?)(ふりがな|よみ|かな|敬称)?([1-4]?)$"));
    const QRegularExpressionMatch m = pattern.match(folded);
    if (!m.hasMatch() || (!m.captured(1).isEmpty() && !m.captured(3).isEmpty()))
        return std::nullopt;
    const QString number = m.captured(1) + m.captured(3);
    const QString part = m.captured(2);
    Column column;
    column.index = number.isEmpty() ? 0 : number.toInt() - 1;
    column.slot = part.isEmpty()    ? Slot::JointGiven
                  : part == u"敬称" ? Slot::JointHonorific
                                    : Slot::JointReading;
    return column;
}

bool printValue(const QString &value)
{
    static const QStringList no{QStringLiteral("しない"), QStringLiteral("0"),
                                QStringLiteral("×"),      QStringLiteral("✕"),
                                QStringLiteral("no"),     QStringLiteral("false"),
                                QStringLiteral("off"),    QStringLiteral("-")};
    return !no.contains(foldKana(value).trimmed().toLower());
}

void append(QString *to, const QString &text)
{
    if (!text.isEmpty())
        *to += text;
}

// A street of several lines: the first goes on the first line, the rest on the second.
void addStreet(Address *a, const QString &street)
{
    const QStringList lines = street.split(u'\n', Qt::SkipEmptyParts);
    if (lines.isEmpty())
        return;
    append(&a->line1, lines.first().trimmed());
    for (qsizetype i = 1; i < lines.size(); ++i)
        a->line2 += (a->line2.isEmpty() ? QString() : QStringLiteral(" ")) + lines.at(i).trimmed();
}

bool fill(Entry *e, const QList<Column> &columns, const QStringList &fields, QString *error)
{
    QString wholeName, wholeReading;
    // Region, city and street are gathered before they make the first line.
    QString region[2], city[2], street[2];
    for (qsizetype i = 0; i < columns.size() && i < fields.size(); ++i) {
        const Column &c = columns.at(i);
        const QString v = fields.at(i).trimmed();
        if (v.isEmpty() || c.slot == Slot::Ignore)
            continue;
        Address &a = c.work ? e->work : e->home;
        if (c.slot == Slot::JointGiven || c.slot == Slot::JointReading ||
            c.slot == Slot::JointHonorific) {
            while (e->joints.size() <= c.index)
                e->joints.append(Joint());
            Joint &j = e->joints[c.index];
            (c.slot == Slot::JointGiven     ? j.given
             : c.slot == Slot::JointReading ? j.reading
                                            : j.honorific) = v;
            continue;
        }
        switch (c.slot) {
        case Slot::Family:
            e->familyName = v;
            break;
        case Slot::Given:
            e->givenName = v;
            break;
        case Slot::FamilyReading:
            e->familyReading = v;
            break;
        case Slot::GivenReading:
            e->givenReading = v;
            break;
        case Slot::WholeName:
            wholeName = v;
            break;
        case Slot::WholeReading:
            wholeReading = v;
            break;
        case Slot::Honorific:
            e->honorific = v;
            break;
        case Slot::Postcode:
            a.postcode = v;
            break;
        case Slot::Region:
            region[c.work] = v;
            break;
        case Slot::City:
            city[c.work] = v;
            break;
        case Slot::Street:
            street[c.work] = v;
            break;
        case Slot::Line1:
            a.line1 = v;
            break;
        case Slot::Line2:
            a.line2 = v;
            break;
        case Slot::Line3:
            a.line3 = v;
            break;
        case Slot::Company:
            e->company = v;
            break;
        case Slot::CompanyReading:
            e->companyReading = v;
            break;
        case Slot::Department1:
            e->department1 = v;
            break;
        case Slot::Department2:
            e->department2 = v;
            break;
        case Slot::Title:
            e->title = v;
            break;
        case Slot::Groups:
            for (const QString &g : v.split(QRegularExpression(QStringLiteral("[,、;]"))))
                if (!g.trimmed().isEmpty())
                    e->groups << g.trimmed();
            break;
        case Slot::Labels:
            for (const QString &g : v.split(QStringLiteral(":::")))
                if (!g.trimmed().isEmpty() && !g.trimmed().startsWith(u'*'))
                    e->groups << g.trimmed();
            break;
        case Slot::Categories:
            for (const QString &g : v.split(u';'))
                if (!g.trimmed().isEmpty())
                    e->groups << g.trimmed();
            break;
        case Slot::Former:
            e->formerName = v;
            break;
        case Slot::Note:
            e->note = fields.at(i);
            break;
        case Slot::Use:
            e->useWork = v == u"会社" || v == u"勤務先" || v.toLower() == u"work";
            break;
        case Slot::Print:
            e->print = printValue(v);
            break;
        case Slot::History:
            if (!parseHistory(v, &e->history, error))
                return false;
            break;
        case Slot::Superior:
            e->superior = printValue(v);
            break;
        default:
            break;
        }
    }
    for (int w : {0, 1}) {
        Address &a = w ? e->work : e->home;
        if (region[w].isEmpty() && city[w].isEmpty() && street[w].isEmpty())
            continue;
        const QString rest = a.line1;
        a.line1 = region[w] + city[w];
        addStreet(&a, street[w]);
        append(&a.line1, rest);
    }
    if (!wholeName.isEmpty() && e->familyName.isEmpty() && e->givenName.isEmpty())
        std::tie(e->familyName, e->givenName) = splitAtBlank(wholeName);
    if (!wholeReading.isEmpty() && e->familyReading.isEmpty() && e->givenReading.isEmpty())
        std::tie(e->familyReading, e->givenReading) = splitAtBlank(wholeReading);
    if (e->joints.size() > Entry::maxJoints) {
        *error = QStringLiteral("連名は %1 人までです").arg(Entry::maxJoints);
        return false;
    }
    for (Joint &j : e->joints)
        if (j.given.isEmpty() && j.reading.isEmpty())
            j.honorific.clear();
    while (!e->joints.isEmpty() && e->joints.last() == Joint())
        e->joints.removeLast();
    return true;
}

QString quoted(const QString &field)
{
    if (!field.contains(QRegularExpression(QStringLiteral("[\",\r\n]|^\\s|\\s$"))))
        return field;
    return u'"' + QString(field).replace(u'"', QStringLiteral("\"\"")) + u'"';
}

} // namespace

QString historyText(const QList<Year> &history)
{
    QStringList years;
    for (const Year &y : history) {
        QStringList items{QString::number(y.year)};
        if (y.mourning)
            items << QStringLiteral("喪中");
        for (Kind k : allKinds) {
            if (y.sent & int(k))
                items << kindName(k) + QStringLiteral("送");
            if (y.received & int(k))
                items << kindName(k) + QStringLiteral("受");
        }
        years << items.join(u' ');
    }
    return years.join(QStringLiteral("; "));
}

bool parseHistory(const QString &text, QList<Year> *history, QString *error)
{
    for (const QString &part : text.split(u';', Qt::SkipEmptyParts)) {
        const QStringList items = part.simplified().split(u' ', Qt::SkipEmptyParts);
        if (items.isEmpty())
            continue;
        bool ok = false;
        Year y;
        y.year = items.first().toInt(&ok);
        if (!ok || y.year < 1 || y.year > 9999) {
            *error = QStringLiteral("履歴の年「%1」が読めません").arg(items.first());
            return false;
        }
        for (qsizetype i = 1; i < items.size(); ++i) {
            const QString &item = items.at(i);
            if (item == u"喪中") {
                y.mourning = true;
                continue;
            }
            bool known = false;
            for (Kind k : allKinds)
                for (bool sent : {true, false})
                    if (item ==
                        kindName(k) + (sent ? QStringLiteral("送") : QStringLiteral("受"))) {
                        (sent ? y.sent : y.received) |= int(k);
                        known = true;
                    }
            if (!known) {
                *error = QStringLiteral("履歴の「%1」が読めません").arg(item);
                return false;
            }
        }
        history->append(y);
    }
    std::sort(history->begin(), history->end(),
              [](const Year &a, const Year &b) { return a.year < b.year; });
    return true;
}

namespace {

// What the automatic matching makes of a header: a place, Ignore for the columns the book has no
// place for, none when no known layout has it.
std::optional<Column> matchHeader(const QString &name)
{
    const QString folded = foldHeader(name);
    if (auto it = knownColumns().constFind(folded); it != knownColumns().cend())
        return *it;
    if (auto joint = jointColumn(folded))
        return joint;
    if (folded.isEmpty() || ignoredColumns().match(folded).hasMatch())
        return Column();
    return std::nullopt;
}

struct Table {
    QList<Record> records;
    qsizetype header = 0; // the first record that is not blank
};

bool blankRecord(const Record &r)
{
    for (const QString &f : r.fields)
        if (!f.trimmed().isEmpty())
            return false;
    return true;
}

bool readTable(const QByteArray &bytes, const QString &fileName, Table *table, QString *error)
{
    if (!readRecords(bytes, fileName, &table->records, error))
        return false;
    while (table->header < table->records.size() && blankRecord(table->records.at(table->header)))
        ++table->header;
    if (table->header == table->records.size()) {
        *error = located(fileName, 1, QStringLiteral("見出しの行がありません"));
        return false;
    }
    return true;
}

ReadResult readRows(const Table &table, const QList<Column> &columns, const QString &fileName)
{
    ReadResult result;
    QString error;
    for (qsizetype r = table.header + 1; r < table.records.size(); ++r) {
        const Record &record = table.records.at(r);
        for (qsizetype i = columns.size(); i < record.fields.size(); ++i)
            if (!record.fields.at(i).trimmed().isEmpty()) {
                result.entries.clear();
                result.error =
                    located(fileName, record.line,
                            QStringLiteral("見出しより多い %1 列目に値があります").arg(i + 1));
                return result;
            }
        Entry e;
        if (!fill(&e, columns, record.fields, &error)) {
            result.entries.clear();
            result.error = located(fileName, record.line, error);
            return result;
        }
        result.entries.append(e);
    }
    return result;
}

bool manyAllowed(Slot slot)
{
    return slot == Slot::Ignore || slot == Slot::Groups || slot == Slot::Labels ||
           slot == Slot::Categories;
}

} // namespace

ReadResult readCsv(const QByteArray &bytes, const QString &fileName)
{
    ReadResult result;
    Table table;
    if (!readTable(bytes, fileName, &table, &result.error))
        return result;
    const Record &header = table.records.at(table.header);
    QList<Column> columns;
    QStringList unknown;
    bool any = false;
    for (const QString &name : header.fields) {
        if (const std::optional<Column> column = matchHeader(name)) {
            columns << *column;
            any = any || column->slot != Slot::Ignore;
        } else {
            unknown << name.trimmed();
        }
    }
    if (!unknown.isEmpty() || !any) {
        result.error =
            located(fileName, header.line,
                    unknown.isEmpty() ? QStringLiteral("住所録の列がひとつもありません")
                                      : QStringLiteral("置き場所のわからない列があります: %1")
                                            .arg(unknown.join(QStringLiteral(", "))));
        return result;
    }
    return readRows(table, columns, fileName);
}

ReadResult readCsv(const QByteArray &bytes, const QString &fileName,
                   const QList<CsvColumn> &mapping)
{
    ReadResult result;
    Table table;
    if (!readTable(bytes, fileName, &table, &result.error))
        return result;
    const Record &header = table.records.at(table.header);
    QStringList names;
    for (const QString &name : header.fields)
        names << name.trimmed();
    QString problem = mapping.size() == names.size()
                          ? mappingProblem(mapping, names)
                          : QStringLiteral("見出しの %1 列に %2 列分の置き場所が選ばれています")
                                .arg(names.size())
                                .arg(mapping.size());
    if (!problem.isEmpty()) {
        result.error = located(fileName, header.line, problem);
        return result;
    }
    return readRows(table, mapping, fileName);
}

bool CsvHeaders::placed() const
{
    bool any = false;
    for (const CsvHeader &h : headers) {
        if (!h.matched)
            return false;
        any = any || h.matched->slot != Slot::Ignore;
    }
    return any;
}

CsvHeaders readCsvHeaders(const QByteArray &bytes, const QString &fileName, int samples)
{
    CsvHeaders read;
    Table table;
    if (!readTable(bytes, fileName, &table, &read.error))
        return read;
    for (const QString &name : table.records.at(table.header).fields)
        read.headers.append({name.trimmed(), matchHeader(name), {}});
    for (qsizetype r = table.header + 1; r < table.records.size(); ++r) {
        const QStringList &fields = table.records.at(r).fields;
        bool wanted = false;
        for (qsizetype i = 0; i < read.headers.size(); ++i) {
            QStringList &shown = read.headers[i].samples;
            if (shown.size() >= samples)
                continue;
            wanted = true;
            if (i < fields.size() && !fields.at(i).trimmed().isEmpty())
                shown << fields.at(i).trimmed();
        }
        if (!wanted)
            break;
    }
    return read;
}

QString mappingProblem(const QList<CsvColumn> &mapping, const QStringList &headers)
{
    auto named = [&](qsizetype i) {
        return i < headers.size() && !headers.at(i).isEmpty()
                   ? QStringLiteral("「%1」").arg(headers.at(i))
                   : QStringLiteral("%1 列目").arg(i + 1);
    };
    auto label = [](const CsvColumn &c) {
        for (const CsvChoice &choice : csvChoices())
            if (choice.column == c)
                return choice.label;
        return QString();
    };
    for (qsizetype i = 0; i < mapping.size(); ++i) {
        if (label(mapping.at(i)).isEmpty())
            return QStringLiteral("%1の置き場所は住所録にありません").arg(named(i));
        if (manyAllowed(mapping.at(i).slot))
            continue;
        for (qsizetype j = i + 1; j < mapping.size(); ++j)
            if (mapping.at(j) == mapping.at(i))
                return QStringLiteral("%1と%2が同じ「%3」に選ばれています")
                    .arg(named(i), named(j), label(mapping.at(i)));
    }
    for (const CsvColumn &c : mapping)
        if (c.slot == Slot::Family || c.slot == Slot::WholeName)
            return QString();
    return QStringLiteral("「姓」か「氏名」に当たる列を選んでください");
}

const QList<CsvChoice> &csvChoices()
{
    static const QList<CsvChoice> choices = [] {
        QList<CsvChoice> c;
        auto add = [&](Slot slot, const QString &label, int index = 0, bool work = false) {
            c.append({Column{slot, index, work}, label});
        };
        add(Slot::Family, QStringLiteral("姓"));
        add(Slot::Given, QStringLiteral("名"));
        add(Slot::FamilyReading, QStringLiteral("姓かな"));
        add(Slot::GivenReading, QStringLiteral("名かな"));
        add(Slot::WholeName, QStringLiteral("氏名（姓と名を空白で区切る）"));
        add(Slot::WholeReading, QStringLiteral("氏名かな"));
        add(Slot::Honorific, QStringLiteral("敬称"));
        for (int n = 0; n < Entry::maxJoints; ++n) {
            const QString joint = n ? QStringLiteral("連名%1").arg(n + 1) : QStringLiteral("連名");
            add(Slot::JointGiven, joint, n);
            add(Slot::JointReading, joint + QStringLiteral("ふりがな"), n);
            add(Slot::JointHonorific, joint + QStringLiteral("敬称"), n);
        }
        for (bool work : {false, true}) {
            const QString at = work ? QStringLiteral("会社") : QStringLiteral("自宅");
            add(Slot::Postcode, at + QStringLiteral("〒"), 0, work);
            for (int n = 1; n <= 3; ++n)
                add(n == 1   ? Slot::Line1
                    : n == 2 ? Slot::Line2
                             : Slot::Line3,
                    at + QStringLiteral("住所%1").arg(n), 0, work);
            add(Slot::Region, at + QStringLiteral("の都道府県"), 0, work);
            add(Slot::City, at + QStringLiteral("の市区町村"), 0, work);
            add(Slot::Street, at + QStringLiteral("の町域・番地"), 0, work);
        }
        add(Slot::Company, QStringLiteral("会社名"));
        add(Slot::CompanyReading, QStringLiteral("会社名かな"));
        add(Slot::Department1, QStringLiteral("部署名1"));
        add(Slot::Department2, QStringLiteral("部署名2"));
        add(Slot::Title, QStringLiteral("役職名"));
        add(Slot::Groups, QStringLiteral("分類（「,」「、」で区切る）"));
        add(Slot::Labels, QStringLiteral("分類（「:::」で区切る）"));
        add(Slot::Categories, QStringLiteral("分類（「;」で区切る）"));
        add(Slot::Former, QStringLiteral("旧姓"));
        add(Slot::Note, QStringLiteral("メモ"));
        add(Slot::Use, QStringLiteral("宛先（自宅か会社か）"));
        add(Slot::Print, QStringLiteral("印刷する/しない"));
        add(Slot::History, QStringLiteral("履歴"));
        add(Slot::Superior, QStringLiteral("目上"));
        add(Slot::Ignore, QStringLiteral("読み込まない"));
        return c;
    }();
    return choices;
}

QStringList csvHeader()
{
    QStringList header{
        QStringLiteral("姓"),           QStringLiteral("名"),        QStringLiteral("姓かな"),
        QStringLiteral("名かな"),       QStringLiteral("敬称"),      QStringLiteral("連名"),
        QStringLiteral("連名ふりがな"), QStringLiteral("連名敬称"),  QStringLiteral("自宅〒"),
        QStringLiteral("自宅住所1"),    QStringLiteral("自宅住所2"), QStringLiteral("自宅住所3"),
        QStringLiteral("会社〒"),       QStringLiteral("会社住所1"), QStringLiteral("会社住所2"),
        QStringLiteral("会社住所3"),    QStringLiteral("会社名"),    QStringLiteral("会社名かな"),
        QStringLiteral("部署名1"),      QStringLiteral("部署名2"),   QStringLiteral("役職名"),
        QStringLiteral("分類"),         QStringLiteral("旧姓"),      QStringLiteral("メモ")};
    for (int n = 2; n <= Entry::maxJoints; ++n)
        header << QStringLiteral("連名%1").arg(n) << QStringLiteral("連名%1ふりがな").arg(n)
               << QStringLiteral("連名%1敬称").arg(n);
    header << QStringLiteral("宛先") << QStringLiteral("印刷") << QStringLiteral("履歴")
           << QStringLiteral("目上");
    return header;
}

Written writeCsv(const QList<Entry> &entries, Encoding encoding)
{
    Written written;
    QStringList lines{csvHeader().join(u',')};
    for (const Entry &e : entries) {
        auto joint = [&](int i) { return i < e.joints.size() ? e.joints.at(i) : Joint(); };
        QStringList row{e.familyName,    e.givenName,         e.familyReading,  e.givenReading,
                        e.honorific,     joint(0).given,      joint(0).reading, joint(0).honorific,
                        e.home.postcode, e.home.line1,        e.home.line2,     e.home.line3,
                        e.work.postcode, e.work.line1,        e.work.line2,     e.work.line3,
                        e.company,       e.companyReading,    e.department1,    e.department2,
                        e.title,         e.groups.join(u','), e.formerName,     e.note};
        for (int n = 1; n < Entry::maxJoints; ++n)
            row << joint(n).given << joint(n).reading << joint(n).honorific;
        row << (e.useWork ? QStringLiteral("会社") : QStringLiteral("自宅"))
            << (e.print ? QStringLiteral("する") : QStringLiteral("しない"))
            << historyText(e.history) << (e.superior ? QStringLiteral("○") : QString());
        QString line;
        QString missing;
        for (QString &field : row) {
            if (encoding == Encoding::Cp932) {
                field = toCp932Forms(field);
                for (char32_t c : field.toUcs4())
                    if (!cp932Holds(c) && !missing.contains(QString::fromUcs4(&c, 1)))
                        missing += QString::fromUcs4(&c, 1);
            }
            line += quoted(field) + u',';
        }
        line.chop(1);
        if (!missing.isEmpty())
            written.refused << QStringLiteral("%1: %2").arg(
                e.writtenName().isEmpty() ? e.company : e.writtenName(), missing);
        lines << line;
    }
    if (!written.ok())
        return written;
    const QString text = lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
    written.bytes = encoding == Encoding::Cp932 ? encodeCp932(text)
                                                : QByteArray("\xEF\xBB\xBF") + text.toUtf8();
    return written;
}

bool isVcard(const QByteArray &bytes)
{
    QByteArray start = bytes.left(64).trimmed();
    if (start.startsWith("\xEF\xBB\xBF"))
        start = start.mid(3);
    return start.toUpper().startsWith("BEGIN:VCARD");
}

ReadResult readAddresses(const QByteArray &bytes, const QString &fileName)
{
    return isVcard(bytes) ? readVcard(bytes, fileName) : readCsv(bytes, fileName);
}

} // namespace addressbook

namespace addressbook {

namespace {

QString withoutParentheses(const QString &town)
{
    QString out;
    int depth = 0;
    for (QChar c : town) {
        if (c == u'（' || c == u'(')
            ++depth;
        else if ((c == u'）' || c == u')') && depth > 0)
            --depth;
        else if (depth == 0)
            out += c;
    }
    return out.trimmed();
}

bool isPlaceholder(const QString &town)
{
    return town == u"以下に掲載がない場合" ||
           town.endsWith(QStringLiteral("の次に番地がくる場合")) ||
           (town.endsWith(QStringLiteral("一円")) && town != u"一円");
}

} // namespace

PostcodeRead readPostcodes(const QByteArray &bytes, const QString &fileName)
{
    PostcodeRead read;
    QList<Record> records;
    QString error;
    if (!readRecords(bytes, fileName, &records, &read.error))
        return read;
    static const QRegularExpression sevenDigits(QStringLiteral("^[0-9]{7}$"));
    QString pendingTown;
    int pendingLine = 0;
    PostcodeAddress pending;
    QSet<QString> seen;
    auto flush = [&] {
        const QString town =
            isPlaceholder(pendingTown) ? QString() : withoutParentheses(pendingTown);
        pending.town = town;
        // One code for several towns offers each once.
        const QString key = pending.code + u'\n' + pending.line();
        if (!seen.contains(key)) {
            seen.insert(key);
            read.addresses.append(pending);
        }
        pendingTown.clear();
    };
    for (const Record &r : records) {
        if (r.fields.size() == 1 && r.fields.first().trimmed().isEmpty())
            continue;
        if (r.fields.size() != 15 || !sevenDigits.match(r.fields.at(2)).hasMatch()) {
            read.addresses.clear();
            read.error = located(fileName, r.line,
                                 r.fields.size() != 15
                                     ? QStringLiteral("郵便番号データの 15 列がありません（%1 列）")
                                           .arg(r.fields.size())
                                     : QStringLiteral("郵便番号「%1」が 7 桁の数字ではありません")
                                           .arg(r.fields.at(2)));
            return read;
        }
        const QString &code = r.fields.at(2);
        const QString &town = r.fields.at(8);
        // A 町域 whose parenthesis is still open goes on in the next rows of the same code.
        if (!pendingTown.isEmpty() && pendingTown.count(u'（') > pendingTown.count(u'）') &&
            code == pending.code) {
            pendingTown += town;
            continue;
        }
        if (pendingLine)
            flush();
        pending = {code, r.fields.at(6), r.fields.at(7), {}};
        pendingTown = town;
        pendingLine = r.line;
    }
    if (pendingLine)
        flush();
    return read;
}

} // namespace addressbook
