/*
 * Shows one day's logbook, lets the operator step or jump to another day, and prints the day
 * shown. Button, bar and calendar handlers set the shared LogBookDate and call RefreshLogbook,
 * which opens the day's file and has it read at once or, for a large file, in a thread; both ways
 * end in ShowDay, which goes through a scratch file to the text view. Today's file is also the
 * writer's, so the writer closes it before the panel opens it and opens it again afterwards.
 */
#include "ui/logbook/LogbookPanel.h"

#include "core/ProgramFolders.h"
#include "logbook/LogEntry.h"
#include "logbook/LogFiles.h"
#include "logbook/LogbookReader.h"
#include "logbook/LogbookRtf.h"
#include "logbook/LogbookWriter.h"
#include "platform/clock/ComputerClock.h"
#include "platform/dialogs/MessageBoxes.h"
#include "platform/dialogs/RtfReader.h"
#include "platform/print/Printer.h"
#include "platform/settings/SettingsStore.h"
#include "program/ProgramState.h"
#include "ui/logbook/DayBar.h"
#include "ui/logbook/LogCalendar.h"
#include "ui/logbook/LogbookPrintout.h"
#include "ui/logbook/frmPrinterSetup.h"
#include "ui/widgets/Controls.h"
#include "ui/widgets/Twips.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QLocale>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QScrollBar>
#include <QThread>

#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <unistd.h>

namespace {

// Written anew by ShowDay for each day shown and read straight back into the view.
const QString ScratchFile = QStringLiteral("LogBook.rtf");
const QString NotAvailable = QStringLiteral("Log not available for this date");

// The view's file asks for 5-point entry lines; a screen needs more than that.
constexpr double SmallestShownPoints = 8;

// A day larger than this is read off the beat.
constexpr qint64 LargestDayReadOnTheBeat = 1024 * 1024;
// The view holds a day's last entries: laying out more would hold the clock.
constexpr int ShownEntries = 10000;
const QString ReadingDay = QStringLiteral("Reading the logbook of this day...");

} // namespace

