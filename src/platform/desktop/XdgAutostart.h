#pragma once

#include "platform/desktop/StartupEntry.h"

#include <QStringList>

// The desktop's autostart folder: one "<name>.desktop" file per entry. There is
// one such group on this desktop, so the group name plays no part.
class XdgAutostart final : public StartupEntry {
public:
    explicit XdgAutostart(QString folder);
    // $XDG_CONFIG_HOME/autostart, ~/.config/autostart by default.
    static QString UserFolder();

    bool Create(const QString& group, const QString& name, const QString& target, const QString& arguments) override;
    bool Remove(const QString& group, const QString& name) override;

    QString EntryPath(const QString& name) const;

private:
    QString folder_;
};

// One argument of an Exec line, quoted and escaped as desktop entries require.
QString DesktopExecArgument(const QString& argument);
// The Exec line that starts program with arguments from whatever folder it is in.
QString DesktopExecLine(const QString& program, const QStringList& arguments);
// A value of type string in a desktop entry: backslashes and control characters escaped.
QString EscapeStringValue(const QString& text);
