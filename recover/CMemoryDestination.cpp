/*
 * Keeps a tree of folders and files as nodes in m_nodes that refer to each other by index, with
 * m_children mapping a folder's index and a name to a node. Paths are resolved by Parent from the
 * folder entered last, and Add is what makes nodes below the top. Nodes are never erased, so an
 * index stays valid, and a parent's index is lower than its children's. Changes clear m_listed,
 * which makes GetFiles build its path lists again.
 */
#include "CMemoryDestination.h"

CMemoryDestination::CMemoryDestination()
{
    // Node 0 is the top folder, the one kTop names. It has no entry in m_children, so no path
    // leads to it by name.
    m_nodes.push_back({kNone, std::string(), true, false, {}});
}

std::size_t CMemoryDestination::FindChild(std::size_t folder, const std::string& name) const
{
    // A removed node is still in m_children and has to be treated as missing. Passing kNone as the
    // folder finds nothing, as no node has it as its key.
    const auto found = m_children.find({folder, name});
    return found == m_children.end() || m_nodes[found->second].removed ? kNone : found->second;
}

std::size_t CMemoryDestination::Add(std::size_t parent, const std::string& name, bool folder)
{
    m_listed = false;
    const auto found = m_children.find({parent, name});
    // Callers add a name only after FindChild missed it, so an entry found here is a removed file.
    // Its slot is used again, which keeps one node per name and the order of parents before
    // children.
    if (found != m_children.end()) {
        m_nodes[found->second] = {parent, name, folder, false, {}};
        return found->second;
    }
    m_nodes.push_back({parent, name, folder, false, {}});
    m_children[{parent, name}] = m_nodes.size() - 1;
    return m_nodes.size() - 1;
}

std::size_t CMemoryDestination::Parent(const std::string& relativePath, bool make, std::string& name)
{
    std::size_t folder = Current();
    std::size_t at = 0;
    // For "a/b/c" the loop steps through "a" and "b" and leaves "c" as the name, whether or not it
    // exists. With `make`, folders made before a file blocks the way remain.
    for (std::size_t slash = relativePath.find('/'); slash != std::string::npos; slash = relativePath.find('/', at)) {
        const std::string part = relativePath.substr(at, slash - at);
        at = slash + 1;
        std::size_t next = FindChild(folder, part);
        if (next == kNone && make)
            next = Add(folder, part, true);
        if (next == kNone || !m_nodes[next].folder)
            return kNone;
        folder = next;
    }
    name = relativePath.substr(at);
    return folder;
}

bool CMemoryDestination::EnterFolder(const std::string& relativePath, std::string& error)
{
    if (!MakeFolder(relativePath, error))
        return false;
    std::string name;
    // Parent fills `name` before FindChild reads it, since FindChild takes it by reference.
    // MakeFolder has just succeeded, so the lookup finds a folder.
    m_entered.push_back(FindChild(Parent(relativePath, false, name), name));
    return true;
}

void CMemoryDestination::LeaveFolder()
{
    if (!m_entered.empty())
        m_entered.pop_back();
}

bool CMemoryDestination::MakeFolder(const std::string& relativePath, std::string& error)
{
    std::string name;
    const std::size_t parent = Parent(relativePath, true, name);
    const std::size_t node = parent == kNone ? kNone : FindChild(parent, name);
    // An existing folder counts as success; only a file in the way, at the last name or above it,
    // is an error.
    if (parent == kNone || (node != kNone && !m_nodes[node].folder)) {
        error = relativePath + ": a file of that name exists";
        return false;
    }
    if (node == kNone)
        Add(parent, name, true);
    return true;
}

bool CMemoryDestination::Exists(const std::string& relativePath)
{
    std::string name;
    const std::size_t parent = Parent(relativePath, false, name);
    return parent != kNone && FindChild(parent, name) != kNone;
}

bool CMemoryDestination::Remove(const std::string& relativePath, std::string& error)
{
    std::string name;
    const std::size_t parent = Parent(relativePath, false, name);
    const std::size_t node = parent == kNone ? kNone : FindChild(parent, name);
    if (node == kNone || m_nodes[node].folder) {
        error = relativePath + ": no such file";
        return false;
    }
    // The node is marked and its bytes are dropped, but it stays in place because other nodes and
    // m_entered hold indexes. Folders are refused above, so a removed node has no children.
    m_nodes[node].removed = true;
    m_nodes[node].file = {};
    m_listed = false;
    return true;
}

bool CMemoryDestination::OpenFile(const std::string& relativePath, std::string& error)
{
    if (m_open != kNone || Exists(relativePath)) {
        error = relativePath + (m_open == kNone ? ": exists" : ": another file is open");
        return false;
    }
    std::string name;
    // Missing folders above the file are made here. Exists has already ruled out the last name, so
    // Add cannot replace a live node.
    const std::size_t parent = Parent(relativePath, true, name);
    if (parent == kNone) {
        error = relativePath + ": a file of that name exists";
        return false;
    }
    m_open = Add(parent, name, false);
    return true;
}

bool CMemoryDestination::Write(std::span<const std::uint8_t> bytes, std::string& error)
{
    if (m_open == kNone) {
        error = "no file is open";
        return false;
    }
    // Bytes go at the end of what earlier calls wrote; an empty span adds nothing and succeeds.
    std::vector<std::uint8_t>& file = m_nodes[m_open].file.bytes;
    file.insert(file.end(), bytes.begin(), bytes.end());
    m_listed = false;
    return true;
}

bool CMemoryDestination::CloseFile(std::int64_t writeTime, bool hasWriteTime, std::string& error)
{
    if (m_open == kNone) {
        error = "no file is open";
        return false;
    }
    File& file = m_nodes[m_open].file;
    file.writeTime = writeTime;
    file.hasWriteTime = hasWriteTime;
    // Tells a finished file from one still being written, which GetFiles lists too.
    file.closed = true;
    m_open = kNone;
    m_listed = false;
    return true;
}

const std::map<std::string, CMemoryDestination::File>& CMemoryDestination::GetFiles() const
{
    if (!m_listed) {
        // Parents come before their children, so each path is its parent's
        // and one name.
        m_files.clear();
        m_folders.clear();
        std::vector<std::string> paths(m_nodes.size());
        // Starts at 1 because the top has no path. A node "a" in the top gets "a", and a node "b"
        // whose parent is that one gets "a/b" from the path already stored.
        for (std::size_t i = 1; i < m_nodes.size(); ++i) {
            const Node& node = m_nodes[i];
            paths[i] = node.parent == kTop ? node.name : paths[node.parent] + '/' + node.name;
            if (node.removed)
                continue;
            // Files are copied with their bytes, so asking between writes costs a full copy each
            // time. References handed out earlier see the rebuilt lists.
            if (node.folder)
                m_folders.insert(paths[i]);
            else
                m_files[paths[i]] = node.file;
        }
        m_listed = true;
    }
    return m_files;
}

const std::set<std::string>& CMemoryDestination::GetFolders() const
{
    // Called for its effect: it refreshes m_folders together with m_files.
    GetFiles();
    return m_folders;
}
