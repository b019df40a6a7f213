#pragma once
// What the other rooms ask of the file commands: whether the password lock holds, and the
// lock coming and going, so that every room holds its own commands meanwhile.
#include "mainwindow/WindowContext.h"

namespace kiv {

class IFileCommands {
public:
    virtual ~IFileCommands() = default;

    virtual bool PasswordLocked() const = 0;
    // Fired after the file commands took (true) or gave back (false) the window's cover.
    virtual TWindowEvent<bool>& PasswordLockChanged() = 0;
};

}  // namespace kiv
