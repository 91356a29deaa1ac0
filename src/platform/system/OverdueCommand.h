#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QObject;

// How the site's program for an overdue alarm ended.
struct OverdueCommandEnd {
    bool succeeded = false; // exit status 0
    QString text;           // "ended with status 3", "ended by signal 9", "did not end in 30 s"
};

// The time the site's program and whatever it started are given.
inline constexpr int OverdueCommandLimitMs = 30000;

// Starts the site's program that hands an overdue safety alarm on (an SMS,
// e-mail or radio gateway): program, a full path, is run as named, with arguments
// each its own, never through a shell; its output is discarded. It runs in a
// process group of its own, and limitMs after its start the whole group is ended,
// children included, whatever is left of it; so is it when owner goes. Nothing
// waits for it: started is called once, with an empty text when the program
// started, else with why not; once started, ended is called once, when the
// program itself has ended, with how.
void StartOverdueCommand(const QString& program, const QStringList& arguments, QObject* owner,
                         const std::function<void(const QString& problem)>& started,
                         const std::function<void(const OverdueCommandEnd& end)>& ended,
                         int limitMs = OverdueCommandLimitMs);
