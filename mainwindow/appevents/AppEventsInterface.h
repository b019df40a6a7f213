#pragma once
// The program-wide events as the settings reach them.

namespace kiv {

struct TKivSettings;

class IAppEvents {
public:
    virtual ~IAppEvents() = default;

    // Its part (Icon Titles) of "kiv.ini": taken when the settings are read at start, put back before they
    // are written at close.
    virtual void LoadSettings(const TKivSettings& s) = 0;
    virtual void SaveSettings(TKivSettings& s) const = 0;
};

}  // namespace kiv
