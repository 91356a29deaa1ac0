#pragma once

#include "platform/dialogs/MessageBoxes.h"

#include <QDateTime>
#include <QList>

// One notice as the notice window lists it: when it came first and last, and how often.
struct GatheredNotice {
    QString title;
    QString text; // lines joined with carriage returns
    MessageIcon icon = MessageIcon::None;
    QDateTime first;
    QDateTime last;
    int count = 1;
};

// The notices given since the operator last acknowledged them, oldest first.
// A notice whose title, text and icon are those of one listed already is counted
// there; past MaxListed different ones the oldest give way and are counted as left out.
class NoticeList {
public:
    static constexpr int MaxListed = 50;

    // True when the notice is listed anew, false when it was counted.
    bool Add(const MessageBoxRequest& notice, const QDateTime& at);
    void Clear();

    const QList<GatheredNotice>& Notices() const { return notices_; }
    // Notices that gave way to later ones since the last Clear.
    int LeftOut() const { return leftOut_; }
    bool IsEmpty() const { return notices_.isEmpty(); }

private:
    QList<GatheredNotice> notices_;
    int leftOut_ = 0;
};

// A notice as one entry of the list: its time (with the date when that is not
// `today`), its text with line breaks, and how often and when last it came.
QString NoticeEntryText(const GatheredNotice& notice, QDate today);
