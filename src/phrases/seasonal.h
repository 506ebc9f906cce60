#pragma once
// The pad's greetings beyond the letter map's windows: 時候 by month and ten-day period, 安否,
// 感謝 and 結び by recipient, and the body's openings and closings by occasion. They are data
// (data/phrases/*.tsv, compiled in as resources), read here into typed rows. QtCore only.
#include "letter/cards.h"

#include <QByteArrayView>
#include <QDate>
#include <QString>
#include <QStringView>
#include <optional>
#include <vector>

namespace phrases {

enum class Part {
    Season,      // 時候
    Wellbeing,   // 安否: after the recipient's health or prosperity
    Thanks,      // 感謝: for favours received
    Closing,     // 結び: the last sentence before the 結語
    BodyOpening, // 書き出し: the body's first sentence for an occasion
    BodyClosing, // 締めくくり: the body's last sentence for an occasion
    CardOpening, // 挨拶: a card's first line, its 賀詞 or お見舞いの言葉
};

enum class Tone {
    Formal, // 漢語調
    Plain,  // 口語調
};

enum class Recipient {
    Any, // 共通
    Superior,
    Company,
    Friend,
};

enum class Occasion {
    None,
    Gift,         // 贈り物
    Hospitality,  // もてなし
    Introduction, // 紹介: a recommendation or an introduction
    Apology,      // お詫び
    Sympathy,     // お見舞い
    NewPost,      // 着任: a new post or a transfer
    Move,         // 転居
};

// The ten-day periods of a month, as a set: a 時候 may hold for more than one.
enum Period : unsigned {
    NoPeriod = 0,
    Early = 1 << 0,  // 上旬, days 1 to 10
    Middle = 1 << 1, // 中旬, days 11 to 20
    Late = 1 << 2,   // 下旬, day 21 to the month's end
    WholeMonth = Early | Middle | Late,
};

// Month and day without a year: 2月29日 is a day of February.
struct MonthDay {
    int month = 0;
    int day = 0;
};

// The period that holds the day; empty when there is no such day in the month.
std::optional<Period> periodOf(MonthDay day);
inline std::optional<Period> periodOf(QDate date)
{
    return date.isValid() ? periodOf(MonthDay{date.month(), date.day()}) : std::nullopt;
}

struct Greeting {
    Part part = Part::Season;
    int month = 0;               // 1 to 12 for 時候, 0 for the rest
    unsigned periods = NoPeriod; // of Period; NoPeriod where month is 0
    Tone tone = Tone::Formal;
    Recipient recipient = Recipient::Any;
    Occasion occasion = Occasion::None;
    // The cards the row is for, as bits of 1 << letter::Kind: such a row takes no 句読点, as a
    // card does not. None: a letter's row.
    unsigned cards = 0;
    QString phrase;
    QString note; // for the note box
    QString file; // where it was read, for messages
    int line = 0;
};

// A row that was not taken, and why. Lines count from 1.
struct BadRow {
    QString file;
    int line = 0;
    QString reason;
};

// What to pick. Each field left empty picks every row.
struct Filter {
    std::optional<Part> part = {};
    std::optional<MonthDay> day = {}; // rows without a month hold on every day
    std::optional<Tone> tone = {};
    std::optional<Recipient> recipient = {}; // also picks the rows for anyone
    std::optional<Occasion> occasion = {};
    std::optional<letter::Kind> kind = {}; // a letter's rows, or the rows for that card
};

class SeasonalPhrases {
public:
    // The files compiled into the program.
    static SeasonalPhrases fromResources();

    // One more file's text. A row that breaks a rule, or says what an earlier row said, is left
    // out and recorded in badRows().
    void read(const QString &file, QByteArrayView utf8);

    const std::vector<Greeting> &rows() const { return m_rows; }
    const std::vector<BadRow> &badRows() const { return m_bad; }

    // In the files' order, which is the order the writer is offered them. The rows stay valid
    // until the next read().
    std::vector<const Greeting *> select(const Filter &filter) const;

    static QString partName(Part part);
    static QString toneName(Tone tone);
    static QString recipientName(Recipient recipient);
    static QString occasionName(Occasion occasion);

private:
    std::vector<Greeting> m_rows;
    std::vector<BadRow> m_bad;
};

} // namespace phrases
