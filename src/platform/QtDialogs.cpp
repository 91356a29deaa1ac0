#include "platform/QtDialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QStringList>

std::optional<QString> QtDialogs::OpenFile(const QString& title, const QString& filter, const QString& fileName)
{
    // "Wave (*.Wav)|*.Wav" becomes Qt's "Wave (*.Wav)", which matches names in any case.
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2)
        filters << parts[i];
    QFileDialog dialog(QApplication::activeWindow(), title, fileName);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters(filters);
    if (!fileName.isEmpty())
        dialog.selectFile(fileName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().first();
}
