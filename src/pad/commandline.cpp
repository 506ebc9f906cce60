#include "pad/commandline.h"

#include "letter/draft.h"
#include "letter/rules.h"
#include "pad/bookcommands.h"
#include "pad/mergecommands.h"
#include "typeset/renderer.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>
#include <cstdio>
#include <vector>

namespace pad {

int report(const QString &what, const QString &text)
{
    const QByteArray line =
        (QCoreApplication::applicationName() + QStringLiteral(": ") +
         (what.isEmpty() ? QString() : what + QStringLiteral(": ")) + text + u'\n')
            .toUtf8();
    std::fwrite(line.constData(), 1, size_t(line.size()), stderr);
    return 1;
}

int printOut(const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    if (std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout) != size_t(bytes.size()) ||
        std::fflush(stdout) != 0)
        return report(QStringLiteral("stdout"), QStringLiteral("書き込めません"));
    return 0;
}

QString givenTwice(const QCommandLineParser &parser,
                   std::initializer_list<QLatin1StringView> options)
{
    // The names as given, so that a flag twice counts too; values() of a flag is empty, and
    // Qt 6.8 warns on stderr when it is asked.
    const QStringList given = parser.optionNames();
    for (const QLatin1StringView option : options)
        if (given.count(option) > 1)
            return QStringLiteral("--%1 は一度だけ指定できます").arg(option);
    return {};
}

void describeOptions(QCommandLineParser &parser)
{
    parser.setApplicationDescription(QStringLiteral("手紙を手紙の順に組み立てる便箋"));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addOption({QString(textOption),
                      QStringLiteral("手紙を貼り付ける文面のまま標準出力に書いて終わります。"),
                      QStringLiteral("LETTER.json")});
    parser.addOption({QString(pdfOption),
                      QStringLiteral("手紙を便箋に組んで PDF に書いて終わります。"),
                      QStringLiteral("OUT.pdf")});
    parser.addOption({QString(envelopeOption),
                      QStringLiteral("手紙の封筒（はがきなら表）を組んで PDF に書いて終わります。"),
                      QStringLiteral("OUT.pdf")});
    parser.addOption({QString(framesOption),
                      QStringLiteral("--envelope で郵便番号枠も朱色で描きます（無地の紙に）。")});
    describeBookOptions(parser);
    describeMergeOptions(parser);
    parser.addPositionalArgument(QStringLiteral("draft"),
                                 QStringLiteral("開く下書き (--pdf、--envelope では組む手紙)"),
                                 QStringLiteral("[DRAFT.json]"));
}

int printText(const QString &letterPath)
{
    const letter::DraftRead read = letter::readDraft(letterPath);
    if (!read.letter)
        return report(letterPath, read.error);
    QString text = letter::plainText(*read.letter);
    if (!text.isEmpty() && !text.endsWith(u'\n'))
        text += u'\n'; // a shell's line ends; the copied text has no final LF
    return printOut(text);
}

QString misuse(const QCommandLineParser &parser)
{
    const bool text = parser.isSet(textOption);
    const bool pdf = parser.isSet(pdfOption);
    const bool envelope = parser.isSet(envelopeOption);
    const qsizetype drafts = parser.positionalArguments().size();
    if (const QString why = bookMisuse(parser); !why.isEmpty())
        return why;
    if (const QString why = mergeMisuse(parser); !why.isEmpty() || isMergeCommand(parser))
        return why;
    if (isBookCommand(parser) && (text || pdf || envelope))
        return QStringLiteral("住所録の操作は --text、--pdf、--envelope と一緒には指定できません");
    if (const QString why = givenTwice(parser, {textOption, pdfOption, envelopeOption});
        !why.isEmpty())
        return why;
    if (parser.isSet(framesOption) && !envelope)
        return QStringLiteral("--frames は --envelope と一緒に指定します");
    if (text && (pdf || envelope))
        return QStringLiteral("--text は --pdf、--envelope と一緒には指定できません");
    if (text && drafts > 0)
        return QStringLiteral("--text LETTER.json: 手紙のファイルを一つだけ指定してください");
    if ((pdf || envelope) && drafts != 1)
        return QStringLiteral("%1 OUT.pdf LETTER.json: 手紙のファイルを一つ指定してください")
            .arg(envelope ? QStringLiteral("--envelope") : QStringLiteral("--pdf"));
    if (pdf && envelope &&
        QFileInfo(parser.value(pdfOption)).absoluteFilePath() ==
            QFileInfo(parser.value(envelopeOption)).absoluteFilePath())
        return QStringLiteral("--pdf と --envelope には別のファイルを指定してください");
    if (drafts > 1)
        return QStringLiteral("開く手紙のファイルは一つだけ指定してください");
    return {};
}

int writePdfs(const QString &letterPath, const QString &pdfPath, const QString &envelopePath,
              bool frames)
{
    const letter::DraftRead read = letter::readDraft(letterPath);
    if (!read.letter)
        return report(letterPath, read.error);
    typeset::RenderOptions options;
    options.postcodeFrames = frames;
    typeset::Renderer renderer(options);
    if (!renderer.face()->isValid())
        return report(letterPath, renderer.face()->error());
    // Both set before either is written: a letter whose envelope is refused writes neither.
    std::vector<std::pair<QString, typeset::Document>> outputs;
    if (!pdfPath.isEmpty())
        outputs.emplace_back(pdfPath, renderer.letter(*read.letter));
    if (!envelopePath.isEmpty())
        outputs.emplace_back(envelopePath, renderer.envelope(*read.letter));
    for (const auto &[path, document] : outputs)
        if (!document.error.isEmpty())
            return report(letterPath, document.error);
    QStringList written;
    for (const auto &[path, document] : outputs) {
        if (const QString error = renderer.writePdf(document, path); !error.isEmpty())
            return report(path, written.isEmpty()
                                    ? error
                                    : QStringLiteral("%1（%2 は書きました）")
                                          .arg(error, written.join(QStringLiteral("、"))));
        written.append(path);
    }
    return 0;
}

} // namespace pad
