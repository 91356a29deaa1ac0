/*
 * Shows a help file in a single browser window, made on first use and reused while open. Each call
 * reads the file again, and a failure to open it is shown in the same window.
 */
#include "platform/TextHelpViewer.h"

#include <QFile>
#include <QTextBrowser>
#include <QUrl>

TextHelpViewer::~TextHelpViewer() { delete window_; }

void TextHelpViewer::ShowContents(const QString& helpFile)
{
    if (!window_) {
        window_ = new QTextBrowser;
        window_->setObjectName(QStringLiteral("HelpViewer"));
        window_->setWindowTitle(QStringLiteral("Veltrane Help"));
        // Closing deletes the window, so the null test above depends on window_ being cleared at
        // that moment.
        window_->setAttribute(Qt::WA_DeleteOnClose);
        window_->resize(640, 560);
    }
    QFile file(helpFile);
    if (file.open(QIODevice::ReadOnly))
        window_->setHtml(QString::fromUtf8(file.readAll()));
    else
        window_->setPlainText(
            QStringLiteral("The help file could not be opened:\n%1\n\n%2").arg(helpFile, file.errorString()));
    window_->moveCursor(QTextCursor::Start);
    window_->show();
    // An open window may lie behind others, where show alone would not bring it forward.
    window_->raise();
    window_->activateWindow();
}
