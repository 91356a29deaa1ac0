#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The text of a settings file as a person may edit it: sections, keys, comments
// and any other line, held in their order so that a rewrite changes only the
// lines of the values that were changed. Names match without regard to case.
class IniFile {
public:
    IniFile() = default;
    // Line by line: a line that is valid UTF-8 is UTF-8, any other Windows-1252.
    // LF or CR LF. A line in the form the earlier QSettings-based releases wrote
    // is taken over in this form.
    static IniFile FromBytes(const QByteArray& bytes);
    // As it was read: the byte-order mark, the line ends, the bytes of every line
    // not changed; a changed line in its own encoding, a new one in the file's.
    QByteArray ToBytes() const;

    std::optional<QString> Value(const QString& section, const QString& key) const;
    // The keys of the section, as written, each once, in their order.
    QStringList Keys(const QString& section) const;
    void SetValue(const QString& section, const QString& key, const QString& text);

    // Lines that are neither a section, a key, a comment nor blank, broken
    // section headings, keys before any section, sections and keys that appear
    // twice, each with its line number. They are kept as they stand.
    const QStringList& Problems() const { return problems_; }
    // Whether the text differs from the bytes it was read from or last written as.
    bool Modified() const { return modified_; }
    void MarkSaved() { modified_ = false; }

private:
    enum class Encoding { Utf8, Windows1252 };
    struct Line {
        QString text;
        QString key; // empty for a line that holds no key
        QString value;
        int number = 0;                   // in the file as read; 0 for a line made since
        QByteArray bytes;                 // as read, without the line end
        QByteArray end;                   // as read: LF, CR LF, or nothing at the end of the file
        std::optional<Encoding> encoding; // as read; none for plain ASCII or a new line
        bool rewritten = true;            // text no longer what bytes hold
    };
    struct Section {
        QString name; // empty: lines before the first section, or under a broken heading
        std::optional<Line> heading;
        QList<Line> lines;
        bool earlierForm = false; // a heading as QSettings wrote it
    };

    struct Place {
        qsizetype section = -1;
        qsizetype line = -1;
    };
    // The first key of that name in the sections of that name; for a missing key,
    // line is -1 and section the first of that name, if any.
    // A line that the program writes itself.
    static Line NewLine(QString text, QString key = {}, QString value = {});
    Place Find(const QString& section, const QString& key) const;
    void AddLine(Line line);
    void ReportRepeats();
    void Report(int number, const QString& what, QStringView text);
    QByteArray Encoded(const Line& line) const;

    QList<Section> sections_{Section{}};
    QStringList problems_;
    bool modified_ = false;
    bool byteOrderMark_ = false;
    QByteArray lineEnd_ = "\n";
    Encoding encoding_ = Encoding::Utf8; // for new lines
};
