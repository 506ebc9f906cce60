// Figures of the address book at 1,000, 10,000 and 100,000 entries: opening it to its list, a
// key in the search box, the --list lines and an import of 10,000 CSV rows; then the post's
// whole postcode file and a lookup. Each cost beside its ratio to the smallest book.
#include "addressbook/book.h"
#include "addressbook/postcodes.h"
#include "addressbook/transfer.h"
#include "bookentries.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

using addressbook::Book;
using addressbook::Entry;

namespace {

addressbook::Query search(const char16_t *typed)
{
    addressbook::Query query;
    query.search = QString::fromUtf16(typed);
    return query;
}

template <typename F> double median(int runs, F &&f)
{
    std::vector<double> times;
    for (int r = 0; r < runs; ++r) {
        QElapsedTimer timer;
        timer.start();
        f();
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

void row(const char *what, int n, double ms, double base)
{
    std::printf("%-34s %7d entries %10.2f ms   x%.1f of 1,000\n", what, n, ms,
                base > 0 ? ms / base : 1.0);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    QList<Entry> csvRows;
    for (int i = 0; i < 10000; ++i)
        csvRows << bench::generated(1000000 + i);
    const QByteArray csv = addressbook::writeCsv(csvRows).bytes;

    double base[7] = {};
    for (int n : {1000, 10000, 100000}) {
        const QString path = dir.filePath(QStringLiteral("book%1.sqlite").arg(n));
        {
            Book book;
            if (!book.open(path))
                return std::fprintf(stderr, "%s\n", qPrintable(book.error())), 1;
            QList<Entry> entries;
            for (int i = 0; i < n; ++i)
                entries << bench::generated(i);
            book.import(entries, true);
        }
        const int runs = n >= 100000 ? 3 : 7;
        const double open = median(runs, [&] {
            Book book;
            book.open(path);
            (void)book.entries();
        });
        Book book;
        book.open(path);
        const double key1 = median(runs, [&] { (void)book.entries(search(u"こや")); });
        const double key3 = median(runs, [&] { (void)book.entries(search(u"横浜市")); });
        const double ids1 = median(runs, [&] { (void)book.ids(search(u"こや")); });
        const double ids3 = median(runs, [&] { (void)book.ids(search(u"横浜市")); });
        const double list = median(runs, [&] {
            QStringList lines;
            for (const Entry &e : book.entries())
                lines << addressbook::listLine(e);
        });
        // Into a copy of this book, so that the duplicate check meets all of it.
        std::vector<double> imports;
        for (int r = 0; r < 3; ++r) {
            const QString copy = dir.filePath(QStringLiteral("import.sqlite"));
            QFile::remove(copy);
            QFile::copy(path, copy);
            Book target;
            target.open(copy);
            QElapsedTimer timer;
            timer.start();
            target.import(addressbook::readCsv(csv, QStringLiteral("rows.csv")).entries);
            imports.push_back(double(timer.nsecsElapsed()) / 1e6);
        }
        std::sort(imports.begin(), imports.end());
        const double import = imports[1];
        const double figures[7] = {open, key1, key3, ids1, ids3, list, import};
        const char *names[7] = {"open to the first list",           "search key (2 kana, LIKE)",
                                "search key (3 characters, FTS5)",  "  its ids only (2 kana)",
                                "  its ids only (3 characters)",    "--list lines",
                                "import of 10,000 CSV rows into it"};
        for (int k = 0; k < 7; ++k) {
            if (n == 1000)
                base[k] = figures[k];
            row(names[k], n, figures[k], base[k]);
        }
    }

    // The post's file is about 124,000 rows.
    const QByteArray ken = bench::kenAll();
    Book book;
    book.open(dir.filePath(QStringLiteral("post.sqlite")));
    const double load = median(3, [&] {
        book.loadPostcodes(
            addressbook::readPostcodes(ken, QStringLiteral("utf_ken_all.csv")).addresses);
    });
    std::printf("%-34s %7d rows    %10.2f ms\n", "postcode file load", 124000, load);
    const double lookup = median(101, [&] { (void)book.lookup(QStringLiteral("1061234")); });
    std::printf("%-34s %18s %10.3f ms\n", "postcode lookup", "", lookup);
    return 0;
}
