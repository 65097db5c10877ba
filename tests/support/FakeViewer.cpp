/*
 * Puts a shell script named xdg-open in front on PATH and keeps a record file that its body can
 * append to. Install and Uninstall each swap the held ScopedEnv, whose destructor puts the earlier
 * PATH back, also when the FakeViewer goes away.
 */
#include "FakeViewer.h"

#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

ScopedEnv::ScopedEnv(const char* name, const std::string& value) : m_name(name)
{
    // Copied before setenv, which may invalidate the pointer from getenv.
    if (const char* old = std::getenv(name))
        m_old = old;
    ::setenv(name, value.c_str(), 1);
}

ScopedEnv::~ScopedEnv()
{
    if (m_old)
        ::setenv(m_name, m_old->c_str(), 1);
    else
        ::unsetenv(m_name);
}

FakeViewer::FakeViewer(const std::string& folder) : m_folder(folder), m_record(folder + "/record.txt")
{
    ::chmod(m_folder.c_str(), 0755);
    std::ofstream(m_record).close();
    ::chmod(m_record.c_str(), 0666);
}

void FakeViewer::Install(const std::string& body)
{
    const std::string bin = m_folder + "/bin";
    ::mkdir(bin.c_str(), 0755);
    const std::string viewer = bin + "/xdg-open";
    std::ofstream(viewer) << "#!/bin/sh\n" << body << "\n";
    ::chmod(viewer.c_str(), 0755);
    // The previous override has to end before the new one saves PATH, or the fake folder would be
    // restored as the original value.
    m_path.reset();
    m_path.emplace("PATH", bin + ":/usr/bin:/bin");
}

void FakeViewer::Uninstall()
{
    m_path.reset();
    m_path.emplace("PATH", m_folder + "/nothing-here");
}

std::string FakeViewer::Recording(const std::string& format, const std::string& words) const
{
    return "printf '" + format + "\\n' " + words + " >> '" + m_record + "'";
}

std::string FakeViewer::Record() const
{
    std::ifstream in(m_record);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}
