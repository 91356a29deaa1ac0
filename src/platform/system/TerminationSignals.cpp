/*
 * Carries a signal from its handler to the Qt event loop through a connected socket pair. The
 * handler writes the signal's number to one end; a notifier on the other end calls Drain, which
 * emits it as Requested from ordinary code. The descriptors are file-wide because a signal handler
 * gets no object, so one instance at a time can use them.
 */
#include "platform/system/TerminationSignals.h"

#include <QSocketNotifier>

#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

int pipeFds[2] = {-1, -1};
struct sigaction pipeActionBefore = {};

extern "C" void OnSignal(int signalNumber)
{
    // Only write() happens here, as it may be called in a signal handler; SIGTERM, for example,
    // travels as the byte 15.
    const unsigned char byte = static_cast<unsigned char>(signalNumber);
    [[maybe_unused]] const ssize_t written = ::write(pipeFds[1], &byte, 1);
}

} // namespace

TerminationSignals::TerminationSignals(QObject* parent) : QObject(parent)
{
    // A write to a pipe or socket whose reader has gone must fail with EPIPE,
    // not end the program on the spot with nothing saved.
    struct sigaction ignore = {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    ::sigaction(SIGPIPE, &ignore, &pipeActionBefore);

    // Non-blocking at both ends: a full buffer cannot hang the handler, and Drain's loop ends once
    // nothing is left.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, pipeFds) != 0)
        return;
    notifier_ = new QSocketNotifier(pipeFds[0], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &TerminationSignals::Drain);

    struct sigaction action = {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signalNumber : {SIGTERM, SIGHUP, SIGINT})
        ::sigaction(signalNumber, &action, nullptr);
}

TerminationSignals::~TerminationSignals()
{
    // The handler goes before the sockets close, so that it cannot write to a closed or reused
    // descriptor.
    for (int signalNumber : {SIGTERM, SIGHUP, SIGINT})
        (void)::signal(signalNumber, SIG_DFL);
    ::sigaction(SIGPIPE, &pipeActionBefore, nullptr);
    ::close(pipeFds[0]);
    ::close(pipeFds[1]);
    pipeFds[0] = pipeFds[1] = -1;
}

void TerminationSignals::Drain()
{
    unsigned char byte = 0;
    while (::read(pipeFds[0], &byte, 1) == 1)
        emit Requested(byte);
}
