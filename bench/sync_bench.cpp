// The SNTP client against a real server: chronyd on loopback serves this
// machine's own clock, so the true offset is zero and every estimated offset
// is the client's error. Twenty exchanges; the error and the round trip.
#include "support/ChronyServer.h"
#include "sync/SntpClient.h"

#include <QCoreApplication>
#include <QSignalSpy>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int Exchanges = 20;

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    ChronyServer chrony;
    if (const std::optional<QString> failure = chrony.Start()) {
        std::fprintf(stderr, "sync bench: %s\n", qPrintable(*failure));
        return 1;
    }
    SntpClient client;
    client.SetServer(chrony.Address());
    QSignalSpy done(&client, &TimeClient::Done);
    std::vector<double> errorMs, roundTripMs;
    for (int i = 0; i < Exchanges; ++i) {
        done.clear();
        if (const std::optional<QString> error = client.Start()) {
            std::fprintf(stderr, "sync bench: %s\n", qPrintable(*error));
            return 1;
        }
        if (!done.wait(5000) || !client.Received().isValid()) {
            std::fprintf(stderr, "sync bench: chronyd did not answer exchange %d\n", i + 1);
            return 1;
        }
        const SntpMeasurement m = client.LastMeasurement();
        errorMs.push_back(std::abs(double(m.offsetNs)) / 1e6);
        roundTripMs.push_back(double(m.roundTripNs) / 1e6);
    }
    const double medianError = Median(errorMs);
    const double worstError = *std::max_element(errorMs.begin(), errorMs.end());
    std::printf("SNTP offset error against chronyd on loopback: median %.3f ms, worst %.3f ms over %d exchanges "
                "(target <= 1 ms) %s\n",
                medianError, worstError, Exchanges, worstError <= 1.0 ? "ok" : "MISSED");
    std::printf("SNTP round trip: median %.3f ms, worst %.3f ms\n", Median(roundTripMs),
                *std::max_element(roundTripMs.begin(), roundTripMs.end()));
    return 0;
}
