/*
 * Moves the settings between the store and SettingsValues by way of one table, whose rows each tie
 * a key to its default, its form and the variable it fills. Reading walks the table in two passes,
 * LoadSettings and then LoadZone, which gather the texts they had to refuse; ReportUnreadable
 * belongs after both, as it shows and empties that list. A refused text is also kept in Unread,
 * which SaveSettings consults for each key it writes. Sound files are checked through callbacks,
 * so the outcome may come after the loading call has returned.
 */
#include "core/Settings.h"

#include "core/ClockTime.h"
#include "core/Colours.h"
#include "core/Conversions.h"
#include "core/DateTexts.h"
#include "core/TimeServers.h"
#include "core/ValueForms.h"
#include "core/ZoneTable.h"
#include "platform/clock/ComputerClock.h"
#include "platform/dialogs/MessageBoxes.h"
#include "platform/dialogs/NoticeText.h"
#include "platform/settings/SettingsStore.h"
#include "platform/sound/WaveFile.h"
#include "platform/sound/WavePlayer.h"

#include <QDir>
#include <QFileInfo>

#include <array>

namespace {

const QString Font = QStringLiteral("Font");
const QString General = QStringLiteral("General");
const QString Sun = QStringLiteral("Sun");

// Like the converters after it, gives nullopt both for a text that is no number and for a number
// out of range, so ReadKeys treats the two alike.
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

std::optional<std::int16_t> ToSyncHours(const QString& text)
{
    const std::optional<std::int16_t> hours = Conversions::ToInt16(text);
    // Both limits are allowed: 1 and 200 are taken, 0 and 201 are refused.
    if (!hours || *hours < MinSyncHours || *hours > MaxSyncHours)
        return std::nullopt;
    return hours;
}

std::optional<std::int16_t> ToEscalateMinutes(const QString& text)
{
    const std::optional<std::int16_t> minutes = Conversions::ToInt16(text);
    // 0 is a valid value here, not a missing one: it means that an alarm never escalates.
    if (!minutes || *minutes < 0 || *minutes > MaxEscalateMinutes)
        return std::nullopt;
    return minutes;
}

// An empty text passes because LoadSettings turns it into white once the keys are read.
bool IsColourOrEmpty(const QString& text) { return text.isEmpty() || ToColour(text).has_value(); }
bool IsWholeMinutes(const QString& text) { return Conversions::ToInt32(text).has_value(); }
bool IsDateTime(const QString& text) { return ReadDateTime(text).has_value(); }
bool IsTimeOfDay(const QString& text) { return TimeOfDay(text).has_value(); }
// A program named by a relative path would be looked for along PATH or from wherever the program started.
bool IsFullPathOrNone(const QString& text)
{
    // Trimmed for the test only: blanks before the slash do not matter, and a text of nothing but
    // blanks counts as no program. "bin/tell" is refused.
    const QString path = text.trimmed();
    return path.isEmpty() || path.startsWith(u'/');
}

// Serves twice: as the default of the key Name and in place of a name that is stored empty.
const QString DefaultFace = QStringLiteral("Arial");

// An empty face name gives the default face, one that fits the clocks, and
// skips nothing else.
constexpr ValueForm<QString> FaceName{[](const QString& text, QString& value) {
                                          value = text.isEmpty() ? DefaultFace : text;
                                          return true;
                                      },
                                      [](QString value) { return value; }};

using namespace ValueForms;
constexpr ValueForm<std::int32_t> Colour = Number<std::int32_t, ToColour>;
constexpr ValueForm<std::int32_t> ZoneIndex = Number<std::int32_t, ToZone>;
constexpr ValueForm<std::int16_t> SyncHours = Number<std::int16_t, ToSyncHours>;
constexpr ValueForm<std::int16_t> EscalateWait = Number<std::int16_t, ToEscalateMinutes>;

// The values the keys are held in; the two logging values are the controls',
// set from here after the keys are read and taken from them to be written.
struct HeldValues {
    // A reference, so filling a value through the table changes the caller's SettingsValues at
    // once.
    SettingsValues& values;
    bool LogOn = false;
    bool LogSafetyOnly = false;
};

// Splits the one table into two passes. LoadSettings reads the StartUp rows, LoadZone the single
// row marked AfterZoneLists, which is Zone.
enum class ReadAt { StartUp, AfterZoneLists };

struct Setting {
    QString section;
    const char* key;
    QString defaultText;
    StoredValue value;
    // The numbers must run from 1 to KeyCount with no gap and no repeat. SaveSettings uses them as
    // places in an array: a repeat would drop one key and leave a null pointer at the number that
    // is missing.
    int written; // the key's place in the order SaveSettings writes them, from 1
    ReadAt readAt = ReadAt::StartUp;
    const char* whyRefused = nullptr; // said of a text that is not taken, where the form needs saying
};

// Goes up by one with each new row; more rows than this do not compile. A new row also takes the
// next free number for its place in the writing order.
constexpr std::size_t KeyCount = 29;

// Every key of the sections "Font", "General" and "Sun", in the order LoadSettings
// reads them. startUpTime is the default of LastSync, the moment of reading.
std::array<Setting, KeyCount> SettingsTable(HeldValues& h, const QString& startUpTime)
{
    // The rows hold pointers into h and into the values it refers to, so both must outlive the
    // table.
    SettingsValues& v = h.values;
    return {{
        {Font, "Name", DefaultFace, FormedValue{&v.ClockFont.Name, FaceName}, 3},
        {Font, "Size", QStringLiteral("16"), FormedValue{&v.ClockFont.Size, PointSize}, 5},
        {Font, "Italic", QStringLiteral("False"), FormedValue{&v.ClockFont.Italic, TrueFalse}, 6},
        {Font, "Bold", QStringLiteral("True"), FormedValue{&v.ClockFont.Bold, TrueFalse}, 4},
        {Font, "ForeColor", QStringLiteral("65535"), FormedValue{&v.ForeColor, CheckedText<IsColourOrEmpty>}, 1},
        {Font, "BackColor", QStringLiteral("1"), FormedValue{&v.BackColor, Colour}, 2},
        {General, "Sound", QStringLiteral("DefaultAlarm.Wav"), FormedValue{&v.Sound, AnyText}, 7},
        {General, "Audible", QStringLiteral("1"), FormedValue{&v.Audible, OneOrZero}, 10},
        {General, "AutoSync", QStringLiteral("0"), FormedValue{&v.AutoSync, MinusOneOrZero}, 11},
        {General, "AutoSyncHrs", QStringLiteral("24"), FormedValue{&v.AutoSyncHrs, SyncHours}, 12},
        {General, "UTCRule", QStringLiteral("1"), FormedValue{&v.UTCRule, OneOrZero}, 25},
        {General, "InetMinOffset", QStringLiteral("0"), FormedValue{&v.InetMinOffset, CheckedText<IsWholeMinutes>}, 15},
        {General, "SyncSite", TimeServers().first(), FormedValue{&v.SyncSite, AnyText}, 13},
        {General, "LastSync", startUpTime, FormedValue{&v.LastSync, CheckedText<IsDateTime>}, 14},
        {General, "DayLight", QStringLiteral("0"), FormedValue{&v.DayLight, OneOrZero}, 16},
        {Sun, "LatDeg", QStringLiteral("00"), FormedValue{&v.LatDeg, AnyText}, 17},
        {Sun, "LatMin", QStringLiteral("00"), FormedValue{&v.LatMin, AnyText}, 18},
        {Sun, "LongDeg", QStringLiteral("000"), FormedValue{&v.LongDeg, AnyText}, 19},
        {Sun, "LongMin", QStringLiteral("00"), FormedValue{&v.LongMin, AnyText}, 20},
        {General, "StartWithWindows", QStringLiteral("0"), FormedValue{&v.StartWithWindows, OneOrZero}, 8},
        {General, "DefaultInterval", QStringLiteral("00:15"), FormedValue{&v.DefaultInterval, CheckedText<IsTimeOfDay>},
         21},
        {General, "LogOn", QStringLiteral("0"), FormedValue{&h.LogOn, OneOrZero}, 22},
        {General, "LogSafetyOnly", QStringLiteral("True"), FormedValue{&h.LogSafetyOnly, TrueFalse}, 23},
        {General, "Connection", QStringLiteral("0"), FormedValue{&v.Connection, Whole16}, 24},
        {General, "Zone", QStringLiteral("1"), FormedValue{&v.Zone, ZoneIndex}, 9, ReadAt::AfterZoneLists},
        {General, "LogToJournal", QStringLiteral("1"), FormedValue{&v.LogToJournal, OneOrZero}, 26},
        {General, "AutoDayLight", QStringLiteral("0"), FormedValue{&v.AutoDayLight, OneOrZero}, 27},
        {General, "EscalateMinutes", QStringLiteral("5"), FormedValue{&v.EscalateMinutes, EscalateWait}, 28},
        {General, "EscalateCommand", QString(), FormedValue{&v.EscalateCommand, CheckedText<IsFullPathOrNone>}, 29,
         ReadAt::StartUp, "not a full path, one that begins with /"},
    }};
}

// ReadKeys keeps a refused text under this name and SaveSettings asks for it by the same one, for
// example "General/Zone". Both must go on using this function, or the kept text would not be
// found.
QString UnreadName(const Setting& s) { return s.section + u'/' + QLatin1String(s.key); }

// Reads the keys read at `when`. A stored text that does not convert gives way
// to the key's default, is named in unreadable and kept to be written back.
HeldValues ReadKeys(const SettingsStore& store, const QString& startUpTime, SettingsValues& values, ReadAt when,
                    QStringList& unreadable)
{
    HeldValues held{values};
    for (const Setting& s : SettingsTable(held, startUpTime)) {
        // Rows of the other pass are left untouched, so LoadZone does not undo what LoadSettings
        // has read.
        if (s.readAt != when)
            continue;
        const QString key = QLatin1String(s.key);
        const QString text = store.Read(s.section, key, s.defaultText);
        if (!ReadStored(s.value, text)) {
            unreadable.append(UnreadableSetting(s.section, key, text, s.defaultText,
                                                s.whyRefused ? QLatin1String(s.whyRefused) : QString()));
            // The default goes in before Keep is called, since Keep is also given the text of the
            // value now in use. With AutoSyncHrs stored as 500, over the limit of 200, the value
            // becomes 24 and "500" is kept beside the "24" that stands in for it.
            ReadStored(s.value, s.defaultText);
            values.Unread.Keep(UnreadName(s), text, WriteStored(s.value));
        }
    }
    return held;
}

} // namespace

