/*
 * Reads INI text into lines grouped by section, looks values up, changes them, and writes the text
 * back with untouched lines byte for byte as they were. FromBytes cuts and decodes the lines,
 * AddLine sorts them into sections_, and ReportRepeats then looks for duplicates. Value and
 * SetValue locate their line through Find, and ToBytes joins the lines in order. The code counts
 * on sections_ starting with a nameless entry for the lines before the first heading. Lines in
 * QSettings' form are converted while reading, which can set modified_ before any SetValue.
 */
#include "platform/settings/IniFile.h"

#include "platform/dialogs/NoticeText.h"
#include "platform/files/Windows1252.h"

#include <QHash>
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

bool IsAscii(const QByteArray& bytes)
{
    // Without the cast, a signed char would hold bytes from 0x80 up as negative numbers, and they
    // would pass as ASCII.
    return std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

bool IsUtf8(const QByteArray& bytes)
{
    // Stateless makes a sequence cut off at the end an error. The decoding runs only when the
    // result is turned into a QString, so text is needed although nothing reads it.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    [[maybe_unused]] const QString text = utf8(bytes);
    return !utf8.hasError();
}

// One line's text: UTF-8 when it is valid UTF-8, else Windows-1252.
QString DecodedLine(const QByteArray& bytes)
{
    // Judged line by line, so a file of mixed encodings can be read: the byte E9 alone becomes é
    // by way of Windows-1252, the bytes C3 A9 become é as UTF-8.
    if (IsUtf8(bytes))
        return QString::fromUtf8(bytes);
    QString text;
    for (const char byte : bytes)
        text += FromWindows1252(static_cast<unsigned char>(byte));
    return text;
}

bool IsCommentOrBlank(QStringView text) { return text.isEmpty() || text.startsWith(u';') || text.startsWith(u'#'); }

// What a line holds, its blanks dropped.
struct Parts {
    enum Kind { Other, Heading, BrokenHeading, Key, Stray } kind = Other;
    QStringView name;
    QStringView value;
};

// The name of a heading: up to a "]" that ends the line or that a comment follows.
std::optional<QStringView> HeadingName(QStringView trimmed)
{
    // A "]" inside the name is passed over: in "[a]b] ; note" the first is followed by "b]", the
    // second by a comment, so the name is "a]b".
    for (qsizetype close = trimmed.indexOf(u']'); close > 0; close = trimmed.indexOf(u']', close + 1))
        if (IsCommentOrBlank(Trimmed(trimmed.mid(close + 1))))
            return Trimmed(trimmed.mid(1, close - 1));
    return std::nullopt;
}

Parts Split(QStringView line)
{
    const QStringView trimmed = Trimmed(line);
    if (IsCommentOrBlank(trimmed))
        return {};
    if (trimmed.startsWith(u'[')) {
        const std::optional<QStringView> name = HeadingName(trimmed);
        if (!name || name->isEmpty())
            return {Parts::BrokenHeading, {}, {}};
        return {Parts::Heading, *name, {}};
    }
    // The first "=" divides: "a=b=c" is the key a with the value "b=c". Without one, or with
    // nothing before it, the line is a stray.
    const qsizetype equals = trimmed.indexOf(u'=');
    const QStringView name = equals < 0 ? QStringView() : Trimmed(trimmed.left(equals));
    if (name.isEmpty())
        return {Parts::Stray, {}, {}};
    return {Parts::Key, name, Trimmed(trimmed.mid(equals + 1))};
}

// The two strings belong together by position: ValueOf goes from letter to character and ValueText
// the other way, so a change to one needs the matching change in the other.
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
        // An unknown escape, or a backslash at the end, stays as it stands: "a\tb\q" in quotes
        // gives a, a tab, b and then \q.
        const qsizetype escape = inner[i] == u'\\' && i + 1 < inner.size() ? escapeLetters.indexOf(inner[i + 1]) : -1;
        if (escape < 0) {
            value += inner[i];
        } else {
            value += escaped[escape];
            ++i;
        }
    }
    return value;
}

