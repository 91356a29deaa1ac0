#include "core/SettingsRescue.h"

#include "core/DateTexts.h"
#include "platform/dialogs/MessageBoxes.h"
#include "platform/settings/SettingsStore.h"

#include <QDir>

void OfferRescuedSettings(SettingsStore& store, MessageBoxes& messages)
{
    const std::optional<RescuedSettings> copy = store.RescuedCopy();
    if (!copy)
        return;
    const QString where = QDir::toNativeSeparators(copy->path);
    const MessageAnswer answer = messages.Show(
        {ProgramTitle(),
         QStringLiteral("The settings could not be saved when Veltrane last ended, and were kept in %1 (%2).\r\r"
                        "Take them back now?\r\r"
                        "Yes writes them to the settings file. No keeps the settings as they are, and the copy is "
                        "put aside, not offered again.")
             .arg(where, GeneralDateText(copy->kept)),
         MessageButtons::YesNo, MessageIcon::Question, MessageAnswer::Yes});
    if (answer != MessageAnswer::Yes) {
        store.SetAsideRescuedCopy();
        return;
    }
    QString error;
    if (!store.TakeBackRescuedCopy(error))
        messages.Notice(QStringLiteral("Error saving the settings\r\rThe kept settings could not be taken back: %1.\r"
                                       "The copy stays in %2 and is offered again at the next start.")
                            .arg(error, where));
}

QString SettingsUnwritableNotice(const QString& reason)
{
    return QStringLiteral("Notice - The settings cannot be saved: %1.\r"
                          "Until they can, the changes of this session to the settings and the alarms are not "
                          "saved. When Veltrane ends in order they are kept aside and offered at the next start; a "
                          "crash or a power cut loses them.")
        .arg(reason);
}
