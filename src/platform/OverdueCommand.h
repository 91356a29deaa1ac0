#pragma once

#include <QString>
#include <QStringList>

class QObject;

// Starts the site's program that hands an overdue safety alarm on (an SMS,
// e-mail or radio gateway): program is run as named, with arguments each its
// own, never through a shell; its output is discarded and it is killed after
// 30 seconds. The process belongs to owner. Empty when it started, else why not.
QString StartOverdueCommand(const QString& program, const QStringList& arguments, QObject* owner);
