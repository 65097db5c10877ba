/*
 * Finds the user a root process acts for and opens the destination folder with that user's rights.
 * The identity comes from environment variables, completed from the user database. It decides
 * between a child process that is given the user's ids and groups, and direct writing when no such
 * user is found. Both come back behind one interface, or as null with the error filled in.
 */
#include "UserRights.h"

#include <charconv>
#include <cstdlib>
#include <grp.h>
#include <pwd.h>
#include <unistd.h>
#include <vector>

#include "CChildDestination.h"
#include "CFolderDestination.h"

namespace {

bool ParseId(const char* text, unsigned long& value)
{
    // The whole text must be a number: "1000" passes, "1000x", "-1" and an overflowing value fail.
    // `value` may have changed even then, so only the result counts.
    if (text == nullptr || *text == '\0')
        return false;
    const char* end = text + std::char_traits<char>::length(text);
    const auto [at, fault] = std::from_chars(text, end, value);
    return fault == std::errc() && at == end;
}

}  // namespace

StartingUser FindStartingUser()
{
    StartingUser user;
    if (::geteuid() != 0)
        return user;
    unsigned long uid = 0;
    unsigned long gid = 0;
    bool haveGid = false;
    // pkexec first: it leaves the variables of a sudo before it alone.
    if (ParseId(std::getenv("PKEXEC_UID"), uid)) {
    } else if (ParseId(std::getenv("SUDO_UID"), uid)) {
        haveGid = ParseId(std::getenv("SUDO_GID"), gid);
    } else {
        return user;
    }
    if (uid == 0)
        return user;
    user.uid = static_cast<uid_t>(uid);
    // The user's primary group serves only when SUDO_GID gave none. The pkexec path has no group
    // variable, so there a uid without an entry stays invalid.
    if (const passwd* entry = ::getpwuid(user.uid); entry != nullptr) {
        user.name = entry->pw_name;
        if (!haveGid)
            gid = entry->pw_gid;
        haveGid = true;
    }
    if (!haveGid)
        return user;
    user.gid = static_cast<gid_t>(gid);
    user.valid = true;
    return user;
}

std::unique_ptr<IRecoverDestination> OpenUserDestination(const std::string& folder, bool make, std::string& error)
{
    const StartingUser user = FindStartingUser();
    if (!user.valid) {
        auto destination = std::make_unique<CFolderDestination>();
        if (!destination->Open(folder, make, error))
            return nullptr;
        return destination;
    }
    // The groups are looked up here, before the fork: the child only sets them.
    std::vector<gid_t> groups;
    if (!user.name.empty()) {
        int count = 32;
        groups.resize(static_cast<std::size_t>(count));
        // When the list is too small, `count` comes back as the size needed: with 40 groups the
        // first call fails, the list grows to 40 and the second call fills it.
        if (::getgrouplist(user.name.c_str(), user.gid, groups.data(), &count) < 0) {
            groups.resize(static_cast<std::size_t>(count));
            if (::getgrouplist(user.name.c_str(), user.gid, groups.data(), &count) < 0)
                count = 0;
        }
        groups.resize(static_cast<std::size_t>(count));
    }
    if (groups.empty())
        groups.push_back(user.gid);
    auto destination = std::make_unique<CChildDestination>();
    if (!destination->Start(folder, make, user.uid, user.gid, groups, error))
        return nullptr;
    return destination;
}
