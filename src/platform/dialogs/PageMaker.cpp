/*
 * Hands a document made on a worker thread over to the view through a shared holder, which deletes
 * the page if the view is gone when the thread finishes.
 */
#include "platform/dialogs/PageMaker.h"

#include <QCoreApplication>
#include <QTextBrowser>
#include <QTextDocument>
#include <QThread>

QThread* ShowWhenMade(QTextBrowser& view, std::function<std::unique_ptr<QTextDocument>()> make)
{
    auto page = std::make_shared<std::unique_ptr<QTextDocument>>();
    // make must return a page, as it is used at once. An object can be moved to another thread
    // only from the one it lives in, so the move is made here.
    QThread* maker = QThread::create([page, make = std::move(make)] {
        *page = make();
        (*page)->moveToThread(QCoreApplication::instance()->thread());
    });
    QObject::connect(maker, &QThread::finished, maker, &QObject::deleteLater);
    QObject::connect(maker, &QThread::finished, &view, [view = &view, page] {
        // A page shown before is ours to delete; the view's own first one, the view's.
        QTextDocument* shown = view->document();
        const bool ours = shown->parent() == view;
        (*page)->setParent(view);
        view->setDocument(page->release());
        if (ours)
            delete shown;
        view->moveCursor(QTextCursor::Start);
    });
    maker->start(QThread::LowPriority);
    return maker;
}
