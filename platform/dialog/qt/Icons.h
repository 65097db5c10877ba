#pragma once

#include <QIcon>
#include <map>
#include <memory>

#include "platform/dialog/WinTypes.h"

struct IconResource;

// Icons are made once per resource and live as long as the window system,
// as icons from a module's resources live as long as the program.
class IconCache {
public:
    IconCache();
    ~IconCache();
    IconCache(const IconCache&) = delete;
    IconCache& operator=(const IconCache&) = delete;

    HICON Load(const IconResource& resource);

    // What a handle points at.
    struct Icon;

private:
    std::map<const IconResource*, std::unique_ptr<Icon>> m_icons;
};

// The toolkit icon of a handle; an empty icon for null.
QIcon IconFromHandle(HICON icon);
