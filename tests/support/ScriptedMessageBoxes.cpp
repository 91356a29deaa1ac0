/*
 * Records each box and answers questions before returning. Once the end is announced, boxes go to
 * the standard error list instead and questions get their escape answer.
 */
#include "support/ScriptedMessageBoxes.h"

bool ScriptedMessageBoxes::Record(const MessageBoxRequest& request)
{
    if (ending_) {
        toStandardError_.append(request);
        return false;
    }
    shown_.append(request);
    if (whileOpen && !insideWhileOpen_) { // a box opened meanwhile does not start it again
        insideWhileOpen_ = true;
        whileOpen();
        insideWhileOpen_ = false;
    }
    return true;
}

void ScriptedMessageBoxes::Ask(const MessageBoxRequest& request, Answered answered)
{
    const bool shown = Record(request);
    MessageAnswer answer = EscapeAnswer(request.buttons);
    // The end is checked again because whileOpen may have announced it; the box then counts as
    // shown but takes no scripted answer.
    if (shown && !ending_)
        answer = answers_.isEmpty() ? request.defaultButton : answers_.takeFirst();
    if (answered)
        answered(answer);
}

void ScriptedMessageBoxes::Tell(const MessageBoxRequest& request)
{
    if (Record(request))
        ++notices_;
}

void ScriptedMessageBoxes::DismissAllForEnd() { ending_ = true; }
