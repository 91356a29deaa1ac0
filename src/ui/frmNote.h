#pragma once

#include <QWidget>

#include <functional>

class LogbookWriter;
class QLineEdit;
class TimeField;
struct AlarmRecord;

// A note to the logbook about the alarm selected in the alarm list.
class frmNote final : public QWidget {
    Q_OBJECT
public:
    // selectedAlarm gives the alarm selected at the moment it is asked.
    frmNote(LogbookWriter& writer, std::function<const AlarmRecord&()> selectedAlarm, const QString& clockTime,
            QWidget* parent = nullptr);

private:
    void cmdOK_Click();

    LogbookWriter& writer_;
    std::function<const AlarmRecord&()> selectedAlarm_;
    QLineEdit* txtNote = nullptr;
    TimeField* edtTime = nullptr;
};
