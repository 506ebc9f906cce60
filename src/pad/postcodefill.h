#pragma once
// The address's first line filled in from a postcode as it is typed, from the post's data in the
// book: 都道府県, 市区町村 and 町域. Several towns for one code, or a first line that already holds
// something, are offered in a list below the code; nothing changes until one is chosen, and
// Escape leaves the line as it was. A code is looked up once it is complete, so that the book is
// opened only then, and never while the input method is still composing in either field.
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <vector>

class QCompleter;
class QLineEdit;
class QWidget;

namespace addressbook {
class Book;
}

namespace pad {

class PostcodeFill : public QObject {
    Q_OBJECT
public:
    // `book` opens the book when a complete code first asks for it; null: no book, no data.
    explicit PostcodeFill(std::function<addressbook::Book *()> book, QObject *parent = nullptr);
    ~PostcodeFill() override;

    // `firstLine` reads the address's first line; `fill` puts one there, as one step of the
    // window's history.
    void watch(QLineEdit *postcode, QWidget *address, std::function<QString()> firstLine,
               std::function<void(const QString &)> fill);

    // The list offered below `postcode`, named for tests and screen readers.
    QCompleter *offer(const QLineEdit *postcode) const;

signals:
    // A quiet line for the status bar: what the code found no address for, and why.
    void notice(const QString &text);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Pair;
    void consider(Pair &pair);
    Pair *pairOf(const QObject *widget);

    std::function<addressbook::Book *()> m_book;
    std::vector<Pair> m_pairs;
    bool m_toldNoData = false;
};

} // namespace pad
