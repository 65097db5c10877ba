#include "DeviceWorker.h"

#include <atomic>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <thread>

#include "SpinBriefly.h"

namespace {

void GivenUpCallReturned();

// One thread that runs the calls posted to it, one at a time.
class Worker {
public:
    static std::shared_ptr<Worker> Start()
    {
        auto worker = std::make_shared<Worker>();
        // Detached: a worker stuck in a read that never returns must not keep
        // the program from ending; the kernel ends the thread with it.
        std::thread([worker] { worker->Loop(); }).detach();
        return worker;
    }

    void Post(std::shared_ptr<CPendingDeviceCall> call)
    {
        {
            std::lock_guard lock(m_mutex);
            m_queue.push_back(std::move(call));
        }
        m_changed.notify_one();
    }

    // The worker ends once the calls posted to it have run: a call started
    // ahead of its wait may still be queued behind the one that hangs, and
    // its caller will wait for it.
    void Retire()
    {
        {
            std::lock_guard lock(m_mutex);
            m_retired = true;
        }
        m_changed.notify_one();
    }

private:
    void Loop()
    {
        for (;;) {
            std::shared_ptr<CPendingDeviceCall> call;
            // Calls come in runs (a probe is a few of them, one after the
            // other): the next is looked for a moment before the thread
            // sleeps, since waking a sleeping thread costs tens of
            // microseconds on a virtual machine, more than most calls.
            SpinBriefly([this] {
                std::lock_guard lock(m_mutex);
                return !m_queue.empty() || m_retired;
            });
            {
                std::unique_lock lock(m_mutex);
                m_changed.wait(lock, [this] { return !m_queue.empty() || m_retired; });
                if (m_queue.empty())
                    return;
                call = std::move(m_queue.front());
                m_queue.pop_front();
            }
            if (call->Run())
                GivenUpCallReturned();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<std::shared_ptr<CPendingDeviceCall>> m_queue;
    bool m_retired = false;
};

struct Dispatch {
    std::mutex mutex;
    std::shared_ptr<Worker> current;
    // Handles whose call was given up, with that call, until it returns.
    std::map<DeviceHandle, std::shared_ptr<CPendingDeviceCall>> givenUp;
    std::optional<DeviceClock::time_point> budgetEnd;
    std::chrono::milliseconds grace{0};
    int runningGivenUp = 0;
    std::condition_variable givenUpReturned;
    std::atomic<bool> inlineCalls{false};
};

// Never destroyed: a worker stuck in a read may still use it while the
// program ends.
Dispatch& State()
{
    static Dispatch& state = *new Dispatch;
    return state;
}

bool IsNoHandle(DeviceHandle handle)
{
    return handle == INVALID_HANDLE_VALUE || handle == 0;
}

void GivenUpCallReturned()
{
    Dispatch& state = State();
    {
        std::lock_guard lock(state.mutex);
        --state.runningGivenUp;
    }
    state.givenUpReturned.notify_all();
}

}  // namespace

// A call posted to a worker and not yet waited for.
struct CStartedDeviceCall::Posted {
    DeviceHandle handle = INVALID_HANDLE_VALUE;
    std::shared_ptr<CPendingDeviceCall> pending;
    std::shared_ptr<Worker> worker;
    DeviceClock::time_point madeAt;
};

CStartedDeviceCall::CStartedDeviceCall() = default;
CStartedDeviceCall::CStartedDeviceCall(CStartedDeviceCall&&) noexcept = default;

CStartedDeviceCall& CStartedDeviceCall::operator=(CStartedDeviceCall&& other) noexcept
{
    if (this != &other) {
        Abandon();
        m_posted = std::move(other.m_posted);
        m_ranInline = other.m_ranInline;
        other.m_ranInline = false;
    }
    return *this;
}

CStartedDeviceCall::~CStartedDeviceCall()
{
    Abandon();
}

void CStartedDeviceCall::Abandon()
{
    // Nobody will wait for it: it runs out as a call given up does, and is
    // counted with those, so that whoever must outlive the calls into a
    // device layer waits for it too. Its worker is not stuck: it stays.
    if (!m_posted || !m_posted->pending->GiveUp())
        return;
    Dispatch& state = State();
    std::lock_guard lock(state.mutex);
    ++state.runningGivenUp;
}

CStartedDeviceCall CDeviceWorker::Start(DeviceHandle handle, std::function<void()> call, std::function<void()> ifGivenUp)
{
    CStartedDeviceCall started;
    Dispatch& state = State();
    if (AreDeviceCallsGivenUp())
        return started;
    if (state.inlineCalls) {
        call();
        started.m_ranInline = true;
        return started;
    }
    auto posted = std::make_shared<CStartedDeviceCall::Posted>();
    posted->handle = handle;
    posted->pending = std::make_shared<CPendingDeviceCall>(std::move(call), std::move(ifGivenUp));
    {
        std::lock_guard lock(state.mutex);
        if (!IsNoHandle(handle) && state.givenUp.count(handle) != 0)
            return started;  // its worker is still stuck in the call before
        if (!state.current)
            state.current = Worker::Start();
        posted->worker = state.current;
    }
    posted->madeAt = DeviceClock::now();
    posted->worker->Post(posted->pending);
    started.m_posted = std::move(posted);
    return started;
}

bool CDeviceWorker::Finish(CStartedDeviceCall& started)
{
    if (started.m_ranInline) {
        started.m_ranInline = false;
        return true;
    }
    const std::shared_ptr<CStartedDeviceCall::Posted> posted = std::move(started.m_posted);
    if (!posted)
        return false;
    // Under the budget in force while it is waited for.
    if (WaitForDeviceCall(*posted->pending, GiveUpTimeOfACallAt(posted->madeAt)) || !posted->pending->GiveUp())
        return true;
    Dispatch& state = State();
    std::lock_guard lock(state.mutex);
    ++state.runningGivenUp;
    posted->worker->Retire();
    if (state.current == posted->worker)
        state.current = nullptr;
    if (!IsNoHandle(posted->handle))
        state.givenUp[posted->handle] = posted->pending;
    return false;
}

bool CDeviceWorker::Run(DeviceHandle handle, std::function<void()> call, std::function<void()> ifGivenUp)
{
    CStartedDeviceCall started = Start(handle, std::move(call), std::move(ifGivenUp));
    return Finish(started);
}

void CDeviceWorker::Release(DeviceHandle handle, std::function<void()> release)
{
    Dispatch& state = State();
    std::shared_ptr<CPendingDeviceCall> stuck;
    {
        std::lock_guard lock(state.mutex);
        if (const auto it = state.givenUp.find(handle); it != state.givenUp.end()) {
            stuck = it->second;
            state.givenUp.erase(it);
        }
    }
    // The handle stays open until the release runs, so no new open can be
    // given the same handle before it is forgotten here.
    if (stuck && stuck->DeferRelease(std::move(release)))
        return;
    if (release)
        Run(handle, std::move(release));
}

bool CDeviceWorker::IsGivenUp(DeviceHandle handle)
{
    Dispatch& state = State();
    std::lock_guard lock(state.mutex);
    return state.givenUp.count(handle) != 0;
}

void CDeviceWorker::WaitForGivenUpCalls()
{
    Dispatch& state = State();
    std::unique_lock lock(state.mutex);
    state.givenUpReturned.wait(lock, [&] { return state.runningGivenUp == 0; });
}

DeviceClock::time_point CDeviceWorker::GiveUpTimeOfACallAt(DeviceClock::time_point madeAt)
{
    Dispatch& state = State();
    std::lock_guard lock(state.mutex);
    if (!state.budgetEnd)
        return DeviceClock::time_point::max();
    return std::max(*state.budgetEnd, madeAt + state.grace);
}

CDeviceCallBudget::CDeviceCallBudget(std::chrono::milliseconds budget, std::chrono::milliseconds grace)
{
    Dispatch& state = State();
    std::lock_guard lock(state.mutex);
    m_hadPrevious = state.budgetEnd.has_value();
    m_previousEnd = state.budgetEnd.value_or(DeviceClock::time_point{});
    m_previousGrace = state.grace;
    state.budgetEnd = DeviceClock::now() + budget;
    state.grace = grace;
}

CDeviceCallBudget::~CDeviceCallBudget()
{
    Dispatch& state = State();
    std::lock_guard lock(state.mutex);
    if (m_hadPrevious)
        state.budgetEnd = m_previousEnd;
    else
        state.budgetEnd.reset();
    state.grace = m_previousGrace;
}

CInlineDeviceCalls::CInlineDeviceCalls() : m_previous(State().inlineCalls.exchange(true)) {}

CInlineDeviceCalls::~CInlineDeviceCalls()
{
    State().inlineCalls = m_previous;
}

bool CInlineDeviceCalls::InForce()
{
    return State().inlineCalls;
}
