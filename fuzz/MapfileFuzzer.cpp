// The mapfile reader on any text. Besides never crashing, a text it takes
// holds blocks that follow each other without gaps, each of a status a block
// can have; the writer's text of it reads back to the same status line and
// the same blocks, and that text written again is the same text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "mapfile/CMapfile.h"
#include "mapfile/MapfileReader.h"
#include "mapfile/MapfileWriter.h"

namespace {

void Require(bool condition)
{
    if (!condition)
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    CMapfile mapfile;
    MapfileError error;
    if (!ReadMapfile(text, mapfile, error)) {
        Require(error.fault != MapfileFault::kNone && error.line >= 1 && !error.message.empty());
        Require(mapfile.IsEmpty());
        return 0;
    }
    Require(error.fault == MapfileFault::kNone);
    const auto& blocks = mapfile.GetBlocks();
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        Require(blocks[i].pos >= 0 && blocks[i].size > 0 && IsBlockStatus(static_cast<char>(blocks[i].status)));
        Require(i == 0 || blocks[i].pos == blocks[i - 1].End());
        Require(mapfile.GetStatusAt(blocks[i].pos) == blocks[i].status);
    }
    Require(mapfile.GetCurrentPos() >= 0 && mapfile.GetCurrentPass() >= 1 &&
            IsPhaseStatus(static_cast<char>(mapfile.GetCurrentStatus())));

    const std::string written = WriteMapfile(mapfile, text.substr(0, 64));
    CMapfile again;
    Require(ReadMapfile(written, again, error));
    Require(again.GetBlocks() == blocks);
    Require(again.GetCurrentPos() == mapfile.GetCurrentPos() &&
            again.GetCurrentStatus() == mapfile.GetCurrentStatus() &&
            again.GetCurrentPass() == mapfile.GetCurrentPass());
    Require(WriteMapfile(again, text.substr(0, 64)) == written);
    return 0;
}
