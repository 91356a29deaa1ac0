#pragma once

#include "platform/dialogs/HelpViewer.h"

#include <QPointer>

class QTextBrowser;

// The help file (HTML) in a window of its own, reused while it is open.
class TextHelpViewer final : public HelpViewer {
public:
    ~TextHelpViewer() override;
    void ShowContents(const QString& helpFile) override;

private:
    QPointer<QTextBrowser> window_;
};
