#include "logbook/LogEntry.h"

#include "platform/Windows1252.h"

#include <QStringDecoder>

#include <algorithm>

namespace {

QByteArray Quoted(const QString& text) { return '"' + text.toUtf8() + '"'; }

// Takes a double-quoted field ending in a comma from the front of rest.
std::optional<QByteArrayView> TakeQuoted(QByteArrayView& rest)
{
    if (!rest.startsWith('"'))
        return std::nullopt;
    const qsizetype close = rest.indexOf('"', 1);
    if (close < 0 || close + 1 >= rest.size() || rest[close + 1] != ',')
        return std::nullopt;
    const QByteArrayView field = rest.sliced(1, close - 1);
    rest = rest.sliced(close + 2);
    return field;
}

} // namespace

QString DecodeLogText(QByteArrayView bytes)
{
    if (std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
        return QString::fromLatin1(bytes.data(), bytes.size());
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8(bytes);
    if (!utf8.hasError())
        return text;
    text.resize(bytes.size());
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        text[i] = FromWindows1252(byte);
    }
    return text;
}

QByteArray FormatLogLine(const LogEntry& e)
{
    return Quoted(e.date) + ',' + Quoted(e.time) + ',' + Quoted(e.code) + ',' + QByteArray::number(e.safety) + ',' +
        Quoted(e.text1) + ',' + Quoted(e.text2) + ',' + Quoted(e.text3) + "\r\n";
}

std::optional<LogEntry> ParseLogLine(QByteArrayView line)
{
    while (line.endsWith('\n') || line.endsWith('\r'))
        line.chop(1);
    QByteArrayView rest = line;
    const std::optional<QByteArrayView> date = TakeQuoted(rest);
    const std::optional<QByteArrayView> time = date ? TakeQuoted(rest) : std::nullopt;
    const std::optional<QByteArrayView> code = time ? TakeQuoted(rest) : std::nullopt;
    if (!code)
        return std::nullopt;

    const qsizetype comma = rest.indexOf(',');
    if (comma <= 0)
        return std::nullopt;
    bool numberOk = false;
    const int safety = rest.first(comma).toInt(&numberOk);
    if (!numberOk || safety < INT16_MIN || safety > INT16_MAX)
        return std::nullopt;
    rest = rest.sliced(comma + 1);

    // The three texts: split at the first and the last "," so that a quote
    // inside a text does not lose the line.
    if (rest.size() < 8 || !rest.startsWith('"') || !rest.endsWith('"'))
        return std::nullopt;
    const QByteArrayView texts = rest.sliced(1, rest.size() - 2);
    const qsizetype first = texts.indexOf("\",\"");
    const qsizetype last = texts.lastIndexOf("\",\"");
    if (first < 0 || last == first)
        return std::nullopt;

    LogEntry entry;
    entry.date = DecodeLogText(*date);
    entry.time = DecodeLogText(*time);
    entry.code = DecodeLogText(*code);
    entry.safety = static_cast<std::int16_t>(safety);
    entry.text1 = DecodeLogText(texts.first(first));
    entry.text2 = DecodeLogText(texts.sliced(first + 3, last - first - 3));
    entry.text3 = DecodeLogText(texts.sliced(last + 3));
    return entry;
}
