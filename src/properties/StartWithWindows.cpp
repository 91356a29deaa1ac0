/*
 * Creates or removes the start-up entry, tidying quotes in the texts it passes on; both operations
 * use the same group and name, so switching off finds what switching on made.
 */
#include "properties/StartWithWindows.h"

#include "platform/desktop/StartupEntry.h"

namespace {

const QString Group = QStringLiteral("StartUp");
const QString Name = QStringLiteral("Veltrane");

QString WithoutDoubleQuotes(QString text) { return text.replace(QLatin1Char('"'), QLatin1Char('\'')); }

// Blanks around it gone, then one pair of enclosing double quotes.
QString Unquoted(const QString& text)
{
    const QString trimmed = text.trimmed();
    // A lone quote both starts and ends the text, so the length check keeps it from passing as a
    // pair.
    if (trimmed.size() >= 2 && trimmed.startsWith(QLatin1Char('"')) && trimmed.endsWith(QLatin1Char('"')))
        return trimmed.mid(1, trimmed.size() - 2);
    return trimmed;
}

} // namespace

void ApplyStartWithWindows(bool on, StartupEntry& entry, const QString& target)
{
    if (!on)
        entry.Remove(WithoutDoubleQuotes(Group), WithoutDoubleQuotes(Name));
    else
        entry.Create(Group, Unquoted(Name), Unquoted(target), QString());
}
