/*
 * Builds wave files byte by byte, or places other things at a path, and checks what ReadWaveFile
 * returns. A playable file gives its format and raw samples with an empty problem text; otherwise
 * the problem text says why it was refused. WaveBytes makes a whole file from a layout and a frame
 * count, and WaveSamples makes the samples expected from the same two values. The damaged files
 * are cut or patched from such bytes at fixed offsets, which rely on a 44-byte header.
 */
#include "platform/sound/WaveFile.h"
#include "support/WaveFiles.h"

#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// Needed for the encoding to be a test data column and to be fetched from it.
Q_DECLARE_METATYPE(SampleEncoding)

class TestWaveFile : public QObject {
    Q_OBJECT

    QTemporaryDir folder_;

    QString Write(const QString& name, const QByteArray& bytes)
    {
        const QString path = folder_.filePath(name);
        WriteTestFile(path, bytes);
        return path;
    }

private slots:
    // Every uncompressed kind a sound editor writes is read as it is.
    void everyPcmKindIsRead_data()
    {
        // The tag is the format number in the file: 1 for whole-number samples, 3 for floating
        // point. Bits alone cannot tell Signed32 from Float32, as both have 32.
        QTest::addColumn<int>("tag");
        QTest::addColumn<int>("bits");
        QTest::addColumn<int>("channels");
        QTest::addColumn<int>("rate");
        QTest::addColumn<bool>("extensible");
        QTest::addColumn<SampleEncoding>("encoding");
        QTest::newRow("8-bit mono 8 kHz") << 1 << 8 << 1 << 8000 << false << SampleEncoding::Unsigned8;
        QTest::newRow("8-bit stereo 11 kHz") << 1 << 8 << 2 << 11025 << false << SampleEncoding::Unsigned8;
        QTest::newRow("16-bit mono 22 kHz") << 1 << 16 << 1 << 22050 << false << SampleEncoding::Signed16;
        QTest::newRow("16-bit stereo 44.1 kHz") << 1 << 16 << 2 << 44100 << false << SampleEncoding::Signed16;
        QTest::newRow("24-bit mono 48 kHz") << 1 << 24 << 1 << 48000 << false << SampleEncoding::Signed24;
        QTest::newRow("24-bit stereo 96 kHz, extensible") << 1 << 24 << 2 << 96000 << true << SampleEncoding::Signed24;
        QTest::newRow("32-bit stereo 48 kHz") << 1 << 32 << 2 << 48000 << false << SampleEncoding::Signed32;
        QTest::newRow("32-bit mono 96 kHz, extensible") << 1 << 32 << 1 << 96000 << true << SampleEncoding::Signed32;
        QTest::newRow("float mono 44.1 kHz") << 3 << 32 << 1 << 44100 << false << SampleEncoding::Float32;
        QTest::newRow("float stereo 96 kHz, extensible") << 3 << 32 << 2 << 96000 << true << SampleEncoding::Float32;
    }
    void everyPcmKindIsRead()
    {
        QFETCH(int, tag);
        QFETCH(int, bits);
        QFETCH(int, channels);
        QFETCH(int, rate);
        QFETCH(bool, extensible);
        QFETCH(SampleEncoding, encoding);
        const WaveLayout layout{tag, channels, rate, bits, extensible};
        // Half a second of sound: at 8000 Hz that is 4000 frames, and at 11025 Hz the division
        // drops the half and gives 5512.
        const QString path = Write(QStringLiteral("kind.wav"), WaveBytes(layout, rate / 2));
        const WaveSound sound = ReadWaveFile(path);
        QCOMPARE(sound.problem, QString());
        QCOMPARE(sound.format.encoding, encoding);
        QCOMPARE(sound.format.channels, channels);
        QCOMPARE(sound.format.sampleRate, rate);
        // A frame is one sample for each channel, so 24-bit stereo takes 2 * 24 / 8 = 6 bytes.
        QCOMPARE(sound.format.BytesPerFrame(), channels * bits / 8);
        QVERIFY(sound.samples == WaveSamples(layout, rate / 2));
    }

