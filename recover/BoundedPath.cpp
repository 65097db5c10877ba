#include "BoundedPath.h"

#include "FilePlan.h"

std::string JoinBounded(const std::string& above, bool aboveElided, std::string_view name, bool& elided)
{
    elided = aboveElided;
    if (above.empty()) {
        elided = false;
        return std::string(name);
    }
    if (!aboveElided && above.size() + 1 + name.size() <= kLongestWholePath)
        return above + '/' + std::string(name);
    // The first folder, then the ellipsis, then the tail of names.
    const std::size_t firstEnd = above.find('/');
    const std::string first = above.substr(0, firstEnd);
    std::string tail;
    if (firstEnd != std::string::npos) {
        const std::string marker = std::string("/") + kPathEllipsis + "/";
        std::size_t from = firstEnd + 1;
        if (aboveElided && above.compare(firstEnd, marker.size(), marker) == 0)
            from = firstEnd + marker.size();
        tail = above.substr(from);
    }
    tail = tail.empty() ? std::string(name) : tail + '/' + std::string(name);
    // Leave out the names nearest the first folder until it fits; the last
    // name stays whatever its length.
    const std::size_t frame = first.size() + 2 + std::char_traits<char>::length(kPathEllipsis);
    std::size_t cut = 0;
    while (frame + tail.size() - cut > kElidedPathBytes) {
        const std::size_t slash = tail.find('/', cut);
        if (slash == std::string::npos)
            break;
        cut = slash + 1;
    }
    elided = true;
    return first + '/' + kPathEllipsis + '/' + tail.substr(cut);
}
