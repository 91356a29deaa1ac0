#include "platform/dialogs/QtDialogs.h"

#include "platform/dialogs/WindowHold.h"

#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QStringList>

namespace {

// A window of ours that stays on top would cover a dialog that does not, such as
// the file dialog that printing to a file opens from the table view.
void KeepAboveOurWindows(QDialog& dialog)
{
    for (const QWidget* window : QApplication::topLevelWidgets()) {
        if (window->isVisible() && window->windowFlags().testFlag(Qt::WindowStaysOnTopHint)) {
            dialog.setWindowFlag(Qt::WindowStaysOnTopHint);
            return;
        }
    }
}

int Run(QDialog& dialog, QWidget* asking)
{
    KeepAboveOurWindows(dialog);
    return RunHeld(dialog, asking);
}

std::optional<QString> AskFile(const QString& title, const QString& filter, const QString& fileName, bool save)
{
    // "Wave (*.Wav)|*.Wav" becomes Qt's "Wave (*.Wav)", which matches names in any case.
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2)
        filters << parts[i];
    QWidget* asking = QApplication::activeWindow();
    QFileDialog dialog(asking, title, fileName);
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
    if (Run(dialog, asking) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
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

int QtDialogs::ChooseColour(int preset)
{
    QWidget* asking = QApplication::activeWindow();
    QColorDialog dialog(QColor(preset & 0xFF, (preset >> 8) & 0xFF, (preset >> 16) & 0xFF), asking);
    if (Run(dialog, asking) != QDialog::Accepted)
        return preset;
    const QColor chosen = dialog.selectedColor();
    return chosen.red() + 256 * chosen.green() + 65536 * chosen.blue();
}

std::optional<FontChoice> QtDialogs::ChooseFont(const FontChoice& preset)
{
    QFont initial(preset.name);
    if (preset.size > 0)
        initial.setPointSizeF(preset.size);
    initial.setBold(preset.bold);
    initial.setItalic(preset.italic);
    QWidget* asking = QApplication::activeWindow();
    QFontDialog dialog(initial, asking);
    if (Run(dialog, asking) != QDialog::Accepted)
        return std::nullopt;
    const QFont chosen = dialog.selectedFont();
    return FontChoice{chosen.family(), chosen.pointSizeF(), chosen.bold(), chosen.italic()};
}
