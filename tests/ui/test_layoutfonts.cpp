/*
 * Measures whether the texts on the program's windows fit their places at several font sizes. Each
 * row sets the application's font, opens a window, delivers the pending layout requests and then
 * lets CutTexts walk over the visible controls. CutTexts hands a control to the helper for its
 * kind, which compares the pixels the text needs with those the style leaves for it. What comes
 * back is a line for each text that does not fit, and the row passes when there is none. The font
 * must be set before the windows are built, and it is put back after each row.
 */
#include "platform/dialogs/NoticeWindow.h"
#include "support/TestEnvironment.h"
#include "ui/alarms/RingingWindows.h"
#include "ui/alarms/frmAlarm.h"
#include "ui/logbook/frmPrinting.h"
#include "ui/main/frmMain.h"
#include "ui/main/frmSplash.h"
#include "ui/widgets/ColourSwatch.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOption>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace {

// The mark of a shortcut takes no width of its own, so it must not be measured; a doubled
// ampersand is drawn as one and keeps one.
QString Shown(QString text) { return text.remove(QRegularExpression(QStringLiteral("&(?!&)"))); }

int Widest(const QFontMetrics& metrics, const QString& text)
{
    // Line by line, since the advance of the whole text would add up lines that are drawn below
    // each other.
    int widest = 0;
    for (const QString& line : text.split(QLatin1Char('\n')))
        widest = std::max(widest, metrics.horizontalAdvance(line));
    return widest;
}

QString Cut(const QWidget* control, const QString& text, int needs, int has)
{
    // Gives for example: QLabel lblMessage "Depot": needs 40, has 32.
    return QStringLiteral("%1 %2 \"%3\": needs %4, has %5")
        .arg(QLatin1String(control->metaObject()->className()), control->objectName(), text)
        .arg(needs)
        .arg(has);
}

// What of the label's text its place cannot hold; empty when all of it shows.
QString CutLabel(const QLabel* label)
{
    // Rich text is passed over below, because the font's metrics would count its tags as letters.
    const QString text = Shown(label->text());
    // A status panel ends what does not fit in an ellipsis, the whole text in its tip.
    if (text.trimmed().isEmpty() || label->textFormat() == Qt::RichText || label->toolTip().contains(text))
        return {};
    // The frame is already outside contentsRect; the margin comes off each side, so 100 by 20 with
    // a margin of 2 leaves 96 by 16.
    const QRect room = label->contentsRect().marginsRemoved(
        QMargins(label->margin(), label->margin(), label->margin(), label->margin()));
    // Wrapped text gives way in width, so its height decides. The height asked for includes the
    // label's own margins and is therefore compared with the full height, not with the room
    // inside.
    if (label->wordWrap()) {
        const int needs = label->heightForWidth(label->width());
        return needs > label->height() ? Cut(label, text, needs, label->height()) + " high" : QString();
    }
    const QFontMetrics metrics = label->fontMetrics();
    // A negative indent, which is Qt's default, counts as none.
    const int indent = label->indent() > 0 ? label->indent() : 0;
    const int width = Widest(metrics, text) + indent;
    if (width > room.width())
        return Cut(label, text, width, room.width());
    // Two line breaks make three lines: at 15 pixels each they need 45. One pixel is forgiven, so
    // a room of 44 passes and one of 43 does not.
    const int height = static_cast<int>(text.count(QLatin1Char('\n')) + 1) * metrics.height();
    return height > room.height() + 1 ? Cut(label, text, height, room.height()) + " high" : QString();
}

QString CutButton(const QAbstractButton* button)
{
    const QString text = Shown(button->text());
    if (text.isEmpty())
        return {};
    // The style works out the room from this option, so it must carry the same text, icon and
    // state as the button.
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    option.icon = button->icon();
    option.iconSize = button->iconSize();
    const QFontMetrics metrics = button->fontMetrics();
    int needs = Widest(metrics, text);
    QRect room;
    if (qobject_cast<const QPushButton*>(button)) {
        room = button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
        // The icon shares the contents with the text: 50 pixels of text beside a 16 pixel icon
        // need 70, with 4 for the gap.
        if (!button->icon().isNull())
            needs += button->iconSize().width() + 4;
    } else if (qobject_cast<const QCheckBox*>(button)) {
        // This rectangle leaves out the box that is ticked, so only the room for the words is
        // compared.
        room = button->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, button);
    } else if (qobject_cast<const QRadioButton*>(button)) {
        room = button->style()->subElementRect(QStyle::SE_RadioButtonContents, &option, button);
    } else {
        // For other buttons, such as tool buttons, the size hint replaces the measured text and is
        // held against the whole width.
        room = button->rect();
        needs = button->sizeHint().width();
    }
    return needs > room.width() ? Cut(button, text, needs, room.width()) : QString();
}

