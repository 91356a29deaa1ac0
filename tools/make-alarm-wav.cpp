// make-alarm-wav: writes an alarm sound as a 16-bit mono PCM WAV file.
// The default sound: three short beeps alternating 880 Hz and 1175 Hz, with soft edges, about 1.2 s.
// With --urgent, the sound of an overdue alarm: eight quick, higher beeps alternating
// 1400 Hz and 1870 Hz, louder, about 1.3 s, that no one takes for the default one.
// Usage: make-alarm-wav OUTPUT.wav [--urgent]

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iostream>
#include <numbers>
#include <string>
#include <vector>

namespace {

constexpr std::uint32_t sampleRate = 22050;
constexpr double fadeSeconds = 0.01;

struct Pattern {
    std::vector<double> frequencies; // one beep each
    double beepSeconds;
    double gapSeconds; // silence after each beep
    double amplitude;  // fraction of full scale
};

const Pattern normal{{880.0, 1175.0, 880.0}, 0.3, 0.1, 0.5};
const Pattern urgent{{1400.0, 1870.0, 1400.0, 1870.0, 1400.0, 1870.0, 1400.0, 1870.0}, 0.12, 0.04, 0.7};

// Appends the low `bytes` bytes of v, least significant first.
void putLE(std::vector<std::uint8_t>& out, std::uint32_t v, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<std::uint8_t>((v >> (8 * i)) & 0xFF));
}

void put16(std::vector<std::uint8_t>& out, std::uint16_t v) { putLE(out, v, 2); }
void put32(std::vector<std::uint8_t>& out, std::uint32_t v) { putLE(out, v, 4); }

void putTag(std::vector<std::uint8_t>& out, const char* tag) { out.insert(out.end(), tag, tag + 4); }

std::vector<std::int16_t> synthesize(const Pattern& p)
{
    const auto beepLen = static_cast<std::size_t>(p.beepSeconds * sampleRate);
    const auto gapLen = static_cast<std::size_t>(p.gapSeconds * sampleRate);
    const double fadeLen = fadeSeconds * sampleRate;

    std::vector<std::int16_t> samples;
    for (double freq : p.frequencies) {
        for (std::size_t i = 0; i < beepLen; ++i) {
            // Linear fade in and out so the beep starts and stops without a click.
            const double gain = std::min({1.0, i / fadeLen, (beepLen - 1 - i) / fadeLen});
            const double t = static_cast<double>(i) / sampleRate;
            const double v = p.amplitude * gain * std::sin(2.0 * std::numbers::pi * freq * t);
            samples.push_back(static_cast<std::int16_t>(std::lround(v * 32767.0)));
        }
        samples.insert(samples.end(), gapLen, 0);
    }
    return samples;
}

} // namespace

int main(int argc, char* argv[])
{
    const bool isUrgent = argc == 3 && std::string(argv[2]) == "--urgent";
    if (argc != 2 && !isUrgent) {
        std::cerr << "usage: make-alarm-wav OUTPUT.wav [--urgent]\n";
        return 1;
    }

    const std::vector<std::int16_t> samples = synthesize(isUrgent ? urgent : normal);
    constexpr std::uint16_t channels = 1;
    constexpr std::uint16_t bitsPerSample = 16;
    constexpr std::uint16_t blockAlign = channels * bitsPerSample / 8;
    const auto dataBytes = static_cast<std::uint32_t>(samples.size() * blockAlign);

    std::vector<std::uint8_t> out;
    putTag(out, "RIFF");
    put32(out, 36 + dataBytes);
    putTag(out, "WAVE");
    putTag(out, "fmt ");
    put32(out, 16); // fmt chunk size
    put16(out, 1);  // PCM
    put16(out, channels);
    put32(out, sampleRate);
    put32(out, sampleRate * blockAlign); // byte rate
    put16(out, blockAlign);
    put16(out, bitsPerSample);
    putTag(out, "data");
    put32(out, dataBytes);
    for (std::int16_t s : samples)
        put16(out, static_cast<std::uint16_t>(s));

    const std::string path = argv[1];
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file) {
        std::cerr << "make-alarm-wav: cannot open " << path << " for writing\n";
        return 1;
    }
    file.write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
    file.close();
    if (!file) {
        std::cerr << "make-alarm-wav: error writing " << path << "\n";
        return 1;
    }
    return 0;
}
