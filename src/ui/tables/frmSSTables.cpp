/*
 * Collects a place, a time zone and a year, and writes the sunrise/sunset table for them to a
 * scratch file. The constructor fills the fields from the settings and only then connects them, so
 * filling them sends no FieldsChanged. Calculate checks the fields in turn, stops at the first
 * problem with a notice, and emits TableWritten once the file is written. Both signals carry a
 * request built by CurrentRequest.
 */
#include "ui/tables/frmSSTables.h"

#include "core/ProgramFolders.h"
#include "core/SettingsValues.h"
#include "core/ZoneTable.h"
#include "platform/dialogs/MessageBoxes.h"
#include "sun/SunLine.h"
#include "sun/SunTimes.h"
#include "ui/widgets/Controls.h"
#include "ui/widgets/WindowOps.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QThread>
#include <QVBoxLayout>

#include <memory>

namespace {

const QString TableFile = QStringLiteral("VeltraneTable.rtf");

} // namespace

frmSSTables::frmSSTables(MessageBoxes& messages, const SettingsValues& settings, QString scratchFolder, QWidget* parent)
    : QWidget(parent, Qt::Window), messages_(messages), scratchFolder_(std::move(scratchFolder))
{
    setObjectName(QStringLiteral("frmSSTables"));
    setWindowTitle(QStringLiteral("Sunrise/Sunset Tables"));

    txtLabel = Named(new QLineEdit(QStringLiteral("Local"), this), "txtLabel");
    // The digit counts limit length, not range: 75 can be typed as minutes, so the coordinates are
    // checked when Calculate is pressed.
    edtLat = NumberField(this, "edtLat", 2, settings.LatDeg);
    edtLatMinutes = NumberField(this, "edtLatMinutes", 2, settings.LatMin);
    edtLatMinutes->setToolTip(QStringLiteral("Enter minutes 0-59"));
    edtLong = NumberField(this, "edtLong", 3, settings.LongDeg);
    edtLongMinutes = NumberField(this, "edtLongMinutes", 2, settings.LongMin);
    SayAs(txtLabel, QStringLiteral("Location Name"));
    SayAs(edtLat, QStringLiteral("Latitude degrees"));
    SayAs(edtLatMinutes, QStringLiteral("Latitude minutes"));
    SayAs(edtLong, QStringLiteral("Longitude degrees"));
    SayAs(edtLongMinutes, QStringLiteral("Longitude minutes"));

    cboTimeZone = Named(new QComboBox(this), "cboTimeZone");
    // Entries are added in ZoneTable's order, so an entry's index is its row and settings.Zone can
    // select it; the offset travels as item data for Calculate to read.
    for (const ZoneRow& zone : ZoneTable)
        cboTimeZone->addItem(QLatin1String(zone.tableText), zone.offset);
    // A stored zone outside the table leaves nothing chosen, and Calculate then asks for one.
    cboTimeZone->setCurrentIndex(IsZoneIndex(settings.Zone) ? settings.Zone : -1);
    chkDayLight = Named(new QCheckBox(QStringLiteral("Daylight Time"), this), "chkDayLight");
    chkDayLight->setChecked(settings.DayLight);
    SayAs(cboTimeZone, QStringLiteral("Time Zone"));

    cboYear = Named(new QComboBox(this), "cboYear");
    cboYear->setEditable(true);
    cboYear->setInsertPolicy(QComboBox::NoInsert);
    cboYear->setCompleter(nullptr); // the year typed is the year used: "20" is not 2000
    // An empty or unfinished year has to be accepted while it is being typed; YearText decides
    // whether it can be used.
    cboYear->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,4}")), cboYear));
    for (int year = 1998; year <= 2010; ++year)
        cboYear->addItem(QString::number(year), year);
    cboYear->setCurrentIndex(0);
    SayAs(cboYear, QStringLiteral("Year"), QStringLiteral("Choose or type the year of the table"));

    auto* cmdCalculate = Named(new QPushButton(QStringLiteral("Calculate"), this), "cmdCalculate");
    cmdCalculate->setDefault(true);
    auto* cmdClose = Named(new QPushButton(QStringLiteral("Close"), this), "cmdClose");
    connect(cmdCalculate, &QPushButton::clicked, this, &frmSSTables::cmdCalculate_Click);
    connect(cmdClose, &QPushButton::clicked, this, &QWidget::close);
    // The zone and daylight controls are not connected: a request carries the hours kept by the
    // last Calculate, so changing them alters nothing until the next one.
    const auto fieldsChanged = [this] { emit FieldsChanged(CurrentRequest()); };
    for (QLineEdit* field : {txtLabel, edtLat, edtLatMinutes, edtLong, edtLongMinutes})
        connect(field, &QLineEdit::textChanged, this, fieldsChanged);
    connect(cboYear, &QComboBox::currentTextChanged, this, fieldsChanged);
    PressedByEscape(this, cmdClose);

    auto* place = new QFormLayout;
    place->addRow(QStringLiteral("Location Name"), txtLabel);
    auto* coordinates = new QGroupBox(QStringLiteral("Location Coordinates "), this);
    auto* grid = new QGridLayout(coordinates);
    grid->addWidget(new QLabel(QStringLiteral("Deg."), coordinates), 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Min."), coordinates), 0, 2);
    grid->addWidget(new QLabel(QStringLiteral("Lat."), coordinates), 1, 0);
    grid->addWidget(edtLat, 1, 1);
    grid->addWidget(edtLatMinutes, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Long."), coordinates), 2, 0);
    grid->addWidget(edtLong, 2, 1);
    grid->addWidget(edtLongMinutes, 2, 2);
    grid->setColumnStretch(3, 1);
    auto* zone = new QFormLayout;
    zone->addRow(QStringLiteral("Time Zone"), cboTimeZone);
    zone->addRow(QString(), chkDayLight);
    zone->addRow(QStringLiteral("Year"), cboYear);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdCalculate);
    buttons->addWidget(cmdClose);
    auto* layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize); // framed as the main window is, so it opens beside it
    layout->addLayout(place);
    layout->addWidget(coordinates);
    layout->addLayout(zone);
    layout->addLayout(buttons);

    StayOnTop(this);
}

