#include "support/ScriptedMessageBoxes.h"

MessageAnswer ScriptedMessageBoxes::Show(const MessageBoxRequest& request)
{
    shown_.append(request);
    if (whileOpen && !insideWhileOpen_) { // a box opened meanwhile does not start it again
        insideWhileOpen_ = true;
        whileOpen();
        insideWhileOpen_ = false;
    }
    return answers_.isEmpty() ? request.defaultButton : answers_.takeFirst();
}
