#include "core/Settings.h"

#include <QFile>
#include <QRegularExpression>
#include <QTest>

namespace {

QString Read(const char* path)
{
    QFile file(QString::fromLocal8Bit(path));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The part of text from the line heading up to the next line that matches next.
QString Part(const QString& text, const QString& heading, const QRegularExpression& next)
{
    const qsizetype start = text.indexOf(heading);
    if (start < 0)
        return QString();
    const QRegularExpressionMatch end = next.match(text, start + heading.size());
    return text.mid(start, end.hasMatch() ? end.capturedStart() - start : -1);
}

} // namespace

// What the manual page and the package's example of the system-wide settings say of
// each key is what the program does: every key with its default, in its section.
class TestSettingsDocs : public QObject {
    Q_OBJECT
private slots:
    void theManualPageGivesEveryKeyItsDefault()
    {
        const QString page = Read(MANUAL_PAGE);
        QVERIFY(!page.isEmpty());
        for (const auto& [name, defaultText] : SettingsKeys()) {
            const QString section = name.section(u'/', 0, 0);
            const QString key = name.section(u'/', 1);
            const QString part = Part(page, ".SS [" + section + "]",
                                      QRegularExpression("^\\.S[HS] ", QRegularExpression::MultilineOption));
            QString shown = defaultText;
            if (key == "LastSync")
                shown = "the moment of reading";
            else if (shown.isEmpty())
                shown = "empty";
            const QString entry = ".TP\n.B " + key + "\nDefault " + shown;
            QVERIFY2(part.contains(entry),
                     qPrintable(name + ": no \"" + entry + "\" in its section of the manual page"));
        }
    }

    void theExampleNamesEveryKeyCommentedOut()
    {
        const QString example = Read(SYSTEM_SETTINGS_EXAMPLE);
        QVERIFY(!example.isEmpty());
        for (const auto& [name, defaultText] : SettingsKeys()) {
            const QString key = name.section(u'/', 1);
            if (key == "LastSync") // each desk's own
                continue;
            const QString part = Part(example, "\n[" + name.section(u'/', 0, 0) + "]\n",
                                      QRegularExpression("^\\[", QRegularExpression::MultilineOption));
            QVERIFY2(part.contains("\n;" + key + "=" + defaultText + "\n"), qPrintable(name));
        }
        // As installed it changes nothing: no line but comments and section headings.
        const QRegularExpression setting("^[ \\t]*[^;#\\[\\s]", QRegularExpression::MultilineOption);
        QVERIFY2(!setting.match(example).hasMatch(), qPrintable(setting.match(example).captured()));
        QVERIFY(Part(example, "\n[Locked]\n", QRegularExpression("^\\[", QRegularExpression::MultilineOption))
                    .contains("\n;General/EscalateMinutes=1\n"));
    }
};

QTEST_MAIN(TestSettingsDocs)
#include "test_settingsdocs.moc"
