#include "logbook/LogEntry.h"

#include "platform/files/Windows1252.h"

#include <QStringDecoder>

#include <algorithm>

namespace {

// One entry is one line: a line break in a text becomes a blank.
QByteArray Quoted(QString text)
{
    text.replace(u'\r', u' ').replace(u'\n', u' ');
    return '"' + text.toUtf8() + '"';
}

// Takes a double-quoted field ending in a comma from the front of rest. On a
// line that is cut inside the field or just after its closing quote, the field
// is what the line holds of it and rest is left empty.
std::optional<QByteArrayView> TakeQuoted(QByteArrayView& rest)
{
    if (!rest.startsWith('"'))
        return std::nullopt;
    qsizetype close = rest.indexOf('"', 1);
    if (close < 0)
        close = rest.size();
    else if (close + 1 < rest.size() && rest[close + 1] != ',')
        return std::nullopt;
    const QByteArrayView field = rest.sliced(1, close - 1);
    rest = rest.sliced(qMin(close + 2, rest.size()));
    return field;
}

// The three texts, split at the first and the last "," so that a quote inside
// a text does not lose the line; a line that is cut keeps the texts it holds.
void TakeTexts(QByteArrayView quotedTexts, LogEntry& entry)
{
    const QByteArrayView texts = quotedTexts.sliced(1);
    const qsizetype first = texts.indexOf("\",\"");
    const qsizetype last = texts.lastIndexOf("\",\"");
    QByteArrayView text1 = first < 0 ? texts : texts.first(first);
    QByteArrayView text2;
    QByteArrayView text3;
    if (first >= 0)
        text2 = texts.sliced(first + 3, (last > first ? last : texts.size()) - first - 3);
    if (last > first)
        text3 = texts.sliced(last + 3);
    QByteArrayView& lastHeld = last > first ? text3 : first >= 0 ? text2 : text1;
    if (lastHeld.endsWith('"')) // its closing quote
        lastHeld.chop(1);
    entry.text1 = DecodeLogText(text1);
    entry.text2 = DecodeLogText(text2);
    entry.text3 = DecodeLogText(text3);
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
    LogEntry entry;
    // The date decides the day of the entry: it must be whole.
    const std::optional<QByteArrayView> date = TakeQuoted(rest);
    if (!date || rest.isEmpty())
        return std::nullopt;
    entry.date = DecodeLogText(*date);

    // From here on, a line that ends early is a cut entry: it keeps what it holds.
    for (QString* field : {&entry.time, &entry.code}) {
        if (rest.isEmpty())
            return entry;
        const std::optional<QByteArrayView> text = TakeQuoted(rest);
        if (!text)
            return std::nullopt;
        *field = DecodeLogText(*text);
    }
    if (rest.isEmpty())
        return entry;
    qsizetype comma = rest.indexOf(',');
    if (comma < 0)
        comma = rest.size();
    bool numberOk = false;
    const int safety = rest.first(comma).toInt(&numberOk);
    if (!numberOk || safety < INT16_MIN || safety > INT16_MAX)
        return std::nullopt;
    entry.safety = static_cast<std::int16_t>(safety);
    rest = rest.sliced(qMin(comma + 1, rest.size()));

    if (rest.isEmpty())
        return entry;
    if (!rest.startsWith('"'))
        return std::nullopt;
    TakeTexts(rest, entry);
    return entry;
}
