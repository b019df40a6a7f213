#include "platform/qt/ProgramIcon.h"

#include <QColor>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

namespace kiv {

QPixmap SwallowPicture(bool open) {
    QPixmap pm(38, 38);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing, true);
    const QColor back(0x14, 0x24, 0x5A), throat(0xC8, 0x32, 0x28);
    // Wings: swept back, raised when something is about to be dropped.
    QPainterPath wings;
    const qreal tip = open ? 5 : 13;
    wings.moveTo(17, 19);
    wings.quadTo(9, tip + 4, 2, tip);
    wings.quadTo(10, 22, 18, 23);
    wings.moveTo(21, 19);
    wings.quadTo(29, tip + 4, 36, tip);
    wings.quadTo(28, 22, 20, 23);
    p.fillPath(wings, back);
    // Body with the forked tail.
    QPainterPath body;
    body.moveTo(19, 9);
    body.cubicTo(23, 10, 23, 20, 21, 26);
    body.lineTo(24, 35);
    body.lineTo(19, 29);
    body.lineTo(14, 35);
    body.lineTo(17, 26);
    body.cubicTo(15, 20, 15, 10, 19, 9);
    p.fillPath(body, back);
    p.setPen(Qt::NoPen);
    p.setBrush(throat);
    p.drawEllipse(QPointF(19, 14), 2.2, 2.2);
    // The beak, opened wide for what comes.
    p.setBrush(QColor(0x30, 0x30, 0x30));
    QPolygonF beak;
    if (open) beak << QPointF(16.5, 9.5) << QPointF(19, 3) << QPointF(21.5, 9.5) << QPointF(19, 7);
    else beak << QPointF(17.5, 9.5) << QPointF(19, 6) << QPointF(20.5, 9.5);
    p.drawPolygon(beak);
    return pm;
}

QIcon ProgramIcon() { return QIcon(SwallowPicture(false)); }

}  // namespace kiv
