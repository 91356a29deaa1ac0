#include "platform/sound/PulseWavePlayer.h"
#include "support/ChildProcesses.h"
#include "support/WaveFiles.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

Q_DECLARE_METATYPE(WaveLayout)

namespace {

constexpr int RecordRate = 8000;
constexpr qsizetype TenthBytes = RecordRate / 10 * 2; // 16-bit mono

// A private PulseAudio server with a null sink, whose monitor is recorded: the
// pulseaudio unpacked into the build folder, never a desktop session's server.
class SoundServer {
public:
    SoundServer()
    {
        // The clients' settings and cookie stay in the folder too.
        environment_.insert(QStringLiteral("HOME"), dir_.path());
        environment_.insert(QStringLiteral("PULSE_RUNTIME_PATH"), dir_.filePath(QStringLiteral("runtime")));
        environment_.insert(QStringLiteral("PULSE_SERVER"), Address());
        EndWithThisTest(server_);
        EndWithThisTest(recorder_);
    }
    ~SoundServer()
    {
        for (QProcess* process : {&recorder_, &server_}) {
            process->kill();
            process->waitForFinished(5000);
        }
    }
    SoundServer(const SoundServer&) = delete;
    SoundServer& operator=(const SoundServer&) = delete;

    QString Address() const { return QStringLiteral("unix:") + dir_.filePath(QStringLiteral("server/pulse.sock")); }

    // Starts the server and its recording; the reason when it cannot.
    std::optional<QString> Start()
    {
        server_.setProcessEnvironment(environment_);
        server_.setProcessChannelMode(QProcess::MergedChannels);
        server_.start(QStringLiteral("bash"),
                      {QStringLiteral(VELTRANE_SOUND_SERVER), QStringLiteral(VELTRANE_DEPS),
                       dir_.filePath(QStringLiteral("server")), QStringLiteral("test")});
        if (!server_.waitForStarted(5000))
            return QStringLiteral("pulseaudio did not start: ") + server_.errorString();
        for (int attempt = 0; attempt < 100 && server_.state() == QProcess::Running; ++attempt) {
            recorder_.setProcessEnvironment(environment_);
            recorder_.start(
                QStringLiteral("parec"),
                {"-d", "test.monitor", "--format=s16le", "--rate=8000", "--channels=1", "--latency-msec=20", "--raw"});
            // parec ends at once while the server is not yet listening.
            if (recorder_.waitForStarted(5000) && !recorder_.waitForFinished(100))
                return std::nullopt;
        }
        return QStringLiteral("pulseaudio does not answer: ") + QString::fromLocal8Bit(server_.readAll());
    }

    // A command to the running server, as pactl takes it.
    bool Control(const QStringList& arguments)
    {
        QProcess pactl;
        pactl.setProcessEnvironment(environment_);
        pactl.start(QStringLiteral("pactl"), arguments);
        return pactl.waitForFinished(5000) && pactl.exitStatus() == QProcess::NormalExit && pactl.exitCode() == 0;
    }

    void Kill()
    {
        server_.kill();
        server_.waitForFinished(5000);
        recorder_.waitForFinished(5000);
    }

    // Forgets what was recorded so far.
    void Mark()
    {
        recorder_.readAllStandardOutput();
        recorded_.clear();
    }

    // Some tenth of a second since the mark was loud.
    bool HeardSinceMark()
    {
        recorded_ += recorder_.readAllStandardOutput();
        for (qsizetype at = 0; at + TenthBytes <= recorded_.size(); at += TenthBytes)
            if (Level(at) >= 1000)
                return true;
        return false;
    }

    // The last three tenths of a second since the mark were silent.
    bool QuietLately()
    {
        recorded_ += recorder_.readAllStandardOutput();
        const qsizetype whole = recorded_.size() - recorded_.size() % TenthBytes;
        if (whole < 3 * TenthBytes)
            return false;
        for (int tenth = 1; tenth <= 3; ++tenth)
            if (Level(whole - tenth * TenthBytes) >= 100)
                return false;
        return true;
    }

private:
    double Level(qsizetype at) const
    {
        const auto* samples = reinterpret_cast<const qint16*>(recorded_.constData() + at);
        double sum = 0;
        for (qsizetype i = 0; i < TenthBytes / 2; ++i)
            sum += double(samples[i]) * samples[i];
        return std::sqrt(sum / double(TenthBytes / 2));
    }

