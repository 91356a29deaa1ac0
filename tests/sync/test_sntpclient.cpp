/*
 * Runs the time client over real UDP sockets on this machine, against chronyd for honest answers
 * and against a scripted server for bad, late or absent ones. Each test sets a server, calls Start
 * and lets the event loop run until Done arrives. An empty result from Start means that the
 * request is under way; a text means that it failed at once, and then no Done follows. After Done,
 * its argument tells an answer from a refusal, and Received is valid for an answer alone.
 */
#include "support/ChronyServer.h"
#include "support/ScriptedTimeServer.h"
#include "sync/SntpClient.h"

#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

constexpr std::int64_t Second = 1000000000LL;

using Bad = ScriptedTimeServer::Bad;

qint64 NowMs() { return QDateTime::currentMSecsSinceEpoch(); }

} // namespace

// QtTest keeps table values in a QVariant, which needs the enum registered before a column can
// hold it.
Q_DECLARE_METATYPE(ScriptedTimeServer::Bad)

class TestSntpClient : public QObject {
    Q_OBJECT
private slots:
    // Without a port the text means 123, and spaces around it are ignored. Ports run from 1 to
    // 65535, so 0 and 65536 are the nearest values outside. A bare IPv6 address is full of colons,
    // so only brackets can set a port apart from it.
    void serverTextIsHostAndPort_data()
    {
        QTest::addColumn<QString>("server");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QString>("host");
        QTest::addColumn<int>("port");
        QTest::newRow("name") << "time.nist.gov" << true << "time.nist.gov" << 123;
        QTest::newRow("name and port") << " 127.0.0.1:11123 " << true << "127.0.0.1" << 11123;
        QTest::newRow("bare IPv6") << "::1" << true << "::1" << 123;
        QTest::newRow("bracketed IPv6 and port") << "[::1]:1234" << true << "::1" << 1234;
        QTest::newRow("empty") << "" << false << "" << 0;
        QTest::newRow("port missing") << "host:" << false << "" << 0;
        QTest::newRow("port 0") << "host:0" << false << "" << 0;
        QTest::newRow("port too large") << "host:65536" << false << "" << 0;
        QTest::newRow("port not a number") << "host:ntp" << false << "" << 0;
        QTest::newRow("unclosed bracket") << "[::1:123" << false << "" << 0;
    }
    void serverTextIsHostAndPort()
    {
        QFETCH(QString, server);
        QFETCH(bool, valid);
        QFETCH(QString, host);
        QFETCH(int, port);
        QString h;
        quint16 p = 0;
        QCOMPARE(SplitServer(server, h, p), valid);
        // For an invalid text the host and port are left unchecked: the values in those rows are
        // mere fillers.
        if (valid) {
            QCOMPARE(h, host);
            QCOMPARE(int(p), port);
        }
    }

    void aBadServerTextFailsAtOnce()
    {
        // Port 99999 does not fit in 16 bits, so the request can be turned down before any lookup
        // or sending. The error has to quote the server text, so that the operator sees what to
        // correct.
        SntpClient client;
        QSignalSpy done(&client, &TimeClient::Done);
        client.SetServer(QStringLiteral("localhost:99999"));
        const std::optional<QString> error = client.Start();
        QVERIFY(error);
        QVERIFY2(error->contains(QLatin1String("localhost:99999")), qPrintable(*error));
        QCOMPARE(done.count(), 0);
        QVERIFY(!client.Received().isValid());
    }

    void aNameIsLookedUpWithoutWaiting()
    {
        ChronyServer chrony;
        const std::optional<QString> failure = chrony.Start();
        QVERIFY2(!failure, qPrintable(failure.value_or(QString())));
        // The part after the last colon is the port. It is joined to "localhost" below, so that
        // the client has a name to look up in place of a numeric address.
        const QString port = chrony.Address().section(QLatin1Char(':'), -1);

        SntpClient client;
        QSignalSpy done(&client, &TimeClient::Done);
        QSignalSpy failed(&client, &TimeClient::StartFailed);
        client.SetServer(QStringLiteral("localhost:") + port);
        QVERIFY(!client.Start());
        QCOMPARE(done.count(), 0); // nothing is known yet when Start returns
        QVERIFY(done.wait(5000));
        QCOMPARE(done.first().first().toInt(), TimeClient::Answered);
        QCOMPARE(failed.count(), 0);

        // A request cancelled during its lookup reports nothing at all.
        QVERIFY(!client.Start());
        client.Cancel();
        // wait returns false when no further Done comes within 300 ms; the one from the first
        // request does not count.
        QVERIFY(!done.wait(300));
        QCOMPARE(failed.count(), 0);
    }

