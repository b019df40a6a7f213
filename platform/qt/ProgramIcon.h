#pragma once
// The program's own pictures: the swallow of the collector window, which is also the
// program's icon (its windows, the tray and the desktop entry show it).
#include <QIcon>
#include <QPixmap>

namespace kiv {

// "swallow", and "openswallow" while a drag from another program is over the collector.
QPixmap SwallowPicture(bool open);
// The program's icon: the swallow at rest.
QIcon ProgramIcon();

}  // namespace kiv
