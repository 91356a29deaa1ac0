#include "alarms/AlarmTable.h"

#include "core/Conversions.h"
#include "core/Settings.h"
#include "platform/MessageBoxes.h"
#include "platform/SettingsStore.h"

namespace {

const QString Section = QStringLiteral("Alarms");

QString Key(const char* field, int n) { return QLatin1String(field) + QLatin1Char(' ') + QString::number(n); }

void ReadText(const SettingsStore& store, const char* field, int n, QString& value)
{
    value = store.Read(Section, Key(field, n), QString());
}

// A value that does not convert leaves the field as it was.
template <typename T, typename Field>
void ReadConverted(const SettingsStore& store, const char* field, int n, std::optional<T> (*convert)(const QString&),
                   Field& value)
{
    const QString key = Key(field, n);
    if (!store.Contains(Section, key)) {
        value = Field{};
        return;
    }
    if (const std::optional<T> converted = convert(store.Read(Section, key, QString())))
        value = *converted;
}

} // namespace

void LoadAlarms(const SettingsStore& store, MessageBoxes& messages, AlarmTableState& alarms)
{
    const QString countText = store.Read(Section, QStringLiteral("Count"), QStringLiteral("0"));
    std::optional<std::int16_t> count = Conversions::ToInt16(countText);
    if (!count || *count < 0) {
        messages.Notice(UnreadableSettingsMessage(
            {UnreadableSetting(Section, QStringLiteral("Count"), countText, QStringLiteral("0"))}));
        count = 0;
    } else if (*count > MaxAlarms) {
        messages.Notice(
            QStringLiteral(
                "Notice - The settings hold %1 alarms; Veltrane keeps at most %2, and the first %2 are loaded.")
                .arg(*count)
                .arg(MaxAlarms));
        count = MaxAlarms;
    }
    alarms.AlarmCount = *count;
    for (int n = 1; n <= alarms.AlarmCount; ++n) {
        AlarmRecord& a = alarms.Alarm(n);
        ReadText(store, "Message", n, a.Message);
        ReadConverted(store, "TypeTimer", n, Conversions::ToBoolean, a.TypeTimer);
        ReadText(store, "Expire", n, a.Expire);
        ReadText(store, "Interval", n, a.Interval);
        ReadConverted(store, "Repeat", n, Conversions::ToInt16, a.Repeat);
        ReadConverted(store, "AlarmSet", n, Conversions::ToBoolean, a.AlarmSet);
        ReadText(store, "AudioPath", n, a.AudioPath);
        ReadConverted(store, "Safety", n, Conversions::ToInt16, a.Safety);
        ReadText(store, "LastPosition", n, a.LastPosition);
    }
}

bool SaveAlarms(const AlarmTableState& alarms, SettingsStore& store)
{
    store.Write(Section, QStringLiteral("Count"), QString::number(alarms.AlarmCount));
    for (int n = 1; n <= alarms.AlarmCount; ++n) {
        const AlarmRecord& a = alarms.Alarm(n);
        store.Write(Section, Key("Message", n), a.Message);
        store.Write(Section, Key("TypeTimer", n), Conversions::FromBoolean(a.TypeTimer));
        store.Write(Section, Key("Expire", n), a.Expire);
        store.Write(Section, Key("Interval", n), a.Interval);
        store.Write(Section, Key("Repeat", n), QString::number(a.Repeat));
        store.Write(Section, Key("AlarmSet", n), Conversions::FromBoolean(a.AlarmSet));
        store.Write(Section, Key("AudioPath", n), a.AudioPath);
        store.Write(Section, Key("Safety", n), QString::number(a.Safety));
        store.Write(Section, Key("LastPosition", n), a.LastPosition);
    }
    return store.Flush();
}
