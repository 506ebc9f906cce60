#include "letter/draft.h"

#include "letter/address.h"
#include "letter/jsonstrict.h"
#include "letter/parts.h"
#include "platform/wholefile.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStringDecoder>
#include <QStringList>
#include <array>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace letter {

namespace {

constexpr QLatin1StringView formatName("tsuzuripo-letter");
constexpr int formatVersion = 1;

// A setting with its values as the draft spells them, in the order of the enum.
template <typename T, int N> struct Setting {
    QLatin1StringView key;
    QStringView name;
    T Letter::*field;
    std::array<QLatin1StringView, N> values;
};

template <std::size_t... I> constexpr auto paperDraftValues(std::index_sequence<I...>)
{
    return std::array{papers[I].draftValue...};
}

const Setting<Direction, 2> layoutSetting{
    QLatin1StringView("layout"),
    u"書字方向",
    &Letter::direction,
    {QLatin1StringView("vertical"), QLatin1StringView("horizontal")}};
const Setting<Paper, int(papers.size())> paperSetting{
    QLatin1StringView("paper"), u"用紙", &Letter::paper,
    paperDraftValues(std::make_index_sequence<papers.size()>())};

constexpr QLatin1StringView dateKey("date");
constexpr QLatin1StringView rulesKey("rules");

// 連名: a list of up to maxJointNames objects {"name": …, "honorific": …}, written only when
// there are some.
constexpr QLatin1StringView jointKey("addressee_joint");
constexpr QStringView jointName = u"連名";
constexpr QLatin1StringView jointNameKey("name");
constexpr QLatin1StringView jointHonorificKey("honorific");
// 目上: true, written only then, so that a draft without a marked recipient is as it was.
constexpr QLatin1StringView superiorKey("addressee_superior");
constexpr QLatin1StringView envelopeKey("envelope");
constexpr QStringView envelopeName = u"封筒";
// The envelope's choices beyond its kind, each written only when not its default.
constexpr QLatin1StringView addressingKey("addressee_addressing");
constexpr QLatin1StringView familyKey("addressee_family");
constexpr QLatin1StringView numeralsKey("address_numerals");
constexpr QLatin1StringView hyphenNoKey("address_hyphen_no");
constexpr QLatin1StringView kindKey("kind");
constexpr QStringView kindName = u"手紙の種類";

DraftRead refused(const QString &error)
{
    return {std::nullopt, error};
}

// A string value, or the reason it is refused.
std::optional<QString> readText(const QJsonObject &object, QLatin1StringView key, QStringView name,
                                QString &error)
{
    const QJsonValue value = object.value(key);
    if (value.isUndefined())
        return QString();
    if (!value.isString()) {
        error = u"%1（%2）の値が文字列ではありません。"_s.arg(name, key);
        return std::nullopt;
    }
    // JSON escapes can spell a lone surrogate, which no UTF-8 file could hold.
    QString text = value.toString();
    if (!QStringView(text).isValidUtf16()) {
        error = u"%1（%2）に文字として読めない値があります。"_s.arg(name, key);
        return std::nullopt;
    }
    return text;
}

QString notAChoice(QStringView name, QLatin1StringView key, const QStringList &values)
{
    QStringList choices;
    for (const QString &value : values)
        choices.append(u"\"%1\""_s.arg(value));
    return u"%1（%2）は%3でなければなりません。"_s.arg(name, key, choices.join(u'か'));
}

template <typename T, int N>
bool readSetting(const QJsonObject &object, const Setting<T, N> &setting, Letter &letter,
                 QString &error)
{
    if (!object.contains(setting.key))
        return true; // the default stands
    const std::optional<QString> text = readText(object, setting.key, setting.name, error);
    if (!text)
        return false;
    for (int i = 0; i < N; ++i) {
        if (*text == setting.values[i]) {
            letter.*setting.field = T(i);
            return true;
        }
    }
    QStringList values;
    for (const QLatin1StringView value : setting.values)
        values.append(value);
    error = notAChoice(setting.name, setting.key, values);
    return false;
}

// Stored as the seven digits, however the writer typed them.
bool readPostcodes(const QJsonObject &object, Letter &letter, QString &error)
{
    for (const TextPart &part : textParts) {
        if (part.kept != Kept::Postcode)
            continue;
        const std::optional<QString> text = readText(object, part.key, part.name, error);
        if (!text)
            return false;
        PostcodeRead read = readPostcode(*text, u"%1（%2）"_s.arg(part.name, part.key));
        if (!read.error.isEmpty()) {
            error = read.error;
            return false;
        }
        part.of(letter) = std::move(read.digits);
    }
    return true;
}

// A key as a message may show it: short, and nothing that would break the line or turn it.
QString shownKey(const QString &key)
{
    if (key.isEmpty() || key.size() > 32)
        return {};
    for (const QChar c : key) {
        if (!c.isPrint() || c.category() == QChar::Separator_Line ||
            c.category() == QChar::Separator_Paragraph)
            return {};
    }
    return key;
}

// Strictly: a list, no more names than a letter holds, and in each only the keys it knows.
bool readJoint(const QJsonObject &object, Letter &letter, QString &error)
{
    const QJsonValue value = object.value(jointKey);
    if (value.isUndefined())
        return true;
    const QString list = u"%1（%2）"_s.arg(jointName, jointKey);
    if (!value.isArray()) {
        error = u"%1の値が配列ではありません。"_s.arg(list);
        return false;
    }
    const QJsonArray names = value.toArray();
    if (names.size() > maxJointNames) {
        error = u"%1は%2人までです（%3人あります）。"_s.arg(list, QString::number(maxJointNames),
                                                            QString::number(names.size()));
        return false;
    }
    QList<JointName> joint;
    for (qsizetype i = 0; i < names.size(); ++i) {
        const QString where = u"%1の%2人目"_s.arg(list, QString::number(i + 1));
        if (!names[i].isObject()) {
            error = u"%1がオブジェクトではありません。"_s.arg(where);
            return false;
        }
        const QJsonObject entry = names[i].toObject();
        for (const QString &key : entry.keys()) {
            if (key == jointNameKey || key == jointHonorificKey)
                continue;
            const QString shown = shownKey(key);
            error = shown.isEmpty() ? u"%1に知らないキーがあります。"_s.arg(where)
                                    : u"%1に知らないキー「%2」があります。"_s.arg(where, shown);
            return false;
        }
        const std::optional<QString> name =
            readText(entry, jointNameKey, u"%1の名前"_s.arg(where), error);
        if (!name)
            return false;
        const std::optional<QString> honorific =
            readText(entry, jointHonorificKey, u"%1の敬称"_s.arg(where), error);
        if (!honorific)
            return false;
        joint.append({*name, *honorific});
    }
    letter.recipient.joint = std::move(joint);
    return true;
}

// A setting kept only when it is not the default, read by its table's rows (each with the
// field `value` and its draftValue).
template <typename T, typename Rows, typename Value>
bool readChoice(const QJsonObject &object, QLatin1StringView key, QStringView name,
                const Rows &rows, Value value, T &field, QString &error)
{
    if (!object.contains(key))
        return true;
    const std::optional<QString> text = readText(object, key, name, error);
    if (!text)
        return false;
    QStringList values;
    for (const auto &row : rows) {
        if (row.draftValue == *text) {
            field = row.*value;
            return true;
        }
        values.append(row.draftValue.toString());
    }
    error = notAChoice(name, key, values);
    return false;
}

bool readEnvelope(const QJsonObject &object, Letter &letter, QString &error)
{
    return readChoice(object, envelopeKey, envelopeName, envelopeKinds(), &EnvelopeKind::envelope,
                      letter.envelope, error);
}

// 手紙の種類: written only for a card, so a letter's draft is what it always was.
bool readKind(const QJsonObject &object, Letter &letter, QString &error)
{
    return readChoice(object, kindKey, kindName, kinds(), &KindRow::kind, letter.kind, error);
}

// true or false, and nothing that merely looks like one ("true", 1).
bool readFlag(const QJsonObject &object, QLatin1StringView key, QStringView name, bool &field,
              QString &error)
{
    const QJsonValue value = object.value(key);
    if (value.isUndefined())
        return true; // the default stands
    if (!value.isBool()) {
        error = u"%1（%2）はtrueかfalseでなければなりません。"_s.arg(name, key);
        return false;
    }
    field = value.toBool();
    return true;
}

bool readRules(const QJsonObject &object, Letter &letter, QString &error)
{
    return readFlag(object, rulesKey, u"罫線", letter.rules, error);
}

bool readEnvelopeOptions(const QJsonObject &object, Letter &letter, QString &error)
{
    EnvelopeOptions &options = letter.envelopeOptions;
    return readChoice(object, addressingKey, u"宛て方", addressings(), &AddressingRow::addressing,
                      options.addressing, error) &&
           readFlag(object, familyKey, u"御家族様", options.family, error) &&
           readChoice(object, numeralsKey, u"番地の数字", numeralStyles(), &NumeralStyleRow::style,
                      options.numerals.style, error) &&
           readFlag(object, hyphenNoKey, u"番地の「の」", options.numerals.hyphenAsNo, error);
}

std::optional<QDate> parseDate(const QString &text, QString &error)
{
    if (text.isEmpty())
        return QDate();
    // Anchored at the very end: "$" alone would also take a final line feed.
    static const QRegularExpression iso(
        QRegularExpression::anchoredPattern(QStringLiteral("([0-9]{4})-([0-9]{2})-([0-9]{2})")));
    const QRegularExpressionMatch match = iso.match(text);
    if (!match.hasMatch()) {
        error = u"日付（date）がYYYY-MM-DDの形ではありません。"_s;
        return std::nullopt;
    }
    const QDate date(match.captured(1).toInt(), match.captured(2).toInt(),
                     match.captured(3).toInt());
    if (!date.isValid()) {
        error = u"日付（date）の%1は存在しない日付です。"_s.arg(text);
        return std::nullopt;
    }
    if (date < firstDate()) {
        error = u"日付（date）の%1は1873年1月1日（明治6年1月1日）より前です。"_s.arg(text);
        return std::nullopt;
    }
    return date;
}

QString dateValue(QDate date)
{
    return date.isValid() ? date.toString(u"yyyy-MM-dd") : QString();
}

} // namespace

