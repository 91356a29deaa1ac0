#include "platform/dialogs/TextHelpViewer.h"

#include "platform/dialogs/PageMaker.h"
#include "platform/files/Files.h"

#include <QDir>
#include <QTextBrowser>
#include <QTextDocument>
#include <QThread>
#include <QUrl>

#include <memory>

namespace {

// Many times the program's own help; a larger file is no help file.
constexpr qint64 LargestHelpFile = 1024 * 1024;

// The help page, or why there is none.
std::unique_ptr<QTextDocument> HelpPage(const QString& helpFile)
{
    auto page = std::make_unique<QTextDocument>();
    QByteArray text;
    if (const std::optional<FileFailure> failure = ReadWholeFile(helpFile, LargestHelpFile, text))
        page->setPlainText(QStringLiteral("The help file could not be opened:\n%1\n\n%2")
                               .arg(QDir::toNativeSeparators(helpFile), failure->Text()));
    else
        page->setHtml(QString::fromUtf8(text));
    return page;
}

} // namespace

TextHelpViewer::~TextHelpViewer()
{
    if (reader_)
        reader_->wait();
    delete window_;
}

void TextHelpViewer::ShowContents(const QString& helpFile)
{
    if (!window_) {
        window_ = new QTextBrowser;
        window_->setObjectName(QStringLiteral("HelpViewer"));
        window_->setWindowTitle(QStringLiteral("Veltrane Help"));
        window_->setAttribute(Qt::WA_DeleteOnClose);
        window_->resize(640, 560);
    }
    if (!reader_) // read, and its page made, beside the window thread
        reader_ = ShowWhenMade(*window_, [helpFile] { return HelpPage(helpFile); });
    window_->show();
    window_->raise();
    window_->activateWindow();
}
