/*
 * Greys out the dialog's controls whose settings are locked system-wide. A table pairs each
 * control with a "section/key" name; ShowLocks walks it, asks the settings store about each name
 * and passes the control to SetByCentre on a lock. The walk has no branch for an unlocked name, so
 * it never gives a control back.
 */
#include "ui/properties/frmClockProps.h"

#include "platform/settings/SettingsStore.h"
#include "ui/widgets/ColourSwatch.h"
#include "ui/widgets/Controls.h"
#include "ui/widgets/DigitsField.h"
#include "ui/widgets/TimeField.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

#include <utility>

// A control stays disabled whose setting, or one of whose settings, the centre locks.
void frmClockProps::ShowLocks()
{
    // One locked row is enough: cmdFont stands in four rows, so a lock on "Font/Bold" alone takes
    // the whole font button. Both radio buttons share "General/AutoSync" and are therefore locked
    // together.
    const std::pair<QWidget*, const char*> controls[] = {
        {Check1, "General/Audible"},
        {chkWinStart, "General/StartWithWindows"},
        {cmdBrowse, "General/Sound"},
        {edtLat, "Sun/LatDeg"},
        {edtLatMinutes, "Sun/LatMin"},
        {edtLong, "Sun/LongDeg"},
        {edtLongMinutes, "Sun/LongMin"},
        {edtDefault, "General/DefaultInterval"},
        {chkJournal, "General/LogToJournal"},
        {spnEscalate, "General/EscalateMinutes"},
        {cboTimeZone, "General/Zone"},
        {chkDayLight, "General/DayLight"},
        {chkAutoDayLight, "General/AutoDayLight"},
        {chkUTCRule, "General/UTCRule"},
        {txtBack, "Font/BackColor"},
        {txtFore, "Font/ForeColor"},
        {cmdFont, "Font/Name"},
        {cmdFont, "Font/Size"},
        {cmdFont, "Font/Bold"},
        {cmdFont, "Font/Italic"},
        {optPC, "General/AutoSync"},
        {optInternet, "General/AutoSync"},
        {cboSyncSite, "General/SyncSite"},
        {cboSyncHours, "General/AutoSyncHrs"},
        {cboConnection, "General/Connection"},
    };
    for (const auto& [control, name] : controls) {
        // Split at the first slash: "Sun/LatDeg" asks for section "Sun" and key "LatDeg".
        const QString key = QLatin1String(name);
        if (platform_.store.Locked(key.section(u'/', 0, 0), key.section(u'/', 1)))
            SetByCentre(control);
    }
}
