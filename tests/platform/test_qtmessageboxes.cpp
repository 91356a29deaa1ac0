/*
 * Drives QtMessageBoxes through the widgets it really opens: questions through Ask, whose answer
 * comes by callback, and notices through Tell, gathered in one window. The tests find a question
 * by its widget type and the notices by object name among the application's top-level windows,
 * then click or type and compare answers, texts and counts. Time comes from a FakeClock that moves
 * only when a test advances it. Since the search covers the whole application, cleanup deletes
 * leftover windows before the next test looks for its own.
 */
#include "platform/dialogs/QtMessageBoxes.h"
#include "support/FakeClock.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

namespace {

// Gives the first visible message box, or null. The visibility check passes over a box that is
// closed but not yet deleted.
QMessageBox* OpenBox()
{
    for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(window); box && box->isVisible())
            return box;
    return nullptr;
}

// Does not ask for visibility, unlike OpenBox, so that a test can still reach the window after it
// is hidden and check that it is. Null means that no such window exists.
QWidget* ShownNotices()
{
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->objectName() == QLatin1String("frmNotices"))
            return window;
    return nullptr;
}

// Reads the entries from top to bottom. The caller must pass a non-null window that contains the
// list lstNotices.
QStringList Listed(QWidget* notices)
{
    QStringList entries;
    auto* list = notices->findChild<QListWidget*>(QStringLiteral("lstNotices"));
    for (int i = 0; i < list->count(); ++i)
        entries << list->item(i)->text();
    return entries;
}

// A window with a button and a text field, and the clicks its button took.
struct Window {
    QWidget window;
    // The button and the field start without a parent. Adding them to the layout of the window
    // makes them its children, so they are deleted with it.
    QPushButton* button = new QPushButton(QStringLiteral("Go"));
    QLineEdit* field = new QLineEdit;
    int clicks = 0;

    Window()
    {
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(button);
        layout->addWidget(field);
        QObject::connect(button, &QPushButton::clicked, [this] { ++clicks; });
        window.show();
        // Clicks and keyboard focus need a window that is really on the screen, so wait for that
        // before a test uses it.
        QVERIFY(QTest::qWaitForWindowExposed(&window));
    }
};

} // namespace

