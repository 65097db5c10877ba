#pragma once

#include <optional>

#include "CSearchSource.h"
#include "disk/CFatDisk.h"

// The drive the volume object is bound to, read through the device worker
// like every other read, with the medium checked at every read.
class CDiskSearchSource final : public CSearchSource {
public:
    explicit CDiskSearchSource(CFatDisk& disk);

    std::uint32_t GetSectorSize() const override { return m_sectorSize; }
    std::int64_t GetSize() const override { return m_size; }
    SpanRead Read(std::int64_t offset, std::uint32_t count, const std::shared_ptr<std::uint8_t>& destination) override;
    void ReadAhead(std::int64_t offset, std::uint32_t count, const std::shared_ptr<std::uint8_t>& destination) override;

private:
    struct Ahead {
        std::int64_t offset = -1;
        std::uint32_t count = 0;
        const std::uint8_t* destination = nullptr;
        CStartedSpanRead read;
    };

    CFatDisk& m_disk;
    std::optional<Ahead> m_ahead;
    std::uint32_t m_sectorSize = 0;
    std::int64_t m_size = 0;
};
