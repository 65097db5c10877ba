#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

// A tree of names, a row each: row 0 is the root, whose path is its own name
// ("/"); every other row's path is its parent's path, a "/" and its name, or
// its name alone under the root. Each row's parent comes before it.
class CPathTree {
public:
    virtual ~CPathTree() = default;

    virtual std::size_t GetRowCount() const = 0;
    virtual std::uint32_t GetParent(std::size_t row) const = 0;
    virtual std::string_view GetName(std::size_t row) const = 0;
};
