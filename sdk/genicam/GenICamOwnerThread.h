// The thread that owns one camera: every call into Aravis for that camera, its device, its stream
// and their GenICam nodes runs on it, one job after another in the order they were posted. Aravis
// objects are not safe to use from two threads at once; a camera that stops answering then blocks
// only its own thread. No such thread outlives the process's use of Aravis: at exit the threads
// still running are waited for, within a bound, and what they use at the end is never destroyed.
#pragma once

#include <functional>
#include <memory>
#include <thread>

namespace yol::genicam {

class OwnerThread {
public:
    using Job = std::function<void()>;
    // `idle` runs on the thread whenever it has had no job for a moment.
    explicit OwnerThread(Job idle);
    // Lets the thread end once its queued jobs have run; it is joined at exit if not before.
    ~OwnerThread();
    OwnerThread(const OwnerThread&) = delete;
    OwnerThread& operator=(const OwnerThread&) = delete;

    void post(Job job);
    // Queued like post(), but without waking the thread: the job runs before the next job posted,
    // or at the thread's next idle moment. For book-keeping that nothing waits for, which would
    // otherwise cost the thread a wake-up of its own each frame.
    void postQuietly(Job job);
    std::thread::id id() const;

private:
    struct Queue;
    std::shared_ptr<Queue> m_queue;
};

// Whether calls are checked against their camera's owner thread (debug and sanitizer builds).
bool ownerCheckEnabled();
// In a checked build, ends the process with a message naming `call` unless it runs on the thread
// `owner`.
void checkOwner(std::thread::id owner, const char* call);

}  // namespace yol::genicam
