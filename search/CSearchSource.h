#pragma once

#include <cstdint>
#include <memory>

#include "disk/SpanRead.h"

// What the searcher reads from: a drive through the volume object, or bytes
// in memory for tests and the fuzzer.
class CSearchSource {
public:
    virtual ~CSearchSource() = default;
    virtual std::uint32_t GetSectorSize() const = 0;
    virtual std::int64_t GetSize() const = 0;
    // Reads `count` bytes, whole sectors, from `offset`, a whole number of
    // sectors, into `destination` (4096-aligned). The source may hold on to
    // the destination past the call: a read given up may still write to it.
    virtual SpanRead Read(std::int64_t offset, std::uint32_t count, const std::shared_ptr<std::uint8_t>& destination) = 0;
    // Starts reading the span that the next Read of the same span into the
    // same destination will take, so that the medium is read while the
    // searcher looks through the chunk before. A source that cannot read
    // ahead ignores it; Read is then a whole read as ever.
    virtual void ReadAhead(std::int64_t /*offset*/, std::uint32_t /*count*/, const std::shared_ptr<std::uint8_t>& /*destination*/) {}
};
