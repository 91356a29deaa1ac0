/*
 * Turns the bytes of a settings file into sections of lines and back. FromBytes decodes the text,
 * cuts it into lines and decides once, for the whole file, whether names and values are in the
 * earlier encoding; AddLine then sorts each line by what Split finds in it. Find serves both
 * reading and changing, so the two agree on which of several equal keys counts. The list of
 * sections starts with a nameless one and nothing here removes a section, so its last element can
 * be used without a check.
 */
#include "platform/IniFile.h"

#include "platform/Windows1252.h"

#include <QStringDecoder>

#include <algorithm>

namespace {

bool IsBlank(QChar c) { return c == u' ' || c == u'\t'; }

QStringView Trimmed(QStringView text)
{
    while (!text.isEmpty() && IsBlank(text.front()))
        text = text.mid(1);
    while (!text.isEmpty() && IsBlank(text.back()))
        text.chop(1);
    return text;
}

bool IsQuoted(QStringView text) { return text.size() >= 2 && text.front() == u'"' && text.back() == u'"'; }

QString Quoted(QStringView text) { return u'"' + text.toString() + u'"'; }

QString DecodedText(QByteArray bytes)
{
    // Dropped before decoding because the Windows-1252 fallback would turn the mark into three
    // characters ahead of the first line, and a heading there would no longer be seen as one.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8(bytes);
    // One invalid sequence sends the whole file to the fallback: a lone byte E9 before a plain
    // letter is not UTF-8, but is "é" in Windows-1252.
    if (!utf8.hasError())
        return text;
    text.clear();
    for (const char byte : bytes)
        text += FromWindows1252(static_cast<unsigned char>(byte));
    return text;
}

// What a line holds, its blanks dropped.
struct Parts {
    enum Kind { Other, Heading, BrokenHeading, Key, Stray } kind = Other;
    // Views into the line given to Split; they are good only as long as that text lives.
    QStringView name;
    QStringView value;
};

Parts Split(QStringView line)
{
    const QStringView trimmed = Trimmed(line);
    // Only the first character that is not blank makes a comment, so in "a=1 ; note" the value is
    // "1 ; note".
    if (trimmed.isEmpty() || trimmed.startsWith(u';') || trimmed.startsWith(u'#'))
        return {};
    if (trimmed.startsWith(u'[')) {
        const QStringView name =
            trimmed.size() > 1 && trimmed.endsWith(u']') ? Trimmed(trimmed.mid(1).chopped(1)) : QStringView();
        // "[]" and "[ ]" count as broken too: an empty name is what marks a section whose keys are
        // not looked up.
        return {name.isEmpty() ? Parts::BrokenHeading : Parts::Heading, name, {}};
    }
    const qsizetype equals = trimmed.indexOf(u'=');
    const QStringView name = equals < 0 ? QStringView() : Trimmed(trimmed.left(equals));
    if (name.isEmpty())
        return {Parts::Stray, {}, {}};
    // The first equals sign divides, so "a=b=c" is the key "a" with the value "b=c".
    return {Parts::Key, name, Trimmed(trimmed.mid(equals + 1))};
}

// Paired by position with the characters below, and used in both directions; a change to one needs
// the same change in the other.
constexpr QStringView escapeLetters = u"\"\\nrt";
constexpr QStringView escaped = u"\"\\\n\r\t";

// A quoted value loses its quotes and has \" \\ \n \r \t decoded; any other text stays.
QString ValueOf(QStringView raw)
{
    if (!IsQuoted(raw))
        return raw.toString();
    const QStringView inner = raw.mid(1).chopped(1);
    QString value;
    for (qsizetype i = 0; i < inner.size(); ++i) {
        // A backslash at the end or before any other letter stays as it is: "C:\data" in quotes
        // keeps its backslash.
        const qsizetype escape = inner[i] == u'\\' && i + 1 < inner.size() ? escapeLetters.indexOf(inner[i + 1]) : -1;
        if (escape < 0) {
            value += inner[i];
        } else {
            value += escaped[escape];
            // Steps over the letter, so that two backslashes and an "n" give one backslash and an
            // "n", not a line end.
            ++i;
        }
    }
    return value;
}

// Quoted when a plain value would not read back the same.
QString ValueText(const QString& value)
{
    // Split would drop blanks at the ends, ValueOf could take a leading quote for its own, and a
    // line break would cut the line in two. An empty value needs no quotes and must not reach
    // front().
    const bool quote = !value.isEmpty() &&
        (IsBlank(value.front()) || IsBlank(value.back()) || value.front() == u'"' || value.contains(u'\n') ||
         value.contains(u'\r'));
    if (!quote)
        return value;
    QString text = QStringLiteral("\"");
    for (const QChar c : value) {
        const qsizetype special = escaped.indexOf(c);
        if (special < 0)
            text += c;
        else
            text += u'\\' + escapeLetters[special];
    }
    return text + u'"';
}

QString KeyLine(const QString& key, const QString& value) { return key + u'=' + ValueText(value); }

// The order matters: the first eight are also used as the octal digits.
constexpr QStringView hexDigits = u"0123456789abcdefABCDEF";

bool IsHex(QStringView text)
{
    // True for an empty text as well, so callers check the length first.
    return std::all_of(text.begin(), text.end(), [](QChar c) { return hexDigits.contains(c); });
}

// The earlier releases wrote names as QSettings does: %XX or %UXXXX for a
// character it does not write as it is, and [%General] for "General".
qsizetype PercentEscapeLength(QStringView text)
{
    if (!text.startsWith(u'%'))
        return 0;
    if (text.size() >= 6 && text[1] == u'U' && IsHex(text.mid(2, 4)))
        return 6;
    // 0 means that no escape starts here, as in "100%", and the percent sign is kept.
    return text.size() >= 3 && IsHex(text.mid(1, 2)) ? 3 : 0;
}

QString EarlierName(QStringView name)
{
    // Needs its own case, as "%Ge" is no escape and decoding would leave the name unchanged.
    if (name.compare(u"%General", Qt::CaseInsensitive) == 0)
        return QStringLiteral("General");
    QString decoded;
    for (qsizetype i = 0; i < name.size(); ++i) {
        const qsizetype length = PercentEscapeLength(name.mid(i));
        if (length == 0) {
            decoded += name[i];
            continue;
        }
        const qsizetype digits = length == 6 ? 4 : 2;
        // The digits are the tail of the escape: "%20" has two from i + 1 and gives a blank,
        // "%U20AC" has four from i + 2 and gives "€".
        decoded += QChar(name.mid(i + length - digits, digits).toUShort(nullptr, 16));
        i += length - 1;
    }
    return decoded;
}

// QSettings' escapes, quoted or not: C-like letters, \x with hex digits and
// octal digits; an escape it does not know is dropped, and a leading "@" was written "@@".
QString EarlierValueOf(QStringView raw)
{
    if (IsQuoted(raw))
        raw = raw.mid(1).chopped(1);
    constexpr QStringView letters = u"abfnrtv\"?'\\";
    constexpr QStringView meanings = u"\a\b\f\n\r\t\v\"?'\\";
    QString value;
    for (qsizetype i = 0; i < raw.size(); ++i) {
        if (raw[i] != u'\\') {
            value += raw[i];
            continue;
        }
        if (++i == raw.size())
            break;
        const bool hex = raw[i] == u'x';
        const QStringView digits = hex ? hexDigits : hexDigits.left(8);
        const qsizetype first = hex ? i + 1 : i;
        qsizetype end = first;
        // Takes as many digits as follow: "\x41b" is the one character 041B, not "A" and "b". For
        // octal the first digit is raw[i] itself, so "\101" is "A".
        while (end < raw.size() && digits.contains(raw[end]))
            ++end;
        if (end > first) {
            value += QChar(static_cast<ushort>(raw.mid(first, end - first).toUInt(nullptr, hex ? 16 : 8)));
            // On the last digit, as the loop moves on by one.
            i = end - 1;
        } else if (const qsizetype letter = letters.indexOf(raw[i]); letter >= 0) {
            value += meanings[letter];
        }
    }
    if (value.startsWith(QStringLiteral("@@")))
        value.remove(0, 1);
    return value;
}

} // namespace

