#pragma once
// The letter being written and its file: the one owner of the pad's state. The window shows what
// the editor holds and sends it what the writer does; nothing of the letter lives in the window.
//
// The rules that depend on the writer's own choices live here:
// - choosing a pair of 頭語と結語 fills 結語 until the writer types a 結語 of their own or
//   chooses かしこ; emptying 結語 hands it back. A loaded draft's 結語 counts as the writer's
//   when it is not the pair of its 頭語;
// - the date proposes its 時候 while 時候 is still the proposal of the date before (read from
//   the letter, so a draft behaves alike); anything else there, an emptied field included, is
//   the writer's.
//
// Every change is one step of one history (history()), with what the rules did to other parts
// inside the same step. Typing merges as a word processor merges it: characters typed one after
// another, or taken back one after another, make one step up to the end of a word; anything else
// (a list pick, a paste, a conversion, the date, a setting) is a step of its own.
#include "letter/letter.h"
#include "letter/parts.h"

#include <QObject>
#include <functional>
#include <memory>
#include <optional>

class QUndoStack;

namespace letter {

// What a new letter is set and signed with: the writer's last choices.
struct Stationery {
    Direction direction = Direction::Vertical;
    Paper paper = Paper::B5;
    bool rules = true;
    QString sender;
    QString senderPostcode; // the digits, or empty
    QString senderAddress;
};

// Where two texts differ: `before` from `head` to `beforeEnd` became `after` from `head` to
// `afterEnd`; the rest is the same in both.
struct TextChange {
    qsizetype head = 0;
    qsizetype beforeEnd = 0;
    qsizetype afterEnd = 0;
};
TextChange textChange(QStringView before, QStringView after);

// The warning beside 結語 when it does not answer 頭語, with the closings that do; empty when it
// answers, when no closing is wrong for 頭語, or when there is no 結語 yet.
QString pairWarning(QStringView opening, QStringView closing);
// Why 時候 and 初めの挨拶 are not in a letter that opens with `opening`.
QString leftOutNote(QStringView opening);

// The parts of a card its rules are checked on (cards.h), each beside its field.
inline constexpr Part cardCheckedParts[] = {Part::Season, Part::Greeting,     Part::Transition,
                                            Part::Body,   Part::ClosingWords, Part::Postscript};
// What check() finds in `text`, as the note beside its field: one line per word and rule, the
// suggestion after it; empty when nothing is found.
QString cardRulesNote(QStringView text, const CardContext &context);

class Editor : public QObject {
    Q_OBJECT
public:
    // `today` gives the date of a new letter.
    explicit Editor(std::function<QDate()> today, QObject *parent = nullptr);
    QDate today() const { return m_today(); }
    ~Editor() override;

    const Letter &letter() const { return m_state.letter; }

    // Each replaces the whole letter, emits changed() and starts a new history.
    // 拝啓 / 敬具, today's date and its 時候, set and signed as given; no file, nothing unsaved.
    void newLetter(const Stationery &stationery = {});
    // A draft as the file at `path` holds it: the writer's own choices stand.
    void load(const Letter &letter, const QString &path = {});
    // A recovery copy of the draft at `path`, whose file holds `onDisk` (none: unknown, so the
    // letter counts as changed).
    void restore(const Letter &letter, const QString &path, const std::optional<Letter> &onDisk);

    // The draft file the letter belongs to; empty for one never saved.
    QString path() const { return m_path; }
    // Changed from what its file holds (from the new letter, for one never saved). Typing back
    // what the file holds leaves nothing unsaved.
    bool isModified() const;
    // The file now holds letter() (at `path`); the history is clean here.
    void markSaved();
    void markSaved(const QString &path);

    // Positions outside their table are ignored.
    void chooseOpeningEntry(int position);   // an entry of 頭語と結語, by the pair rule
    void chooseClosingEntry(int position);   // its closing side, as typed; none: ignored
    void chooseSeasonEntry(int position);    // an entry of 時候: as setSeason(its phrase)
    void chooseHonorificEntry(int position); // its phrase without the leading blanks
    // A row of a part's list, as its text: a step of its own, like the entries above, however
    // little of the part it changes.
    void pickText(Part part, const QString &text);

    // As typed into the part's field: 結語 by its rule, a postal code as setAddresseePostcode().
    void setText(Part part, const QString &text);
    // What the part's field shows: the letter's text, a postal code as typed.
    QString text(Part part) const;
    // 連名, up to maxJointNames of them (the rest are ignored): a step of its own.
    void setJointNames(const QList<JointName> &names);
    // The whole addressee at once, as from the address book: one step, like a pick.
    void setRecipient(const Recipient &recipient);

