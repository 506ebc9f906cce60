/*
 * Runs the address book merge from the command line, without a window. mergeMisuse() judges the
 * options first, and runMergeCommand() relies on that: it takes the first positional argument
 * unchecked and reads a missing --envelopes as --letters. The run reads the letter, opens the
 * book, chooses the recipients and writes one PDF, reporting trouble on the way.
 */
#include "pad/mergecommands.h"

#include "addressbook/book.h"
#include "calendar/clock.h"
#include "letter/draft.h"
#include "merge/merge.h"
#include "pad/bookcommands.h"
#include "pad/commandline.h"

#include <QCommandLineParser>

using namespace Qt::StringLiterals;

namespace pad {

void describeMergeOptions(QCommandLineParser &parser)
{
    parser.addOption({QString(envelopesOption),
                      u"住所録の宛先ごとの封筒（はがきなら表）を一つの PDF に書いて終わります。"_s,
                      u"OUT.pdf"_s});
    parser.addOption({QString(lettersOption),
                      u"住所録の宛先ごとに宛名を差し込んだ手紙を一つの PDF に書いて終わります。"_s,
                      u"OUT.pdf"_s});
}

bool isMergeCommand(const QCommandLineParser &parser)
{
    return parser.isSet(envelopesOption) || parser.isSet(lettersOption);
}

QString mergeMisuse(const QCommandLineParser &parser)
{
    const bool envelopes = parser.isSet(envelopesOption);
    const bool letters = parser.isSet(lettersOption);
    // Comes before the early return below, so a repeated option is reported ahead of the other
    // complaints.
    if (const QString why = givenTwice(parser, {envelopesOption, lettersOption}); !why.isEmpty())
        return why;
    if (!envelopes && !letters)
        return {};
    if (envelopes && letters)
        return u"--envelopes と --letters は一つずつ指定します"_s;
    if (isBookCommand(parser) || parser.isSet(textOption) || parser.isSet(pdfOption) ||
        parser.isSet(envelopeOption))
        return u"--envelopes、--letters は住所録の操作や --text、--pdf、--envelope と一緒には指定できません"_s;
    // With neither merge option the function has already returned, so --frames by itself is not
    // judged here.
    if (letters && parser.isSet(framesOption))
        return u"--frames は --envelope か --envelopes と一緒に指定します"_s;
    if (parser.positionalArguments().size() != 1)
        return u"%1 OUT.pdf LETTER.json: 手紙のファイルを一つ指定してください"_s.arg(
            envelopes ? u"--envelopes"_s : u"--letters"_s);
    // The parser accepts an empty string as a value, as in --letters "" LETTER.json, so it has to
    // be caught here.
    if (parser.value(envelopes ? envelopesOption : lettersOption).isEmpty())
        return u"%1: 書き出す PDF のファイルを指定してください"_s.arg(envelopes ? u"--envelopes"_s
                                                                                : u"--letters"_s);
    return {};
}

int runMergeCommand(const QCommandLineParser &parser)
{
    const QString letterPath = parser.positionalArguments().constFirst();
    const letter::DraftRead read = letter::readDraft(letterPath);
    if (!read.letter)
        return report(letterPath, read.error);
    addressbook::Book book;
    // A failed open can leave the book without a path; the message then names 住所録 instead.
    if (!book.open(parser.value(bookOption)))
        return report(book.path().isEmpty() ? u"住所録"_s : book.path(), book.error());
    merge::Selection selection;
    selection.query.group = parser.value(groupOption);
    // The card carries the letter's kind and year, by which recipients are left out.
    const merge::Recipients recipients =
        merge::choose(book, selection, merge::cardOf(*read.letter, calendar::today()));
    // Being left out is no failure: these lines do not touch the exit status, which comes from the
    // write alone.
    for (const merge::LeftOut &left : recipients.leftOut)
        report({}, merge::describe(left));

    const bool envelopes = parser.isSet(envelopesOption);
    const QString out = parser.value(envelopes ? envelopesOption : lettersOption);
    typeset::RenderOptions options;
    options.postcodeFrames = parser.isSet(framesOption);
    typeset::Renderer renderer(options);
    const merge::Result result =
        merge::write(*read.letter, recipients.chosen,
                     envelopes ? merge::Output::Envelopes : merge::Output::Letters, out, renderer);
    for (const QString &refused : result.refused)
        report({}, refused);
    // Refused entries, named one by one above, take precedence over a general error. With nobody
    // chosen the output file is not at fault, so its name is left off.
    if (!result.refused.isEmpty())
        report(out, u"印刷できない宛先が%1件あるので、何も書きませんでした"_s.arg(
                        result.refused.size()));
    else if (!result.error.isEmpty())
        report(recipients.chosen.isEmpty() ? QString() : out, result.error);
    return result.status;
}

} // namespace pad