IniFile IniFile::FromBytes(const QByteArray& bytes)
{
    const QString text = DecodedText(bytes);
    QList<QStringView> lines = QStringView(text).split(u'\n');
    // A final line end leaves an empty piece after it. Kept, it would add a blank line at each
    // rewrite, since ToBytes ends every line itself.
    if (lines.back().isEmpty())
        lines.removeLast();
    for (QStringView& line : lines)
        if (line.endsWith(u'\r'))
            line.chop(1);

    // One name in QSettings' encoding marks the whole file as written by an earlier release.
    const bool earlierForm = std::any_of(lines.begin(), lines.end(), [](QStringView line) {
        const Parts parts = Split(line);
        // Only names are tested, so a percent sign in a comment or a value does not decide the
        // form.
        return (parts.kind == Parts::Heading || parts.kind == Parts::Key) && EarlierName(parts.name) != parts.name;
    });
    IniFile file;
    for (qsizetype i = 0; i < lines.size(); ++i)
        file.AddLine(lines[i], int(i + 1), earlierForm);
    // The text now differs from the bytes read, so the next save writes it in the present form.
    file.modified_ = earlierForm;
    return file;
}

void IniFile::AddLine(QStringView text, int number, bool earlierForm)
{
    const Parts parts = Split(text);
    switch (parts.kind) {
    case Parts::Heading: {
        const QString name = earlierForm ? EarlierName(parts.name) : parts.name.toString();
        sections_.append(Section{name, earlierForm ? u'[' + name + u']' : text.toString(), {}});
        return;
    }
    case Parts::BrokenHeading:
        Report(number, QStringLiteral("is not a complete section heading; the keys below it are not read"), text);
        // The nameless section takes in the keys below, which would otherwise be read as part of
        // the section before.
        sections_.append(Section{{}, text.toString(), {}});
        return;
    case Parts::Stray:
        Report(number, QStringLiteral("is neither a section, a key nor a comment"), text);
        break;
    case Parts::Key:
        // Only the nameless first section exists so far. Keys under a broken heading are not
        // reported one by one; the report on the heading covers them.
        if (sections_.size() == 1)
            Report(number, QStringLiteral("comes before any section and is not read"), text);
        if (earlierForm) {
            const QString key = EarlierName(parts.name);
            const QString value = EarlierValueOf(parts.value);
            sections_.back().lines.append(Line{KeyLine(key, value), key, value});
            return;
        }
        sections_.back().lines.append(Line{text.toString(), parts.name.toString(), ValueOf(parts.value)});
        return;
    case Parts::Other:
        break;
    }
    // Without a key, the line is passed over by Find and still written back.
    sections_.back().lines.append(Line{text.toString(), {}, {}});
}

