/*
 * Builds a one-row form whose zone combo box starts empty; Qt parenting makes the dialog own the
 * box and the layout.
 */
#include "ui/frmClockProps.h"

#include <QComboBox>
#include <QFormLayout>

frmClockProps::frmClockProps(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmClockProps"));
    setWindowTitle(QStringLiteral("Clock Properties"));
    cboTimeZone = new QComboBox(this);
    cboTimeZone->setObjectName(QStringLiteral("cboTimeZone"));
    auto* layout = new QFormLayout(this);
    layout->addRow(QStringLiteral("Time Zone"), cboTimeZone);
}
