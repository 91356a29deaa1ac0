#include "platform/dialogs/TextHelpViewer.h"

#include "platform/files/Files.h"

#include <QDir>
#include <QTextBrowser>
#include <QUrl>

namespace {

// Many times the program's own help; a larger file would hold the clock while it is laid out.
constexpr qint64 LargestHelpFile = 1024 * 1024;

} // namespace

TextHelpViewer::~TextHelpViewer() { delete window_; }

void TextHelpViewer::ShowContents(const QString& helpFile)
{
    if (!window_) {
        window_ = new QTextBrowser;
        window_->setObjectName(QStringLiteral("HelpViewer"));
        window_->setWindowTitle(QStringLiteral("Veltrane Help"));
        window_->setAttribute(Qt::WA_DeleteOnClose);
        window_->resize(640, 560);
    }
    QByteArray text;
    if (const std::optional<FileFailure> failure = ReadWholeFile(helpFile, LargestHelpFile, text))
        window_->setPlainText(QStringLiteral("The help file could not be opened:\n%1\n\n%2")
                                  .arg(QDir::toNativeSeparators(helpFile), failure->Text()));
    else
        window_->setHtml(QString::fromUtf8(text));
    window_->moveCursor(QTextCursor::Start);
    window_->show();
    window_->raise();
    window_->activateWindow();
}
