#include "platform/QtDialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QStringList>

namespace {

std::optional<QString> AskFile(const QString& title, const QString& filter, const QString& fileName, bool save)
{
    // "Wave (*.Wav)|*.Wav" becomes Qt's "Wave (*.Wav)", which matches names in any case.
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2)
        filters << parts[i];
    QFileDialog dialog(QApplication::activeWindow(), title, fileName);
    if (save) {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setDefaultSuffix(QFileInfo(fileName).suffix());
    } else {
        dialog.setFileMode(QFileDialog::ExistingFile);
    }
    dialog.setNameFilters(filters);
    if (!fileName.isEmpty())
        dialog.selectFile(fileName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().first();
}

} // namespace

std::optional<QString> QtDialogs::OpenFile(const QString& title, const QString& filter, const QString& fileName)
{
    return AskFile(title, filter, fileName, false);
}

std::optional<QString> QtDialogs::SaveFile(const QString& title, const QString& filter, const QString& fileName)
{
    return AskFile(title, filter, fileName, true);
}