class TestQtMessageBoxes : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs this after each test function and each data row, including one that failed
    // half-way with a box open. The list is a copy, so deleting windows does not disturb the loop.
    void cleanup()
    {
        for (QWidget* window : QApplication::topLevelWidgets())
            if (qobject_cast<QMessageBox*>(window) || window->objectName() == QLatin1String("frmNotices"))
                delete window;
    }

    // A question returns at once; its answer comes when it is given.
    void aQuestionIsAnsweredLater_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<MessageAnswer>("answer");
        // The caption keeps the ampersand that marks the shortcut key, because the test compares
        // it with the raw text of the button.
        QTest::newRow("Yes") << "&Yes" << MessageAnswer::Yes;
        QTest::newRow("No") << "&No" << MessageAnswer::No;
    }
    void aQuestionIsAnsweredLater()
    {
        QFETCH(QString, button);
        QFETCH(MessageAnswer, answer);
        FakeClock clock;
        QtMessageBoxes messages(clock);
        std::optional<MessageAnswer> given;
        messages.Ask({QStringLiteral("Exit Veltrane"), QStringLiteral("You have alarms that are set\rDo you wish?"),
                      MessageButtons::YesNo, MessageIcon::Warning, MessageAnswer::No},
                     [&](MessageAnswer a) { given = a; });
        QMessageBox* box = OpenBox();
        QVERIFY(box);
        // The box is up and yet no answer has come: Ask returned without waiting for one.
        QVERIFY(!given);
        QVERIFY(!box->isModal());
        // The carriage return in the request is shown as a newline.
        QCOMPARE(box->text(), QStringLiteral("You have alarms that are set\nDo you wish?"));
        for (QAbstractButton* b : box->buttons())
            if (b->text() == button)
                QTest::mouseClick(b, Qt::LeftButton);
        // Keeps processing events until the answer arrives or the wait runs out, since the answer
        // need not come within the click itself.
        QTRY_COMPARE(given, std::optional(answer));
    }

    // The end closes an open box with the answer Escape would give, and no box
    // opens after it.
    void endClosesTheOpenBoxAndOpensNoMore_data()
    {
        QTest::addColumn<MessageButtons>("buttons");
        QTest::addColumn<MessageAnswer>("defaultButton");
        QTest::addColumn<MessageAnswer>("answer");
        // The default here is Yes but the expected answer is No, which shows that the end does not
        // simply take the default button. A box with only OK has no refusal to give, so its answer
        // is Ok.
        QTest::newRow("question") << MessageButtons::YesNo << MessageAnswer::Yes << MessageAnswer::No;
        QTest::newRow("ok or cancel") << MessageButtons::OkCancel << MessageAnswer::Ok << MessageAnswer::Cancel;
        QTest::newRow("ok") << MessageButtons::Ok << MessageAnswer::Ok << MessageAnswer::Ok;
    }
    void endClosesTheOpenBoxAndOpensNoMore()
    {
        QFETCH(MessageButtons, buttons);
        QFETCH(MessageAnswer, defaultButton);
        QFETCH(MessageAnswer, answer);
        FakeClock clock;
        QtMessageBoxes messages(clock);
        QSignalSpy opening(&messages, &QtMessageBoxes::Opening);
        const MessageBoxRequest request{QStringLiteral("Exit Veltrane"), QStringLiteral("Line one\rLine two"), buttons,
                                        MessageIcon::Warning, defaultButton};
        QList<MessageAnswer> given;
        messages.Ask(request, [&](MessageAnswer a) { given << a; });
        messages.Tell({QStringLiteral("Veltrane"), QStringLiteral("A notice")});
        QVERIFY(OpenBox());
        QVERIFY(ShownNotices()->isVisible());
        // One opening for the question and one for the notices window. The same count is expected
        // after the end, when two more requests are made.
        QCOMPARE(opening.count(), 2);
        messages.DismissAllForEnd();
        // Compared without waiting, so the callback must have run before DismissAllForEnd returns.
        // Only the closing of the box is given time, on the next line.
        QCOMPARE(given, QList<MessageAnswer>{answer});
        QTRY_VERIFY(!OpenBox());
        QVERIFY(!ShownNotices()->isVisible());

        // After the end the text goes to standard error; nothing opens, the answer comes at once.
        messages.Ask(request, [&](MessageAnswer a) { given << a; });
        messages.Tell({QStringLiteral("Veltrane"), QStringLiteral("Another notice")});
        QCOMPARE(given, (QList<MessageAnswer>{answer, answer}));
        QCOMPARE(opening.count(), 2);
        QVERIFY(!OpenBox());
        QVERIFY(!ShownNotices()->isVisible());
    }

    // A question holds the window that asks, and only that one: the other windows take
    // clicks and keys while it is open, and the asking one again once it is answered.
    void aQuestionHoldsItsOwnWindowAlone()
    {
        FakeClock clock;
        QtMessageBoxes messages(clock);
        Window asking;
        Window other;
        // The request names the text field, not its window. The checks below show that the button
        // beside the field is held too, so the hold covers the whole window.
        messages.Ask({QStringLiteral("Veltrane"), QStringLiteral("Proceed to connect?"), MessageButtons::YesNo,
                      MessageIcon::Information, MessageAnswer::Yes, asking.field});
        QMessageBox* box = OpenBox();
        QVERIFY(box);
        // Both windows get the same click and the same keys, so a difference between them can only
        // come from the open box.
        QTest::mouseClick(asking.button, Qt::LeftButton);
        QTest::keyClicks(asking.field, QStringLiteral("typed"));
        QTest::mouseClick(other.button, Qt::LeftButton);
        QTest::keyClicks(other.field, QStringLiteral("typed"));
        QCOMPARE(asking.clicks, 0);
        QCOMPARE(asking.field->text(), QString());
        QCOMPARE(other.clicks, 1);
        QCOMPARE(other.field->text(), QStringLiteral("typed"));
        QTRY_VERIFY(box->isActiveWindow()); // a click on the held window brought the box forward

        // Escape answers the question, after which the same click that was dropped before is
        // counted, taking clicks from 0 to 1.
        QTest::keyClick(box, Qt::Key_Escape);
        QTRY_VERIFY(!OpenBox());
        QTest::mouseClick(asking.button, Qt::LeftButton);
        QCOMPARE(asking.clicks, 1);
    }

    // Notices gather in one window that takes no keyboard: each with its time, the same
    // one again counted; OK clears them.
    void noticesGatherInOneWindow()
    {
        // The clock starts at 06:01:00. The steps of 2, 58 and 1 seconds below bring it to
        // 06:01:02, 06:02:00 and 06:02:01, the times expected in the entries.
        FakeClock clock(QDateTime(QDate(2026, 3, 9), QTime(6, 1, 0)));
        QtMessageBoxes messages(clock);
        Window typing;
        typing.window.activateWindow();
        QTRY_VERIFY(typing.window.isActiveWindow());
        messages.Tell({ProgramTitle(), QStringLiteral("Error writing to the logbook\r\r28 - No space left on device")});
        QWidget* notices = ShownNotices();
        QVERIFY(notices && notices->isVisible());
        QCOMPARE(notices->windowTitle(), ProgramTitle());
        // The label is hidden while there is a single notice and visible once there are two.
        QVERIFY(!notices->findChild<QLabel*>(QStringLiteral("lblNotices"))->isVisible());
        clock.AdvanceMs(2000);
        messages.Tell({ProgramTitle(), QStringLiteral("Error saving the settings")});
        clock.AdvanceMs(58000);
        messages.Tell({ProgramTitle(), QStringLiteral("Error writing to the logbook\r\r28 - No space left on device")});

        // Three calls of Tell give two entries. The repeated text keeps its first place and its
        // first time, 06:01:00, and gains the count and the time of the last one, 60 seconds
        // later.
        QCOMPARE(Listed(notices),
                 (QStringList{"06:01:00  Error writing to the logbook\n\n28 - No space left on device\n"
                              "(2 times, the last at 06:02:00)",
                              "06:01:02  Error saving the settings"}));
        // The title counts the entries, 2, and not the 3 calls of Tell.
        QCOMPARE(notices->windowTitle(), QStringLiteral("Veltrane - 2 notices"));
        QVERIFY(notices->findChild<QLabel*>(QStringLiteral("lblNotices"))->isVisible());
        // The notices window is open at this point, so the text arriving in the field shows that
        // it did not take the keyboard.
        QTest::keyClicks(typing.field, QStringLiteral("still here"));
        QCOMPARE(typing.field->text(), QStringLiteral("still here"));
        QVERIFY(typing.window.isActiveWindow());

        QTest::mouseClick(notices->findChild<QPushButton*>(QStringLiteral("cmdOK")), Qt::LeftButton);
        QVERIFY(!notices->isVisible());
        clock.AdvanceMs(1000);
        messages.Tell({ProgramTitle(), QStringLiteral("Error saving the settings")});
        // This text was listed before OK was pressed. It now stands alone with the new time and no
        // count, so OK forgot the earlier one. The old pointer is used again: the window is hidden
        // by OK and reused, not replaced.
        QCOMPARE(Listed(notices), QStringList{"06:02:01  Error saving the settings"});
    }

    // A box or the notices open above a window of ours that stays on top.
    void boxesStayOnTopWhenAWindowOfOursDoes()
    {
        QWidget onTop(nullptr, Qt::Window | Qt::WindowStaysOnTopHint);
        onTop.show();
        FakeClock clock;
        QtMessageBoxes messages(clock);
        // The window that stays on top must be showing before this call, as it is what the box and
        // the notices have to rise above.
        messages.Ask({QStringLiteral("Veltrane"), QStringLiteral("Question?"), MessageButtons::YesNo});
        messages.Tell({QStringLiteral("Veltrane"), QStringLiteral("Notice")});
        QVERIFY(OpenBox()->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        QVERIFY(ShownNotices()->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        QVERIFY(ShownNotices()->isVisible());
    }
};

QTEST_MAIN(TestQtMessageBoxes)
#include "test_qtmessageboxes.moc"
