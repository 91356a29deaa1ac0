#pragma once

#include <QByteArrayView>
#include <QString>

class QTextDocument;

// Reads the program's own rich-text files into a text document: paragraphs,
// tabs, font table, fonts and sizes, underline and bold, the escapes \\ \{ \}
// \'hh and \uN. Other control words are passed over, and so are the groups that
// hold no text (colour table, style sheet, information, starred groups).
// Sizes below minimumPointSize are shown at that size, so the view stays legible.
void LoadRtf(QByteArrayView rtf, QTextDocument& document, const QString& baseFontName, double minimumPointSize = 0);
