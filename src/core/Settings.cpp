#include "core/Settings.h"

#include "core/ClockTime.h"
#include "core/Colours.h"
#include "core/Conversions.h"
#include "core/DateTexts.h"
#include "core/TimeServers.h"
#include "core/ZoneTable.h"
#include "platform/ComputerClock.h"
#include "platform/MessageBoxes.h"
#include "platform/SettingsStore.h"

#include <QFileInfo>

namespace {

const QString Font = QStringLiteral("Font");
const QString General = QStringLiteral("General");
const QString Sun = QStringLiteral("Sun");

std::optional<std::int32_t> ToColour(const QString& text)
{
    const std::optional<std::int32_t> colour = Conversions::ToInt32(text);
    if (!colour || *colour < 0 || *colour > White)
        return std::nullopt;
    return colour;
}

std::optional<std::int32_t> ToZone(const QString& text)
{
    const std::optional<std::int32_t> zone = Conversions::ToInt32(text);
    if (!zone || !IsZoneIndex(*zone))
        return std::nullopt;
    return zone;
}

std::optional<std::int16_t> ToCheckValue(const QString& text)
{
    const std::optional<std::int16_t> value = Conversions::ToInt16(text);
    if (!value || (*value != 0 && *value != 1))
        return std::nullopt;
    return value;
}

bool IsColourOrEmpty(const QString& text) { return text.isEmpty() || ToColour(text).has_value(); }
bool IsWholeMinutes(const QString& text) { return Conversions::ToInt32(text).has_value(); }
bool IsDateTime(const QString& text) { return ReadDateTime(text).has_value(); }
bool IsTimeOfDay(const QString& text) { return TimeOfDay(text).has_value(); }

} // namespace

SettingsLoader::SettingsLoader(const SettingsStore& store, MessageBoxes& messages, const ComputerClock& clock,
                               SettingsControls& controls)
    : store_(store), messages_(messages), clock_(clock), controls_(controls)
{
}

QString UnreadableSetting(const QString& section, const QString& key, const QString& text, const QString& defaultText)
{
    return QStringLiteral("[%1] %2 = \"%3\" (the default %4 is used)")
        .arg(section, key, text, defaultText.isEmpty() ? QStringLiteral("\"\"") : defaultText);
}

QString UnreadableSettingsMessage(const QStringList& lines)
{
    return QStringLiteral("Notice - These settings could not be read and take their defaults:") + QLatin1Char('\r') +
        lines.join(QLatin1Char('\r'));
}

void SettingsLoader::Unreadable(const QString& section, const QString& key, const QString& text,
                                const QString& defaultText)
{
    unreadable_.append(UnreadableSetting(section, key, text, defaultText));
}

template <typename T>
T SettingsLoader::Read(const QString& section, const QString& key, const QString& defaultText,
                       std::optional<T> (*convert)(const QString&))
{
    const QString text = store_.Read(section, key, defaultText);
    if (const std::optional<T> value = convert(text))
        return *value;
    Unreadable(section, key, text, defaultText);
    return *convert(defaultText);
}

QString SettingsLoader::ReadText(const QString& section, const QString& key, const QString& defaultText,
                                 bool (*valid)(const QString&))
{
    const QString text = store_.Read(section, key, defaultText);
    if (valid && !valid(text)) {
        Unreadable(section, key, text, defaultText);
        return defaultText;
    }
    return text;
}