    QTemporaryDir dir_;
    QProcessEnvironment environment_ = QProcessEnvironment::systemEnvironment();
    QProcess server_;
    QProcess recorder_;
    QByteArray recorded_;
};

// A channel whose outcomes are kept, as a ringing window shows them.
struct Listened {
    explicit Listened(PulseWavePlayer& player)
        : channel(player.OpenChannel([this](const QString& problem) { told << problem; }))
    {
    }
    // Plays the file and waits for what came of it; nothing when nothing was told.
    std::optional<QString> Play(const QString& file)
    {
        const qsizetype before = told.size();
        channel->Play(file);
        if (!QTest::qWaitFor([&] { return told.size() > before; }, 5000))
            return std::nullopt;
        return told.last();
    }

    QStringList told;
    std::unique_ptr<WaveChannel> channel;
};

const std::optional<QString> Started = QString();

} // namespace

class TestPulseWavePlayer : public QObject {
    Q_OBJECT

    QTemporaryDir folder_;
    std::unique_ptr<SoundServer> server_;

    QString Write(const QString& name, const QByteArray& bytes)
    {
        const QString path = folder_.filePath(name);
        WriteTestFile(path, bytes);
        return path;
    }

private slots:
    void initTestCase()
    {
        if (!QFile::exists(QStringLiteral(VELTRANE_DEPS "/pulseaudio/usr/bin/pulseaudio")) ||
            QStandardPaths::findExecutable(QStringLiteral("parec")).isEmpty())
            QFAIL("the unpacked pulseaudio and parec are needed: `scripts/install-deps test BUILD_DIR` brings them");
        server_ = std::make_unique<SoundServer>();
        if (const std::optional<QString> failure = server_->Start())
            QSKIP(qPrintable(QStringLiteral("no private sound server can run here: ") + *failure));
        qputenv("PULSE_SERVER", server_->Address().toLocal8Bit());
    }
    void cleanupTestCase() { server_.reset(); }

    // Each kind is heard, and a stop silences it at once.
    void everyKindIsHeardAndStops_data()
    {
        QTest::addColumn<WaveLayout>("layout");
        QTest::newRow("8-bit mono 8 kHz") << WaveLayout{1, 1, 8000, 8};
        QTest::newRow("16-bit stereo 44.1 kHz") << WaveLayout{1, 2, 44100, 16};
        QTest::newRow("24-bit mono 48 kHz") << WaveLayout{1, 1, 48000, 24};
        QTest::newRow("24-bit stereo 96 kHz, extensible") << WaveLayout{1, 2, 96000, 24, true};
        QTest::newRow("32-bit stereo 48 kHz") << WaveLayout{1, 2, 48000, 32};
        QTest::newRow("float mono 22 kHz") << WaveLayout{3, 1, 22050, 32};
        QTest::newRow("float stereo 96 kHz, extensible") << WaveLayout{3, 2, 96000, 32, true};
    }
    void everyKindIsHeardAndStops()
    {
        QFETCH(WaveLayout, layout);
        const QString path = Write(QStringLiteral("kind.wav"), WaveBytes(layout, layout.sampleRate * 10));
        PulseWavePlayer player;
        Listened channel(player);
        QTRY_COMPARE(channel.Play(path), Started); // once connected
        server_->Mark();
        QTRY_VERIFY_WITH_TIMEOUT(server_->HeardSinceMark(), 5000);
        channel.channel->Stop();
        server_->Mark();
        QTRY_VERIFY_WITH_TIMEOUT(server_->QuietLately(), 2000);
    }

    // A file that cannot play says so, with its name, and nothing is heard.
    void anUnplayableFileSaysWhy()
    {
        const QString path = Write(QStringLiteral("notes.wav"), "just words");
        PulseWavePlayer player;
        Listened channel(player);
        QCOMPARE(channel.Play(path), std::optional<QString>(QStringLiteral("notes.wav: not a wave file")));
    }

