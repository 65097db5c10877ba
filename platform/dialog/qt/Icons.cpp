/*
 * Wraps an icon resource in a toolkit icon whose pixmaps are decoded on demand, and hands it out
 * as an HICON. IconCache keeps one Icon per resource address; IconFromHandle casts the handle back
 * to that Icon and copies its QIcon. The engine holds a plain pointer to the resource, so the
 * resource must outlive the cache and the icons copied from it.
 */
#include "Icons.h"

#include <QIconEngine>
#include <QPainter>
#include <QPixmap>

#include "platform/dialog/ResourceModule.h"

namespace {

// Gives the icon's images from the resource's PNGs, each decoded the first
// time something asks to draw it: a window that nobody draws at that size
// never pays for decoding it.
class ResourceIconEngine final : public QIconEngine {
public:
    explicit ResourceIconEngine(const IconResource* resource) : m_resource(resource) {}

    QPixmap pixmap(const QSize& size, QIcon::Mode /*mode*/, QIcon::State /*state*/) override
    {
        const IconImage* best = nullptr;
        for (const IconImage& image : m_resource->images) {
            // The smallest image at least as large as asked, else the largest.
            const bool fits = image.size >= size.width() && image.size >= size.height();
            // With images of 16, 32 and 48, a square request for 24 picks 32 and one for 64 picks
            // 48, in whatever order the images are listed.
            if (best == nullptr || (fits && (best->size < size.width() || image.size < best->size)) ||
                (!fits && image.size > best->size && best->size < size.width()))
                best = &image;
        }
        if (best == nullptr)
            return {};
        QPixmap& decoded = m_decoded[best->size];
        // A PNG that fails to decode leaves the entry null: this call returns a null pixmap and
        // the next request tries again.
        if (decoded.isNull())
            decoded.loadFromData(best->png.data(), static_cast<uint>(best->png.size()), "PNG");
        if (decoded.size() == size || decoded.isNull())
            return decoded;
        return decoded.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        painter->drawPixmap(rect, pixmap(rect.size(), mode, state));
    }

    QSize actualSize(const QSize& size, QIcon::Mode /*mode*/, QIcon::State /*state*/) override { return size; }

    QList<QSize> availableSizes(QIcon::Mode /*mode*/, QIcon::State /*state*/) override
    {
        QList<QSize> sizes;
        for (const IconImage& image : m_resource->images)
            sizes.append(QSize(image.size, image.size));
        return sizes;
    }

    QIconEngine* clone() const override { return new ResourceIconEngine(m_resource); }
    QString key() const override { return QStringLiteral("morvane-resource"); }

private:
    const IconResource* m_resource;
    std::map<int, QPixmap> m_decoded;
};

}  // namespace

struct IconCache::Icon {
    QIcon icon;
};

IconCache::IconCache() = default;
IconCache::~IconCache() = default;

HICON IconCache::Load(const IconResource& resource)
{
    if (resource.images.empty())
        return nullptr;
    auto it = m_icons.find(&resource);
    if (it == m_icons.end()) {
        auto object = std::make_unique<Icon>();
        // QIcon takes ownership of the engine.
        object->icon = QIcon(new ResourceIconEngine(&resource));
        it = m_icons.emplace(&resource, std::move(object)).first;
    }
    // The handle is the address of the heap object, which stays put as the map grows.
    return reinterpret_cast<HICON>(it->second.get());
}

QIcon IconFromHandle(HICON icon)
{
    if (icon == nullptr)
        return {};
    return reinterpret_cast<const IconCache::Icon*>(icon)->icon;
}
