#pragma once
// What the drops feature offers the other features: the collector's drop panel registered.
#include <QString>

class QWidget;

namespace kiv {

class IDrops {
public:
    virtual ~IDrops() = default;
    // The collector window's drop panel and the picture it shows ("swallow" or "openswallow").
    virtual void RegisterCollector(QWidget* dropPanel) = 0;
};

// What the drops ask of the collector (it publishes it): the picture its window shows while a
// drop is over its panel ("swallow" or "openswallow").
class ICollectorPicture {
public:
    virtual ~ICollectorPicture() = default;
    virtual void ShowCollectorPicture(const QString& picture) = 0;
};

}  // namespace kiv