void IniFile::Report(int number, const QString& what, QStringView text)
{
    // The last two texts go in with one call, so a "%1" inside the line is not taken for a place
    // to fill.
    problems_ << QStringLiteral("Line %1 %2: %3").arg(number).arg(what, Quoted(text));
}

QByteArray IniFile::ToBytes() const
{
    QString text;
    for (const Section& section : sections_) {
        // Empty only for the section that was there from the start; a broken heading has its text
        // here.
        if (!section.heading.isEmpty())
            text += section.heading + u'\n';
        for (const Line& line : section.lines)
            text += line.text + u'\n';
    }
    return text.toUtf8();
}

IniFile::Place IniFile::Find(const QString& section, const QString& key) const
{
    Place place;
    for (qsizetype s = 0; s < sections_.size(); ++s) {
        if (sections_[s].name.isEmpty() || sections_[s].name.compare(section, Qt::CaseInsensitive) != 0)
            continue;
        // The search goes on after the first match, since a key may stand in a later section of
        // the same name. Only if none has it does a new key go into the first.
        if (place.section < 0)
            place.section = s;
        const QList<Line>& lines = sections_[s].lines;
        for (qsizetype l = 0; l < lines.size(); ++l)
            if (!lines[l].key.isEmpty() && lines[l].key.compare(key, Qt::CaseInsensitive) == 0)
                return {s, l};
    }
    return place;
}

std::optional<QString> IniFile::Value(const QString& section, const QString& key) const
{
    const Place place = Find(section, key);
    if (place.line < 0)
        return std::nullopt;
    return sections_[place.section].lines[place.line].value;
}

void IniFile::SetValue(const QString& section, const QString& key, const QString& text)
{
    const Place place = Find(section, key);
    if (place.line >= 0) {
        Line& line = sections_[place.section].lines[place.line];
        // An equal value leaves the line's spacing alone and causes no rewrite.
        if (line.value == text)
            return;
        line = Line{KeyLine(key, text), key, text};
        modified_ = true;
        return;
    }
    if (place.section < 0) {
        QList<Line>& last = sections_.back().lines;
        const bool emptyFile = sections_.size() == 1 && last.isEmpty();
        // Sets a blank line ahead of the new heading, unless one is there or the file is empty.
        if (!emptyFile && (last.isEmpty() || !Trimmed(last.back().text).isEmpty()))
            last.append(Line{});
        // Appending may move the sections in memory, so the reference to the last lines must not
        // be used after this.
        sections_.append(Section{section, u'[' + section + u']', {}});
    }
    QList<Line>& lines = sections_[place.section < 0 ? sections_.size() - 1 : place.section].lines;
    // After the section's last key, ahead of the blank lines and comments that lead to the next.
    qsizetype after = lines.size();
    // For a key, a blank line and a comment this stops at 1, right after the key; a section
    // without keys gives 0, right under the heading.
    while (after > 0 && lines[after - 1].key.isEmpty())
        --after;
    lines.insert(after, Line{KeyLine(key, text), key, text});
    modified_ = true;
}
