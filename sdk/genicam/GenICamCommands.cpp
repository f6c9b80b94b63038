// A camera's command thread; see GenICamCommands.h.
#include "GenICamCommands.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "ErrorCodes.h"
#include "GenICamErrors.h"
#include "GenICamRegistry.h"

namespace yol::genicam {

// Runs one camera's slow commands on a detached thread, so that the owner only queues jobs and
// reads results. Jobs leave the queue in order, and their outcomes come back through the fields of
// Shared, guarded by its mutex except for the atomic lost flag. That flag only ever goes from
// false to true, and later triggers and probes are skipped once it is set. Release is the last
// job: it drops the stream, the camera and the registry claim, and then the thread ends.
enum class Job { Trigger, Probe, Release };

// What the thread and the camera's owner share. The thread keeps it, and the camera, alive until
// the release has run, however long the camera takes to answer.
struct CameraCommands::Shared {
    std::mutex mutex;
    // Both sides wait on this one variable, the thread for jobs and the owner for probes and the
    // release, hence notify_all throughout.
    std::condition_variable changed;
    std::deque<Job> jobs;
    bool busy = false;
    int32_t triggerFailure = 0;
    uint64_t lastTriggerNs = 0;
    uint64_t probesAnswered = 0;
    bool released = false;
    bool stopAcquisition = false;
    // Atomic because Aravis sets it from its own signal, outside the mutex.
    std::atomic<bool> lost{false};

    ArvCamera* camera = nullptr;
    ArvStream* stream = nullptr;
    gulong lostHandler = 0;
    std::string key;
    uint64_t token = 0;

    static void controlLost(ArvDevice*, gpointer self) {
        static_cast<Shared*>(self)->lost.store(true);
    }

