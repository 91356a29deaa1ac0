/*
 * Brings the program's windows into one named state after another, on a light and on a dark
 * palette, and measures whether the text and the keyboard's focus frame differ enough from what
 * lies behind them. TextsOn pairs the foreground and background of the controls in one window,
 * FaintTexts turns the pairs that fall short into failure lines, and FrameContrastAround reads the
 * frame's line from grabbed pixels. The test sets up the state first and measures last, since
 * several states arrive only after a timer or a started program has had its turn. The palette
 * belongs to the whole application, so it is saved once and put back after each row.
 */
#include "core/Colours.h"
#include "support/TestEnvironment.h"
#include "ui/alarms/frmAlarm.h"
#include "ui/main/frmMain.h"
#include "ui/widgets/ColourSwatch.h"
#include "ui/widgets/FocusFrame.h"
#include "ui/widgets/Painting.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <QToolButton>

namespace {

// A dark desktop's colours, as a dark theme gives them.
QPalette DarkPalette()
{
    QPalette dark;
    const std::pair<QPalette::ColorRole, QColor> roles[] = {
        {QPalette::Window, QColor(53, 53, 53)},
        {QPalette::WindowText, Qt::white},
        {QPalette::Base, QColor(42, 42, 42)},
        {QPalette::AlternateBase, QColor(66, 66, 66)},
        {QPalette::Text, Qt::white},
        {QPalette::Button, QColor(53, 53, 53)},
        {QPalette::ButtonText, Qt::white},
        {QPalette::Highlight, QColor(42, 130, 218)},
        {QPalette::HighlightedText, Qt::white},
        {QPalette::ToolTipBase, QColor(53, 53, 53)},
        {QPalette::ToolTipText, Qt::white},
        {QPalette::PlaceholderText, QColor(160, 160, 160)},
        {QPalette::Light, QColor(90, 90, 90)},
        {QPalette::Midlight, QColor(70, 70, 70)},
        {QPalette::Mid, QColor(40, 40, 40)},
        {QPalette::Dark, QColor(30, 30, 30)},
        {QPalette::Shadow, Qt::black},
        {QPalette::BrightText, Qt::red},
    };
    // Without a colour group, setColor sets the role for active, inactive and disabled widgets
    // alike, so a window measures the same whether or not it is the active one.
    for (const auto& [role, colour] : roles)
        dark.setColor(role, colour);
    return dark;
}

// Reads the widget's own palette, so a colour set on the control itself or inherited from its
// parent is the one measured, in the number form that ContrastRatio takes.
int Number(const QWidget* widget, QPalette::ColorRole role) { return NumberFromColour(widget->palette().color(role)); }

// The colour painted behind a control: its own or the nearest that fills itself.
int Behind(const QWidget* control)
{
    // The walk starts at the control itself, because a label that fills its own background hides
    // its parents. A window ends it, whether or not its fill flag is set. Each step uses that
    // widget's background role, which need not be Window.
    for (const QWidget* w = control; w; w = w->parentWidget())
        if (w->autoFillBackground() || w->isWindow())
            return Number(w, w->backgroundRole());
    return Number(control, QPalette::Window);
}

// The face of a button as the style paints it, which may be lighter or darker than
// its colour: beside its text, inside its frame.
int ButtonFace(QPushButton* button)
{
    // A style may shade a button, so its palette colour would not be the colour seen. The sample
    // is four pixels in from the left edge and halfway down: on an image 24 pixels high, the pixel
    // at 4, 12.
    const QImage face = button->grab().toImage();
    return NumberFromColour(face.pixelColor(4, face.height() / 2));
}

// The text's and the background's colours of each control that shows text.
struct Painted {
    // Points into the window being measured and owns nothing, so an entry is usable only while
    // that window exists.
    const QWidget* control;
    QString text;
    int foreground;
    int background;
};

// Gives one entry for each enabled, showing control with text that belongs to this very window.
QList<Painted> TextsOn(QWidget* window)
{
    QList<Painted> painted;
    for (QWidget* control : window->findChildren<QWidget*>()) {
        // findChildren also reaches the controls of windows opened as children of this one, hence
        // the comparison of windows; the caller measures those separately. Disabled controls are
        // not held to the contrast limit.
        if (!control->isVisibleTo(window) || control->window() != window || !control->isEnabled())
            continue;
        // The order of the branches matters: a push button is also an abstract button, and must be
        // caught first to be measured by its painted face. A colour swatch is left out of the line
        // edits. An editable list is skipped as a list, but the line edit inside it is a child of
        // its own and is measured as a field. A view gets one entry for its base colours, not one
        // for each item.
        if (const auto* label = qobject_cast<const QLabel*>(control); label && !label->text().trimmed().isEmpty())
            painted.append({label, label->text(), Number(label, label->foregroundRole()), Behind(label)});
        else if (auto* push = qobject_cast<QPushButton*>(control); push && !push->text().isEmpty())
            painted.append({push, push->text(), Number(push, QPalette::ButtonText), ButtonFace(push)});
        else if (const auto* button = qobject_cast<const QAbstractButton*>(control);
                 button && !button->text().isEmpty())
            painted.append({button, button->text(), Number(button, button->foregroundRole()), Behind(button)});
        else if (const auto* field = qobject_cast<const QLineEdit*>(control);
                 field && !field->displayText().isEmpty() && !qobject_cast<const ColourSwatch*>(field))
            painted.append({field, field->displayText(), Number(field, QPalette::Text), Number(field, QPalette::Base)});
        else if (const auto* list = qobject_cast<const QComboBox*>(control); list && !list->isEditable())
            painted.append(
                {list, list->currentText(), Number(list, QPalette::ButtonText), Number(list, QPalette::Button)});
        else if (const auto* frame = qobject_cast<const QGroupBox*>(control); frame && !frame->title().isEmpty())
            painted.append({frame, frame->title(), Number(frame, QPalette::WindowText), Behind(frame)});
        else if (const auto* view = qobject_cast<const QAbstractItemView*>(control))
            painted.append(
                {view, QStringLiteral("(entries)"), Number(view, QPalette::Text), Number(view, QPalette::Base)});
    }
    return painted;
}

// The operator's own clock colours are the operator's choice.
bool OperatorsColours(const QWidget* control)
{
    return control->objectName().startsWith(QLatin1String("lblClock1")) ||
        control->objectName() == QLatin1String("txtSeconds") || control->objectName() == QLatin1String("lblSet");
}

// An empty result means the whole window passes.
QStringList FaintTexts(QWidget* window)
{
    QStringList faint;
    for (const Painted& p : TextsOn(window)) {
        if (OperatorsColours(p.control))
            continue;
        // A ratio exactly at the limit passes. The failure line gives the control's name, its
        // text, both colours in words and the ratio to two decimals, such as 3.20:1.
        const double ratio = ContrastRatio(p.foreground, p.background);
        if (ratio < TextContrast)
            faint << QStringLiteral("%1 \"%2\": %3 on %4, %5:1")
                         .arg(p.control->objectName(), p.text, ColourWords(p.foreground), ColourWords(p.background))
                         .arg(ratio, 0, 'f', 2);
    }
    return faint;
}

// The focus frame's line as painted around the control with the keyboard, against
// the background around it; the ratio, or 0 when no frame shows.
double FrameContrastAround(QWidget* control)
{
    control->setFocus();
    QWidget* frame = control->parentWidget()->findChild<QWidget*>(QStringLiteral("focusFrame"));
    // The frame is looked up anew on each poll, because it may come under this parent only once
    // the focus change has been handled.
    if (!QTest::qWaitFor([&] {
            frame = control->parentWidget()->findChild<QWidget*>(QStringLiteral("focusFrame"));
            return frame && frame->isVisible();
        }))
        return 0;
    // One pixel in from the left edge, halfway down, lies on the frame's line. The background is
    // found by walking up from the frame, as for a text.
    const QImage painted = frame->grab().toImage();
    const int line = NumberFromColour(painted.pixelColor(1, painted.height() / 2));
    return ContrastRatio(line, Behind(frame));
}

} // namespace

