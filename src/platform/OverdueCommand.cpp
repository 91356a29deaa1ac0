/*
 * Launches an outside program, waits only until it is known to have started or failed, then leaves
 * it to run unattended. From there its own finished signal frees the process object, and a timer
 * bounds its life.
 */
#include "platform/OverdueCommand.h"

#include <QProcess>
#include <QTimer>

namespace {

constexpr int RunLimitMs = 30000;
// Long enough for the system to load a program; a missing one fails at once.
constexpr int StartWaitMs = 5000;

} // namespace

QString StartOverdueCommand(const QString& program, const QStringList& arguments, QObject* owner)
{
    auto* process = new QProcess(owner);
    process->setStandardInputFile(QProcess::nullDevice());
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    process->setProgram(program);
    process->setArguments(arguments);
    process->start(QIODevice::NotOpen);
    if (!process->waitForStarted(StartWaitMs)) {
        // The reason is taken first, before the kill and the wait can change the error text.
        const QString why = process->errorString();
        process->kill();
        process->waitForFinished(StartWaitMs);
        delete process;
        return why;
    }
    QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
    // The process is also the timer's context, so the kill lapses if the object is deleted
    // earlier.
    QTimer::singleShot(RunLimitMs, process, &QProcess::kill);
    return QString();
}