// The loader holds references to everything it is given, so these objects must outlive it.
SettingsLoader::SettingsLoader(const SettingsStore& store, MessageBoxes& messages, const ComputerClock& clock,
                               SettingsControls& controls, WavePlayer& player, const QObject* window)
    : store_(store), messages_(messages), clock_(clock), controls_(controls), player_(player), window_(window)
{
}

QString UnreadableSetting(const QString& section, const QString& key, const QString& text, const QString& defaultText,
                          const QString& why)
{
    // All four texts go in through one arg call, so a %1 inside a stored text stays as it is;
    // chained calls would fill it in. The reason, when there is one, stands before the default and
    // is parted from it by a semicolon.
    return QStringLiteral("[%1] %2 = %3 (%4the default %5 is used)")
        .arg(section, key, NoticeQuoted(text), why.isEmpty() ? QString() : why + QStringLiteral("; "),
             defaultText.isEmpty() ? QStringLiteral("\"\"") : defaultText);
}

QString UnreadableSettingsMessage(const QStringList& lines)
{
    // A short list, so that the notice and its OK button fit the screen.
    constexpr qsizetype listed = 20;
    // With 25 lines the notice shows the first 20 and then "and 5 more".
    QStringList shown = lines.mid(0, listed);
    if (lines.size() > listed)
        shown << QStringLiteral("and %1 more").arg(lines.size() - listed);
    return QStringLiteral("Notice - Part of the settings could not be read:") + QLatin1Char('\r') +
        shown.join(QLatin1Char('\r')) + QStringLiteral("\r\r") +
        QStringLiteral("What could not be read stays in the settings file as it is written until that setting is "
                       "changed.");
}