// Text stands out 4.5:1 and the focus frame 3:1 from every background the
// program paints, on a light desktop and on a dark one.
class TestContrast : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        PinLocale();
        desktop_ = QApplication::palette();
    }
    // Runs after each row, also one that stopped at a failed check, so a dark row cannot colour
    // the next light one.
    void cleanup() { QApplication::setPalette(desktop_); }

    void everyTextStandsOut_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<QString>("which");
        // Two palettes times eleven states give 22 rows, named like "dark, ringing".
        for (const bool dark : {false, true})
            for (const char* which : {"alarms", "calculator", "logbook", "properties", "flashing", "ringing",
                                      "blinking", "overdue", "gateway failed", "sync failed", "sync warning"})
                QTest::addRow("%s, %s", dark ? "dark" : "light", which) << dark << QString::fromLatin1(which);
    }
    void everyTextStandsOut()
    {
        QFETCH(bool, dark);
        QFETCH(QString, which);
        // Set before any widget is made, so the window is built with these colours from the start.
        if (dark)
            QApplication::setPalette(DarkPalette());
        FocusFrame focusFrame;
        TestEnvironment env;
        env.store.Write("General", "EscalateMinutes", "5");
        env.store.Write("General", "AutoSync", "-1");
        if (which == "gateway failed") // the status panel says so, in the alarm colour
            env.store.Write("General", "EscalateCommand", env.folder.filePath("no-such-gateway"));
        // Both alarms fall due at 10:05, so one tick can open more than one alarm window; the
        // safety alarm's is picked out by its message further down.
        Store(env, {{"Unit 7", "10:05", 1, 1, true, "00:15"}, {"Depot", "10:05"}});
        auto window = StartLoggedAt(env, QTime(10, 0, 10));
        // The red line under the message says why the alarm is not heard.
        for (const QString& sound : {env.state.settings.Sound, QStringLiteral("UrgentAlarm.Wav")})
            env.player.problems.insert(sound, QStringLiteral("the sound server does not answer"));
        window->activateWindow();
        // States that are not in this map leave the window on the panel it starts with.
        const QMap<QString, QString> panelOf = {
            {"alarms", "Alarm"}, {"calculator", "Calc"}, {"logbook", "Log"}, {"properties", "Props"}};
        if (panelOf.contains(which))
            ClickPanel(window.get(), panelOf[which]);
        frmAlarm* ringing = nullptr;
        // The gateway is started when the alarm becomes overdue, so its failure needs the same
        // steps as the overdue state.
        const bool overdue = which == "overdue" || which == "gateway failed";
        if (which == "flashing" || which == "ringing" || which == "blinking" || overdue) {
            TickAt(env, *window, QTime(10, 5, 0, 300));
            for (frmAlarm* opened : window->findChildren<frmAlarm*>())
                if (opened->Message() == QStringLiteral("Unit 7"))
                    ringing = opened;
            QVERIFY(ringing);
        }
        // These states come with the windows' own timers, so the test polls for them. Overdue
        // needs a second tick instead: due at 10:05 plus five minutes gives 10:10.
        if (which == "flashing") // the status bar turns red at the window's next flash
            QTRY_VERIFY_WITH_TIMEOUT(Control<QStatusBar>(window.get(), "stsBar")->autoFillBackground(), 5000);
        else if (which == "ringing") // the sound's line shows at the first beat of the sound
            QTRY_VERIFY_WITH_TIMEOUT(Control(ringing, "lblSound")->isVisible(), 5000);
        else if (which == "blinking") // the safety heading white on the alarm colour
            QTRY_COMPARE(BackColorOf(Control(ringing, "lblCaption")), AlarmRed);
        else if (overdue)
            TickAt(env, *window, QTime(10, 10, 0, 300));
        if (which == "gateway failed")
            QTRY_VERIFY(Control(window.get(), "Status")->autoFillBackground());
        else if (which == "sync failed" || which == "sync warning") {
            // The time client is made to fail at its start, and the button must be red as soon as
            // the click returns.
            env.timeClient.startError = QStringLiteral("Host not found");
            Click(window.get(), "cmdSync");
            QCOMPARE(BackColorOf(Control(window.get(), "cmdSync")), SyncRed);
        }
        // The main window is measured first, then each visible window opened from it. The lines
        // are collected before the check, so one run reports them all.
        QStringList faint = FaintTexts(window.get());
        for (QWidget* opened : window->findChildren<QWidget*>())
            if (opened->isWindow() && opened->isVisible())
                faint << FaintTexts(opened);
        QVERIFY2(faint.isEmpty(), qPrintable(faint.join('\n')));

        // The focus frame, around a control of the window that shows the state.
        QWidget* focused = Control(window.get(), "Calc"); // the status bar's first icon
        if (ringing)
            focused = Control(ringing, "cmdStop");
        else if (which == "properties")
            focused = Control(window.get(), "cmdOK");
        // A control gets the keyboard only in the active window, and without that no frame would
        // show and the ratio would be 0.
        if (!focused->window()->isActiveWindow()) {
            focused->window()->activateWindow();
            QTRY_VERIFY(focused->window()->isActiveWindow());
        }
        const double frame = FrameContrastAround(focused);
        QVERIFY2(frame >= FrameContrast, qPrintable(QString::number(frame)));
    }

private:
    // The application's palette as it was before the first row.
    QPalette desktop_;
};

QTEST_MAIN(TestContrast)
#include "test_contrast.moc"