// Builds the controls at fixed positions and connects them; no logbook is read here, so the text
// and date stay empty until a refresh and ShowLogBookDate are called.
LogbookPanel::LogbookPanel(const Platform& platform, ProgramState& state, LogbookWriter& writer, QWidget* parent)
    : QWidget(parent), platform_(platform), panels_(state.panels), writer_(writer)
{
    setObjectName(QStringLiteral("picLog"));
    setFixedSize(Px(7260), Px(3240));
    // The 112 pixels leave room for the button column: at a width of 500 the view is 388 wide, the
    // buttons start at 388 + 8 = 396 and end at 494.
    const int viewWidth = width() - 112;

    txtLog = Named(new QPlainTextEdit(this), "txtLog", QRect(4, 4, viewWidth, 150));
    // A plain text view lays out only what it shows, so a long day opens at once.
    txtLog->setLineWrapMode(QPlainTextEdit::NoWrap);
    txtLog->setReadOnly(true);
    SayAs(txtLog, QStringLiteral("Logbook of the day"));

    calDate = new LogCalendar(this);
    calDate->setGeometry(4, 4, 260, 190);
    calDate->hide();
    connect(calDate->calendar(), &QCalendarWidget::clicked, this, &LogbookPanel::calDate_Click);
    connect(calDate->calendar(), &QCalendarWidget::activated, this, &LogbookPanel::calDate_Click);

    const int column = viewWidth + 8;
    cmdCalendar = Button(this, "cmdCalendar", QStringLiteral("Calendar..."), QString(), QRect(column, 4, 98, 24));
    cmdReset = Button(this, "cmdReset", QStringLiteral("Today"), QStringLiteral("View Today's Log"),
                      QRect(column, 32, 98, 24));
    cmdPrint = Button(this, "cmdPrint", QStringLiteral("Print"), QStringLiteral("Print the above day's log"),
                      QRect(column, 60, 98, 24));
    cmdCloseLog = Button(this, "cmdCloseLog", QStringLiteral("Close"), QStringLiteral("Close log book"),
                         QRect(column, 130, 98, 24));
    cmdCalendar->setAccessibleDescription(QStringLiteral("Choose the day to view from a calendar"));
    SayAs(cmdCloseLog, QStringLiteral("Close Logbook"));
    connect(cmdCalendar, &QPushButton::clicked, this, &LogbookPanel::cmdCalendar_Click);
    connect(cmdReset, &QPushButton::clicked, this, &LogbookPanel::cmdReset_Click);
    connect(cmdPrint, &QPushButton::clicked, this, [this] { PrintLogbook(panels_.LogBookDate); });
    connect(cmdCloseLog, &QPushButton::clicked, this, &LogbookPanel::CloseRequested);

    hscDate = Named(new DayBar(this), "hscDate");
    // The value is a distance in days from the day shown, not a date: an arrow gives -1 or 1, and
    // a dragged thumb at most 365 either way.
    hscDate->setRange(-365, 365);
    hscDate->setValue(0);
    hscDate->setSingleStep(1);
    hscDate->setPageStep(1);
    hscDate->setTracking(false); // a drag steps once, when the thumb is let go
    hscDate->setGeometry(4, 160, 150, 18);
    hscDate->setToolTip(QStringLiteral("Step through the days"));
    hscDate->setFocusPolicy(Qt::StrongFocus);
    hscDate->setInvertedControls(false); // Left steps back a day, as the left arrow of the bar does
    hscDate->setAccessibleDescription(QStringLiteral("Left and Right arrows step through the days"));
    connect(hscDate, &QScrollBar::valueChanged, this, &LogbookPanel::hscDate_Change);

    txtDate = Named(new QLabel(this), "txtDate");
    QFont bold = txtDate->font();
    bold.setBold(true);
    txtDate->setFont(bold);
    txtDate->setGeometry(162, 160, viewWidth - 158, 18);

    chkLog = Named(new QCheckBox(QStringLiteral("Enable Logging"), this), "chkLog", QRect(4, 188, 130, 22));
    optSafetyOnly =
        Named(new QRadioButton(QStringLiteral("Safety  Events Only"), this), "optSafetyOnly", QRect(140, 188, 160, 22));
    optAll = Named(new QRadioButton(QStringLiteral("All Events"), this), "optAll", QRect(304, 188, 110, 22));
    OptionGroup({optSafetyOnly, optAll});
    // toggled fires for a change made by SetLoggingOn as well as for a click, so LoggingSwitched
    // is emitted in both cases.
    connect(chkLog, &QCheckBox::toggled, this, [this] {
        emit LoggingSwitched();
        EnableLoggingChoices();
    });
    const QString general = QStringLiteral("General");
    // The two settings can be locked independently; the pair of radio buttons shares one setting
    // and is handled together.
    if (platform_.store.Locked(general, QStringLiteral("LogOn")))
        SetByCentre(chkLog);
    if (platform_.store.Locked(general, QStringLiteral("LogSafetyOnly"))) {
        SetByCentre(optSafetyOnly);
        SetByCentre(optAll);
    }
    ScaleLayout(this);
}

// Each reader is asked to stop and then waited for, because deleting a QThread that still runs
// ends the program. The wait lasts until the reader next looks at the interruption request.
LogbookPanel::~LogbookPanel()
{
    for (QThread* reader : std::as_const(readers_)) {
        reader->requestInterruption();
        reader->wait();
        delete reader;
    }
}

DotCalendar* LogbookPanel::Calendar() const { return calDate->calendar(); }

void LogbookPanel::ShowLogBookDate()
{
    // The label and the bar get the same text, so a screen reader on the bar says what the screen
    // shows.
    txtDate->setText(QLocale().toString(panels_.LogBookDate, QLocale::LongFormat));
    hscDate->ShowDay(txtDate->text());
}

