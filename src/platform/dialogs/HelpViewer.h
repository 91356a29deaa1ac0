#pragma once

#include <QString>

// Shows a help file at its contents page.
class HelpViewer {
public:
    virtual ~HelpViewer() = default;
    virtual void ShowContents(const QString& helpFile) = 0;
};
