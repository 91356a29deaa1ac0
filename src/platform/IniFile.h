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
    // UTF-8 when valid, else Windows-1252; LF or CR LF. A file in the form the
    // earlier QSettings-based releases wrote is taken over in this form.
    static IniFile FromBytes(const QByteArray& bytes);
    // UTF-8 without a byte-order mark, LF line ends.
    QByteArray ToBytes() const;

    std::optional<QString> Value(const QString& section, const QString& key) const;
    void SetValue(const QString& section, const QString& key, const QString& text);

    // Lines that are neither a section, a key, a comment nor blank, broken
    // section headings and keys before any section, each with its line number.
    // They are kept as they stand.
    const QStringList& Problems() const { return problems_; }
    // Whether the text differs from the bytes it was read from or last written as.
    bool Modified() const { return modified_; }
    void MarkSaved() { modified_ = false; }

private:
    struct Line {
        QString text; // written back as it stands
        QString key;  // empty for a line that holds no key
        QString value;
    };
    struct Section {
        QString name; // empty: lines before the first section, or under a broken heading
        QString heading;
        QList<Line> lines;
    };

    struct Place {
        qsizetype section = -1;
        qsizetype line = -1;
    };
    // The first key of that name in the sections of that name; for a missing key,
    // line is -1 and section the first of that name, if any.
    Place Find(const QString& section, const QString& key) const;
    void AddLine(QStringView text, int number, bool earlierForm);
    void Report(int number, const QString& what, QStringView text);

    QList<Section> sections_{Section{}};
    QStringList problems_;
    bool modified_ = false;
};
