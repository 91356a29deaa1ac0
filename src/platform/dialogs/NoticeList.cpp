/*
 * Merges repeated notices into counted entries, bounds how many are kept, and formats an entry as
 * text; the day to compare with is passed in, so no clock is read here.
 */
#include "platform/dialogs/NoticeList.h"

#include <QLocale>

#include <algorithm>

bool NoticeList::Add(const MessageBoxRequest& notice, const QDateTime& at)
{
    const auto same = std::find_if(notices_.begin(), notices_.end(), [&](const GatheredNotice& listed) {
        return listed.title == notice.title && listed.text == notice.text && listed.icon == notice.icon;
    });
    if (same != notices_.end()) {
        // A repeat keeps its place and its first time; only count and last move.
        ++same->count;
        same->last = at;
        return false;
    }
    if (notices_.size() >= MaxListed) {
        // The whole count of the dropped entry is added: one that came 3 times raises leftOut_ by
        // 3, not by 1.
        leftOut_ += notices_.first().count;
        notices_.removeFirst();
    }
    notices_.append({notice.title, notice.text, notice.icon, at, at, 1});
    return true;
}

void NoticeList::Clear()
{
    notices_.clear();
    leftOut_ = 0;
}

namespace {

QString TimeText(const QDateTime& at, QDate today)
{
    const QString time = at.toString(QStringLiteral("HH:mm:ss"));
    // A notice left open overnight: the day too.
    return at.date() == today ? time : QLocale().toString(at.date(), QStringLiteral("MMM d")) + QLatin1Char(' ') + time;
}

} // namespace

QString NoticeEntryText(const GatheredNotice& notice, QDate today)
{
    QString text = notice.text;
    // The pair goes first: otherwise its carriage return would become a second line break.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QString entry = TimeText(notice.first, today) + QLatin1String("  ") + text;
    if (notice.count > 1)
        entry += QStringLiteral("\n(%1 times, the last at %2)").arg(notice.count).arg(TimeText(notice.last, today));
    return entry;
}
