/*
 * Decodes the PNG images of icon resources into QIcon objects and hands them out as opaque
 * handles. A handle is the address of an IconObject owned by a static map, so a resource asked for
 * again gives the same handle, and IconFromHandle only has to cast it back.
 */
#include "Icons.h"

#include <QPixmap>
#include <map>
#include <memory>

namespace {
struct IconObject {
    QIcon icon;
};

std::map<const IconResource*, std::unique_ptr<IconObject>>& LoadedIcons()
{
    static std::map<const IconResource*, std::unique_ptr<IconObject>> icons;
    return icons;
}
}  // namespace

HICON LoadIconResource(const CResourceModule* module, UINT id)
{
    const IconResource* resource = module != nullptr ? module->FindIcon(id) : nullptr;
    if (resource == nullptr)
        return nullptr;
    auto& loaded = LoadedIcons();
    auto it = loaded.find(resource);
    if (it == loaded.end()) {
        auto object = std::make_unique<IconObject>();
        for (const IconImage& image : resource->images) {
            QPixmap pixmap;
            if (pixmap.loadFromData(image.png.data(), static_cast<uint>(image.png.size()), "PNG"))
                object->icon.addPixmap(pixmap);
        }
        // A resource with no image that decodes is not stored, so a later request tries again.
        if (object->icon.isNull())
            return nullptr;
        it = loaded.emplace(resource, std::move(object)).first;
    }
    return reinterpret_cast<HICON>(it->second.get());
}

QIcon IconFromHandle(HICON icon)
{
    if (icon == nullptr)
        return {};
    return reinterpret_cast<const IconObject*>(icon)->icon;
}
