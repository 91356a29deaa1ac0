#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <cstdint>
#include <optional>

// One line of a logbook file: seven comma-separated fields, the texts in double
// quotes written as they are (line breaks as blanks), ended by CR LF.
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
// recovered from the field layout. A line that is cut short after its date
// field (part of an entry whose text held a line break, in an older file) gives
// the fields it holds, the rest empty; a malformed line gives no entry.
std::optional<LogEntry> ParseLogLine(QByteArrayView line);

// UTF-8, or Windows-1252 for bytes that are not valid UTF-8 (files from older installs).
QString DecodeLogText(QByteArrayView bytes);