QString UnplayableSoundMessage(const QString& path, const QString& problem)
{
    return QStringLiteral("Can not play sound file: ") + path + QLatin1Char('\r') + problem;
}

void CheckChosenSound(WavePlayer& player, MessageBoxes& messages, const QString& path, const QObject* window,
                      const std::function<void(bool plays)>& checked)
{
    // The path and the callback are copied for an answer that may come later, while messages is
    // held by reference and must still be there. The operator's message is put up first; checked
    // is then called whether the file plays or not.
    player.Check(path, window, [&messages, path, window, checked](const QString& problem) {
        if (!problem.isEmpty())
            messages.Ask({ProgramTitle(), UnplayableSoundMessage(path, problem), MessageButtons::Ok,
                          MessageIcon::Warning, MessageAnswer::Ok, window});
        checked(problem.isEmpty());
    });
}

namespace {

// The opening shared by the three messages below. It ends with a line break, so each caller adds
// just the sentence that says what becomes of the changes. An empty reason leaves out the colon as
// well.
QString NotWritten(const QString& reason)
{
    const QString why = reason.isEmpty() ? QString() : QStringLiteral(": ") + reason;
    return QStringLiteral("Error saving the settings") + QStringLiteral("\r\r") +
        QStringLiteral("The settings file could not be written%1.").arg(why) + QLatin1Char('\r');
}

} // namespace

