/*
 * Hands work to a single thread through one slot, m_work, which m_busy marks as taken. The mutex
 * guards the slot and both flags; the condition variable serves callers and thread alike, hence
 * notify_all.
 */
#include "CBackgroundWork.h"

#include <utility>

CBackgroundWork::CBackgroundWork() : m_thread([this] { Run(); }) {}

CBackgroundWork::~CBackgroundWork()
{
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_changed.wait(lock, [this] { return !m_busy; });
        m_quit = true;
    }
    m_changed.notify_all();
    m_thread.join();
}

void CBackgroundWork::Run()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        m_changed.wait(lock, [this] { return m_busy || m_quit; });
        if (!m_busy)
            return;
        std::function<void()> work = std::move(m_work);
        // The work runs unlocked, but m_busy stays true until it returns, which keeps Post and
        // Wait blocked.
        lock.unlock();
        work();
        lock.lock();
        m_busy = false;
        m_changed.notify_all();
    }
}

void CBackgroundWork::Post(std::function<void()> work)
{
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_changed.wait(lock, [this] { return !m_busy; });
        m_work = std::move(work);
        m_busy = true;
    }
    m_changed.notify_all();
}

void CBackgroundWork::Wait()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    m_changed.wait(lock, [this] { return !m_busy; });
}
