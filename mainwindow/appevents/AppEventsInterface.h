#pragma once
// The program-wide view switches as the settings reach them.

namespace kiv {

class IAppEvents {
public:
    virtual ~IAppEvents() = default;

    // Icon Titles: captions under the tool bars' icons; its check as "kiv.ini" keeps it.
    virtual void SetIconTitles(bool on) = 0;
    virtual bool IconTitles() const = 0;
};

}  // namespace kiv
