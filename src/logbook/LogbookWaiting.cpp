/*
 * Words the messages about logbook entries that cannot be written yet, and about a logbook that
 * has moved. The functions keep no state: the failure, the count and the waiting line all come
 * from the caller, and the failure's error number or description supplies the reason.
 */
#include "logbook/LogbookWaiting.h"

#include "logbook/LogEntry.h"

#include <QDir>

#include <cerrno>

namespace {

// The reason in a few words, for the status bar.
QString ShortReason(int error)
{
    // Common errors get fixed short words; any other falls through to the system's description.
    switch (error) {
    case ENOSPC:
        return QStringLiteral("disk full");
    case EDQUOT:
        return QStringLiteral("disk quota full");
    case EROFS:
        return QStringLiteral("disk read-only");
    case EACCES:
    case EPERM:
        return QStringLiteral("not permitted");
    case EIO:
        return QStringLiteral("disk error");
    default:
        break;
    }
    QString text = FileFailure::FromErrno(error).description;
    // The reason follows " - " in mid-sentence, hence the small first letter. An empty description
    // has no first character to change.
    if (!text.isEmpty())
        text[0] = text[0].toLower();
    return text;
}

} // namespace

QString WaitingNotice(const FileFailure& reason, QByteArrayView firstLine)
{
    // A waiting line is held without its CR LF, which ParseLogLine accepts. If it does not parse,
    // the notice quotes the whole line instead of its fields.
    const std::optional<LogEntry> entry = ParseLogLine(firstLine);
    // All three texts go into one arg call, so a "%1" inside an entry's text is not taken for a
    // place to fill.
    const QString first = entry ? QStringLiteral("The entry \"%1\" of %2 (%3)")
                                      .arg(entry->code, entry->time, entry->text1 + entry->text2 + entry->text3)
                                : QStringLiteral("The entry %1").arg(DecodeLogText(firstLine));
    return reason.Message(QStringLiteral("Error writing to the logbook")) + QStringLiteral("\r\r") + first +
        QStringLiteral(" and those after it wait: nothing is lost. They are written, in order, as soon as the file "
                       "can be written again.");
}

QString WaitingStatus(int count, const FileFailure& reason)
{
    // One entry on a read-only disk gives "Logbook: 1 entry waiting - disk read-only".
    return (count == 1 ? QStringLiteral("Logbook: 1 entry waiting")
                       : QStringLiteral("Logbook: %1 entries waiting").arg(count)) +
        QStringLiteral(" - ") + ShortReason(reason.number);
}

QString WaitingTip(const FileFailure& reason, const QString& notKept)
{
    QString tip = QStringLiteral("The logbook cannot be written: %1").arg(reason.Text());
    // The path is formatted apart from the reason, so a percent sign in either cannot disturb the
    // other.
    if (!reason.path.isEmpty())
        tip += QStringLiteral(" (%1)").arg(QDir::toNativeSeparators(reason.path));
    tip += QStringLiteral(". The entries wait in order and are written as soon as it can be; Veltrane tries each "
                          "minute.");
    // An empty notKept promises the entries at the next start; otherwise its text becomes the
    // reason they may be lost.
    if (notKept.isEmpty())
        return tip + QStringLiteral(" Should Veltrane end first, they are written at its next start.");
    return tip +
        QStringLiteral(" They cannot be kept for the next start either (%1): they are lost if Veltrane "
                       "ends before they are written.")
            .arg(notKept);
}

// The text in why must continue the words "it ...", as a verb phrase without a full stop.
QString LogbookMovedNotice(const QString& refused, const QString& why, const QString& ownLogs)
{
    return QStringLiteral("Notice - The logbook is not kept in %1: it %2, so others could change the record.\r"
                          "The logbook is kept in %3 instead.")
        .arg(QDir::toNativeSeparators(refused), why, QDir::toNativeSeparators(ownLogs));
}
