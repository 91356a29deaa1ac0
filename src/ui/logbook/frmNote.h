#pragma once

#include <QWidget>

class LogbookWriter;
class QLineEdit;
class TimeField;
struct ProgramState;

// A note to the logbook about the alarm selected in the alarm list.
class frmNote final : public QWidget {
    Q_OBJECT
public:
    // The note is about the alarm selected when it is written.
    frmNote(LogbookWriter& writer, const ProgramState& state, const QString& clockTime, QWidget* parent = nullptr);

private:
    void cmdOK_Click();

    LogbookWriter& writer_;
    const ProgramState& state_;
    QLineEdit* txtNote = nullptr;
    TimeField* edtTime = nullptr;
};
