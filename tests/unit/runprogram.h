// Another program's standard output, as the suites read PDFs back with poppler's tools.
#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

// What `program` printed, or "failed: …" with what it said when it did not run cleanly.
inline QString run(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return QStringLiteral("failed: ") + program + u' ' +
               QString::fromUtf8(p.readAllStandardError());
    return QString::fromUtf8(p.readAllStandardOutput());
}
