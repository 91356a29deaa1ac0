#pragma once

#include <QString>

// Entries the desktop starts when the operator logs on, kept in a program group.
class StartupEntry {
public:
    virtual ~StartupEntry() = default;
    // Makes the named entry in the group, starting target with the arguments. True on success.
    virtual bool Create(const QString& group, const QString& name, const QString& target, const QString& arguments) = 0;
    // Removes the named entry from the group. True on success.
    virtual bool Remove(const QString& group, const QString& name) = 0;
};