QString SettingsNotSavedMessage(const QString& reason)
{
    return NotWritten(reason) + QStringLiteral("Changes made in this run are lost.");
}

QString SettingsRescuedMessage(const QString& reason, const QString& where)
{
    // arg works on this second text alone, so a percent sign in the reason is never taken for a
    // place to fill.
    return NotWritten(reason) +
        QStringLiteral("The changes of this run are kept in %1 and offered at the next start.")
            .arg(QDir::toNativeSeparators(where));
}

QString AlarmsNotSavedMessage(const QString& reason)
{
    return NotWritten(reason) +
        QStringLiteral("The file is left as it was. The alarms are saved again at the next quarter hour and at exit.");
}

void SettingsLoader::LoadSettings(SettingsValues& v)
{
    // The present moment is the default of LastSync. It is written in the general date form
    // because the key's check, ReadDateTime, must be able to read it.
    const HeldValues held = ReadKeys(store_, GeneralDateText(clock_.Now()), v, ReadAt::StartUp, unreadable_);
    // The answer writes to v, so v must live until the check is done. The path is a copy, so the
    // message names the file that was checked even if v.Sound has changed since.
    player_.Check(
        v.Sound, window_, [&v, &messages = messages_, &controls = controls_, path = v.Sound](const QString& problem) {
            if (problem.isEmpty())
                return;
            v.Audible = false;
            controls.EnableAlarmSoundOptions(false);
            // The check reports one problem text for whatever went wrong; looking for the file
            // tells a missing one from one that is there but cannot be played.
            const QString what = QFileInfo::exists(path)
                ? QStringLiteral("Notice - ") + UnplayableSoundMessage(path, problem)
                : QStringLiteral("Notice - Can not find sound file: ") + path;
            messages.Notice(what + QLatin1Char('\r') +
                            QStringLiteral("Sound turned off. Select a new default sound file in Properties"));
        });
    // ReadKeys could only hold these two in its result, as they have no place in SettingsValues;
    // here they reach the controls that own them.
    controls_.SetLogOn(held.LogOn);
    controls_.SetLogSafetyOnly(held.LogSafetyOnly);
    // Covers sound that is stored as off. A file that fails its check turns the options off in the
    // callback instead.
    if (!v.Audible)
        controls_.EnableAlarmSoundOptions(false);
    if (v.ForeColor.isEmpty())
        v.ForeColor = QString::number(White);
}

