/*
 * Exercises QtDialogs, whose calls block until their dialog is closed. Each test therefore queues
 * a 10 ms timer first and makes the call second: the dialog's own event loop runs the timer, whose
 * callback presses a key or rejects the dialog, and the call returns. The checks then look at the
 * returned value or at flags noted while the dialog was up.
 */
#include "platform/dialogs/QtDialogs.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QFontDialog>
#include <QTest>
#include <QTimer>

namespace {

// Presses a key in the dialog that opens next, once it is up, as the operator would.
void PressInNextDialog(Qt::Key key)
{
    QTimer::singleShot(10, [key] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeWindow());
        if (!dialog) {
            // No dialog is active yet, so the same key is queued for another 10 ms later, until
            // one is found.
            PressInNextDialog(key);
            return;
        }
        QWidget* focused = QApplication::focusWidget();
        // The focused widget gets the key only if it lies inside the dialog. Otherwise the dialog
        // itself gets it, so that focus left in another window cannot swallow the key.
        QTest::keyClick(focused && dialog->isAncestorOf(focused) ? focused : dialog, key);
    });
}

} // namespace

class TestQtDialogs : public QObject {
    Q_OBJECT
private slots:
    void fontOkWithoutAChangeGivesThePreset_data()
    {
        QTest::addColumn<QString>("face");
        QTest::addColumn<double>("size");
        QTest::addColumn<bool>("bold");
        QTest::addColumn<bool>("italic");
        QTest::newRow("bold") << "Liberation Sans" << 16.0 << true << false;
        QTest::newRow("italic") << "Liberation Mono" << 12.0 << false << true;
        QTest::newRow("bold italic") << "Liberation Serif" << 20.0 << true << true;
    }
    void fontOkWithoutAChangeGivesThePreset()
    {
        QFETCH(QString, face);
        QFETCH(double, size);
        QFETCH(bool, bold);
        QFETCH(bool, italic);
        QtDialogs dialogs;
        PressInNextDialog(Qt::Key_Return);
        const std::optional<FontChoice> chosen = dialogs.ChooseFont({face, size, bold, italic});
        QVERIFY(chosen);
        QCOMPARE(chosen->name, face);
        QCOMPARE(chosen->size, size);
        QCOMPARE(chosen->bold, bold);
        QCOMPARE(chosen->italic, italic);
    }

    void fontCancelGivesNothing()
    {
        QtDialogs dialogs;
        PressInNextDialog(Qt::Key_Escape);
        QVERIFY(!dialogs.ChooseFont({QStringLiteral("Liberation Sans"), 16, true, false}));
    }

    void dialogsStayAboveAWindowThatStaysOnTop()
    {
        QWidget view;
        view.setWindowFlag(Qt::WindowStaysOnTopHint);
        view.show();
        QtDialogs dialogs;
        bool onTop = false;
        QTimer::singleShot(10, [&] {
            for (QWidget* window : QApplication::topLevelWidgets()) {
                if (auto* dialog = qobject_cast<QFileDialog*>(window); dialog && dialog->isVisible()) {
                    // The flag has to be read here, while the dialog is open. The reject that
                    // follows makes SaveFile return nothing, as the check below expects.
                    onTop = dialog->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
                    dialog->reject();
                }
            }
        });
        QVERIFY(!dialogs.SaveFile(QStringLiteral("Print to file"), QStringLiteral("PDF Files (*.pdf)|*.pdf"),
                                  QStringLiteral("Veltrane.pdf")));
        QVERIFY(onTop);
    }
};

QTEST_MAIN(TestQtDialogs)
#include "test_qtdialogs.moc"
