/*
 * Measures how far two packed colours stand apart, chooses colours by that measure, and puts a
 * colour into words. For contrast each channel becomes linear light and the three are summed to
 * one luminance, whose ratio decides in ReadableOn and FocusFrameOn. ColourWords does not use it:
 * it compares raw channel values with a fixed table.
 */
#include "core/Colours.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace {

struct NamedColour {
    const char* name;
    int red, green, blue;
};

// Names an operator knows, each at its common place.
constexpr std::array<NamedColour, 20> Names{{
    {"black", 0, 0, 0},          {"white", 255, 255, 255}, {"gray", 128, 128, 128},  {"silver", 192, 192, 192},
    {"red", 255, 0, 0},          {"dark red", 128, 0, 0},  {"yellow", 255, 255, 0},  {"olive", 128, 128, 0},
    {"bright green", 0, 255, 0}, {"green", 0, 128, 0},     {"cyan", 0, 255, 255},    {"teal", 0, 128, 128},
    {"blue", 0, 0, 255},         {"navy", 0, 0, 128},      {"magenta", 255, 0, 255}, {"purple", 128, 0, 128},
    {"orange", 255, 165, 0},     {"brown", 165, 42, 42},   {"pink", 255, 192, 203},  {"light green", 192, 255, 192},
}};

// Red is in the lowest byte, the reverse of Qt's QRgb, so these values cannot serve as one
// unchanged.
int Red(int colour) { return colour & 0xFF; }
int Green(int colour) { return (colour >> 8) & 0xFF; }
int Blue(int colour) { return (colour >> 16) & 0xFF; }

// One channel as light, from its encoded value (sRGB).
double Linear(int channel)
{
    const double c = channel / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double RelativeLuminance(int colour)
{
    // The weights add up to 1, so black gives 0 and white 1.
    return 0.2126 * Linear(Red(colour)) + 0.7152 * Linear(Green(colour)) + 0.0722 * Linear(Blue(colour));
}

} // namespace

double ContrastRatio(int one, int other)
{
    const double a = RelativeLuminance(one);
    const double b = RelativeLuminance(other);
    // Lighter over darker makes the order of the arguments irrelevant, and 0.05 keeps black from
    // dividing by zero: white on black is 1.05 / 0.05 = 21.
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

int ReadableOn(int background, std::initializer_list<int> candidates, double least)
{
    // The order is a preference: an early candidate with enough contrast beats a later one with
    // more.
    for (const int candidate : candidates)
        if (ContrastRatio(candidate, background) >= least)
            return candidate;
    // The result is dereferenced, so candidates must not be empty. Of equals, the first is taken.
    return *std::max_element(candidates.begin(), candidates.end(), [background](int a, int b) {
        return ContrastRatio(a, background) < ContrastRatio(b, background);
    });
}

int FocusFrameOn(int background)
{
    // The contrasts with black and with white multiply to 21, so the larger is at least about
    // 4.58. This last candidate therefore always meets FrameContrast.
    const int plain = ContrastRatio(Black, background) >= ContrastRatio(White, background) ? Black : White;
    return ReadableOn(background, {FocusOnLight, FocusOnDark, plain}, FrameContrast);
}

QString ColourWords(int colour)
{
    const NamedColour* nearest = Names.data();
    int distance = std::numeric_limits<int>::max();
    for (const NamedColour& named : Names) {
        const int dr = named.red - Red(colour);
        const int dg = named.green - Green(colour);
        const int db = named.blue - Blue(colour);
        // A tie keeps the earlier name. Squares are enough for comparing, and their sum is at most
        // 3 * 255 * 255 = 195075, within int.
        if (const int d = dr * dr + dg * dg + db * db; d < distance) {
            distance = d;
            nearest = &named;
        }
    }
    return (distance == 0 ? QString() : QStringLiteral("close to ")) + QLatin1String(nearest->name) +
        QStringLiteral(" (red %1, green %2, blue %3)").arg(Red(colour)).arg(Green(colour)).arg(Blue(colour));
}
