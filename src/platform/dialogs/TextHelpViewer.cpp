#include "platform/dialogs/TextHelpViewer.h"

#include "platform/files/Files.h"

#include <QCoreApplication>
#include <QDir>
#include <QTextBrowser>
#include <QTextDocument>
#include <QThread>
#include <QUrl>

#include <memory>

namespace {

// Many times the program's own help; a larger file is no help file.
constexpr qint64 LargestHelpFile = 1024 * 1024;

// The help page, or why there is none, made on the reading thread for the window thread.
std::unique_ptr<QTextDocument> HelpPage(const QString& helpFile)
{
    auto page = std::make_unique<QTextDocument>();
    QByteArray text;
    if (const std::optional<FileFailure> failure = ReadWholeFile(helpFile, LargestHelpFile, text))
        page->setPlainText(QStringLiteral("The help file could not be opened:\n%1\n\n%2")
                               .arg(QDir::toNativeSeparators(helpFile), failure->Text()));
    else
        page->setHtml(QString::fromUtf8(text));
    page->moveToThread(QCoreApplication::instance()->thread());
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
    if (!reader_) {
        // Read, and its page made, beside the window thread: the clock goes on meanwhile.
        auto page = std::make_shared<std::unique_ptr<QTextDocument>>();
        reader_ = QThread::create([page, helpFile] { *page = HelpPage(helpFile); });
        QObject::connect(reader_, &QThread::finished, reader_, &QObject::deleteLater);
        QObject::connect(reader_, &QThread::finished, window_, [window = window_.data(), page] {
            // A page shown before is ours to delete; the viewer's own first one, the viewer's.
            QTextDocument* shown = window->document();
            const bool ours = shown->parent() == window;
            (*page)->setParent(window);
            window->setDocument(page->release());
            if (ours)
                delete shown;
            window->moveCursor(QTextCursor::Start);
        });
        reader_->start(QThread::LowPriority);
    }
    window_->show();
    window_->raise();
    window_->activateWindow();
}