    // A server without an output turns the sound down: the window is told so as it happens.
    void aServerWithoutOutputSaysSo()
    {
        const QString path = Write(QStringLiteral("tone.wav"), WaveBytes({}, 22050 * 10));
        PulseWavePlayer player;
        Listened channel(player);
        QTRY_COMPARE(channel.Play(path), Started);
        QVERIFY(server_->Control({"unload-module", "module-null-sink"}));
        // Beats as a ringing window plays them.
        QTimer beat;
        connect(&beat, &QTimer::timeout, this, [&] { channel.channel->Play(path); });
        beat.start(500);
        const QString refused = QStringLiteral("the sound server refused the sound: No such entity");
        QTRY_VERIFY_WITH_TIMEOUT(channel.told.contains(refused), 5000);
        beat.stop();
        QVERIFY(server_->Control({"load-module", "module-null-sink", "sink_name=test"}));
        server_->Kill(); // the recording went with the sink
        QVERIFY(!server_->Start());
    }

    // The server lost: each play says so; back again: the next plays are heard.
    void theSoundComesBackWithTheServer()
    {
        const QString path = Write(QStringLiteral("tone.wav"), WaveBytes({}, 22050 * 10));
        PulseWavePlayer player;
        Listened channel(player);
        QTRY_COMPARE(channel.Play(path), Started);
        server_->Kill();
        QTRY_VERIFY(channel.Play(path).value_or(QString()).startsWith(QStringLiteral("no sound server (")));
        QVERIFY(!server_->Start());
        QTRY_COMPARE_WITH_TIMEOUT(channel.Play(path), Started, 5000);
        server_->Mark();
        QTRY_VERIFY_WITH_TIMEOUT(server_->HeardSinceMark(), 5000);
    }

    // Thirty windows ringing with one sound hold it once; a file changed since is read anew.
    void oneCopyOfASoundForEveryWindow()
    {
        const QString path = Write(QStringLiteral("bell.wav"), WaveBytes({}, 22050 * 3));
        PulseWavePlayer player;
        std::vector<std::unique_ptr<Listened>> windows;
        for (int i = 0; i < 30; ++i)
            windows.push_back(std::make_unique<Listened>(player));
        QTRY_COMPARE(windows.front()->Play(path), Started);
        for (const auto& window : windows)
            window->channel->Play(path);
        QTRY_VERIFY(std::all_of(windows.begin(), windows.end(), [](const auto& w) { return w->told.size() >= 1; }));
        const auto held = [&] {
            std::shared_ptr<const WaveSound> sound;
            bool read = false;
            player.OnReadingThread([&] {
                sound = player.SoundOf(path);
                read = true;
            });
            if (!QTest::qWaitFor([&] { return read; }, 5000))
                return std::shared_ptr<const WaveSound>();
            return sound;
        };
        const std::shared_ptr<const WaveSound> sound = held();
        QCOMPARE(held().get(), sound.get());
        QVERIFY2(sound.use_count() >= 31, qPrintable(QString::number(sound.use_count()))); // the windows and this
        WriteTestFile(path, WaveBytes({}, 22050 * 2));
        QVERIFY(held().get() != sound.get());
    }

    // A chosen file is checked beside the asking thread; the answer comes back to it, if it is still there.
    void aCheckComesBackToTheWindowThatAsked()
    {
        const QString good = Write(QStringLiteral("good.wav"), WaveBytes({}, 2205));
        const QString bad = Write(QStringLiteral("bad.wav"), "just words");
        PulseWavePlayer player;
        QObject window;
        QStringList checked;
        for (const QString& file : {good, bad})
            player.Check(file, &window, [&](const QString& problem) { checked << problem; });
        QTRY_COMPARE(checked, (QStringList{QString(), QStringLiteral("not a wave file")}));
        bool toldGone = false;
        {
            QObject closed;
            player.Check(good, &closed, [&](const QString&) { toldGone = true; });
        }
        player.Check(good, &window, [&](const QString&) { checked << QStringLiteral("last"); });
        QTRY_COMPARE(checked.size(), 3);
        QVERIFY(!toldGone);
    }
};

QTEST_GUILESS_MAIN(TestPulseWavePlayer)
#include "test_pulsewaveplayer.moc"
