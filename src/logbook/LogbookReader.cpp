#include "logbook/LogbookReader.h"

#include "core/DateTexts.h"
#include "logbook/LogEntry.h"

#include <QLocale>

#include <deque>

QDate LogEntryDate(const QString& dateText)
{
    const QLocale locale;
    QDate date = locale.toDate(dateText, ShortDateFormat());
    if (!date.isValid())
        date = QDate::fromString(dateText, Qt::ISODate);
    return date;
}

namespace {

// The texts a date field of the day can hold: the day in ISO form and in the
// short form of every locale, with a four-digit year and as the locale has it.
QSet<QString> DateTextsOfDay(QDate day)
{
    QSet<QString> texts{day.toString(Qt::ISODate)};
    QList<QLocale> locales = QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript, QLocale::AnyTerritory);
    locales << QLocale() << QLocale::c();
    for (const QLocale& locale : locales) {
        texts.insert(locale.toString(day, ShortDateFormat(locale)));
        texts.insert(locale.toString(day, locale.dateFormat(QLocale::ShortFormat)));
    }
    return texts;
}

// Far more than a line of the view or the printout shows.
constexpr qint64 LongestLine = 4096;
constexpr qint64 SkippedPerStep = 65536;

// The next line, cut after LongestLine bytes; the rest of a longer line is passed
// over a step at a time, never held whole.
QByteArray ReadCutLine(QIODevice& file)
{
    QByteArray line = file.readLine(LongestLine);
    if (line.endsWith('\n'))
        return line;
    while (!file.atEnd())
        if (file.readLine(SkippedPerStep).endsWith('\n'))
            break;
    return line;
}

} // namespace

LogEntryReader::LogEntryReader(QIODevice& file, QDate wantedDay) : file_(file), wantedDay_(wantedDay) {}

bool LogEntryReader::IsWantedDay(const QString& text)
{
    // Whatever language setting wrote the file, its day's entries are its day's.
    if (!textsOfWantedDay_)
        textsOfWantedDay_ = DateTextsOfDay(wantedDay_);
    return textsOfWantedDay_->contains(text);
}

bool LogEntryReader::Next(std::optional<LogEntry>& ofDay, QDate& seen)
{
    ofDay.reset();
    seen = QDate();
    if (file_.atEnd())
        return false;
    std::optional<LogEntry> entry = ParseLogLine(ReadCutLine(file_));
    if (!entry)
        return true;
    if (entry->date != lastText_) {
        lastText_ = entry->date;
        lastDate_ = LogEntryDate(lastText_);
        if (lastDate_ != wantedDay_ && IsWantedDay(lastText_))
            lastDate_ = wantedDay_;
    }
    seen = lastDate_;
    if (lastDate_.isValid() && lastDate_ == wantedDay_)
        ofDay = std::move(entry);
    return true;
}

void ReadLogEntries(QIODevice& file, QDate wantedDay, const std::function<void(const LogEntry&)>& entryOfDay,
                    const std::function<void(QDate)>& dateSeen, const std::function<bool()>& stop)
{
    LogEntryReader reader(file, wantedDay);
    std::optional<LogEntry> entry;
    QDate seen;
    // Asking whether to stop costs little, but not nothing: once every thousand lines.
    for (qint64 lines = 1; reader.Next(entry, seen); ++lines) {
        if (stop && lines % 1000 == 0 && stop())
            return;
        if (!seen.isValid())
            continue;
        if (entry)
            entryOfDay(*entry);
        dateSeen(seen);
    }
}

DayView ReadDayView(QIODevice& file, QDate day, int kept, const std::function<bool()>& stop)
{
    DayView view;
    std::deque<LogEntry> last;
    QSet<QDate> seen;
    ReadLogEntries(
        file, day,
        [&](const LogEntry& entry) {
            last.push_back(entry);
            if (qsizetype(last.size()) > kept) {
                last.pop_front();
                ++view.earlier;
            }
        },
        [&](QDate date) { seen.insert(date); }, stop);
    view.entries = QList<LogEntry>(last.begin(), last.end());
    view.datesSeen = QList<QDate>(seen.begin(), seen.end());
    return view;
}
