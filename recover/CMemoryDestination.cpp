#include "CMemoryDestination.h"

bool CMemoryDestination::MakeFolder(const std::string& relativePath, std::string& error)
{
    if (m_files.contains(relativePath)) {
        error = relativePath + ": a file of that name exists";
        return false;
    }
    m_folders.insert(relativePath);
    return true;
}

bool CMemoryDestination::Exists(const std::string& relativePath)
{
    return m_files.contains(relativePath) || m_folders.contains(relativePath);
}

bool CMemoryDestination::Remove(const std::string& relativePath, std::string& error)
{
    if (m_files.erase(relativePath) == 0) {
        error = relativePath + ": no such file";
        return false;
    }
    return true;
}

bool CMemoryDestination::OpenFile(const std::string& relativePath, std::string& error)
{
    if (!m_open.empty() || Exists(relativePath)) {
        error = relativePath + (m_open.empty() ? ": exists" : ": another file is open");
        return false;
    }
    m_files[relativePath] = {};
    m_open = relativePath;
    return true;
}

bool CMemoryDestination::Write(std::span<const std::uint8_t> bytes, std::string& error)
{
    if (m_open.empty()) {
        error = "no file is open";
        return false;
    }
    std::vector<std::uint8_t>& file = m_files[m_open].bytes;
    file.insert(file.end(), bytes.begin(), bytes.end());
    return true;
}

bool CMemoryDestination::CloseFile(std::int64_t writeTime, bool hasWriteTime, std::string& error)
{
    if (m_open.empty()) {
        error = "no file is open";
        return false;
    }
    File& file = m_files[m_open];
    file.writeTime = writeTime;
    file.hasWriteTime = hasWriteTime;
    file.closed = true;
    m_open.clear();
    return true;
}
