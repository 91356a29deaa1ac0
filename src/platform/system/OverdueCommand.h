#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QObject;

// Starts the site's program that hands an overdue safety alarm on (an SMS,
// e-mail or radio gateway): program is run as named, with arguments each its
// own, never through a shell; its output is discarded and it is killed after
// 30 seconds. The process belongs to owner. Nothing waits for it: started is
// called once, with an empty text when the program started, else with why not.
void StartOverdueCommand(const QString& program, const QStringList& arguments, QObject* owner,
                         const std::function<void(const QString& problem)>& started);