// A blank field adds one line after whatever CheckCoordinates reported; the loop returns at the
// first blank, so two empty fields still add a single line.
QString frmSSTables::CoordinateErrors() const
{
    QString message = CheckCoordinates(edtLat->text(), edtLatMinutes->text(), edtLong->text(), edtLongMinutes->text());
    for (const QLineEdit* field : {edtLat, edtLatMinutes, edtLong, edtLongMinutes}) {
        if (field->text().trimmed().isEmpty())
            return message + QStringLiteral(" - Every coordinate needs a number: 0 for no minutes\r");
    }
    return message;
}

// Gives the year with a leading space, or an empty string when it cannot be used: "2004" gives "
// 2004", "0150" gives " 150" because the number is written afresh, and both "20" and "0000" give
// nothing.
QString frmSSTables::YearText() const
{
    const QString typed = cboYear->currentText().trimmed();
    const int year = typed.toInt();
    if (typed.size() != 4 || year < 1)
        return QString();
    return QLatin1Char(' ') + QString::number(year);
}

// Does no checking of its own, so it also serves halfway through an edit: yearText is empty while
// the year is incomplete, and the zone hours are 0 until a Calculate has got past its checks.
SunTableRequest frmSSTables::CurrentRequest() const
{
    SunTableRequest r;
    r.location = txtLabel->text();
    r.latDegrees = CoordinateNumber(edtLat->text());
    r.latMinutes = CoordinateNumber(edtLatMinutes->text());
    r.longDegrees = CoordinateNumber(edtLong->text());
    r.longMinutes = CoordinateNumber(edtLongMinutes->text());
    r.zoneHours = static_cast<std::int16_t>(zoneHours_);
    r.yearText = YearText();
    return r;
}

void frmSSTables::cmdCalculate_Click()
{
    if (writing_) // the table asked for a moment ago is on its way
        return;
    // Asked before the full check, so an unset place gets a simple request rather than a list of
    // errors; only the latitude fields are consulted.
    if (IsPlaceUnset(edtLat->text(), edtLatMinutes->text())) {
        messages_.NoticeFor(this, QStringLiteral("Please enter the coordinates of a place first."));
        return;
    }
    const QString errors = CoordinateErrors();
    if (!errors.isEmpty()) {
        messages_.NoticeFor(this, QStringLiteral("There is an error in the coordinates you entered: \r\r") + errors);
        return;
    }
    if (YearText().isEmpty()) {
        messages_.NoticeFor(this, QStringLiteral("The year must be four digits, for example 2004."));
        return;
    }
    if (cboTimeZone->currentIndex() < 0) {
        messages_.NoticeFor(this, QStringLiteral("Please choose a time zone."));
        return;
    }
    // This has to come before CurrentRequest, which reads zoneHours_ and not the two controls. A
    // refused press returns earlier and leaves the former hours in place.
    zoneHours_ = ZoneHours(cboTimeZone->currentData().toInt(), chkDayLight->isChecked());
    const SunTableRequest request = CurrentRequest();

    const QString tableFile = PrepareScratchFile(scratchFolder_, TableFile);
    // A value here means the write failed; returning keeps TableWritten from announcing a table
    // that is not there to show.
    if (const std::optional<FileFailure> failure = WriteSunTableFile(request, tableFile)) {
        messages_.NoticeFor(this,
                            failure->Message(QStringLiteral("Error writing ") + QDir::toNativeSeparators(tableFile)));
        return;
    }
    emit TableWritten(tableFile, request);
}