    void chronydAnswersWithItsTime()
    {
        ChronyServer chrony;
        const std::optional<QString> failure = chrony.Start();
        QVERIFY2(!failure, qPrintable(failure.value_or(QString())));

        SntpClient client;
        client.SetServer(chrony.Address());
        QSignalSpy done(&client, &TimeClient::Done);
        // The clock is read on both sides of the exchange, so the received time can be bounded
        // without knowing how long the exchange took.
        const qint64 before = NowMs();
        QVERIFY(!client.Start());
        QVERIFY(done.wait(5000));
        const qint64 after = NowMs();
        QCOMPARE(done.first().first().toInt(), TimeClient::Answered);
        // chronyd serves this machine's clock: its time lies within the exchange.
        const qint64 received = client.Received().toMSecsSinceEpoch();
        // The 5 ms either way allow for rounding to whole milliseconds and for small errors in the
        // estimate.
        QVERIFY2(received >= before - 5 && received <= after + 5,
                 qPrintable(client.Received().toString(Qt::ISODateWithMs)));
        // Client and server read the same clock, so the true offset is zero; up to 5 ms is put
        // down to uneven delays on the way.
        QVERIFY(std::abs(client.LastMeasurement().offsetNs) < 5 * 1000000);
        QVERIFY(client.LastMeasurement().roundTripNs >= 0);
    }

    // The rows fall into two groups by what the client must do. A packet that cannot be the answer
    // is dropped and the wait goes on; a genuine answer from a server that is unfit ends the
    // request with the exact text given here.
    void badRepliesAreRejected_data()
    {
        QTest::addColumn<Bad>("bad");
        QTest::addColumn<QString>("refusal"); // empty: not refused
        // Not our reply: dropped, and the genuine reply that follows is taken.
        QTest::newRow("wrong originate timestamp") << Bad::WrongOriginate << QString();
        QTest::newRow("client mode") << Bad::ClientMode << QString();
        QTest::newRow("short packet") << Bad::ShortPacket << QString();
        QTest::newRow("reply from another port") << Bad::OtherPort << QString();
        // The server's own refusal: the request ends without a time, saying why.
        QTest::newRow("stratum 0 with a kiss code")
            << Bad::Kiss << "Kiss-o'-death from the server (code DENY): it asks not to be asked for now";
        QTest::newRow("leap indicator 3") << Bad::Leap3 << "The server's clock is not synchronised (leap indicator 3)";
        QTest::newRow("stratum 16") << Bad::Stratum16 << "The server's clock is not synchronised (stratum 16)";
        QTest::newRow("receive timestamp 0") << Bad::ZeroReceive << "The reply carries no time of receipt";
        QTest::newRow("received after it was sent")
            << Bad::ReceiveAfterTransmit << "The reply was sent before the request was received";
        QTest::newRow("root delay over an hour")
            << Bad::RootDelay << "The server's clock is too far from its source (root delay 4096.0 s)";
        QTest::newRow("root dispersion 16 s")
            << Bad::RootDispersion << "The server's clock is too uncertain (root dispersion 16.0 s)";
    }
    void badRepliesAreRejected()
    {
        QFETCH(Bad, bad);
        QFETCH(QString, refusal);
        const bool refused = !refusal.isEmpty();
        // A good reply follows the bad one in every row. After a refusal it must change nothing;
        // after a dropped packet it is the one that must be taken.
        ScriptedTimeServer server(bad, true);
        SntpClient client;
        client.SetServer(server.Address());
        QSignalSpy done(&client, &TimeClient::Done);
        QVERIFY(!client.Start());
        QVERIFY(done.wait(5000));
        QCOMPARE(done.count(), 1);
        if (refused) {
            QCOMPARE(done.first().first().toInt(), TimeClient::Refused);
            QCOMPARE(client.RefusalReason(), refusal);
            QVERIFY(!client.Received().isValid());
        } else {
            QCOMPARE(done.first().first().toInt(), TimeClient::Answered);
            QCOMPARE(client.RefusalReason(), QString());
            const qint64 ahead = client.Received().toMSecsSinceEpoch() - NowMs();
            // The good clock is 3600 s ahead and the bad one 7200 s behind, so a tolerance of one
            // second covers delays in the test but can never mistake one for the other.
            QVERIFY2(std::abs(ahead - server.goodAheadS * 1000) < 1000, qPrintable(QString::number(ahead)));
        }
    }

    void aServerTimeBeforeTheBuildIsRefused_data()
    {
        // Only times before the build day are refused. A time far ahead passes, since a computer
        // whose own clock is years slow would see a correct server just so.
        QTest::addColumn<qint64>("aheadS");
        QTest::addColumn<bool>("refused");
        QTest::newRow("ten years ahead: for the operator to judge") << qint64(3652) * 86400 << false;
        QTest::newRow("a day behind, after the build") << qint64(-86400) << false;
        QTest::newRow("ten years behind, before the build") << qint64(-3652) * 86400 << true;
    }
    void aServerTimeBeforeTheBuildIsRefused()
    {
        QFETCH(qint64, aheadS);
        QFETCH(bool, refused);
        ScriptedTimeServer server(Bad::None, true);
        server.goodAheadS = aheadS;
        // The build day is passed in as 30 days ago, so the result does not hang on when the test
        // was built: one day behind still lies 29 days after it, ten years behind lies well before
        // it.
        SntpClient client(nullptr, QDate::currentDate().addDays(-30));
        client.SetServer(server.Address());
        QSignalSpy done(&client, &TimeClient::Done);
        QVERIFY(!client.Start());
        QVERIFY(done.wait(5000));
        QCOMPARE(done.first().first().toInt(), refused ? TimeClient::Refused : TimeClient::Answered);
        QCOMPARE(client.Received().isValid(), !refused);
        if (refused) {
            const QString reason = client.RefusalReason();
            // The server's time in the middle of the text changes from run to run, so only the
            // parts around it are compared.
            QVERIFY2(reason.startsWith(QLatin1String("The server's time (")), qPrintable(reason));
            QVERIFY2(reason.endsWith(QLatin1String("lies before this program was built (") +
                                     QDate::currentDate().addDays(-30).toString(Qt::ISODate) +
                                     QLatin1String("): it cannot be right")),
                     qPrintable(reason));
        }
    }

