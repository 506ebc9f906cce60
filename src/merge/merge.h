#pragma once
// 差し込み: one letter or card to many recipients of the address book. The recipients are chosen
// first, with those left out said, so that the caller can show them and put them back; then each
// one's envelope or letter is laid out and written as pages of one PDF, in the book's order. A
// job with any recipient that cannot be printed writes nothing. No window: QtCore and QtGui.
#include "addressbook/book.h"
#include "letter/letter.h"
#include "typeset/renderer.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace merge {

// Whom the merge goes to: a hand selection (ids, when given), else a group and a search.
struct Selection {
    addressbook::Query query;
    QList<qint64> ids;
};

// What kind of card the merge is: a 年賀状 leaves out those in mourning for `year`.
struct Card {
    letter::Kind kind = letter::Kind::Letter;
    int year = 0;
};

// The letter's own kind, for the year of its date (of `today` when it has none).
Card cardOf(const letter::Letter &letter, QDate today);

// What a recipient's history records as sent: a card of the year by its kind, else 手紙.
addressbook::Kind historyKind(letter::Kind kind);

enum class Reason { PrintOff, Mourning };

struct LeftOut {
    qint64 id = 0;
    QString name; // as the book writes it
    Reason reason = Reason::PrintOff;
};

struct Recipients {
    QList<addressbook::Entry> chosen; // in the book's order
    QList<LeftOut> leftOut;           // in the book's order
};

// Why the merge leaves `entry` out of `card` unless the writer puts it back; none when it goes.
std::optional<Reason> reasonToLeaveOut(const addressbook::Entry &entry, const Card &card);

// The selection's entries, in the book's order, with those whose print flag is off, and for a
// 年賀状 those marked 喪中 for its year or who sent a 喪中はがき the year before, left out and
// named, unless their id is in `putBack`.
Recipients choose(const addressbook::Book &book, const Selection &selection, const Card &card,
                  const QList<qint64> &putBack = {});

// The line that says why an entry was left out, for the caller to show.
QString describe(const LeftOut &leftOut);

// The token a letter holds where each recipient's name goes.
inline constexpr QStringView nameToken = u"{宛名}";

// The letter to `recipient`: its 宛名, 敬称, 連名 and address theirs, and every 「{宛名}」 in
// its text their name.
letter::Letter personalised(const letter::Letter &letter, const letter::Recipient &recipient);

enum class Output { Envelopes, Letters };

// One recipient's envelope or letter as it is printed, and why it cannot be, empty when it can:
// the layout's own refusal, no postal code for an envelope, no name for a letter, a character
// of the letter the face has not, a 賀詞 of one or two characters to an entry marked 目上.
struct Laid {
    typeset::Document document;
    QString refusal;
};
Laid layOut(const letter::Letter &letter, const addressbook::Entry &entry, Output output,
            typeset::Renderer &renderer);

// The line that names an entry that cannot be printed and says why.
QString refusalLine(const addressbook::Entry &entry, const QString &refusal);

struct Result {
    int status = 0;      // 0 written, 1 refused or failed
    int documents = 0;   // recipients written
    int pages = 0;       // pages written
    QStringList refused; // one line per entry that cannot be printed
    QString error;       // the job's own failure (the file, the face), one line
};

// Each recipient's envelope (the letter's 封筒の種類) or letter, laid out and written into one
// PDF at `path`, page by page, keeping no page after it is written. Every entry is checked: if
// any cannot be printed (no name, no postal code for an envelope, a character the face has
// not), or there is none, nothing is written. `progress`, when set, hears of each one done.
Result write(const letter::Letter &letter, const QList<addressbook::Entry> &recipients,
             Output output, const QString &path, typeset::Renderer &renderer,
             const std::function<void(int done)> &progress = {});

} // namespace merge
