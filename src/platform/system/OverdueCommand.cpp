#include "platform/system/OverdueCommand.h"

#include <QProcess>
#include <QTimer>

namespace {

constexpr int RunLimitMs = 30000;

} // namespace

void StartOverdueCommand(const QString& program, const QStringList& arguments, QObject* owner,
                         const std::function<void(const QString& problem)>& started)
{
    auto* process = new QProcess(owner);
    process->setStandardInputFile(QProcess::nullDevice());
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    process->setProgram(program);
    process->setArguments(arguments);
    QObject::connect(process, &QProcess::started, process, [process, started] {
        QTimer::singleShot(RunLimitMs, process, &QProcess::kill);
        started(QString());
    });
    QObject::connect(process, &QProcess::errorOccurred, process, [process, started](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart)
            return;
        started(process->errorString());
        process->deleteLater();
    });
    QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
    process->start(QIODevice::NotOpen);
}