QString CutField(const QLineEdit* field)
{
    // The text as displayed, which can differ from the stored one. Empty, masked and hidden fields
    // are not judged.
    const QString text = field->displayText();
    if (text.isEmpty() || field->echoMode() != QLineEdit::Normal || !field->isVisible())
        return {};
    QStyleOptionFrame option;
    option.initFrom(field);
    // initFrom does not set the line width. A field without a frame gets 0, so that nothing is
    // taken off for a border.
    option.lineWidth = field->hasFrame() ? field->style()->pixelMetric(QStyle::PM_DefaultFrameWidth) : 0;
    const QRect room = field->style()
                           ->subElementRect(QStyle::SE_LineEditContents, &option, field)
                           .marginsRemoved(field->textMargins());
    const int needs = field->fontMetrics().horizontalAdvance(text) + 4; // the field's own margin each side
    return needs > room.width() ? Cut(field, text, needs, room.width()) : QString();
}

QStringList CutComboBox(const QComboBox* list)
{
    QStyleOptionComboBox option;
    option.initFrom(list);
    option.editable = list->isEditable();
    option.frame = list->hasFrame();
    // Only the part that shows the text, without the arrow.
    const QRect room = list->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, list);
    QStringList cut;
    // Every entry is measured, not just the current one, because each can be chosen later.
    for (int i = 0; i < list->count(); ++i) {
        const int needs = list->fontMetrics().horizontalAdvance(list->itemText(i)) + 2; // as the style draws it
        if (needs > room.width())
            cut << Cut(list, list->itemText(i), needs, room.width());
    }
    return cut;
}

QStringList CutHeadings(const QHeaderView* header)
{
    QStringList cut;
    // The margin stands on both sides of a heading: a style margin of 4 takes 8 pixels of the
    // section.
    const int margin = 2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    for (int section = 0; section < header->count(); ++section) {
        const QString text = header->model()->headerData(section, header->orientation()).toString();
        const int needs = header->fontMetrics().horizontalAdvance(text) + margin;
        if (needs > header->sectionSize(section))
            cut << Cut(header, text, needs, header->sectionSize(section));
    }
    return cut;
}

// Every text on the window that its place cannot show whole, by the font's metrics.
QStringList CutTexts(QWidget* window)
{
    QStringList cut;
    for (QWidget* control : window->findChildren<QWidget*>()) {
        // Panels that are not showing are skipped. Dialogs opened from this window are its
        // children as well, but they are windows of their own and get their own call. The line
        // edit inside a combo box is left out further down, since CutComboBox measures its
        // entries.
        if (!control->isVisibleTo(window) || control->window() != window)
            continue;
        if (const auto* label = qobject_cast<const QLabel*>(control))
            cut << CutLabel(label);
        else if (const auto* button = qobject_cast<const QAbstractButton*>(control))
            cut << CutButton(button);
        else if (const auto* field = qobject_cast<const QLineEdit*>(control); field &&
                 !qobject_cast<const QComboBox*>(field->parentWidget()) &&
                 !qobject_cast<const ColourSwatch*>(field)) // its text is for a screen reader only
            cut << CutField(field);
        else if (const auto* list = qobject_cast<const QComboBox*>(control))
            cut << CutComboBox(list);
        else if (const auto* header = qobject_cast<const QHeaderView*>(control))
            cut << CutHeadings(header);
        else if (const auto* frame = qobject_cast<const QGroupBox*>(control)) {
            // The 8 pixels allow for the space round the title in the frame's border.
            const int needs = frame->fontMetrics().horizontalAdvance(frame->title()) + 8;
            if (needs > frame->width())
                cut << Cut(frame, frame->title(), needs, frame->width());
        }
    }
    // The helpers answer with an empty string for a text that fits; without this step the list
    // would never be empty.
    cut.removeAll(QString());
    return cut;
}

} // namespace

// At a larger desktop font every window grows with it: no text is cut.
class TestLayoutFonts : public QObject {
    Q_OBJECT
private slots:
    // The font is kept before any row changes it, since each row starts from it and cleanup
    // returns to it.
    void initTestCase()
    {
        PinLocale();
        desktopFont_ = QApplication::font();
    }
    // Runs after each row, also after a failed one, so a large font does not leak into the next.
    void cleanup() { QApplication::setFont(desktopFont_); }