// Quoted when a plain value would not read back the same.
QString ValueText(const QString& value)
{
    // Blanks at the ends would be trimmed, a leading quote could make the text pass for a quoted
    // value, and a line break would split the line. A backslash alone needs no quotes, as ValueOf
    // decodes nothing in plain text: C:\new is written as it is.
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

constexpr QStringView hexDigits = u"0123456789abcdefABCDEF";

bool IsHex(QStringView text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return hexDigits.contains(c); });
}

// The earlier releases wrote names as QSettings does: %XX or %UXXXX for a
// character it does not write as it is, and [%General] for "General".
qsizetype PercentEscapeLength(QStringView text)
{
    if (!text.startsWith(u'%'))
        return 0;
    // "%U00E9" gives 6, "%20" gives 3 and "%zz" gives 0, which leaves the percent sign an ordinary
    // character.
    if (text.size() >= 6 && text[1] == u'U' && IsHex(text.mid(2, 4)))
        return 6;
    return text.size() >= 3 && IsHex(text.mid(1, 2)) ? 3 : 0;
}

QString EarlierName(QStringView name)
{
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
        // The digits are the last 4 or 2 characters of the escape, so one expression serves both
        // forms: "My%20Key" becomes "My Key".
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
        // Takes as many digits as follow: \x41 is "A" and so is octal \101, but \x41b is the
        // single character U+041B. An \x without digits adds nothing.
        while (end < raw.size() && digits.contains(raw[end]))
            ++end;
        if (end > first) {
            value += QChar(static_cast<ushort>(raw.mid(first, end - first).toUInt(nullptr, hex ? 16 : 8)));
            i = end - 1;
        } else if (const qsizetype letter = letters.indexOf(raw[i]); letter >= 0) {
            value += meanings[letter];
        }
    }
    if (value.startsWith(QStringLiteral("@@")))
        value.remove(0, 1);
    return value;
}

bool IsEarlierName(QStringView name) { return EarlierName(name) != name; }

} // namespace

IniFile IniFile::FromBytes(const QByteArray& bytes)
{
    IniFile file;
    QByteArray rest = bytes;
    file.byteOrderMark_ = rest.startsWith("\xEF\xBB\xBF");
    if (file.byteOrderMark_)
        rest.remove(0, 3);
    // An empty last piece means that the text ended with a line break, not that one more line
    // follows. Empty input gives no lines at all.
    QList<QByteArray> pieces = rest.split('\n');
    const bool lastEnded = pieces.back().isEmpty();
    if (lastEnded)
        pieces.removeLast();
    bool anyUtf8 = false;
    bool any1252 = false;
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        Line line;
        line.number = int(i + 1);
        line.bytes = pieces[i];
        line.end = i + 1 < pieces.size() || lastEnded ? QByteArray("\n") : QByteArray();
        // A carriage return belongs to the line's end, not to its text, so it never reaches a
        // value and goes back as it came.
        if (line.bytes.endsWith('\r')) {
            line.bytes.chop(1);
            line.end.prepend('\r');
        }
        // Lines added later take the first line's end. A first line without a line feed tells
        // nothing, and lineEnd_ keeps its value.
        if (i == 0 && !line.end.isEmpty() && line.end != "\r")
            file.lineEnd_ = line.end;
        line.text = DecodedLine(line.bytes);
        if (!IsAscii(line.bytes)) {
            const bool windows1252 = !IsUtf8(line.bytes);
            line.encoding = windows1252 ? Encoding::Windows1252 : Encoding::Utf8;
            (windows1252 ? any1252 : anyUtf8) = true;
        }
        line.rewritten = false;
        file.AddLine(std::move(line));
    }
    // Windows-1252 only when some line needs it and no line holds UTF-8 beyond ASCII; a mixed or
    // plain ASCII file gets UTF-8 for its new lines.
    file.encoding_ = any1252 && !anyUtf8 ? Encoding::Windows1252 : Encoding::Utf8;
    // Called only now because it keeps pointers to the lines, which a growing list could move.
    file.ReportRepeats();
    return file;
}