void LogbookPanel::EnableLoggingChoices()
{
    SetEnabled(optAll, chkLog->isChecked());
    SetEnabled(optSafetyOnly, chkLog->isChecked());
}

bool LogbookPanel::LoggingOn() const { return chkLog->isChecked(); }
void LogbookPanel::SetLoggingOn(bool on) { chkLog->setChecked(on); }
bool LogbookPanel::SafetyEventsOnly() const { return optSafetyOnly->isChecked(); }

void LogbookPanel::SetSafetyEventsOnly(bool safetyOnly)
{
    // The checked button of an exclusive pair cannot be cleared directly. Going from safety events
    // to all events, the first line has no effect and the second moves the mark.
    optSafetyOnly->setChecked(safetyOnly);
    optAll->setChecked(!safetyOnly);
}

// Returns false only when the day has no file, after saying so in the view and disabling Print. A
// file that exists but cannot be opened gives a notice and still returns true, so callers have to
// test reading_.isOpen() as well.
bool LogbookPanel::OpenLogForReading(QDate date)
{
    MakePrivateFolder(LogsFolder(writer_.LogbookFolder()));
    const QString path = LogFilePath(writer_.LogbookFolder(), date);
    if (!QFileInfo::exists(path)) {
        txtLog->setPlainText(NotAvailable);
        cmdPrint->setEnabled(false);
        return false;
    }
    cmdPrint->setEnabled(true);
    reading_.close();
    if (const std::optional<FileFailure> failure = OpenForReading(reading_, path))
        platform_.messages.Notice(failure->Message(QStringLiteral("Error opening logbook ") + LogFileName(date)));
    return true;
}

// Shows the given day without changing LogBookDate or the date label; callers set those
// themselves.
void LogbookPanel::RefreshLogbook(QDate date)
{
    // A day of many thousand entries takes a moment: say so.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    const auto restoreCursor = qScopeGuard([] { QGuiApplication::restoreOverrideCursor(); });
    txtLog->clear();
    const bool today = date == platform_.clock.Now().date();
    if (today)
        writer_.CloseTodayLog();
    // Runs on the early return too, so the writer gets today's log back even when there is nothing
    // to show. FillScratchFile has closed reading_ by then.
    const auto reopen = qScopeGuard([&] {
        if (today)
            writer_.OpenTodayLog();
    });
    if (!OpenLogForReading(date))
        return;
    FillScratchFile(date);
}

void LogbookPanel::RefreshShownDay() { RefreshLogbook(panels_.LogBookDate); }

void LogbookPanel::NewDay()
{
    // Closing and reopening lets the writer go on with the file of the new date. LogBookDate
    // stays, so an operator who is viewing an earlier day keeps it.
    writer_.CloseTodayLog();
    writer_.OpenTodayLog();
    RefreshShownDay();
}

// Takes over reading_ as OpenLogForReading left it and closes it on every way out; a reader thread
// works on a descriptor of its own.
void LogbookPanel::FillScratchFile(QDate date)
{
    const auto closeReading = qScopeGuard([this] { reading_.close(); });
    if (!reading_.isOpen()) {
        ReportRefreshFailure(FileFailure::FromErrno(EBADF, LogFilePath(platform_.programFolder, date)));
        return;
    }
    // Gives this reading a number, by which the finished handler in ReadOffTheBeat tells whether
    // its day is still wanted.
    ++refreshes_;
    for (QThread* reader : std::as_const(readers_))
        reader->requestInterruption(); // their days are no longer wanted
    // Exactly 1048576 bytes are still read at once; one byte more goes to a thread.
    if (reading_.size() > LargestDayReadOnTheBeat)
        ReadOffTheBeat(date);
    else
        ShowDay(ReadDayView(reading_, date, ShownEntries));
}

