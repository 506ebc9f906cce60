#include "pad/commandline.h"

#include "letter/draft.h"
#include "letter/rules.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <cstdio>

namespace pad {

namespace {

int fail(const QString &path, const QString &error)
{
    const QByteArray line = (QCoreApplication::applicationName() + QStringLiteral(": ") + path +
                             QStringLiteral(": ") + error + u'\n')
                                .toUtf8();
    std::fwrite(line.constData(), 1, size_t(line.size()), stderr);
    return 1;
}

} // namespace

void describeOptions(QCommandLineParser &parser)
{
    parser.setApplicationDescription(QStringLiteral("手紙を手紙の順に組み立てる便箋"));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addOption({QString(textOption),
                      QStringLiteral("手紙を貼り付ける文面のまま標準出力に書いて終わります。"),
                      QStringLiteral("LETTER.json")});
    parser.addPositionalArgument(QStringLiteral("draft"), QStringLiteral("開く下書き"),
                                 QStringLiteral("[DRAFT.json]"));
}

int printText(const QString &letterPath)
{
    const letter::DraftRead read = letter::readDraft(letterPath);
    if (!read.letter)
        return fail(letterPath, read.error);
    QByteArray text = letter::plainText(*read.letter).toUtf8();
    if (!text.isEmpty() && !text.endsWith('\n'))
        text += '\n'; // a shell's line ends; the copied text has no final LF
    if (std::fwrite(text.constData(), 1, size_t(text.size()), stdout) != size_t(text.size()) ||
        std::fflush(stdout) != 0)
        return fail(QStringLiteral("stdout"), QStringLiteral("書き込めません"));
    return 0;
}

} // namespace pad
