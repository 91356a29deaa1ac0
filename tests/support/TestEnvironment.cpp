#include "support/TestEnvironment.h"

#include "ui/frmMain.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QAbstractButton>
#include <QTest>
#include <QTimer>

TestEnvironment::TestEnvironment(bool withDefaultSound)
    : previousDirectory_(QDir::currentPath())
{
    if (withDefaultSound) {
        QFile sound(folder.filePath(QStringLiteral("DefaultAlarm.Wav")));
        sound.open(QIODevice::WriteOnly);
        sound.write("RIFF");
    }
    QDir::setCurrent(folder.path());
}

TestEnvironment::~TestEnvironment()
{
    QDir::setCurrent(previousDirectory_);
}

Platform TestEnvironment::MakePlatform()
{
    return Platform{store, clock, messages, dialogs, help, player, startup, folder.path()};
}

std::unique_ptr<frmMain> TestEnvironment::LoadMainWindow()
{
    auto window = std::make_unique<frmMain>(MakePlatform(), state);
    window->Form_Load();
    // Tests drive the ticks themselves.
    window->findChild<QTimer*>(QStringLiteral("tmrMain"))->stop();
    return window;
}

void ClickPanel(QWidget* window, const QString& key)
{
    QTest::mouseClick(Control(Control(window, QStringLiteral("stsBar")), key), Qt::LeftButton);
}

void Click(QObject* window, const char* name)
{
    Control<QAbstractButton>(window, QLatin1String(name))->click();
}

void PinLocale()
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}
