#include "platform/system/OverdueCommand.h"

#include <QDir>
#include <QProcess>
#include <QTimer>

#include <csignal>
#include <sys/types.h>
#include <unistd.h>

namespace {

// One run of the program: the process, and the end of its process group.
class CommandRun final : public QObject {
public:
    CommandRun(QObject* owner, std::function<void(const QString&)> started,
               std::function<void(const OverdueCommandEnd&)> ended, int limitMs)
        : QObject(owner), started_(std::move(started)), ended_(std::move(ended)), limitMs_(limitMs)
    {
        process_.setStandardInputFile(QProcess::nullDevice());
        process_.setStandardOutputFile(QProcess::nullDevice());
        process_.setStandardErrorFile(QProcess::nullDevice());
        // The group's number is the program's process id: ending the group ends
        // whatever it started too, a shell script's children among them.
        process_.setChildProcessModifier([] { ::setpgid(0, 0); });
        limit_.setSingleShot(true);
        connect(&limit_, &QTimer::timeout, this, &CommandRun::LimitReached);
        connect(&process_, &QProcess::started, this, &CommandRun::Started);
        connect(&process_, &QProcess::errorOccurred, this, &CommandRun::ErrorOccurred);
        connect(&process_, &QProcess::finished, this, &CommandRun::Finished);
    }

    // The program's end goes with the owner's: its group too, and nobody is told.
    ~CommandRun() override
    {
        process_.disconnect(this);
        EndGroup();
    }

    void Start(const QString& program, const QStringList& arguments)
    {
        process_.setProgram(program);
        process_.setArguments(arguments);
        process_.start(QIODevice::NotOpen);
        // Set from this side too, so that the group is the program's from now on,
        // whichever of the two runs first; once it runs its own code it cannot change.
        if (const auto pid = static_cast<pid_t>(process_.processId()); pid > 0) {
            ::setpgid(pid, pid);
            group_ = pid;
        }
    }

private:
    void Started()
    {
        limit_.start(limitMs_);
        started_(QString());
    }

    void ErrorOccurred(QProcess::ProcessError error)
    {
        if (error != QProcess::FailedToStart)
            return;
        group_ = 0; // it never ran
        started_(process_.errorString());
        deleteLater();
    }

    void Finished(int exitCode, QProcess::ExitStatus status)
    {
        OverdueCommandEnd end;
        if (overLimit_)
            end.text = QStringLiteral("did not end in %1 s").arg(limitMs_ / 1000);
        else if (status == QProcess::CrashExit)
            end.text = QStringLiteral("ended by signal %1").arg(exitCode);
        else
            end = {exitCode == 0, QStringLiteral("ended with status %1").arg(exitCode)};
        ended_(end);
        // What it left running has the rest of the time; a group with nobody left
        // is not signalled, since its number is free again.
        if (group_ == 0 || ::kill(-group_, 0) != 0) {
            group_ = 0;
            deleteLater();
        }
    }

    void LimitReached()
    {
        overLimit_ = process_.state() != QProcess::NotRunning;
        EndGroup();
        if (!overLimit_)
            deleteLater(); // the program's own end was told already
    }

    void EndGroup()
    {
        // The number stays the group's while any member lives, so this reaches no one else.
        if (group_ > 0)
            ::kill(-group_, SIGKILL);
        group_ = 0;
    }

    QProcess process_;
    QTimer limit_;
    std::function<void(const QString&)> started_;
    std::function<void(const OverdueCommandEnd&)> ended_;
    int limitMs_;
    pid_t group_ = 0;
    bool overLimit_ = false;
};

} // namespace

void StartOverdueCommand(const QString& program, const QStringList& arguments, QObject* owner,
                         const std::function<void(const QString& problem)>& started,
                         const std::function<void(const OverdueCommandEnd& end)>& ended, int limitMs)
{
    // A bare name would be looked for along PATH, a relative path from wherever the program was started.
    if (!QDir::isAbsolutePath(program)) {
        started(QStringLiteral("it is not a full path (one that begins with /)"));
        return;
    }
    (new CommandRun(owner, started, ended, limitMs))->Start(program, arguments);
}
