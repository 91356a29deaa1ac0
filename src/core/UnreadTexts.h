#pragma once

#include <QList>
#include <QString>

// Stored texts that could not be read, by key. Each is written back as the
// operator wrote it for as long as the value that took its place is unchanged;
// once the value is changed, the new one is written.
class UnreadTexts {
public:
    // standIn: what the value that took the text's place writes.
    void Keep(const QString& key, const QString& text, const QString& standIn) { kept_.append({key, text, standIn}); }
    // What to write under key for a value that writes as formed.
    QString Written(const QString& key, const QString& formed) const
    {
        for (const Kept& k : kept_)
            if (k.key == key && k.standIn == formed)
                return k.text;
        return formed;
    }

    bool operator==(const UnreadTexts&) const = default;

private:
    struct Kept {
        QString key;
        QString text;
        QString standIn;
        bool operator==(const Kept&) const = default;
    };
    QList<Kept> kept_;
};
