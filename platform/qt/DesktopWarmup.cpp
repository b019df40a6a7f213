#include "platform/qt/DesktopWarmup.h"

#include <fontconfig/fontconfig.h>

#include <QBuffer>
#include <QIcon>
#include <QImageReader>
#include <QMimeDatabase>

namespace kiv {

DesktopWarmup::DesktopWarmup()
    : thread_([made = application_.get_future()]() mutable {
          // Qt's font database calls this too; the configuration is made once (fontconfig
          // installs it atomically), so the later call finds it.
          FcInit();
          if (!made.get()) return;
          // The icon of a file of no known type: the panels' first file-type icon, and a
          // lookup that reads the theme and the themes it inherits.
          static_cast<void>(QIcon::fromTheme(QStringLiteral("text-x-generic")));
          // The database is thread-safe; a web page's type is what link rows ask first.
          static_cast<void>(QMimeDatabase().mimeTypeForName(QStringLiteral("text/html")));
      }) {}

DesktopWarmup::~DesktopWarmup() { Join(); }

void DesktopWarmup::ApplicationMade() {
    if (told_) return;
    told_ = true;
    application_.set_value(true);
    imageFormats_ = std::thread([] {
        QByteArray bytes("KIV", 3);
        QBuffer probe(&bytes);
        probe.open(QIODevice::ReadOnly);
        static_cast<void>(QImageReader(&probe).canRead());
    });
}

void DesktopWarmup::Join() {
    if (!told_) {
        // No application came: only fontconfig was read.
        told_ = true;
        application_.set_value(false);
    }
    for (std::thread* t : {&thread_, &imageFormats_})
        if (t->joinable()) t->join();
}

}  // namespace kiv
