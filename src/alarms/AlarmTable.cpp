#include "alarms/AlarmTable.h"

#include "core/Conversions.h"
#include "core/Settings.h"
#include "core/ValueForms.h"
#include "platform/dialogs/NoticeText.h"
#include "platform/settings/SettingsStore.h"

#include <array>

namespace {

const QString Section = QStringLiteral("Alarms");

QString Key(const char* field, int n) { return QLatin1String(field) + QLatin1Char(' ') + QString::number(n); }

struct AlarmField {
    const char* name;
    QString emptyText; // read when the key is missing
    StoredValue value;
};

// The stored fields of an alarm, in the order they are read and written: the
// nine every settings file has, then the Id that older files lack.
std::array<AlarmField, 10> AlarmFields(AlarmRecord& a)
{
    using namespace ValueForms;
    return {{
        {"Message", QString(), FormedValue{&a.Message, AnyText}},
        {"TypeTimer", QStringLiteral("False"), FormedValue{&a.TypeTimer, TrueFalse}},
        {"Expire", QString(), FormedValue{&a.Expire, AnyText}},
        {"Interval", QString(), FormedValue{&a.Interval, AnyText}},
        {"Repeat", QStringLiteral("0"), FormedValue{&a.Repeat, YesNoOneOrZero}},
        {"AlarmSet", QStringLiteral("False"), FormedValue{&a.AlarmSet, TrueFalse}},
        {"AudioPath", QString(), FormedValue{&a.AudioPath, AnyText}},
        {"Safety", QStringLiteral("0"), FormedValue{&a.Safety, YesNoOneOrZero}},
        {"LastPosition", QString(), FormedValue{&a.LastPosition, AnyText}},
        {"Id", QString(), FormedValue{&a.Id, AnyText}},
    }};
}

// The alarms the section holds, up to the highest number that has a key of its
// own: with a count that cannot be read, a new alarm must not take a stored one's keys.
std::int16_t StoredAlarmCount(const SettingsStore& store)
{
    AlarmRecord probe;
    for (int n = MaxAlarms; n >= 1; --n) {
        for (const AlarmField& field : AlarmFields(probe)) {
            if (store.Contains(Section, Key(field.name, n)))
                return std::int16_t(n);
        }
    }
    return 0;
}

} // namespace

QStringList LoadAlarms(const SettingsStore& store, AlarmTableState& alarms)
{
    QStringList unreadable;
    const QString countKey = QStringLiteral("Count");
    const QString countText = store.Read(Section, countKey, QStringLiteral("0"));
    std::optional<std::int16_t> count = Conversions::ToInt16(countText);
    if (!count || *count < 0) {
        count = StoredAlarmCount(store);
        unreadable.append(*count == 0 ? UnreadableSetting(Section, countKey, countText, QStringLiteral("0"))
                                      : QStringLiteral("[%1] Count = %2 (the %3 alarms the file holds are loaded)")
                                            .arg(Section, NoticeQuoted(countText))
                                            .arg(*count));
    } else if (*count > MaxAlarms) {
        unreadable.append(
            QStringLiteral("[%1] Count = \"%2\" (Veltrane keeps at most %3 alarms; the first %3 are loaded)")
                .arg(Section, countText)
                .arg(MaxAlarms));
        count = MaxAlarms;
    }
    if (!unreadable.isEmpty()) // the count's own line
        alarms.Unread.Keep(countKey, countText, QString::number(*count));
    alarms.AlarmCount = *count;
    // A stored text that does not convert leaves its field as it was.
    for (int n = 1; n <= alarms.AlarmCount; ++n) {
        AlarmRecord& alarm = alarms.Alarm(n);
        for (const AlarmField& field : AlarmFields(alarm)) {
            const QString key = Key(field.name, n);
            const QString text = store.Read(Section, key, field.emptyText);
            if (ReadStored(field.value, text))
                continue;
            const QString standIn = WriteStored(field.value);
            unreadable.append(UnreadableSetting(Section, key, text, standIn));
            alarm.Unread.Keep(QLatin1String(field.name), text, standIn);
        }
    }
    return unreadable;
}

bool SaveAlarms(const AlarmTableState& alarms, SettingsStore& store)
{
    const QString countKey = QStringLiteral("Count");
    store.Write(Section, countKey, alarms.Unread.Written(countKey, QString::number(alarms.AlarmCount)));
    for (int n = 1; n <= alarms.AlarmCount; ++n) {
        AlarmRecord written = alarms.Alarm(n); // the fields point at values they could fill
        for (const AlarmField& field : AlarmFields(written))
            store.Write(Section, Key(field.name, n),
                        written.Unread.Written(QLatin1String(field.name), WriteStored(field.value)));
    }
    return store.Flush();
}
