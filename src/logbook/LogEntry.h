#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <cstdint>
#include <optional>

// One line of a logbook file: seven comma-separated fields, the texts in double
// quotes written as they are, ended by CR LF.
struct LogEntry {
    QString date; // the computer's date, short date form
    QString time; // the displayed clock, hh:mm
    QString code;
    std::int16_t safety = 0;
    QString text1, text2, text3;

    bool operator==(const LogEntry&) const = default;
};

QByteArray FormatLogLine(const LogEntry& entry);

// Reads one line (with or without its CR LF). A text holding a double quote is
// recovered from the field layout; a line that is cut short or malformed gives
// no entry.
std::optional<LogEntry> ParseLogLine(QByteArrayView line);

// UTF-8, or Windows-1252 for bytes that are not valid UTF-8 (files from older installs).
QString DecodeLogText(QByteArrayView bytes);