void IniFile::AddLine(Line line)
{
    // The parts are views into line.text, so names and values are copied out of them before
    // takeOver replaces that text.
    const Parts parts = Split(line.text);
    // Taken over from QSettings' form; rewritten only where that changes the text.
    const auto takeOver = [this, &line](QString text) {
        if (text == line.text)
            return;
        line.text = std::move(text);
        line.rewritten = modified_ = true;
    };
    switch (parts.kind) {
    case Parts::Heading: {
        const bool earlierForm = IsEarlierName(parts.name);
        const QString name = earlierForm ? EarlierName(parts.name) : parts.name.toString();
        if (earlierForm)
            takeOver(u'[' + name + u']');
        // earlierForm stays with the section, so its keys are read with QSettings' escapes even
        // where their own names show no sign of that form.
        sections_.append(Section{name, std::move(line), {}, earlierForm});
        return;
    }
    case Parts::BrokenHeading:
        Report(line.number, QStringLiteral("is not a complete section heading; the keys below it are not read"),
               line.text);
        // A section without a name keeps its lines for ToBytes, while Find and Keys pass it by.
        sections_.append(Section{{}, std::move(line), {}});
        return;
    case Parts::Stray:
        Report(line.number, QStringLiteral("is neither a section, a key nor a comment"), line.text);
        break;
    case Parts::Key:
        // Reported, yet still stored below, so the line is not lost when the file is written.
        if (sections_.size() == 1)
            Report(line.number, QStringLiteral("comes before any section and is not read"), line.text);
        // Only a line that QSettings wrote has its value read with QSettings' escapes.
        if (IsEarlierName(parts.name) || sections_.back().earlierForm) {
            line.key = EarlierName(parts.name);
            line.value = EarlierValueOf(parts.value);
            takeOver(KeyLine(line.key, line.value));
        } else {
            line.key = parts.name.toString();
            line.value = ValueOf(parts.value);
        }
        break;
    case Parts::Other:
        break;
    }
    sections_.back().lines.append(std::move(line));
}

// The first of a section or key counts; a later one is named.
void IniFile::ReportRepeats()
{
    QHash<QString, int> sectionAt;
    QHash<QString, const Line*> keyAt;
    for (const Section& section : sections_) {
        if (section.name.isEmpty() || !section.heading)
            continue;
        // A repeated section goes on under the same name, so a key is compared across all its
        // parts, just as Find searches them.
        const QString sectionName = section.name.toCaseFolded();
        if (const auto first = sectionAt.constFind(sectionName); first != sectionAt.cend())
            Report(section.heading->number,
                   QStringLiteral("opens the section [%1] a second time (first at line %2); its keys are read, and "
                                  "a key that both hold counts where it comes first")
                       .arg(section.name)
                       .arg(*first),
                   section.heading->text);
        else
            sectionAt.insert(sectionName, section.heading->number);
        for (const Line& line : section.lines) {
            if (line.key.isEmpty())
                continue;
            const QString name = sectionName + u'\n' + line.key.toCaseFolded();
            if (const auto first = keyAt.constFind(name); first != keyAt.cend())
                Report(line.number,
                       QStringLiteral("holds the key %1 of [%2] a second time; line %3 counts, with %4")
                           .arg(line.key, section.name)
                           .arg((*first)->number)
                           .arg(NoticeQuoted((*first)->value)),
                       line.text);
            else
                keyAt.insert(name, &line);
        }
    }
}

void IniFile::Report(int number, const QString& what, QStringView text)
{
    problems_ << QStringLiteral("Line %1 %2: %3").arg(number).arg(what, NoticeQuoted(text));
}

