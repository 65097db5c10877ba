/*
 * Gathers exFAT entry sets into FoundEntry rows, one entry per call. A File entry opens a set and
 * states how many secondaries follow; Feed counts them down and Flush hands the set over when the
 * count runs out, when another primary entry comes or at the end marker. Fields kept between calls
 * let a set span two pieces of a folder, so a new folder needs a Reset first.
 */
#include "CExFatDirectoryParser.h"

#include "disk/ExFatEntryLayout.h"
#include "disk/bytes/LittleEndian.h"
#include "platform/text/CodePage.h"

using namespace exfatentry;

namespace {

// Stream extension: the bytes written; the rest of DataLength reads as zeros.
constexpr std::size_t kStreamValidDataLength = 8;

}  // namespace

void CExFatDirectoryParser::Reset()
{
    m_open = false;
    m_haveStream = false;
    m_remaining = 0;
    m_name.clear();
}

void CExFatDirectoryParser::Flush(std::vector<FoundEntry>& found)
{
    // Without a stream extension there is no cluster, size or name length, so such a set is
    // dropped; one that merely lacks some name entries is still given.
    if (m_open && m_haveStream) {
        FoundEntry file;
        std::u16string name = m_name.substr(0, m_nameLength);
        if (const auto end = name.find(u'\0'); end != std::u16string::npos)
            name.resize(end);
        if (!name.empty()) {
            // Two bytes are set aside for each UTF-16 unit, then cut to what was written; a failed
            // conversion leaves the narrow name empty and keeps the wide one.
            std::string bytes(2 * name.size(), '\0');
            const int written = WideCharToMultiByte(name.data(), static_cast<int>(name.size()), bytes.data(),
                                                    static_cast<int>(bytes.size()));
            bytes.resize(written > 0 ? static_cast<std::size_t>(written) : 0);
            file.name = std::move(bytes);
            file.wideName = std::move(name);
        }
        file.attributes = static_cast<std::uint8_t>(m_attributes);
        file.directory = (m_attributes & kDirectory) != 0;
        file.deleted = m_deleted;
        file.contiguous = (m_flags & kNoFatChain) != 0;
        file.firstCluster = m_firstCluster;
        file.size = m_dataLength;
        file.validDataLength = m_validDataLength;
        file.writeStamp = m_writeStamp;
        file.writeCentiseconds = m_writeCentiseconds;
        file.writeUtcOffset = m_writeUtcOffset;
        found.push_back(std::move(file));
    }
    // Clearing here keeps the next primary entry's Flush from giving the same set twice.
    Reset();
}

bool CExFatDirectoryParser::Feed(const std::uint8_t* entry, bool readable, std::vector<FoundEntry>& found)
{
    if (!readable) {
        Reset();
        return true;
    }
    const std::uint8_t type = entry[kEntryType];
    if (type == kEndOfDirectory) {
        Flush(found);
        return false;
    }
    const bool deleted = (type & kInUse) == 0;
    // Deletion only clears the in-use bit, so setting it again lets live and deleted entries share
    // the tests below: 0x05 becomes 0x85, a File entry.
    const std::uint8_t kind = type | kInUse;
    if ((kind & kSecondary) == 0) {
        // A primary entry ends the set before it, complete or not.
        Flush(found);
        if (kind == kFile) {
            m_open = true;
            m_deleted = deleted;
            m_remaining = entry[kSecondaryCount];
            m_attributes = ReadLe16(entry + kFileAttributes);
            m_writeStamp = ReadLe32(entry + kLastModifiedTimestamp);
            m_writeCentiseconds = entry[kLastModified10ms];
            m_writeUtcOffset = entry[kLastModifiedUtcOffset];
        } else if (!deleted && (kind == kAllocationBitmap || kind == kUpCaseTable)) {
            FoundEntry system;
            system.name = kind == kAllocationBitmap ? "$ALLOC_BITMAP" : "$UPCASE_TABLE";
            system.system = true;
            system.firstCluster = ReadLe32(entry + kFirstCluster);
            system.size = ReadLe64(entry + kDataLength);
            system.validDataLength = system.size;
            found.push_back(std::move(system));
        }
        return true;
    }
    // A secondary counts only within an open set and with the same live or deleted state as its
    // File entry; a mixed set is dropped, not given in part.
    if (!m_open || m_remaining == 0 || deleted != m_deleted) {
        Reset();
        return true;
    }
    if (kind == kStreamExtension && !m_haveStream) {
        m_haveStream = true;
        m_flags = entry[kGeneralSecondaryFlags];
        m_nameLength = entry[kNameLength];
        m_firstCluster = ReadLe32(entry + kFirstCluster);
        m_dataLength = ReadLe64(entry + kDataLength);
        m_validDataLength = ReadLe64(entry + kStreamValidDataLength);
    } else if (kind == kFileName && m_haveStream) {
        // The stated length bounds the name: at 15 units an entry, a 20-unit name takes 15 from
        // the first and 5 from the second.
        for (std::size_t i = 0; i < kUnitsPerNameEntry && m_name.size() < m_nameLength; ++i)
            m_name.push_back(static_cast<char16_t>(ReadLe16(entry + kFileNameUnits + 2 * i)));
    } else if (!m_haveStream) {
        // The stream extension must come first.
        Reset();
        return true;
    }
    // Other secondaries after the stream extension are not read but still use up the count.
    if (--m_remaining == 0)
        Flush(found);
    return true;
}
