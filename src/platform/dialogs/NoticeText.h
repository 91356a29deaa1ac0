#pragma once

#include <QString>
#include <QStringView>

// A text of the settings file as a notice names it: in quotes, a long one cut,
// so that the notice fits the screen whatever the file holds.
inline QString NoticeQuoted(QStringView text)
{
    constexpr qsizetype longest = 40;
    const QString quoted = u'"' + text.left(longest).toString() + u'"';
    return text.size() <= longest ? quoted : quoted + QStringLiteral("...");
}
