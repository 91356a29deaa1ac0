#include "support/ScriptedMessageBoxes.h"

MessageAnswer ScriptedMessageBoxes::Show(const MessageBoxRequest& request)
{
    if (ending_) {
        toStandardError_.append(request);
        return EscapeAnswer(request.buttons);
    }
    shown_.append(request);
    if (whileOpen && !insideWhileOpen_) { // a box opened meanwhile does not start it again
        insideWhileOpen_ = true;
        whileOpen();
        insideWhileOpen_ = false;
    }
    if (ending_)
        return EscapeAnswer(request.buttons);
    return answers_.isEmpty() ? request.defaultButton : answers_.takeFirst();
}

void ScriptedMessageBoxes::DismissAllForEnd() { ending_ = true; }