// Reads a large day in a thread and shows it from the finished handler. The duplicate descriptor
// shares its file position with reading_, so nothing may read from reading_ once it is made.
void LogbookPanel::ReadOffTheBeat(QDate date)
{
    // The reader's own descriptor: the panel's file closes, and today's goes back to the writer.
    const int fd = ::fcntl(reading_.handle(), F_DUPFD_CLOEXEC, 0);
    if (fd < 0) {
        ReportRefreshFailure(FileFailure::FromErrno(errno, reading_.fileName()));
        return;
    }
    txtLog->setPlainText(ReadingDay);
    // Held by both the thread and the handler, so it lives as long as either needs it. It needs no
    // lock: the thread only writes it, and the handler reads it after the thread's work is done.
    auto view = std::make_shared<DayView>();
    QThread* reader = QThread::create([fd, date, view] {
        QFile file;
        // Once opened, the QFile closes the descriptor itself; if opening fails, the descriptor is
        // still ours and has to be closed by hand.
        if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
            ::close(fd);
            return;
        }
        *view =
            ReadDayView(file, date, ShownEntries, [] { return QThread::currentThread()->isInterruptionRequested(); });
    });
    readers_.append(reader);
    // With the panel as context, the handler runs in the panel's thread, where widgets may be
    // touched, and is not called after the panel is gone.
    connect(reader, &QThread::finished, this, [this, reader, view, refresh = refreshes_] {
        // Taken off the list before it is deleted, so that neither the destructor nor a later
        // refresh touches a dead thread.
        readers_.removeOne(reader);
        reader->deleteLater();
        // If reading 4 is under way when the operator steps on to reading 5, the handler of 4
        // finds 4 against 5 and drops its result, which would otherwise replace the newer day.
        if (refresh == refreshes_)
            ShowDay(*view);
    });
    reader->start(QThread::LowPriority);
}

// Turns a day that has been read into rich text, writes it to the scratch file and loads the view
// from that file. Dates met in the entries are marked in the calendar as well.
void LogbookPanel::ShowDay(const DayView& view)
{
    DotCalendar* calendar = Calendar();
    for (const QDate seen : view.datesSeen)
        calendar->MarkLogDate(seen);
    QByteArray rtf = LogbookRtf::Header();
    // Comes before the entries, so that the first line shown is not taken for the first entry of
    // the day.
    if (view.earlier > 0)
        LogbookRtf::AppendNoteLine(rtf,
                                   QStringLiteral("(The %1 earlier entries of this day are not shown here; the "
                                                  "printout holds them all.)")
                                       .arg(QLocale().toString(view.earlier)));
    for (const LogEntry& entry : view.entries)
        LogbookRtf::AppendEntryLine(rtf, entry);
    rtf += LogbookRtf::Footer();
    const QString scratchPath = PrepareScratchFile(platform_.scratchFolder, ScratchFile);
    std::optional<FileFailure> failure = WriteWholeFile(scratchPath, rtf);
    QFile scratch;
    // Opened only if the writing succeeded; otherwise the first failure is the one reported.
    if (!failure)
        failure = OpenForReading(scratch, scratchPath);
    if (failure) {
        ReportRefreshFailure(*failure);
        return;
    }
    LoadRtf(scratch.readAll(), *txtLog->document(), QStringLiteral("Arial"), SmallestShownPoints);
}

void LogbookPanel::ReportRefreshFailure(const FileFailure& failure)
{
    // A failure while an arrow of the bar is held ends the step: the bar would go on stepping
    // through the days, failing at each, beside the notice, which takes no mouse.
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(), QPointF(), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    // sendEvent delivers at once, so the bar has let go before the notice opens; a posted event
    // could arrive too late.
    QCoreApplication::sendEvent(hscDate, &release);
    platform_.messages.Notice(failure.Message(QStringLiteral("Error refreshing logbook")));
}