void SettingsLoader::CheckUrgentSound(const SettingsValues& v, const QString& urgentSound)
{
    // Needs the values LoadSettings has filled in. With sound off, or with a wait of 0 minutes,
    // the urgent sound is not used and a missing file is not worth a notice.
    if (!v.Audible || v.EscalateMinutes <= 0)
        return;
    // Unlike the check in LoadSettings, a failure here changes no setting; it only puts up a
    // notice.
    player_.Check(urgentSound, window_, [&messages = messages_, urgentSound](const QString& problem) {
        if (problem.isEmpty())
            return;
        const QString what = QFileInfo::exists(urgentSound) ? UnplayableSoundMessage(urgentSound, problem)
                                                            : QStringLiteral("Can not find sound file: ") + urgentSound;
        messages.Notice(QStringLiteral("Notice - ") + what + QLatin1Char('\r') +
                        QStringLiteral("Overdue safety alarms go on with their own sound."));
    });
}

void SettingsLoader::LoadZone(SettingsValues& v)
{
    // The result can be dropped, since the logging values it carries are not read in this pass.
    ReadKeys(store_, GeneralDateText(clock_.Now()), v, ReadAt::AfterZoneLists, unreadable_);
}

void SettingsLoader::AddUnreadable(const QStringList& lines) { unreadable_ += lines; }

void SettingsLoader::ReportUnreadable()
{
    // A few of the file's own lines, so that the settings it could not use are never out of the list.
    constexpr qsizetype fileLines = 5;
    // With 8 problems in the file, 5 are shown and a sixth line says "and 3 more lines of the
    // file". That leaves 14 of the 20 lines of UnreadableSettingsMessage for the keys.
    QStringList lines = store_.Problems();
    if (lines.size() > fileLines) {
        const qsizetype rest = lines.size() - fileLines;
        lines = lines.mid(0, fileLines);
        lines << QStringLiteral("and %1 more lines of the file").arg(rest);
    }
    lines += unreadable_;
    // Emptied so that a second report does not name the same keys again.
    unreadable_.clear();
    if (!lines.isEmpty())
        messages_.Notice(UnreadableSettingsMessage(lines));
}

QList<std::pair<QString, QString>> SettingsKeys()
{
    // Only gives the table something to point at; no value is read from it.
    SettingsValues values;
    HeldValues held{values};
    QList<std::pair<QString, QString>> keys;
    for (const Setting& s : SettingsTable(held, QString()))
        keys.append({UnreadName(s), s.defaultText});
    return keys;
}

bool SaveSettings(const SettingsValues& values, const SettingsControls& controls, SettingsStore& store)
{
    SettingsValues written = values; // the table points at values it could fill
    // The logging values come from the controls at this moment, as the operator may have changed
    // them since LoadSettings set them.
    HeldValues held{written, controls.LogOn(), controls.LogSafetyOnly()};
    const std::array<Setting, KeyCount> table = SettingsTable(held, QString()); // writing needs no defaults
    std::array<const Setting*, KeyCount> inWriteOrder{};
    // at() checks the place, so a number of 0 or one above KeyCount throws instead of writing
    // outside the array.
    for (const Setting& s : table)
        inWriteOrder.at(s.written - 1) = &s;
    // Unread is given the key's present text and decides what is written, which is how a text that
    // could not be read stays in the file until its setting is changed.
    for (const Setting* s : inWriteOrder)
        store.Write(s->section, QLatin1String(s->key), values.Unread.Written(UnreadName(*s), WriteStored(s->value)));
    // Success is judged by Flush alone; the single writes report nothing here.
    return store.Flush();
}