    void theBuildDayIsADate() { QVERIFY(SntpClient::BuildDay().isValid()); }

    void aKissHoldsThatServerOffUntilReleased()
    {
        // This server sends the kiss and nothing after it, so each request it counts stands for
        // one Start that really sent something.
        ScriptedTimeServer kissing(Bad::Kiss, false);
        ScriptedTimeServer other(Bad::WrongOriginate, true);
        SntpClient client;
        QSignalSpy done(&client, &TimeClient::Done);
        client.SetServer(kissing.Address());
        QVERIFY(!client.Start());
        QVERIFY(done.wait(5000));
        QCOMPARE(done.last().first().toInt(), TimeClient::Refused);

        // Asked again before the release: refused at once, nothing sent.
        const std::optional<QString> held = client.Start();
        QVERIFY(held);
        QCOMPARE(*held,
                 kissing.Address() +
                     " is not asked again before the next scheduled synchronisation. Kiss-o'-death from the server "
                     "(code DENY): it asks not to be asked for now");
        // Another server is asked as ever.
        client.SetServer(other.Address());
        QVERIFY(!client.Start());
        QVERIFY(done.wait(5000));
        QCOMPARE(done.last().first().toInt(), TimeClient::Answered);
        // The count is read after a full exchange with the other server, during which a packet
        // wrongly sent to the first one would have had time to arrive.
        QCOMPARE(kissing.requests, 1);

        // The release lets the server be asked again, but it still answers with a kiss. The second
        // refusal comes from a new reply, as the count of 2 shows.
        client.ReleaseHoldOffs();
        client.SetServer(kissing.Address());
        QVERIFY(!client.Start());
        QVERIFY(done.wait(5000));
        QCOMPARE(done.last().first().toInt(), TimeClient::Refused);
        QCOMPARE(kissing.requests, 2);
    }

    void noReplyNoAnswer()
    {
        ScriptedTimeServer server(Bad::NoReply, false);
        SntpClient client;
        client.SetServer(server.Address());
        QSignalSpy done(&client, &TimeClient::Done);
        QVERIFY(!client.Start());
        // Waiting for the request to arrive proves that the client did send, so the silence
        // checked next is the server's and not a request that never left.
        QTRY_COMPARE(server.requests, 1);
        QCoreApplication::processEvents();
        QCOMPARE(done.count(), 0);
        QVERIFY(!client.Received().isValid());
    }

    void aCancelledRequestsAnswerIsDropped()
    {
        ChronyServer chrony;
        const std::optional<QString> failure = chrony.Start();
        QVERIFY2(!failure, qPrintable(failure.value_or(QString())));
        ScriptedTimeServer slow(Bad::NoReply, false);

        SntpClient client;
        QSignalSpy done(&client, &TimeClient::Done);
        client.SetServer(chrony.Address());
        QVERIFY(!client.Start());
        // The cancel comes before the event loop runs again, so an answer from chronyd can only
        // turn up while the second request is waiting.
        client.Cancel();
        // A second request, to a server that stays silent, shows what arrived meanwhile.
        client.SetServer(slow.Address());
        QVERIFY(!client.Start());
        QTRY_COMPARE(slow.requests, 1);
        // Had chronyd's answer been credited to the second request, Done would have come here,
        // although the silent server sent nothing.
        QVERIFY(!done.wait(300));
        QVERIFY(!client.Received().isValid());
    }

    void anAnswerIsTakenOnce()
    {
        // A duplicated reply (the network may duplicate datagrams) ends one request only.
        ScriptedTimeServer server(Bad::WrongOriginate, true);
        SntpClient client;
        client.SetServer(server.Address());
        QSignalSpy done(&client, &TimeClient::Done);
        QVERIFY(!client.Start());
        QVERIFY(done.wait(5000));
        // Runs whatever is still queued after the first Done, so that a second one would be
        // counted.
        QCoreApplication::processEvents();
        QCOMPARE(done.count(), 1);
    }
};

// Sockets and signals need an event loop but no display, so a QCoreApplication is enough.
QTEST_GUILESS_MAIN(TestSntpClient)
#include "test_sntpclient.moc"
