#pragma once

#include <QByteArray>
#include <QDate>
#include <QString>

#include <cstdint>
#include <optional>

// NTP timestamps: seconds since 1900 in the high 32 bits, the fraction in the
// low 32. They wrap every 136 years (2036 is the first wrap), so every
// difference is taken in wrapping 64-bit arithmetic.
using NtpTimestamp = std::uint64_t;

NtpTimestamp NtpFromUnixNs(std::int64_t unixNs);
// b - a in nanoseconds, valid while the two lie within 68 years of each other.
std::int64_t NtpDifferenceNs(NtpTimestamp a, NtpTimestamp b);

inline constexpr int NtpPacketSize = 48;

// A client request (version 4, client mode) carrying our transmit timestamp.
QByteArray SntpRequest(NtpTimestamp transmit);

struct SntpReply {
    enum class Verdict {
        Usable,
        NotOurs, // not an answer to our request: drop it and keep waiting
        Refusal, // the server's answer, but without a time to trust: the request ends
        Kiss,    // a kiss-o'-death: the server asks not to be asked for now
    };
    Verdict verdict = Verdict::NotOurs;
    QString reason;            // why it was not usable; for a refusal, in words for the operator
    NtpTimestamp receive = 0;  // T2, the server's receipt of our request
    NtpTimestamp transmit = 0; // T3, the server's sending of the reply
};

// Checks a datagram received from the server against the request we sent.
SntpReply ReadSntpReply(const QByteArray& datagram, NtpTimestamp ourTransmit);

// Why a server time before `earliest` (the day this program was built) cannot
// be taken; nothing when it can.
std::optional<QString> ImplausibleServerTime(std::int64_t serverUnixNs, QDate earliest);

// The server's clock minus ours, and the round trip, from the four timestamps
// (T1 our sending, T2, T3, T4 our receipt).
struct SntpMeasurement {
    std::int64_t offsetNs = 0;
    std::int64_t roundTripNs = 0;
};
SntpMeasurement Measure(NtpTimestamp t1, NtpTimestamp t2, NtpTimestamp t3, NtpTimestamp t4);
