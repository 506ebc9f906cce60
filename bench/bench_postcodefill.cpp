// Figures of the address filled in from a postcode in the pad, with a book of 10,000 entries and
// the post's whole file (about 124,000 rows): a digit that leaves the code incomplete, the digit
// that completes it the first time (the book opened then) and each time after.
#include "addressbook/book.h"
#include "addressbook/postcodes.h"
#include "bookentries.h"
#include "pad/padwindow.h"
#include "pad/remembered.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QtTest>
#include <algorithm>
#include <cstdio>

namespace {

double ms(const QElapsedTimer &clock)
{
    return double(clock.nsecsElapsed()) / 1e6;
}

// A key into the field, to what it set off done.
double key(QLineEdit *field, char digit)
{
    QElapsedTimer clock;
    clock.start();
    QTest::keyClick(field, digit);
    QCoreApplication::processEvents();
    return ms(clock);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("book.sqlite"));
    {
        addressbook::Book book;
        if (!book.open(path))
            return std::fprintf(stderr, "%s\n", qPrintable(book.error())), 1;
        QList<addressbook::Entry> entries;
        for (int i = 0; i < 10000; ++i)
            entries << bench::generated(i);
        if (!book.import(entries, true) ||
            !book.loadPostcodes(
                addressbook::readPostcodes(bench::kenAll(), QStringLiteral("ken")).addresses))
            return std::fprintf(stderr, "%s\n", qPrintable(book.error())), 1;
    }
    pad::Remembered remembered{QString()};
    pad::PadWindow window(
        remembered, [] { return QDate(2026, 12, 20); }, QString());
    window.setBookPath(path);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return 1;
    auto *code = window.findChild<QLineEdit *>(QStringLiteral("addresseePostcode"));
    auto *address = window.findChild<QPlainTextEdit *>(QStringLiteral("addresseeAddress"));
    code->setFocus();
    std::vector<double> incomplete, complete;
    double first = -1;
    for (int k = 0; k < 21; ++k) {
        window.editor().newLetter();
        const QByteArray digits = QByteArray::number(1000000 + 1000 * k);
        for (int d = 0; d < 6; ++d)
            incomplete.push_back(key(code, digits[d]));
        const double last = key(code, digits[6]);
        if (address->toPlainText().isEmpty())
            return std::fprintf(stderr, "no address for %s\n", digits.constData()), 1;
        (k == 0 ? first : complete.emplace_back()) = last;
    }
    std::sort(incomplete.begin(), incomplete.end());
    std::sort(complete.begin(), complete.end());
    std::printf("%-44s %10.3f ms\n", "postcode key, code incomplete (median)",
                incomplete[incomplete.size() / 2]);
    std::printf("%-44s %10.3f ms\n", "postcode key completing it, first (opens)", first);
    std::printf("%-44s %10.3f ms\n", "postcode key completing it, later (median)",
                complete[complete.size() / 2]);
    return 0;
}
