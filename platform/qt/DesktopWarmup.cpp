#include "platform/qt/DesktopWarmup.h"

#include <QIcon>
#include <QMimeDatabase>

namespace kiv {

DesktopWarmup::DesktopWarmup()
    : thread_([] {
          // The icon of a file of no known type: the panels' first file-type icon, and a
          // lookup that reads the theme and the themes it inherits.
          static_cast<void>(QIcon::fromTheme(QStringLiteral("text-x-generic")));
          // The database is thread-safe; a web page's type is what link rows ask first.
          static_cast<void>(QMimeDatabase().mimeTypeForName(QStringLiteral("text/html")));
      }) {}

DesktopWarmup::~DesktopWarmup() { Join(); }

void DesktopWarmup::Join() {
    if (thread_.joinable()) thread_.join();
}

}  // namespace kiv
