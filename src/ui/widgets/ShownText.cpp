#include "ui/widgets/ShownText.h"

void ShownText::selection(int, int* startOffset, int* endOffset) const { *startOffset = *endOffset = 0; }

QString ShownText::text(int startOffset, int endOffset) const
{
    const QString shown = Shown();
    // -1 for the end, as the accessibility bus asks for the whole text.
    if (endOffset < 0 || endOffset > shown.size())
        endOffset = static_cast<int>(shown.size());
    return startOffset < 0 || startOffset > endOffset ? QString() : shown.mid(startOffset, endOffset - startOffset);
}

QString ShownText::attributes(int offset, int* startOffset, int* endOffset) const
{
    *startOffset = *endOffset = offset;
    return {};
}
