#include "platform/dialogs/QtDialogs.h"

#include "platform/dialogs/WindowHold.h"
#include <QAbstractItemView>
#include <QAccessible>

#include <QApplication>
#include <QColorDialog>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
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

// Qt's dialogs leave some of their fields and lists without a name a screen
// reader could say; each gets the name a person reads beside it.

template <typename Control>
Control* At(const QGridLayout& grid, int row, int column)
{
    const QLayoutItem* item = grid.itemAtPosition(row, column);
    return item ? qobject_cast<Control*>(item->widget()) : nullptr;
}

QString NameOn(const QLabel& label)
{
    QString name = label.text();
    return name.remove(QRegularExpression(QStringLiteral("&(?!&)"))).remove(QLatin1Char(':')).trimmed();
}

// A list box read by a name it was given (the windows' own lists are) once its
// interface is made again: Qt made one when it filled the list.
void SayListAs(QComboBox* list, const QString& name)
{
    list->setAccessibleName(name);
    if (QAccessibleInterface* made = QAccessible::queryAccessibleInterface(list))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
}

// Each column of the font dialog is a label over the chosen entry over the list.
// The writing system only narrows the list by script: a clock shows digits.
void NameFontDialog(QFontDialog& dialog)
{
    const auto* grid = qobject_cast<const QGridLayout*>(dialog.layout());
    for (int column = 0; grid && column < grid->columnCount(); ++column) {
        const auto* label = At<QLabel>(*grid, 0, column);
        if (!label)
            continue;
        if (auto* chosen = At<QLineEdit>(*grid, 1, column))
            chosen->setAccessibleName(NameOn(*label));
        if (auto* list = At<QAbstractItemView>(*grid, 2, column))
            list->setAccessibleName(NameOn(*label) + QStringLiteral(" list"));
    }
    for (QLabel* label : dialog.findChildren<QLabel*>()) {
        if (qobject_cast<QComboBox*>(label->buddy())) {
            label->buddy()->hide();
            label->hide();
        }
    }
}

// The colour dialog's wells and fields are named by their labels; its pictures are not.
void NameColourDialog(QColorDialog& dialog)
{
    const std::pair<const char*, const char*> pictures[] = {{"QColorPicker", "Hue and saturation"},
                                                            {"QColorLuminancePicker", "Brightness"},
                                                            {"QColorShowLabel", "Chosen color"}};
    for (QWidget* control : dialog.findChildren<QWidget*>())
        for (const auto& [kind, name] : pictures)
            if (qstrcmp(control->metaObject()->className(), kind) == 0)
                control->setAccessibleName(QLatin1String(name));
}

// A single file type leaves nothing to choose: its list would only say its one entry.
void NameFileDialog(QFileDialog& dialog, qsizetype fileTypes)
{
    if (auto* lookIn = dialog.findChild<QComboBox*>(QStringLiteral("lookInCombo")))
        SayListAs(lookIn, QStringLiteral("Look in"));
    if (fileTypes > 1)
        return;
    for (const char* name : {"fileTypeCombo", "fileTypeLabel"})
        if (auto* control = dialog.findChild<QWidget*>(QLatin1String(name)))
            control->hide();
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
    NameFileDialog(dialog, filters.size());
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
    NameColourDialog(dialog);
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
    NameFontDialog(dialog);
    if (Run(dialog, asking) != QDialog::Accepted)
        return std::nullopt;
    const QFont chosen = dialog.selectedFont();
    return FontChoice{chosen.family(), chosen.pointSizeF(), chosen.bold(), chosen.italic()};
}
