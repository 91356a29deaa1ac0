#pragma once

#include <QWidget>

#include <cstdint>

class LogbookWriter;
class QLabel;
class QLineEdit;
class QPushButton;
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
    // The entry could not be written yet: the note stays in view until it is.
    void ShowWaiting(std::uint64_t entry);

    LogbookWriter& writer_;
    const ProgramState& state_;
    QLineEdit* txtNote = nullptr;
    TimeField* edtTime = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;
    QLabel* lblWaiting = nullptr;
};
