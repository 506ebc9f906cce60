#pragma once
// The letter being written and what the pad's fields may do to it: the one owner of the pad's
// state. The rules that depend on the writer's own choices live here:
// - choosing a pair of 頭語と結語 fills 結語 until the writer types a 結語 of their own or
//   chooses かしこ; emptying 結語 hands it back. A loaded draft's 結語 counts as the writer's
//   when it is not the pair of its 頭語;
// - the date proposes its 時候 while 時候 is still the proposal of the date before (read from
//   the letter, so a draft behaves alike); anything else there, an emptied field included, is
//   the writer's.
#include "letter/letter.h"

#include <QObject>
#include <functional>

namespace letter {

class Editor : public QObject {
    Q_OBJECT
public:
    // `today` gives the date of a new letter.
    explicit Editor(std::function<QDate()> today, QObject *parent = nullptr);

    const Letter &letter() const { return m_letter; }

    // Both replace the whole letter, emit changed() and leave it unmodified.
    void newLetter();                // 拝啓 / 敬具, today's date and its 時候
    void load(const Letter &letter); // a draft: the writer's own choices stand

    // Positions outside their table are ignored.
    void chooseOpeningEntry(int position);   // an entry of 頭語と結語, by the pair rule
    void chooseClosingEntry(int position);   // its closing side, as typed; none: ignored
    void chooseSeasonEntry(int position);    // an entry of 時候: as setSeason(its phrase)
    void chooseHonorificEntry(int position); // its phrase without the leading blanks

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
    void setDirection(Direction direction);
    void setPaper(Paper paper);

    // 時候 and 初めの挨拶 are left out of the letter (the fields keep their text).
    bool preambleLeftOut() const;
    // 時候 is still the date's proposal, and follows the date.
    bool seasonFollowsDate() const;

    // The notes of the entries the fields' text came from, to show beside them; empty when the
    // text is none of the table's. When the preamble is left out, openingNote() says why.
    QString openingNote() const;   // 頭語と結語, by 頭語
    QString closingNote() const;   // 頭語と結語, by 結語 (かしこ has a note of its own)
    QString seasonNote() const;    // 時候
    QString honorificNote() const; // 宛名(敬称)

    // Changed since newLetter(), load() or markSaved().
    bool isModified() const { return m_modified; }
    void markSaved();

signals:
    void changed(); // after every change that alters letter(), and after newLetter() and load()
    void modifiedChanged(bool modified);

private:
    void update(const std::function<void(Letter &)> &edit);
    void setPart(QString Letter::*part, const QString &text);
    void replace(const Letter &letter);
    void setModified(bool modified);

    std::function<QDate()> m_today;
    Letter m_letter;
    bool m_closingByHand = false;
    bool m_modified = false;
};

} // namespace letter
