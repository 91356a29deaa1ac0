#pragma once

#include <functional>
#include <memory>

class QTextBrowser;
class QTextDocument;
class QThread;

// Makes a page (reading a file, laying out its text) on a thread of its own and shows it in
// `view` when it is ready, the window thread going on meanwhile; the page made so before is
// deleted then. A view gone by then never sees it. The thread deletes itself when it is done.
QThread* ShowWhenMade(QTextBrowser& view, std::function<std::unique_ptr<QTextDocument>()> make);
