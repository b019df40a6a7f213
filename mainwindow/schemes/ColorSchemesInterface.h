#pragma once
// What the other rooms ask of the colour schemes: their part of "kiv.ini".

namespace kiv {

struct TKivSettings;

class IColorSchemes {
public:
    virtual ~IColorSchemes() = default;
    // The applied scheme's number and the rows' lines: taken when the settings are read at
    // start (the scheme is applied later, once the window is built), put back before they
    // are written at close.
    virtual void LoadSettings(const TKivSettings& s) = 0;
    virtual void SaveSettings(TKivSettings& s) const = 0;
};

}  // namespace kiv
