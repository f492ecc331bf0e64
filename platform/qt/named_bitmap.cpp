/*
 * Loads images by name from the compiled-in resources, caching each through QPixmapCache under its
 * resource path. A style directory can override an image with a file whose base name matches in
 * any letter case, with the built-in image as the fallback.
 */
#include "platform/qt/named_bitmap.h"

#include <QDir>
#include <QHash>
#include <QPixmapCache>

#include "platform/qt/qt_text.h"

// Outside the namespace: Q_INIT_RESOURCE declares the initialiser at the scope it is used in.
static void registerKertoResources() {
    Q_INIT_RESOURCE(kerto_resources);
}

namespace kerto {

void initResources() {
    // The static's initialiser runs once, and C++ guarantees that even under concurrent first
    // calls.
    static const bool registered = (registerKertoResources(), true);
    (void)registered;
}

QPixmap namedBitmap(const std::string& name) {
    initResources();
    const QString path = QStringLiteral(":/images/") + toQString(name) + QStringLiteral(".png");
    QPixmap pixmap;
    // Only images that loaded are cached, so a name with no image is looked up again on every
    // call.
    if (!QPixmapCache::find(path, &pixmap)) {
        pixmap.load(path);
        if (!pixmap.isNull()) QPixmapCache::insert(path, pixmap);
    }
    return pixmap;
}

}  // namespace kerto

namespace kerto {

QPixmap styleBitmap(const std::string& styleDirectory, const std::string& name) {
    if (!styleDirectory.empty() && !name.empty()) {
        // Style files come from many hands: "FIRST.BMP", "first.bmp" and "First.Bmp" alike.
        const QDir directory(toQString(styleDirectory));
        const QString wanted = toQString(name);
        // Files are tried in the listing's order, and the first that loads wins.
        for (const QString& file : directory.entryList(QDir::Files | QDir::Readable)) {
            const int dot = file.lastIndexOf(QLatin1Char('.'));
            // Names with no dot, or whose only dot is the first character, such as ".bmp", have no
            // base and are skipped.
            if (dot <= 0) continue;
            const QString base = file.left(dot), extension = file.mid(dot + 1);
            // For example, the name "first" matches "FIRST.BMP" and "First.Png".
            if (base.compare(wanted, Qt::CaseInsensitive) != 0) continue;
            if (extension.compare(QLatin1String("bmp"), Qt::CaseInsensitive) != 0 &&
                extension.compare(QLatin1String("png"), Qt::CaseInsensitive) != 0)
                continue;
            QPixmap pixmap(directory.filePath(file));
            if (!pixmap.isNull()) return pixmap;
        }
    }
    // Also reached when the style directory has the file but it does not load.
    return namedBitmap(name);
}

}  // namespace kerto