QByteArray toJson(const Letter &letter)
{
    QJsonObject object{{QLatin1StringView("format"), formatName},
                       {QLatin1StringView("version"), formatVersion},
                       {dateKey, dateValue(letter.date)},
                       {layoutSetting.key, layoutSetting.values[int(letter.direction)]},
                       {paperSetting.key, paperSetting.values[int(letter.paper)]}};
    // Keys later than the first version only when they differ from what their absence means, so
    // a draft that uses none of them is written back as it was.
    if (!letter.rules)
        object.insert(rulesKey, false);
    for (const TextPart &part : textParts)
        if (part.kept == Kept::Always ||
            (!part.of(letter).isEmpty() &&
             (part.kept != Kept::Mourning || letter.kind == Kind::Mourning)))
            object.insert(part.key, part.of(letter));
    if (!letter.recipient.joint.isEmpty()) {
        QJsonArray joint;
        for (const JointName &name : letter.recipient.joint)
            joint.append(
                QJsonObject{{jointNameKey, name.name}, {jointHonorificKey, name.honorific}});
        object.insert(jointKey, joint);
    }
    if (letter.recipient.superior)
        object.insert(superiorKey, true);
    if (letter.envelope != defaultEnvelope)
        object.insert(envelopeKey, envelopeKind(letter.envelope).draftValue.toString());
    const EnvelopeOptions &options = letter.envelopeOptions;
    if (options.addressing != Addressing::Honorific)
        object.insert(addressingKey, addressings()[int(options.addressing)].draftValue.toString());
    if (options.family)
        object.insert(familyKey, true);
    if (options.numerals.style != NumeralStyle::ByUnit)
        object.insert(numeralsKey,
                      numeralStyles()[int(options.numerals.style)].draftValue.toString());
    if (options.numerals.hyphenAsNo)
        object.insert(hyphenNoKey, true);
    if (letter.kind != Kind::Letter)
        object.insert(kindKey, kindRow(letter.kind).draftValue.toString());
    return QJsonDocument(object).toJson(QJsonDocument::Indented);
}

