#include "platform/qt/named_bitmap.h"

#include <QHash>
#include <QPixmapCache>

#include "platform/qt/qt_text.h"

// Outside the namespace: Q_INIT_RESOURCE declares the initialiser at the scope it is used in.
static void registerKertoResources() {
    Q_INIT_RESOURCE(kerto_resources);
}

namespace kerto {

void initResources() {
    static const bool registered = (registerKertoResources(), true);
    (void)registered;
}

QPixmap namedBitmap(const std::string& name) {
    initResources();
    const QString path = QStringLiteral(":/images/") + toQString(name) + QStringLiteral(".png");
    QPixmap pixmap;
    if (!QPixmapCache::find(path, &pixmap)) {
        pixmap.load(path);
        if (!pixmap.isNull()) QPixmapCache::insert(path, pixmap);
    }
    return pixmap;
}

}  // namespace kerto