    void setOpening(const QString &text); // typed into 頭語: 結語 stays
    void setClosing(const QString &text); // typed into 結語
    void setSeason(const QString &text);
    void setDate(QDate date); // invalid: no date; years outside 1–9999 are ignored
    void setGreeting(const QString &text);
    void setTransition(const QString &text);
    void setBody(const QString &text);
    void setClosingWords(const QString &text);
    void setSender(const QString &text);
    void setAddressee(const QString &text);
    void setHonorific(const QString &text);
    void setPostscript(const QString &text);
    // A postal code as typed: the letter holds its seven digits, and none while it does not read
    // (the note below says why), so a draft never holds one it would refuse.
    void setAddresseePostcode(const QString &text);
    void setSenderPostcode(const QString &text);
    void setAddresseeAddress(const QString &text); // lines joined by LF
    void setSenderAddress(const QString &text);
    void setEnvelope(Envelope envelope);
    void setAddressing(Addressing addressing); // 宛て方; 様方 and 気付 take text(AddresseeVia)
    void setFamily(bool family);               // 御家族様
    void setNumerals(NumeralOptions numerals);
    void setDirection(Direction direction);
    void setPaper(Paper paper);
    void setRules(bool rules);
    void setKind(Kind kind); // 手紙の種類: one step; the fields keep 頭語 and 結語 for a letter
    // A card's 句読点 out of every checked part, as one step; nothing for a letter.
    void removePunctuation();

    // 時候 and 初めの挨拶 are left out of the letter (the fields keep their text).
    bool preambleLeftOut() const;
    // A card: 頭語 and 結語 are left out of it, and the pair rule says nothing.
    bool isCard() const;
    // The card's rules broken in a part (cardRulesNote()); empty for a letter.
    QString cardRulesNote(Part part) const;
    // A card has 句読点 in a checked part, which removePunctuation() takes out.
    bool hasCardPunctuation() const;
    // Why the card's date is out of its season (cards.h seasonNote()); empty for a letter.
    QString cardSeasonNote() const;
    // 時候 is still the date's proposal, and follows the date.
    bool seasonFollowsDate() const;

    // The notes of the entries the fields' text came from; empty when the text is none of the
    // table's. Blanks around a note are dropped.
    QString openingNote() const;   // 頭語と結語, by 頭語
    QString closingNote() const;   // 頭語と結語, by 結語 (かしこ has a note of its own)
    QString seasonNote() const;    // 時候
    QString honorificNote() const; // 宛名(敬称)
    // What the pad shows beside 頭語: its note, or else the note of 結語's entry; none on a card.
    QString pairNote() const;
    QString pairWarning() const; // pairWarning() of the letter's 頭語 and 結語
    QString leftOutNote() const; // empty unless the preamble is left out
    // The postal codes as the fields show them, and why each is no postal code (empty when it
    // reads, or is blank).
    QString addresseePostcodeText() const { return text(Part::AddresseePostcode); }
    QString senderPostcodeText() const { return text(Part::SenderPostcode); }
    QString addresseePostcodeNote() const;
    QString senderPostcodeNote() const;

    // The one history of the letter: every change above is a step of it.
    QUndoStack *history() const { return m_history.get(); }
    // The next change is a step of its own, merged with nothing before or after it: a
    // conversion the input method commits is one step, however short.
    void closeStep() { m_closeNext = true; }

signals:
    void changed(); // after every change that alters letter(), and after newLetter() and load()
    void modifiedChanged(bool modified);
    void fileChanged(); // path() or what its file holds

private:
    class Step;
    struct State {
        Letter letter;
        bool closingByHand = false;
        // The postal codes as typed, by part (the other parts' stay empty); the letter's are
        // what they read as.
        std::array<QString, textParts.size()> typed;
        bool operator==(const State &) const = default;
    };

    void change(State next);
    void update(const std::function<void(Letter &)> &edit);
    void updateState(const std::function<void(State &)> &edit);
    void setPart(Part part, const QString &text);
    // Runs `change` as a step merged with nothing before or after it.
    void pick(const std::function<void()> &change);
    void replace(const Letter &letter, const QString &path, const std::optional<Letter> &saved);
    void show(const State &state); // from the history
    void setModified();

    std::function<QDate()> m_today;
    State m_state;
    QString m_path;
    std::optional<Letter> m_saved; // what the file holds; none: unknown
    bool m_modified = false;
    bool m_closeNext = false;
    std::unique_ptr<QUndoStack> m_history;
};

} // namespace letter
