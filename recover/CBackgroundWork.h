#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

// A thread that does one piece of work at a time, so that a file's hashing
// and writing take no time of their own while the next piece is read. The
// caller alternates two buffers: Post waits for the piece before, so the
// buffer of the piece before that is free again when Post returns.
class CBackgroundWork {
public:
    CBackgroundWork();
    // Waits for the work in hand.
    ~CBackgroundWork();
    CBackgroundWork(const CBackgroundWork&) = delete;
    CBackgroundWork& operator=(const CBackgroundWork&) = delete;

    // Waits for the work before, then runs `work` on the thread.
    void Post(std::function<void()> work);
    // Waits for the work in hand.
    void Wait();

private:
    void Run();

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::function<void()> m_work;
    bool m_busy = false;
    bool m_quit = false;
    std::thread m_thread;
};