void SettingsLoader::LoadSettings(SettingsValues& v)
{
    // An empty face name leaves the font's face as it was.
    const QString name = ReadText(Font, QStringLiteral("Name"), QStringLiteral("Arial"));
    if (!name.isEmpty())
        v.ClockFont.Name = name;
    v.ClockFont.Size = Read<double>(Font, QStringLiteral("Size"), QStringLiteral("16"), Conversions::ToPointSize);
    v.ClockFont.Italic = Read<bool>(Font, QStringLiteral("Italic"), QStringLiteral("False"), Conversions::ToBoolean);
    v.ClockFont.Bold = Read<bool>(Font, QStringLiteral("Bold"), QStringLiteral("True"), Conversions::ToBoolean);
    v.ForeColor = ReadText(Font, QStringLiteral("ForeColor"), QStringLiteral("65535"), IsColourOrEmpty);
    v.BackColor = Read<std::int32_t>(Font, QStringLiteral("BackColor"), QStringLiteral("1"), ToColour);

    v.Sound = ReadText(General, QStringLiteral("Sound"), QStringLiteral("DefaultAlarm.Wav"));
    v.Audible = Read<std::int16_t>(General, QStringLiteral("Audible"), QStringLiteral("1"), Conversions::ToInt16);
    if (!QFileInfo(v.Sound).isFile()) {
        v.Audible = 0;
        messages_.Notice(QStringLiteral("Notice - Can not find sound file: ") + v.Sound + QLatin1Char('\r') +
                         QStringLiteral("Sound turned off. Select a new default sound file in Properties"));
    }
    v.AutoSync = Read<std::int16_t>(General, QStringLiteral("AutoSync"), QStringLiteral("0"), Conversions::ToInt16);
    v.AutoSyncHrs =
        Read<std::int16_t>(General, QStringLiteral("AutoSyncHrs"), QStringLiteral("24"), Conversions::ToInt16);
    v.UTCRule = Read<std::int16_t>(General, QStringLiteral("UTCRule"), QStringLiteral("1"), Conversions::ToInt16);
    v.InetMinOffset = ReadText(General, QStringLiteral("InetMinOffset"), QStringLiteral("0"), IsWholeMinutes);
    v.SyncSite = ReadText(General, QStringLiteral("SyncSite"), TimeServers().first());
    v.LastSync = ReadText(General, QStringLiteral("LastSync"), GeneralDateText(clock_.Now()), IsDateTime);
    v.DayLight = Read<std::int16_t>(General, QStringLiteral("DayLight"), QStringLiteral("0"), Conversions::ToInt16);

    v.LatDeg = ReadText(Sun, QStringLiteral("LatDeg"), QStringLiteral("00"));
    v.LatMin = ReadText(Sun, QStringLiteral("LatMin"), QStringLiteral("00"));
    v.LongDeg = ReadText(Sun, QStringLiteral("LongDeg"), QStringLiteral("000"));
    v.LongMin = ReadText(Sun, QStringLiteral("LongMin"), QStringLiteral("00"));

    v.StartWithWindows =
        Read<std::int16_t>(General, QStringLiteral("StartWithWindows"), QStringLiteral("0"), Conversions::ToInt16);
    v.DefaultInterval = ReadText(General, QStringLiteral("DefaultInterval"), QStringLiteral("00:15"), IsTimeOfDay);
    controls_.SetLogOn(Read<std::int16_t>(General, QStringLiteral("LogOn"), QStringLiteral("0"), ToCheckValue));
    controls_.SetLogSafetyOnly(
        Read<bool>(General, QStringLiteral("LogSafetyOnly"), QStringLiteral("True"), Conversions::ToBoolean));
    v.Connection = Read<std::int16_t>(General, QStringLiteral("Connection"), QStringLiteral("0"), Conversions::ToInt16);
    if (v.Audible != 1)
        controls_.EnableAlarmSoundOptions(false);
    if (v.ForeColor.isEmpty())
        v.ForeColor = QString::number(White);
}

void SettingsLoader::LoadZone(SettingsValues& v)
{
    v.Zone = Read<std::int32_t>(General, QStringLiteral("Zone"), QStringLiteral("1"), ToZone);
}

void SettingsLoader::ReportUnreadable()
{
    if (unreadable_.isEmpty())
        return;
    messages_.Notice(UnreadableSettingsMessage(unreadable_));
    unreadable_.clear();
}

bool SaveSettings(const SettingsValues& v, const SettingsControls& controls, SettingsStore& store)
{
    store.Write(Font, QStringLiteral("ForeColor"), v.ForeColor);
    store.Write(Font, QStringLiteral("BackColor"), QString::number(v.BackColor));
    store.Write(Font, QStringLiteral("Name"), v.ClockFont.Name);
    store.Write(Font, QStringLiteral("Bold"), Conversions::FromBoolean(v.ClockFont.Bold));
    store.Write(Font, QStringLiteral("Size"), Conversions::FromPointSize(v.ClockFont.Size));
    store.Write(Font, QStringLiteral("Italic"), Conversions::FromBoolean(v.ClockFont.Italic));

    store.Write(General, QStringLiteral("Sound"), v.Sound);
    store.Write(General, QStringLiteral("StartWithWindows"), QString::number(v.StartWithWindows));
    store.Write(General, QStringLiteral("Zone"), QString::number(v.Zone));
    store.Write(General, QStringLiteral("Audible"), QString::number(v.Audible));
    store.Write(General, QStringLiteral("AutoSync"), QString::number(v.AutoSync));
    store.Write(General, QStringLiteral("AutoSyncHrs"), QString::number(v.AutoSyncHrs));
    store.Write(General, QStringLiteral("SyncSite"), v.SyncSite);
    store.Write(General, QStringLiteral("LastSync"), v.LastSync);
    store.Write(General, QStringLiteral("InetMinOffset"), v.InetMinOffset);
    store.Write(General, QStringLiteral("DayLight"), QString::number(v.DayLight));

    store.Write(Sun, QStringLiteral("LatDeg"), v.LatDeg);
    store.Write(Sun, QStringLiteral("LatMin"), v.LatMin);
    store.Write(Sun, QStringLiteral("LongDeg"), v.LongDeg);
    store.Write(Sun, QStringLiteral("LongMin"), v.LongMin);

    store.Write(General, QStringLiteral("DefaultInterval"), v.DefaultInterval);
    store.Write(General, QStringLiteral("LogOn"), QString::number(controls.LogOn()));
    store.Write(General, QStringLiteral("LogSafetyOnly"), Conversions::FromBoolean(controls.LogSafetyOnly()));
    store.Write(General, QStringLiteral("Connection"), QString::number(v.Connection));
    store.Write(General, QStringLiteral("UTCRule"), QString::number(v.UTCRule));
    return store.Flush();
}