QByteArray IniFile::Encoded(const Line& line) const
{
    if (!line.rewritten)
        return line.bytes;
    if (line.encoding.value_or(encoding_) == Encoding::Windows1252) {
        // Only where it reads back as written: every character in the code page,
        // and bytes that are not, by chance, UTF-8.
        const std::optional<QByteArray> bytes = ToWindows1252(line.text);
        // "Ã©" would become the bytes C3 A9, which read back as the UTF-8 "é"; such a line is
        // written as UTF-8 instead.
        if (bytes && (IsAscii(*bytes) || !IsUtf8(*bytes)))
            return *bytes;
    }
    return line.text.toUtf8();
}

QByteArray IniFile::ToBytes() const
{
    QList<const Line*> lines;
    for (const Section& section : sections_) {
        if (section.heading)
            lines.append(&*section.heading);
        for (const Line& line : section.lines)
            lines.append(&line);
    }
    QByteArray bytes = byteOrderMark_ ? QByteArray("\xEF\xBB\xBF") : QByteArray();
    for (const Line* line : lines) {
        // The last line of the file as read may end without a line end; a line after it needs one.
        const bool needsEnd = line->end.isEmpty() && (line != lines.back() || line->number == 0);
        // FromBytes numbers lines from 1, so 0 marks a line added since. When b=2 is added after a
        // last line a=1 that had no line end, both get lineEnd_.
        bytes += Encoded(*line) + (needsEnd ? lineEnd_ : line->end);
    }
    return bytes;
}

// Names are compared without regard to case. The key is sought in all sections of the name and the
// first hit counts; without one, line stays negative and section is the first of that name, or
// negative too.
IniFile::Place IniFile::Find(const QString& section, const QString& key) const
{
    Place place;
    for (qsizetype s = 0; s < sections_.size(); ++s) {
        if (sections_[s].name.isEmpty() || sections_[s].name.compare(section, Qt::CaseInsensitive) != 0)
            continue;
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
    // A missing key is not the same as an empty value: "a=" gives an empty string.
    if (place.line < 0)
        return std::nullopt;
    return sections_[place.section].lines[place.line].value;
}

QStringList IniFile::Keys(const QString& section) const
{
    QStringList keys;
    for (const Section& s : sections_) {
        if (s.name.isEmpty() || s.name.compare(section, Qt::CaseInsensitive) != 0)
            continue;
        for (const Line& line : s.lines)
            if (!line.key.isEmpty() && !keys.contains(line.key, Qt::CaseInsensitive))
                keys << line.key;
    }
    return keys;
}

IniFile::Line IniFile::NewLine(QString text, QString key, QString value)
{
    Line line;
    line.text = std::move(text);
    line.key = std::move(key);
    line.value = std::move(value);
    return line;
}

void IniFile::SetValue(const QString& section, const QString& key, const QString& text)
{
    const Place place = Find(section, key);
    if (place.line >= 0) {
        Line& line = sections_[place.section].lines[place.line];
        // An equal value leaves the line and modified_ alone, even if the key is now spelled in
        // another case.
        if (line.value == text)
            return;
        // The line's own encoding and end stay.
        line.text = KeyLine(key, text);
        line.key = key;
        line.value = text;
        line.rewritten = true;
        modified_ = true;
        return;
    }
    if (place.section < 0) {
        QList<Line>& last = sections_.back().lines;
        const bool emptyFile = sections_.size() == 1 && last.isEmpty();
        // A blank line sets the new section off, unless one is there already or the file is empty.
        if (!emptyFile && (last.isEmpty() || !Trimmed(last.back().text).isEmpty()))
            last.append(NewLine({}));
        // Appending can move the sections in memory, so the reference last must not be used after
        // this.
        sections_.append(Section{section, NewLine(u'[' + section + u']'), {}});
    }
    QList<Line>& lines = sections_[place.section < 0 ? sections_.size() - 1 : place.section].lines;
    // After the section's last key, ahead of the blank lines and comments that lead to the next.
    qsizetype after = lines.size();
    // With the lines "a=1", a blank and a comment, after ends at 1. In a section without keys it
    // ends at 0, and the new key goes right under the heading.
    while (after > 0 && lines[after - 1].key.isEmpty())
        --after;
    lines.insert(after, NewLine(KeyLine(key, text), key, text));
    modified_ = true;
}
