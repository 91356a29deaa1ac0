// Sun figures: one sunrise/sunset calculation, and a whole year's table built
// and written to its file as the tables dialog does it.
#include "sun/SunTable.h"
#include "sun/SunTimes.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);

    // Every day of ten years at a place that sees all outcomes, so no single
    // date's path dominates.
    constexpr int Years = 10;
    QElapsedTimer timer;
    int calls = 0;
    qsizetype checksum = 0;
    timer.start();
    for (QDate d(2000, 1, 1); d.year() < 2000 + Years; d = d.addDays(1)) {
        for (int latitude : {40, 69}) {
            const SunTimes t = ComputeSunTimes(latitude, 30, QStringLiteral("N"), 100, 15, QStringLiteral("W"), 6, d);
            checksum += t.sunrise.size() + t.sunset.size();
            ++calls;
        }
    }
    const double perCallUs = timer.nsecsElapsed() / 1000.0 / calls;
    std::printf("ComputeSunTimes: %.2f us a call (%d calls, checksum %lld)\n", perCallUs, calls,
                static_cast<long long>(checksum));

    QTemporaryDir folder;
    const QString file = QDir(folder.path()).filePath(QStringLiteral("VeltraneTable.rtf"));
    SunTableRequest request;
    request.location = QStringLiteral("Local");
    request.latDegrees = 45;
    request.latMinutes = 30;
    request.longDegrees = 95;
    request.longMinutes = 15;
    request.zoneHours = 5;
    request.yearText = QStringLiteral(" 2004");
    std::vector<double> ms;
    for (int run = 0; run < 50; ++run) {
        timer.restart();
        if (WriteSunTableFile(request, file)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
            return 1;
        }
        ms.push_back(timer.nsecsElapsed() / 1e6);
    }
    std::sort(ms.begin(), ms.end());
    std::printf("A year's table, built and written: median %.2f ms, worst %.2f ms (50 runs; target <= 20 ms)\n",
                ms[ms.size() / 2], ms.back());
    return 0;
}
