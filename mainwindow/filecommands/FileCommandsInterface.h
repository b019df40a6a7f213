#pragma once
// What the other rooms ask of the file commands: whether the password lock holds. The copy
// of branches from a datastructure file is handed to the panels and the topic commands, and
// the lock and whether a copy holds the open pair to the datastructure room, as the file
// commands subscribe.
namespace kiv {

class IFileCommands {
public:
    virtual ~IFileCommands() = default;

    virtual bool PasswordLocked() const = 0;
};

}  // namespace kiv