    void post(Job job) {
        {
            std::lock_guard lock(mutex);
            jobs.push_back(job);
        }
        changed.notify_all();
    }
    void run();
    void runJob(Job job);
    void sendTrigger();
    void probe();
    void releaseAll();
};

void CameraCommands::Shared::run() {
    for (;;) {
        Job job;
        {
            std::unique_lock lock(mutex);
            changed.wait(lock, [&] { return !jobs.empty(); });
            job = jobs.front();
            jobs.pop_front();
            // Set under the same lock as the pop, so triggerPending() sees no gap between a job
            // being queued and being run.
            busy = true;
        }
        runJob(job);
        {
            std::lock_guard lock(mutex);
            busy = false;
        }
        // Wakes answers() and waitReleased(), whose conditions the job may have changed without
        // notifying anyone itself.
        changed.notify_all();
        if (job == Job::Release)
            return;
    }
}

void CameraCommands::Shared::runJob(Job job) {
    switch (job) {
        case Job::Trigger:
            return sendTrigger();
        case Job::Probe:
            return probe();
        case Job::Release:
            return releaseAll();
    }
}

void CameraCommands::Shared::sendTrigger() {
    if (lost.load())
        return;
    GError* error = nullptr;
    {
        std::lock_guard lock(mutex);
        // Taken before the command goes out, so the stamp is not later than the trigger.
        // Microseconds become nanoseconds: 5 µs is stored as 5000.
        lastTriggerNs = uint64_t(g_get_real_time()) * 1000u;
    }
    // Sent without the mutex, or the owner's getters would block for as long as the camera stays
    // silent.
    arv_camera_software_trigger(camera, &error);
    const int32_t code = takeCode(error);
    // A trigger that went unanswered through all of Aravis's retries: the camera is gone.
    if (code == err::CameraTimeout)
        lost.store(true);
    std::lock_guard lock(mutex);
    if (code != err::Ok)
        triggerFailure = code == err::CameraTimeout ? err::CameraDisconnected : code;
}

void CameraCommands::Shared::probe() {
    if (lost.load())
        return;
    GError* error = nullptr;
    guint32 value = 0;
    arv_device_read_register(arv_camera_get_device(camera), 0, &value, &error);
    const int32_t code = takeCode(error);
    // Any other error is still a reply, and so proves that the camera answers.
    if (code == err::CameraTimeout || code == err::CameraDisconnected)
        lost.store(true);
    std::lock_guard lock(mutex);
    ++probesAnswered;
}

void CameraCommands::Shared::releaseAll() {
    if (stopAcquisition && !lost.load())
        arv_camera_stop_acquisition(camera, nullptr);
    // The device belongs to the camera, so the handler has to go before the camera reference does;
    // it holds a raw pointer to this Shared.
    ArvDevice* device = arv_camera_get_device(camera);
    if (lostHandler != 0)
        g_signal_handler_disconnect(device, lostHandler);
    // Dropping the stream stops its thread and frees the buffers it queues.
    if (stream)
        g_object_unref(stream);
    stream = nullptr;
    g_object_unref(camera);
    camera = nullptr;
    // Ended only after the camera is dropped, so that a claimCamera() waiting on the key does not
    // open it too early.
    releaseCamera(key, token);
    std::lock_guard lock(mutex);
    released = true;
}

CameraCommands::CameraCommands(ArvCamera* camera, std::string key, uint64_t token)
    : m_shared(std::make_shared<Shared>()) {
    Shared& s = *m_shared;
    s.camera = camera;
    s.key = std::move(key);
    s.token = token;
    s.lostHandler = g_signal_connect(arv_camera_get_device(camera), "control-lost",
                                     G_CALLBACK(Shared::controlLost), &s);
    // The thread's own shared_ptr keeps Shared alive after CameraCommands is destroyed. The fields
    // above are set before it starts and need no lock.
    std::thread([shared = m_shared] { shared->run(); }).detach();
}

CameraCommands::~CameraCommands() {
    if (!m_releasing)
        release(false);
}

void CameraCommands::adoptStream(ArvStream* stream) {
    // Needs no lock if called before release(): the thread reads it only in releaseAll(), after
    // the mutex has passed it the Release job.
    m_shared->stream = stream;
}

void CameraCommands::trigger() {
    m_shared->post(Job::Trigger);
}

bool CameraCommands::triggerPending() const {
    std::lock_guard lock(m_shared->mutex);
    return m_shared->busy || !m_shared->jobs.empty();
}

int32_t CameraCommands::takeTriggerFailure() {
    std::lock_guard lock(m_shared->mutex);
    const int32_t code = m_shared->triggerFailure;
    // Read and cleared under one lock, so each failure is reported once.
    m_shared->triggerFailure = 0;
    return code;
}

uint64_t CameraCommands::lastTriggerNs() const {
    std::lock_guard lock(m_shared->mutex);
    return m_shared->lastTriggerNs;
}

bool CameraCommands::lost() const {
    return m_shared->lost.load();
}

bool CameraCommands::answers(std::chrono::milliseconds limit) {
    Shared& s = *m_shared;
    if (s.lost.load())
        return false;
    uint64_t before = 0;
    {
        std::lock_guard lock(s.mutex);
        before = s.probesAnswered;
        s.jobs.push_back(Job::Probe);
    }
    s.changed.notify_all();
    std::unique_lock lock(s.mutex);
    // The limit also covers jobs queued ahead of the probe. With 3 probes answered before, the
    // wait ends at 4; running out of time marks the camera lost for good.
    if (!s.changed.wait_for(lock, limit, [&] { return s.probesAnswered > before; }))
        s.lost.store(true);
    return !s.lost.load();
}

void CameraCommands::release(bool stopAcquisition) {
    m_releasing = true;
    // At once, not when the thread gets to it: it may be waiting on a camera that is gone, while
    // the camera, started again, is to be opened anew.
    markReleasing(m_shared->key, m_shared->token, m_shared->lost.load());
    {
        std::lock_guard lock(m_shared->mutex);
        m_shared->stopAcquisition = stopAcquisition;
        // Triggers not yet sent would only delay the release.
        m_shared->jobs.clear();
    }
    m_shared->post(Job::Release);
}

bool CameraCommands::waitReleased(std::chrono::steady_clock::time_point deadline) {
    std::unique_lock lock(m_shared->mutex);
    return m_shared->changed.wait_until(lock, deadline, [&] { return m_shared->released; });
}

}  // namespace yol::genicam
