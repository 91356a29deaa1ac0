/*
 * Asks Qt's accessibility layer, not the widgets, for the names, descriptions and values of
 * labelled controls, lists and time fields. Each test puts a control in a plain parent widget that
 * is never shown, names it through LabelFor or SayAs, and compares the answers with what a sighted
 * user would read. Where the control's content changes, by a new choice or by typing, the answers
 * must follow without naming it again.
 */
#include "ui/widgets/Controls.h"
#include "ui/widgets/TimeField.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QComboBox>
#include <QLabel>
#include <QTest>

// What the naming helpers give a screen reader, read through Qt's own accessibility interfaces.
class TestControls : public QObject {
    Q_OBJECT
private slots:
    void labelNamesItsControl_data()
    {
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("name");
        QTest::newRow("plain") << "Clock Site"
                               << "Clock Site";
        // A single & only marks the shortcut letter and the colon is punctuation, so neither
        // belongs in the name. In the last row && is Qt's way to write one real ampersand, which
        // must survive.
        QTest::newRow("mnemonic and colon") << "&Name:"
                                            << "Name";
        QTest::newRow("trailing spaces") << "Location Coordinates "
                                         << "Location Coordinates";
        QTest::newRow("a real ampersand") << "Sun && Moon"
                                          << "Sun & Moon";
    }
    void labelNamesItsControl()
    {
        QFETCH(QString, label);
        QFETCH(QString, name);
        QWidget window;
        // Both widgets are children of the window on the stack and go with it.
        auto* caption = new QLabel(label, &window);
        auto* field = new QWidget(&window);
        // LabelFor hands back the label it was given, so a caller can create and attach it in one
        // expression.
        QCOMPARE(LabelFor(caption, field), caption);
        QCOMPARE(caption->buddy(), field);
        QCOMPARE(QAccessible::queryAccessibleInterface(field)->text(QAccessible::Name), name);
    }

    void aListSaysItsLabelAndThenItsEntry_data()
    {
        QTest::addColumn<bool>("editable");
        QTest::newRow("chosen only") << false;
        QTest::newRow("typed into") << true;
    }
    void aListSaysItsLabelAndThenItsEntry()
    {
        QFETCH(bool, editable);
        QWidget window;
        auto* list = new QComboBox(&window);
        // An editable list holds a line edit of its own, which adds a second accessible child
        // below.
        list->setEditable(editable);
        list->addItems({"Pacific Time (GMT -8 hrs)", "Mountain Time (GMT -7 hrs)"});
        // Asked before it has a name, as the list's first events do.
        QVERIFY(QAccessible::queryAccessibleInterface(list));
        LabelFor(new QLabel(QStringLiteral("Local Time Zone"), &window), list);
        // Set after the naming, yet it must appear in the description: the text is put together
        // when it is asked for, entry first and then the tip.
        list->setToolTip(QStringLiteral("Your own zone"));

        QAccessibleInterface* read = QAccessible::queryAccessibleInterface(list);
        QCOMPARE(read->role(), QAccessible::ComboBox);
        QCOMPARE(read->text(QAccessible::Name), QStringLiteral("Local Time Zone"));
        QCOMPARE(read->text(QAccessible::Description), QStringLiteral("Pacific Time (GMT -8 hrs). Your own zone"));
        // The same interface is asked again after the choice changes: the name must stay, and only
        // the description moves on to the new entry.
        list->setCurrentIndex(1);
        QCOMPARE(read->text(QAccessible::Name), QStringLiteral("Local Time Zone"));
        QVERIFY(read->text(QAccessible::Description).startsWith("Mountain Time (GMT -7 hrs)"));
        // The drop-down view is child 0 in both rows. Child 1 exists only with typing allowed, and
        // must carry the list's name because the keyboard focus lands there.
        QCOMPARE(read->childCount(), editable ? 2 : 1);
        QCOMPARE(read->child(0)->object(), list->view());
        QCOMPARE(read->indexOfChild(read->child(0)), 0);
        if (editable)
            QCOMPARE(read->child(1)->text(QAccessible::Name), QStringLiteral("Local Time Zone"));
    }

    void aTimeFieldReadsAsShown_data()
    {
        QTest::addColumn<QString>("value");
        // Digits typed from the first position; empty leaves the value as set.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::newRow("set") << "05:40"
                             << ""
                             << "05:40";
        QTest::newRow("all zeros") << "00:00"
                                   << ""
                                   << "00:00";
        QTest::newRow("whole hours") << "08:00"
                                     << ""
                                     << "08:00";
        QTest::newRow("typed zeros") << "00:00"
                                     << "1000"
                                     << "10:00";
        // Four digits replace all of 12:34, so the cursor must step over the colon without a key
        // for it: 0805 reads as 08:05.
        QTest::newRow("typed over") << "12:34"
                                    << "0805"
                                    << "08:05";
    }
    void aTimeFieldReadsAsShown()
    {
        QFETCH(QString, value);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QWidget window;
        auto* field = new TimeField(&window);
        SayAs(field, QStringLiteral("Alarm time"));
        field->SetValue(value);
        field->setFocus();
        // Typing starts at the first digit, wherever setting the value or the focus left the
        // cursor.
        field->setCursorPosition(0);
        QTest::keyClicks(field, typed);

        QAccessibleInterface* read = QAccessible::queryAccessibleInterface(field);
        QCOMPARE(read->text(QAccessible::Name), QStringLiteral("Alarm time"));
        QCOMPARE(read->text(QAccessible::Value), shown);
        QAccessibleTextInterface* text = read->textInterface();
        QVERIFY(text);
        // Four digits and the colon, also when they are all zeros.
        QCOMPARE(text->characterCount(), 5);
        QCOMPARE(text->text(0, text->characterCount()), shown);
        // From position 3 up to, but not including, 5 are the minutes: "05" of 08:05.
        QCOMPARE(text->text(3, 5), shown.mid(3));
        QVERIFY(text->cursorPosition() >= 0 && text->cursorPosition() <= 5);
        if (!typed.isEmpty())
            QCOMPARE(text->cursorPosition(), 5); // after the last digit typed
        field->selectAll();
        // Neither -1 can pass for an answer, so the comparison fails if the selection is not
        // reported.
        int start = -1;
        int end = -1;
        text->selection(0, &start, &end);
        QCOMPARE(std::pair(start, end), std::pair(0, 5));
    }
};

QTEST_MAIN(TestControls)
#include "test_controls.moc"
