/*
 * Collects the decoded fields of one structure, notes where their bytes differ from another copy,
 * and turns them into rows. Fields are added first, may then be marked, and are emitted last.
 */
#include "BootFields.h"

#include <cstring>
#include <utility>

#include "FieldText.h"

BootField& CBootFields::Add(std::size_t offset, std::size_t length, const CString& name, const CString& value,
                            const CString& meaning, const CString& problem)
{
    // The returned reference holds only until the next Add, which may move the vector's elements.
    m_fields.push_back({offset, length, name, value, meaning, problem});
    return m_fields.back();
}

void CBootFields::MarkDifferences(const std::uint8_t* original, const std::vector<BootField>& originalFields)
{
    for (BootField& field : m_fields) {
        if (std::memcmp(m_bytes + field.offset, original + field.offset, field.length) == 0)
            continue;
        CString was;
        for (const BootField& other : originalFields)
            if (other.offset == field.offset && other.length == field.length)
                was = other.value;
        // Without a field of the same offset and length, or when that field has no value, the raw
        // bytes are shown.
        if (was.IsEmpty())
            was = fieldtext::Bytes(original + field.offset, field.length);
        field.problem = fieldtext::Join(field.problem, fieldtext::DiffersFrom(was));
    }
}

void CBootFields::Emit(CRowBuilder& rows, std::int64_t address) const
{
    for (const BootField& field : m_fields)
        rows.Field(address + static_cast<std::int64_t>(field.offset), field.length, field.name, field.value,
                   field.meaning, field.problem);
}
