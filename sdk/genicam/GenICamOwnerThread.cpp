// The threads that own the cameras; see GenICamOwnerThread.h.
#include "GenICamOwnerThread.h"

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <list>
#include <mutex>
#include <thread>

namespace yol::genicam {
namespace {

using namespace std::chrono_literals;

// How often an idle thread runs its idle job: longer than a frame at the usual rates, so that a
// thread that captures each frame is woken for the capture alone.
constexpr auto IdlePeriod = 50ms;
// How long the process's exit waits for cameras still being released (Aravis gives a camera that
// stopped answering about 2.5 s of retries a command).
constexpr auto ExitWait = 3s;

// Every owner thread the process started, for the exit to wait on. Never destroyed, so that a
// thread still running at exit never meets a destroyed object.
struct Threads {
    std::mutex mutex;
    std::condition_variable ended;
    std::list<std::thread> running;
    std::list<std::thread> finished;
    int live = 0;

    static Threads& get() {
        static auto* threads = new Threads;
        return *threads;
    }
    void joinFinished(std::unique_lock<std::mutex>& lock) {
        std::list<std::thread> done;
        done.swap(finished);
        lock.unlock();
        for (std::thread& t : done)
            if (t.joinable())
                t.join();
        lock.lock();
    }
};

// At exit, waits for the owner threads, within ExitWait.
struct ExitWaiter {
    ~ExitWaiter() {
        Threads& t = Threads::get();
        std::unique_lock lock(t.mutex);
        t.ended.wait_for(lock, ExitWait, [&] { return t.live == 0; });
        t.joinFinished(lock);
        // A thread still retrying a dead camera is left to the process's end; all it uses lives on.
        for (std::thread& thread : t.running)
            if (thread.joinable())
                thread.detach();
    }
};

}  // namespace

struct OwnerThread::Queue {
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<Job> jobs;
    bool ending = false;
    std::thread::id id;
    Job idle;

    void run() {
        std::unique_lock lock(mutex);
        for (;;) {
            if (jobs.empty() && ending)
                return;
            if (jobs.empty() &&
                !changed.wait_for(lock, IdlePeriod, [&] { return !jobs.empty(); })) {
                lock.unlock();
                if (idle)
                    idle();
                lock.lock();
                continue;
            }
            Job job = std::move(jobs.front());
            jobs.pop_front();
            lock.unlock();
            job();
            job = nullptr;  // what it held goes before the next job
            lock.lock();
        }
    }
};

OwnerThread::OwnerThread(Job idle) : m_queue(std::make_shared<Queue>()) {
    static ExitWaiter exitWaiter;
    m_queue->idle = std::move(idle);
    Threads& t = Threads::get();
    std::unique_lock lock(t.mutex);
    t.joinFinished(lock);
    ++t.live;
    // The id is known before any job runs: the thread starts under the registry's lock.
    auto it = t.running.emplace(t.running.end());
    *it = std::thread([queue = m_queue, it] {
        queue->run();
        queue->idle = nullptr;
        Threads& threads = Threads::get();
        std::lock_guard done(threads.mutex);
        threads.finished.splice(threads.finished.end(), threads.running, it);
        --threads.live;
        threads.ended.notify_all();
    });
    m_queue->id = it->get_id();
}

OwnerThread::~OwnerThread() {
    {
        std::lock_guard lock(m_queue->mutex);
        m_queue->ending = true;
    }
    m_queue->changed.notify_all();
}

void OwnerThread::post(Job job) {
    postQuietly(std::move(job));
    m_queue->changed.notify_all();
}

void OwnerThread::postQuietly(Job job) {
    std::lock_guard lock(m_queue->mutex);
    m_queue->jobs.push_back(std::move(job));
}

std::thread::id OwnerThread::id() const {
    return m_queue->id;
}

bool ownerCheckEnabled() {
#if !defined(NDEBUG) || defined(YOL_OWNER_CHECK)
    return true;
#else
    return false;
#endif
}

void checkOwner(std::thread::id owner, const char* call) {
    if (ownerCheckEnabled() && std::this_thread::get_id() != owner) {
        std::fprintf(stderr, "yolsample: %s called off its camera's owner thread\n", call);
        std::abort();
    }
}

}  // namespace yol::genicam