// The indented form while it is within the limit, else the smallest form that reads back the
// same: a draft of exactly the limit, written by another hand, saves too.
QByteArray savedDraft(const Letter &letter)
{
    QByteArray indented = toJson(letter);
    if (indented.size() <= maxDraftBytes)
        return indented;
    QJsonObject object = QJsonDocument::fromJson(indented).object();
    for (auto it = object.begin(); it != object.end();) {
        const QString text = it->toString();
        const bool meansAbsence =
            (it->isString() && text.isEmpty()) ||
            (it.key() == layoutSetting.key && text == layoutSetting.values[0]) ||
            (it.key() == paperSetting.key && text == paperSetting.values[0]);
        it = meansAbsence ? object.erase(it) : std::next(it);
    }
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

QLatin1StringView draftValue(Direction direction)
{
    return layoutSetting.values[int(direction)];
}

std::optional<Direction> directionFromDraftValue(QStringView text)
{
    for (std::size_t i = 0; i < layoutSetting.values.size(); ++i)
        if (text == layoutSetting.values[i])
            return Direction(i);
    return std::nullopt;
}

bool fitsInDraft(const Letter &letter)
{
    // A UTF-16 unit takes at most six bytes in the draft (a control character as \uXXXX); the
    // keys, settings and layout of a draft of empty parts take well under draftFrame bytes.
    constexpr qint64 draftFrame = 4096;
    qint64 most = draftFrame;
    for (const TextPart &part : textParts)
        most += 6 * part.of(letter).size();
    for (const JointName &name : letter.recipient.joint)
        most += 6 * (name.name.size() + name.honorific.size());
    return most <= maxDraftBytes || savedDraft(letter).size() <= maxDraftBytes;
}

DraftRead fromJson(const QByteArray &input, qint64 maxBytes)
{
    if (input.size() > maxBytes)
        return refused(u"下書きが大きすぎます（1 MiBまで）。"_s);

    // Editors that add a byte-order mark to UTF-8 are common; it says nothing else.
    QByteArrayView bytes(input);
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes = bytes.sliced(3);

    // Checked here, not left to QJsonDocument, so that the message says what is wrong.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    [[maybe_unused]] const QString decoded = utf8.decode(bytes);
    if (utf8.hasError())
        return refused(u"下書きがUTF-8のテキストではありません。"_s);

    // Offsets are counted from the start of the file, the byte-order mark included.
    const auto fileOffset = [&](qsizetype offset) {
        return offset + input.size() - bytes.size() + 1;
    };
    if (const std::optional<json::Fault> fault = json::checkStrict(bytes)) {
        const qsizetype at = fileOffset(fault->offset);
        switch (fault->kind) {
        case json::Fault::DuplicateKey: {
            const QString key = shownKey(fault->key);
            return refused(key.isEmpty()
                               ? u"下書きに同じキーが二度あります（%1バイト目）。"_s.arg(at)
                               : u"下書きにキー「%1」が二度あります（%2バイト目）。"_s.arg(
                                     key, QString::number(at)));
        }
        case json::Fault::TooDeep:
            return refused(u"下書きの入れ子が深すぎます（%1バイト目）。"_s.arg(at));
        case json::Fault::Syntax:
            return refused(u"下書きがJSONとして読めません（%1バイト目）。"_s.arg(at));
        }
    }

    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(bytes.toByteArray(), &parseError);
    // Past the checks above, only a number beyond a double's range (1e400, 1e-400) is left.
    if (parseError.error == QJsonParseError::IllegalNumber)
        return refused(u"下書きに読めない大きさの数があります（%1バイト目）。"_s.arg(
            fileOffset(parseError.offset)));
    if (parseError.error != QJsonParseError::NoError)
        return refused(
            u"下書きがJSONとして読めません（%1バイト目）。"_s.arg(fileOffset(parseError.offset)));
    if (!document.isObject())
        return refused(u"下書きがJSONのオブジェクトではありません。"_s);

    const QJsonObject object = document.object();
    if (object.value(QLatin1StringView("format")) != QJsonValue(formatName))
        return refused(u"ツヅリポ 便箋の下書きではありません（formatが違います）。"_s);
    const QJsonValue version = object.value(QLatin1StringView("version"));
    if (!version.isDouble() || version.toDouble() != formatVersion)
        return refused(u"この版では読めない下書きです（versionが1ではありません）。"_s);

    Letter letter;
    QString error;
    for (const TextPart &part : textParts) {
        if (part.kept == Kept::Postcode)
            continue;
        std::optional<QString> text = readText(object, part.key, part.name, error);
        if (!text)
            return refused(error);
        part.of(letter) = std::move(*text);
    }
    if (!readJoint(object, letter, error) || !readPostcodes(object, letter, error) ||
        !readEnvelope(object, letter, error) || !readEnvelopeOptions(object, letter, error) ||
        !readKind(object, letter, error) ||
        !readFlag(object, superiorKey, u"宛先が目上", letter.recipient.superior, error))
        return refused(error);
    // What toJson() keeps: another kind's draft has no notice, whatever a hand added to it.
    if (letter.kind != Kind::Mourning)
        letter.mourning = {};
    const std::optional<QString> dateText = readText(object, dateKey, u"日付", error);
    if (!dateText)
        return refused(error);
    const std::optional<QDate> date = parseDate(*dateText, error);
    if (!date)
        return refused(error);
    letter.date = *date;
    if (!readSetting(object, layoutSetting, letter, error) ||
        !readSetting(object, paperSetting, letter, error) || !readRules(object, letter, error))
        return refused(error);
    return {letter, QString()};
}

DraftRead readDraft(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat st {};
    if (::stat(name.constData(), &st) != 0)
        return refused(errno == EACCES ? u"ファイルを読む権限がありません。"_s
                                       : u"ファイルが見つかりません。"_s);
    if (S_ISDIR(st.st_mode))
        return refused(u"フォルダーは下書きとして開けません。"_s);
    if (!S_ISREG(st.st_mode))
        return refused(u"通常のファイルではないため、下書きとして開けません。"_s);

    // Never blocking, and checked again on what was opened: the name may have been replaced
    // by a FIFO since.
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return refused(errno == EACCES ? u"ファイルを読む権限がありません。"_s
                                       : u"ファイルを開けません。"_s);
    const auto closeFd = qScopeGuard([fd] { ::close(fd); });
    QFile file;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) ||
        !file.open(fd, QIODevice::ReadOnly, QFileDevice::DontCloseHandle))
        return refused(u"通常のファイルではないため、下書きとして開けません。"_s);
    // The size first, and then never more than one byte past the limit: the file may grow.
    if (st.st_size > maxDraftBytes)
        return refused(u"下書きが大きすぎます（1 MiBまで）。"_s);
    const QByteArray bytes = file.read(maxDraftBytes + 1);
    if (file.error() != QFileDevice::NoError)
        return refused(u"ファイルを読めません。"_s);
    return fromJson(bytes);
}

QString writeDraft(const Letter &letter, const QString &path,
                   std::optional<QFileDevice::Permissions> permissions)
{
    const QByteArray bytes = savedDraft(letter);
    if (bytes.size() > maxDraftBytes)
        return u"下書きが1 MiBを超えるため保存できません（この大きさでは開き直せません）。"_s;

    platform::WholeFileOptions options;
    if (permissions) {
        const int p = permissions->toInt(); // QFileDevice keeps owner, group and others apart
        options.mode = mode_t(((p >> 6) & 0700) | ((p >> 1) & 070) | (p & 07));
    }
    return platform::writeWholeFile(path, bytes, options);
}

} // namespace letter