    // Chunks before and between are skipped, an odd one with its pad byte.
    void otherChunksAreSkipped()
    {
        const QByteArray plain = WaveBytes({}, 100);
        // The first 12 bytes are "RIFF", a size and "WAVE". The size is carried over unchanged and
        // does not count the chunks put in below.
        QByteArray bytes = plain.left(12);
        // The chunk states 3 bytes and is followed by a pad byte, 8 + 3 + 1 = 12 in all. The
        // length is passed because the text holds zero bytes, and the literal is split so that
        // "abc" is not read as part of the hex escape before it.
        bytes += QByteArray("LIST\x03\x00\x00\x00"
                            "abc\x00",
                            12);
        // An 8-byte chunk header and a 16-byte body, at offsets 12 to 35.
        bytes += plain.mid(12, 24); // fmt
        // 0x64 is 100, the number of frames in the sound.
        bytes += QByteArray("fact\x04\x00\x00\x00\x64\x00\x00\x00", 12);
        bytes += plain.mid(36);
        const WaveSound sound = ReadWaveFile(Write(QStringLiteral("chunks.wav"), bytes));
        QCOMPARE(sound.problem, QString());
        QVERIFY(sound.samples == WaveSamples({}, 100));
    }

    // Many empty chunks, and an odd one, before the format and between it and the sound: every
    // header is found, however the chunks fall across the pieces the file is read in.
    void manySmallChunksAreWalked()
    {
        const QByteArray plain = WaveBytes({}, 100);
        QByteArray bytes = plain.left(12);
        // These headers start at 12, 20, 28 and so on, 4 past a multiple of 8, so a piece ending
        // on a multiple of 8 cuts one between its name and its size. The second run starts at 12 +
        // 240000 + 12 + 24 = 240048, a multiple of 8, so both alignments occur.
        for (int i = 0; i < 30000; ++i)
            bytes += QByteArray("JUNK\x00\x00\x00\x00", 8);
        bytes += QByteArray("LIST\x03\x00\x00\x00"
                            "abc\x00",
                            12);
        bytes += plain.mid(12, 24); // fmt
        for (int i = 0; i < 30000; ++i)
            bytes += QByteArray("JUNK\x00\x00\x00\x00", 8);
        bytes += plain.mid(36);
        const WaveSound sound = ReadWaveFile(Write(QStringLiteral("junk.wav"), bytes));
        QCOMPARE(sound.problem, QString());
        QVERIFY(sound.samples == WaveSamples({}, 100));
    }

    // A long sound is held only up to its first few megabytes.
    void aLongSoundIsCut()
    {
        const WaveLayout layout{1, 2, 48000, 24, false};
        // 2880000 frames of 6 bytes make 17280000 bytes.
        const qint64 frames = 48000 * 60; // a minute: 17 MB
        const WaveSound sound = ReadWaveFile(Write(QStringLiteral("long.wav"), WaveBytes(layout, frames)));
        QCOMPARE(sound.problem, QString());
        QVERIFY(sound.samples.size() <= MaxHeldSoundBytes);
        // Together with the other two checks this leaves one possible size, the largest multiple
        // of 6 within the limit. With a limit of 100 bytes it would be 96. A cut inside a frame
        // would leave a partial sample at the end.
        QVERIFY(sound.samples.size() > MaxHeldSoundBytes - 6);
        QCOMPARE(sound.samples.size() % 6, 0);
    }