// Marks days from the log files present in the folder; the marks that ShowDay adds come from the
// entries themselves.
void LogbookPanel::MarkAvailableLogs()
{
    for (const QDate day : DaysWithLogFiles(writer_.LogbookFolder()))
        Calendar()->MarkLogDate(day);
}

// Hands the printout its own descriptor of the day's file and returns while the printing goes on.
// The writer is without today's log only from CloseTodayLog to OpenTodayLog below, not for the
// length of the print.
void LogbookPanel::PrintLogbook(QDate date)
{
    if (printout_) { // one at a time: the one under way comes forward
        printout_->ShowProgress();
        return;
    }
    if (!ChoosePrinter(platform_.printer, window()))
        return;
    const bool today = date == platform_.clock.Now().date();
    if (today)
        writer_.CloseTodayLog();
    OpenLogForReading(date);
    // The printout's own descriptor: today's file goes back to the writer at once.
    std::unique_ptr<QFile> file;
    // Without a log for the day, or when it cannot be opened, file stays null and the printout is
    // started with that.
    if (reading_.isOpen()) {
        if (const int fd = ::fcntl(reading_.handle(), F_DUPFD_CLOEXEC, 0); fd >= 0) {
            file = std::make_unique<QFile>();
            if (!file->open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
                ::close(fd);
                file.reset();
            }
        }
    }
    // Closed only after the duplicate is made; the duplicate keeps the file open for the printout.
    reading_.close();
    if (today)
        writer_.OpenTodayLog();
    printout_ = new LogbookPrintout(platform_.printer, std::move(file), date, *window());
    connect(printout_, &LogbookPrintout::Finished, this, [this](const std::optional<FileFailure>& failure) {
        // Deferred, because the printout is still inside its own signal. The pointer is cleared
        // before the notice, so a new print does not find the finished one.
        printout_->deleteLater();
        printout_ = nullptr;
        if (failure)
            platform_.messages.Notice(failure->Message(QStringLiteral("Error printing logbook")));
    });
    // Started after the connection is made, so a printout that finishes at once is still heard.
    printout_->Start();
}

// Opens or closes the calendar; the button's caption is the only record of which comes next, so
// changing its wording means changing the comparison too.
void LogbookPanel::cmdCalendar_Click()
{
    calDate->move(txtLog->pos());
    if (cmdCalendar->text() == QStringLiteral("Calendar...")) {
        cmdCalendar->setText(QStringLiteral("Close Calendar"));
        calDate->show();
        calDate->raise();
        // Selecting by program emits neither clicked nor activated, so opening the calendar does
        // not refresh the log.
        Calendar()->setSelectedDate(panels_.LogBookDate);
        Calendar()->setFocus();
    } else {
        cmdCalendar->setText(QStringLiteral("Calendar..."));
        calDate->hide();
    }
}

void LogbookPanel::calDate_Click(QDate day)
{
    if (day.isValid())
        panels_.LogBookDate = day;
    ShowLogBookDate();
    RefreshLogbook(panels_.LogBookDate);
    // Closes the calendar, because the button reads "Close Calendar" while it is shown; called
    // with the calendar closed, this line would open it.
    cmdCalendar_Click();
}

void LogbookPanel::cmdReset_Click()
{
    // The date is taken from the clock at the click, so after midnight this leads to the new day.
    panels_.LogBookDate = platform_.clock.Now().date();
    RefreshLogbook(panels_.LogBookDate);
    ShowLogBookDate();
}

// Moves the day by the bar's value and puts the bar back to 0. From February 4, the right arrow
// gives 1 and so February 5; setValue(0) then calls this method again with 0, which returns at
// once and so avoids a second refresh.
void LogbookPanel::hscDate_Change(int days)
{
    if (days == 0)
        return;
    panels_.LogBookDate = panels_.LogBookDate.addDays(days);
    ShowLogBookDate();
    hscDate->setValue(0);
    RefreshLogbook(panels_.LogBookDate);
}