    void noTextIsCut_data()
    {
        QTest::addColumn<int>("points");
        QTest::addColumn<QString>("which");
        // Four sizes by eighteen names give 72 rows, named like "9 points, clocks".
        for (int points : {9, 11, 13, 16})
            for (const char* which : {"clocks", "calculator", "alarms", "logbook", "calendar", "properties", "tables",
                                      "note", "ringing", "missed", "overdue", "check-in", "sync", "sync warning",
                                      "splash", "printer setup", "notices", "printing"})
                QTest::addRow("%d points, %s", points, which) << points << QString::fromLatin1(which);
    }
    void noTextIsCut()
    {
        QFETCH(int, points);
        QFETCH(QString, which);
        // What the desktop's theme does: its font becomes the program's.
        QFont desktop = desktopFont_;
        // Only the size changes; family and weight stay those of the desktop.
        desktop.setPointSize(points);
        QApplication::setFont(desktop);

        TestEnvironment env;
        // Windows of their own, as the program opens them.
        std::unique_ptr<QWidget> alone;
        // These two need no main window. They are shown and measured here, and the row returns
        // before the alarms are stored.
        if (which == "splash") {
            auto splash = std::make_unique<frmSplash>();
            splash->Form_Load();
            alone = std::move(splash);
        } else if (which == "notices") {
            auto notices = std::make_unique<NoticeWindow>(env.clock);
            notices->Add(
                {ProgramTitle(), QStringLiteral("Error writing to the logbook\r\r28 - No space left on device")});
            notices->Add({ProgramTitle(), QStringLiteral("Error saving the settings")});
            alone = std::move(notices);
        }
        if (alone) {
            alone->show();
            // Nothing runs the event loop between show and the measuring, so the queued layout
            // work is delivered by hand; otherwise the sizes might still be the old ones.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            const QStringList cut = CutTexts(alone.get());
            QVERIFY2(cut.isEmpty(), qPrintable(cut.join('\n')));
            return;
        }
        // Five minutes after the alarms of 10:05 is 10:10, the time the "overdue" row ticks at.
        env.store.Write("General", "EscalateMinutes", "5");
        env.store.Write("General", "AutoSync", "-1");
        Store(env, {{"Unit 7", "10:05", 1, 1, true, "00:15"}, {"Depot", "10:05", 1, 0}});
        // Missed: the program did not run when the alarms were due.
        const bool missed = which == "missed";
        // For "missed" the program last ran at 8:00 and starts at 10:06:10, so 10:05 fell in the
        // gap. Otherwise it ran until 9:59 and starts at 10:00:10, with the alarms still to come.
        env.lastRunning.recorded = QDateTime(QDate(2004, 2, 4), missed ? QTime(8, 0) : QTime(9, 59));
        auto window = StartLoggedAt(env, missed ? QTime(10, 6, 10) : QTime(10, 0, 10));
        QList<QWidget*> windows{window.get()};
        // A row without an entry stays on the panel the main window starts with.
        const QMap<QString, QString> panelOf = {{"calculator", "Calc"}, {"tables", "Calc"},     {"alarms", "Alarm"},
                                                {"note", "Alarm"},      {"check-in", "Alarm"},  {"logbook", "Log"},
                                                {"calendar", "Log"},    {"properties", "Props"}};
        if (panelOf.contains(which))
            ClickPanel(window.get(), panelOf[which]);
        if (which == "tables")
            Click(window.get(), "cmdTables");
        else if (which == "note")
            Click(window.get(), "cmdNote");
        else if (which == "calendar")
            Click(window.get(), "cmdCalendar");
        else if (which == "check-in")
            Click(window.get(), "cmdCheckIn");
        else if (which == "ringing" || which == "overdue") {
            // The overdue row needs this tick as well: the alarm has to ring first, and only then
            // can the second tick find it unanswered five minutes later.
            TickAt(env, *window, QTime(10, 5, 0, 300));
            if (which == "overdue")
                TickAt(env, *window, QTime(10, 10, 0, 300));
        } else if (which == "sync") {
            Click(window.get(), "cmdSync");
        } else if (which == "sync warning") {
            // Set before the click, since the click is what starts the client.
            env.timeClient.startError = QStringLiteral("Host not found");
            Click(window.get(), "cmdSync");
        } else if (which == "printing") {
            (new frmPrinting(QStringLiteral("Printing the logbook of Wednesday, February 4, 2004"), window.get()))
                ->show();
        }
        // Finds whatever the row opened as a child of the main window. The printing window is
        // among them, as it was given the main window as its parent, which also deletes it.
        for (QWidget* opened : window->findChildren<QWidget*>())
            if (opened->isWindow() && opened->isVisible())
                windows << opened;
        // Makes sure that the properties really opened a second window. The other rows pass, as
        // value() gives an empty string for a name not in the map.
        QVERIFY(windows.size() > 1 || panelOf.value(which) != QLatin1String("Props"));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest); // as before the next paint
        // The main window and the opened ones are reported together, so one run shows all the cut
        // texts of a row.
        QStringList cut;
        for (QWidget* shown : std::as_const(windows))
            cut << CutTexts(shown);
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join('\n')));
    }

private:
    // Set once in initTestCase and not changed afterwards.
    QFont desktopFont_;
};

QTEST_MAIN(TestLayoutFonts)
#include "test_layoutfonts.moc"
