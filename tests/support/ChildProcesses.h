#pragma once

#include <QProcess>

#include <csignal>
#include <sys/prctl.h>
#include <unistd.h>

// In a child just forked from parent (after any change of its user, which clears
// the setting): the kernel sends it SIGTERM when the test ends, however it ends.
inline void EndWhenTestEnds(pid_t parent)
{
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (::getppid() != parent) // the test ended before the line above
        ::_exit(1);
}

// A server or helper that a test starts ends with the test, even with one killed
// outright; its owner's destructor ends it in the ordinary way.
inline void EndWithThisTest(QProcess& process)
{
    const pid_t parent = ::getpid();
    process.setChildProcessModifier([parent] { EndWhenTestEnds(parent); });
}
