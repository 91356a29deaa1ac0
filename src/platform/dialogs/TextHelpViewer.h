#pragma once

#include "platform/dialogs/HelpViewer.h"

#include <QPointer>

class QTextBrowser;
class QThread;

// The help file (HTML) in a window of its own, reused while it is open. The file is
// read and its page made beside the window thread; the window shows it when it is ready.
class TextHelpViewer final : public HelpViewer {
public:
    ~TextHelpViewer() override;
    void ShowContents(const QString& helpFile) override;

private:
    QPointer<QTextBrowser> window_;
    QPointer<QThread> reader_;
};
