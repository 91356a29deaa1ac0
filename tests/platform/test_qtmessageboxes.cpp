#include "platform/dialogs/QtMessageBoxes.h"

#include <QApplication>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

class TestQtMessageBoxes : public QObject {
    Q_OBJECT
private slots:
    // The end closes an open box with the answer Escape would give, and no box
    // opens after it.
    void endClosesTheOpenBoxAndOpensNoMore_data()
    {
        QTest::addColumn<MessageButtons>("buttons");
        QTest::addColumn<MessageAnswer>("defaultButton");
        QTest::addColumn<MessageAnswer>("answer");
        QTest::newRow("question") << MessageButtons::YesNo << MessageAnswer::Yes << MessageAnswer::No;
        QTest::newRow("ok or cancel") << MessageButtons::OkCancel << MessageAnswer::Ok << MessageAnswer::Cancel;
        QTest::newRow("notice") << MessageButtons::Ok << MessageAnswer::Ok << MessageAnswer::Ok;
    }
    void endClosesTheOpenBoxAndOpensNoMore()
    {
        QFETCH(MessageButtons, buttons);
        QFETCH(MessageAnswer, defaultButton);
        QFETCH(MessageAnswer, answer);
        QtMessageBoxes messages;
        QSignalSpy opening(&messages, &QtMessageBoxes::Opening);
        bool sawBox = false;
        QTimer::singleShot(0, this, [&] {
            sawBox = QApplication::activeModalWidget() != nullptr;
            messages.DismissAllForEnd();
        });
        const MessageBoxRequest request{QStringLiteral("Exit Veltrane"), QStringLiteral("Line one\rLine two"), buttons,
                                        MessageIcon::Warning, defaultButton};
        QCOMPARE(messages.Show(request), answer);
        QVERIFY(sawBox);
        QCOMPARE(opening.count(), 1);

        // After the end the text goes to standard error; nothing opens or waits.
        QCOMPARE(messages.Show(request), answer);
        QCOMPARE(opening.count(), 1);
    }

    // A box opens above a window of ours that stays on top.
    void boxStaysOnTopWhenAWindowOfOursDoes()
    {
        QWidget onTop(nullptr, Qt::Window | Qt::WindowStaysOnTopHint);
        onTop.show();
        QtMessageBoxes messages;
        bool boxOnTop = false;
        QTimer::singleShot(0, this, [&] {
            if (QWidget* box = QApplication::activeModalWidget())
                boxOnTop = box->windowFlags().testFlag(Qt::WindowStaysOnTopHint) && box->isVisible();
            messages.DismissAllForEnd();
        });
        messages.Show({QStringLiteral("Veltrane"), QStringLiteral("Notice")});
        QVERIFY(boxOnTop);
    }
};

QTEST_MAIN(TestQtMessageBoxes)
#include "test_qtmessageboxes.moc"
