#include "alarms/AlarmTable.h"

#include "core/Conversions.h"
#include "core/Settings.h"
#include "core/ValueForms.h"
#include "platform/SettingsStore.h"

#include <array>

namespace {

const QString Section = QStringLiteral("Alarms");

QString Key(const char* field, int n) { return QLatin1String(field) + QLatin1Char(' ') + QString::number(n); }

struct AlarmField {
    const char* name;
    QString emptyText; // read when the key is missing
    StoredValue value;
};

// The nine stored fields of an alarm, in the order they are read and written.
std::array<AlarmField, 9> AlarmFields(AlarmRecord& a)
{
    using namespace ValueForms;
    return {{
        {"Message", QString(), FormedValue{&a.Message, AnyText}},
        {"TypeTimer", QStringLiteral("False"), FormedValue{&a.TypeTimer, TrueFalse}},
        {"Expire", QString(), FormedValue{&a.Expire, AnyText}},
        {"Interval", QString(), FormedValue{&a.Interval, AnyText}},
        {"Repeat", QStringLiteral("0"), FormedValue{&a.Repeat, OneOrZero}},
        {"AlarmSet", QStringLiteral("False"), FormedValue{&a.AlarmSet, TrueFalse}},
        {"AudioPath", QString(), FormedValue{&a.AudioPath, AnyText}},
        {"Safety", QStringLiteral("0"), FormedValue{&a.Safety, OneOrZero}},
        {"LastPosition", QString(), FormedValue{&a.LastPosition, AnyText}},
    }};
}

} // namespace

QStringList LoadAlarms(const SettingsStore& store, AlarmTableState& alarms)
{
    QStringList unreadable;
    const QString countText = store.Read(Section, QStringLiteral("Count"), QStringLiteral("0"));
    std::optional<std::int16_t> count = Conversions::ToInt16(countText);
    if (!count || *count < 0) {
        unreadable.append(UnreadableSetting(Section, QStringLiteral("Count"), countText, QStringLiteral("0")));
        count = 0;
    } else if (*count > MaxAlarms) {
        unreadable.append(
            QStringLiteral("[%1] Count = \"%2\" (Veltrane keeps at most %3 alarms; the first %3 are loaded)")
                .arg(Section, countText)
                .arg(MaxAlarms));
        count = MaxAlarms;
    }
    alarms.AlarmCount = *count;
    // A stored text that does not convert leaves its field as it was.
    for (int n = 1; n <= alarms.AlarmCount; ++n)
        for (const AlarmField& field : AlarmFields(alarms.Alarm(n)))
            ReadStored(field.value, store.Read(Section, Key(field.name, n), field.emptyText));
    return unreadable;
}

bool SaveAlarms(const AlarmTableState& alarms, SettingsStore& store)
{
    store.Write(Section, QStringLiteral("Count"), QString::number(alarms.AlarmCount));
    for (int n = 1; n <= alarms.AlarmCount; ++n) {
        AlarmRecord written = alarms.Alarm(n); // the fields point at values they could fill
        for (const AlarmField& field : AlarmFields(written))
            store.Write(Section, Key(field.name, n), WriteStored(field.value));
    }
    return store.Flush();
}
