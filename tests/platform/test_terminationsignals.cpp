/*
 * Raises real signals in the test process and watches what a living TerminationSignals object
 * makes of them: end requests come out as a Qt signal, and a write to a broken pipe becomes an
 * ordinary error. The handling lasts as long as the object, so each test makes its own and relies
 * on the earlier one having restored the dispositions.
 */
#include "platform/system/TerminationSignals.h"

#include <QSignalSpy>
#include <QTest>

#include <cerrno>
#include <csignal>
#include <unistd.h>

namespace {

void (*Disposition(int signalNumber))(int)
{
    // With a null new action sigaction only reports the present one and changes nothing.
    struct sigaction now = {};
    ::sigaction(signalNumber, nullptr, &now);
    return now.sa_handler;
}

} // namespace

class TestTerminationSignals : public QObject {
    Q_OBJECT
private slots:
    // The process that starts the tests may have left SIGPIPE ignored.
    void initTestCase() { ::signal(SIGPIPE, SIG_DFL); }

    void anEndRequestArrivesOnTheEventLoop_data()
    {
        QTest::addColumn<int>("signalNumber");
        QTest::newRow("SIGTERM") << int(SIGTERM);
        QTest::newRow("SIGHUP") << int(SIGHUP);
        QTest::newRow("SIGINT") << int(SIGINT);
    }
    void anEndRequestArrivesOnTheEventLoop()
    {
        QFETCH(int, signalNumber);
        TerminationSignals handling;
        QSignalSpy requested(&handling, &TerminationSignals::Requested);
        QCOMPARE(::raise(signalNumber), 0);
        // wait() counts only emissions that come after it starts, so a signal emitted directly
        // inside raise() would time out here.
        QVERIFY(requested.wait(2000));
        QCOMPARE(requested.first().first().toInt(), signalNumber);
    }

    void aWriteToAClosedPipeFailsInsteadOfEndingTheProcess()
    {
        TerminationSignals handling;
        int fds[2] = {-1, -1};
        QCOMPARE(::pipe(fds), 0);
        ::close(fds[0]);
        // Without the handling this write ends the test process here.
        const char byte = 'x';
        const ssize_t written = ::write(fds[1], &byte, 1);
        // errno is kept at once, as the close() that follows may overwrite it.
        const int error = errno;
        ::close(fds[1]);
        QCOMPARE(written, ssize_t(-1));
        QCOMPARE(error, EPIPE);
    }

    void theDispositionsBeforeComeBackAtTheEnd()
    {
        QVERIFY(Disposition(SIGPIPE) == SIG_DFL);
        {
            TerminationSignals handling;
            QVERIFY(Disposition(SIGPIPE) == SIG_IGN);
        }
        QVERIFY(Disposition(SIGPIPE) == SIG_DFL);
        QVERIFY(Disposition(SIGTERM) == SIG_DFL);
    }
};

QTEST_GUILESS_MAIN(TestTerminationSignals)
#include "test_terminationsignals.moc"
