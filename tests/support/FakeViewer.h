#pragma once

#include <optional>
#include <string>

// Sets an environment variable for the object's lifetime, then restores it.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::string& value);
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* m_name;
    std::optional<std::string> m_old;
};

// A fake xdg-open put first on PATH, standing for the desktop's viewer, and a
// record file it can append to. Everything lives in `folder`, which is opened
// to every user: the viewer may run as another one.
class FakeViewer {
public:
    explicit FakeViewer(const std::string& folder);

    // Installs a viewer whose shell body is `body`.
    void Install(const std::string& body);
    // No viewer on PATH at all.
    void Uninstall();
    // A viewer body that appends the shell words `words` (printf arguments),
    // joined by '|', as one line to the record.
    std::string Recording(const std::string& format, const std::string& words) const;
    std::string Record() const;

private:
    std::string m_folder;
    std::string m_record;
    std::optional<ScopedEnv> m_path;
};
