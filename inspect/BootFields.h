#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "CRowBuilder.h"
#include "platform/text/CString.h"

// The fields of a boot sector or another fixed structure, at offsets from
// its start, before they become rows: so that a backup copy can be decoded
// like the original and each field compared with the original's bytes.
struct BootField {
    std::size_t offset = 0;
    std::size_t length = 0;
    CString name;
    CString value;
    CString meaning;
    CString problem;
};

class CBootFields {
public:
    explicit CBootFields(const std::uint8_t* bytes) : m_bytes(bytes) {}

    BootField& Add(std::size_t offset, std::size_t length, const CString& name, const CString& value,
                   const CString& meaning, const CString& problem = {});
    std::vector<BootField>& Fields() { return m_fields; }
    // Marks each field whose bytes differ from the same bytes of
    // `original`, decoded as `originalFields`, with the original's value.
    void MarkDifferences(const std::uint8_t* original, const std::vector<BootField>& originalFields);
    // Adds the fields as rows of a structure that begins at drive byte `address`.
    void Emit(CRowBuilder& rows, std::int64_t address) const;

private:
    const std::uint8_t* m_bytes;
    std::vector<BootField> m_fields;
};
