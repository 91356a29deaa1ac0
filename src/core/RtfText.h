#pragma once

#include <QByteArray>
#include <QString>

// Text for inside the program's rich-text files: backslash and braces escaped,
// a tab as \tab, other control characters as blanks, and anything beyond 7-bit
// ASCII as \uN? so the file is plain ASCII.
void AppendRtfEscaped(QByteArray& rtf, const QString& text);

// The first lines of both rich-text files: font table, colour table and tab
// stops, then the start of the first paragraph in 10-point System.
QByteArray RtfFileHeader();
