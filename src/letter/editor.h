#pragma once
// The letter being written and what the pad's fields may do to it: the one owner of the pad's
// state. The rules that depend on the writer's own choices live here (the pair rule stops once
// 結語 was changed by hand; the season follows the date until the writer picks one).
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

    void newLetter();                   // 拝啓 / 敬具, today's date and its 時候
    void load(const Letter &letter);    // a draft: the writer's own choices stand
    void chooseOpeningEntry(int position); // an entry of 頭語と結語, by the pair rule
    void setOpening(const QString &text);  // typed into 頭語
    void setClosing(const QString &text);  // typed into 結語: the pair rule stops filling it
    void setSeason(const QString &text);   // the writer's own 時候: the date no longer proposes
    void setDate(QDate date);              // proposes its 時候 until the writer picked one
    void setGreeting(const QString &text);
    void setTransition(const QString &text);
    void setBody(const QString &text);
    void setClosingWords(const QString &text);
    void setSender(const QString &text);
    void setAddressee(const QString &text);
    void chooseHonorificEntry(int position); // its phrase without the leading blanks
    void setHonorific(const QString &text);
    void setPostscript(const QString &text);
    void setDirection(Direction direction);
    void setPaper(Paper paper);

    bool preambleLeftOut() const;

signals:
    void changed(); // after every change that alters letter()

private:
    template <typename T> void assign(T &field, const T &value);

    std::function<QDate()> m_today;
    Letter m_letter;
    bool m_closingByHand = false;
    bool m_seasonByHand = false;
};

} // namespace letter
