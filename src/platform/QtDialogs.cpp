/*
 * Runs Qt's file, colour and font dialogs over the active window and turns the results into plain
 * values. Each call blocks until the dialog closes. A cancelled file or font dialog gives no
 * value, whereas a cancelled colour dialog gives back the preset.
 */
#include "platform/QtDialogs.h"

#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QFontDialog>
#include <QStringList>

std::optional<QString> QtDialogs::OpenFile(const QString& title, const QString& filter, const QString& fileName)
{
    // "Wave (*.Wav)|*.Wav" becomes Qt's "Wave (*.Wav)", which matches names in any case.
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList filters;
    // Parts come in pairs, label then pattern: "A|*.a|B|*.b" keeps "A" and "B", and a label
    // without a pattern is dropped.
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

int QtDialogs::ChooseColour(int preset)
{
    // Red sits in the low byte: 0x0080FF opens as red 255, green 128, blue 0, and choosing it
    // unchanged packs it back to 33023, the same number.
    const QColor chosen = QColorDialog::getColor(QColor(preset & 0xFF, (preset >> 8) & 0xFF, (preset >> 16) & 0xFF),
                                                 QApplication::activeWindow());
    if (!chosen.isValid())
        return preset;
    return chosen.red() + 256 * chosen.green() + 65536 * chosen.blue();
}

std::optional<FontChoice> QtDialogs::ChooseFont(const FontChoice& preset)
{
    QFont initial(preset.name);
    if (preset.size > 0)
        initial.setPointSizeF(preset.size);
    initial.setBold(preset.bold);
    initial.setItalic(preset.italic);
    bool ok = false;
    const QFont chosen = QFontDialog::getFont(&ok, initial, QApplication::activeWindow());
    if (!ok)
        return std::nullopt;
    return FontChoice{chosen.family(), chosen.pointSizeF(), chosen.bold(), chosen.italic()};
}
