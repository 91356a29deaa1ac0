/*
 * Logs the request, then gives the oldest queued answer, whatever buttons the box offers.
 */
#include "platform/ScriptedMessageBoxes.h"

MessageAnswer ScriptedMessageBoxes::Show(const MessageBoxRequest& request)
{
    shown_.append(request);
    return answers_.isEmpty() ? request.defaultButton : answers_.takeFirst();
}