    // What cannot be played is named with the reason.
    void unplayableFilesSayWhy_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("problem");
        // The default layout takes 2 bytes a frame, so 1000 frames are 2000 bytes of sound behind
        // the 44-byte header.
        const QByteArray good = WaveBytes({}, 1000);
        QTest::newRow("text") << QByteArray("just some words\n") << "not a wave file";
        QTest::newRow("mp3") << QByteArray("ID3\x04\x00\x00\x00\x00\x00\x21\xFF\xFB\x90\x64", 14) << "not a wave file";
        QTest::newRow("empty") << QByteArray() << "not a wave file";
        // The sound's chunk header occupies bytes 36 to 43, so 40 bytes keep its name but lose its
        // size.
        QTest::newRow("a 40-byte header") << good.left(40) << "the wave file holds no sound";
        QTest::newRow("cut short") << good.left(44 + 500)
                                   << "the file is cut short: 500 of its 2000 bytes of sound are there";
        // The RIFF size of 4 covers just the word "WAVE": a well-formed file with no chunks in it.
        QTest::newRow("no format") << QByteArray("RIFF\x04\x00\x00\x00WAVE", 12) << "the wave file's format is damaged";
        QTest::newRow("compressed") << WaveBytes({85, 2, 44100, 16}, 10)
                                    << "compressed sound (format 85); only uncompressed wave files play";
        QTest::newRow("64-bit float") << WaveBytes({3, 1, 44100, 64}, 10)
                                      << "64-bit floating-point samples; only 32-bit ones play";
        QTest::newRow("12-bit") << WaveBytes({1, 1, 44100, 12}, 10) << "12-bit samples; 8, 16, 24 and 32-bit ones play";
        QTest::newRow("no channels") << WaveBytes({1, 0, 44100, 16}, 10) << "0 channels; 1 to 8 play";
        QTest::newRow("9 channels") << WaveBytes({1, 9, 44100, 16}, 10) << "9 channels; 1 to 8 play";
        // Both limits are themselves accepted, according to the message; 8000 Hz is also among the
        // playable rows above.
        QTest::newRow("4 kHz") << WaveBytes({1, 1, 4000, 16}, 10) << "a sample rate of 4000 Hz; 8000 to 192000 Hz play";
        QTest::newRow("384 kHz") << WaveBytes({1, 1, 384000, 16}, 10)
                                 << "a sample rate of 384000 Hz; 8000 to 192000 Hz play";
        QByteArray badAlign = good;
        // The format body starts at 20, and after the tag, channels, rate and byte rate (2 + 2 + 4
        // + 4) comes the block size at 32. The value 7 contradicts the 2 bytes a frame that
        // channels and bits give.
        badAlign[32] = 7;
        QTest::newRow("block size") << badAlign << "the wave file's format is damaged";
    }
    void unplayableFilesSayWhy()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, problem);
        const QString path = Write(QStringLiteral("bad.wav"), bytes);
        const WaveSound sound = ReadWaveFile(path);
        QCOMPARE(sound.problem, problem);
        // No samples come with a problem, not even the 500 bytes that are present in the file cut
        // short.
        QVERIFY(sound.samples.isEmpty());
    }

    // Nothing but a regular file is opened: a FIFO or device is never waited on.
    void onlyRegularFilesAreRead_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("problem");
        const QString fifo = folder_.filePath(QStringLiteral("fifo.wav"));
        QVERIFY(::mkfifo(fifo.toLocal8Bit().constData(), 0600) == 0);
        QTest::newRow("fifo") << fifo << "not a regular file";
        // This device never reports an end, so a reader that went on until end of file would not
        // return.
        QTest::newRow("device") << "/dev/zero"
                                << "not a regular file";
        QTest::newRow("folder") << folder_.path() << "not a regular file";
        QTest::newRow("missing") << folder_.filePath(QStringLiteral("gone.wav")) << "no such file";
        QTest::newRow("no name") << QString() << "no such file";
    }
    void onlyRegularFilesAreRead()
    {
        QFETCH(QString, path);
        QFETCH(QString, problem);
        QCOMPARE(ReadWaveFile(path).problem, problem);
    }

    // A header that declares gigabytes of sound in a sparse file is refused by its size.
    void aHugeFileIsRefusedWithItsSize()
    {
        const QString path = Write(QStringLiteral("huge.wav"), WaveBytes({}, 0));
        // Growing the file with truncate leaves a hole that takes almost no disk space: 44 bytes
        // of header and 2000000000 after it, shown as 2 GB.
        QVERIFY(::truncate(path.toLocal8Bit().constData(), 2'000'000'044) == 0);
        const QString problem = QStringLiteral("the file is 2 GB; an alarm sound may be 250 MB at most");
        QCOMPARE(ReadWaveFile(path).problem, problem);
    }
};

QTEST_GUILESS_MAIN(TestWaveFile)
#include "test_wavefile.moc"
