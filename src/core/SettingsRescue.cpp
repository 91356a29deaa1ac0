/*
 * Tells the operator what became of settings that an earlier run could not save. The store does
 * the taking back; the code here reads its two results, the return value and the reason, and picks
 * the notice to match. It has to run before SettingsLoader reads the store, or the older values
 * would be loaded.
 */
#include "core/SettingsRescue.h"

#include "core/DateTexts.h"
#include "platform/dialogs/MessageBoxes.h"
#include "platform/settings/SettingsStore.h"

#include <QDir>

void TakeBackRescuedSettings(SettingsStore& store, MessageBoxes& messages)
{
    const std::optional<RescuedSettings> copy = store.RescuedCopy();
    if (!copy)
        return;
    // The copy is what the last run held, newer than the file: it is taken back before
    // anything is read, with nobody asked, so that no alarm of that run waits for an answer.
    const QString where = QDir::toNativeSeparators(copy->path);
    QString notWritten;
    // On false the reason says why the copy could not be taken back. On true it may still be set:
    // the settings are taken back, but their file cannot be written yet, which the notice adds
    // below.
    if (!store.TakeBackRescuedCopy(notWritten)) {
        messages.Notice(QStringLiteral("Error saving the settings\r\rThe settings kept in %1 when Veltrane last "
                                       "ended could not be taken back: %2.\r"
                                       "The copy stays there and is taken back at the next start.")
                            .arg(where, notWritten));
        return;
    }
    QString text = QStringLiteral("Notice - The settings could not be saved when Veltrane last ended, and were kept "
                                  "in %1 (%2). They are taken back now.")
                       .arg(where, GeneralDateText(copy->kept));
    if (!notWritten.isEmpty())
        text += QStringLiteral("\rThe settings file cannot be written yet (%1): they are saved when it can be, "
                               "or kept there again at exit.")
                    .arg(notWritten);
    messages.Notice(text);
}

QString SettingsUnwritableNotice(const QString& reason)
{
    // The reason stands between a colon and a full stop, so it should bring no full stop of its
    // own.
    return QStringLiteral("Notice - The settings cannot be saved: %1.\r"
                          "Until they can, the changes of this session to the settings and the alarms are not "
                          "saved. When Veltrane ends in order they are kept aside and offered at the next start; a "
                          "crash or a power cut loses them.")
        .arg(reason);
}
