// A camera and its owner thread, seen from the window's thread; see GenICamOwnedCamera.h.
#include "GenICamOwnedCamera.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>

#include "ErrorCodes.h"
#include "GenICamOwnerThread.h"
#include "GenICamRegistry.h"

namespace yol::genicam {
namespace {

using std::chrono::milliseconds;

// Opening: a lookup, the camera's GenICam file over a lossy link, a claim still being released.
constexpr auto OpenWait = milliseconds(20000);
// A setting's answer: a control packet lost once costs Aravis's retry.
constexpr auto ChangeWait = milliseconds(1000);
// However soon a close follows another, it waits this long for a camera that answers.
constexpr auto ReleaseFloor = milliseconds(50);

}  // namespace

// What the owner thread and the window's thread share. The owner thread's jobs keep it alive.
struct OwnedCamera::Shared {
    Camera camera;  // owner thread only, but for lost()

    std::mutex mutex;
    std::condition_variable changed;
    std::atomic<uint64_t> generation{0};  // of the capture armed last; a change ends the one before
    Outcome outcome = Outcome::Idle;
    int32_t code = 0;
    FrameView frame;
    std::atomic<int> incomplete{0};
    uint64_t underruns = 0;
    uint64_t incompleteTotal = 0;
    bool released = false;
    std::string claimKey;  // the camera's hold, once open
    uint64_t claimToken = 0;
    std::atomic<bool> probing{false};
    bool heldLent = false;  // a page shows the held frame's buffer
    std::string why;        // of the last job that failed, with its code
    int32_t whyCode = 0;

    // Buffers that pages let go of, for the owner thread to take back; once the stream is gone,
    // they are freed at once.
    std::mutex lentMutex;
    std::vector<ArvBuffer*> returned;
    bool streamGone = false;

    static void pageGone(void* lent);
    void takeBackReturned() {
        std::vector<ArvBuffer*> back;
        {
            std::lock_guard lock(lentMutex);
            back.swap(returned);
        }
        for (ArvBuffer* buffer : back)
            camera.takeBack(buffer);
    }
    void release() {
        std::vector<ArvBuffer*> back;
        {
            std::lock_guard lock(lentMutex);
            streamGone = true;
            back.swap(returned);
        }
        camera.release();
        // Out of any stream, a buffer is no camera's: it is freed like any object.
        for (ArvBuffer* buffer : back)
            g_object_unref(buffer);
    }

    void capture(uint64_t capture, TimePoint deadline) {
        const auto goesOn = [&] { return generation.load() == capture; };
        if (!goesOn())
            return;
        takeBackReturned();
        FrameView frame;
        const int32_t result = camera.capture(deadline, goesOn, incomplete, frame);
        const bool held = result == err::Ok && frame.pixels;
        const uint64_t lost = camera.underruns();
        bool taken = false;
        {
            std::lock_guard lock(mutex);
            underruns = lost;
            incompleteTotal = camera.incompleteFrames();
            if (goesOn() && outcome == Outcome::Waiting && (held || result != err::Ok)) {
                outcome = held ? Outcome::Held : Outcome::Failed;
                code = result;
                this->frame = frame;
                taken = held;
            }
        }
        changed.notify_all();
        if (held && !taken)
            camera.returnFrame();
    }
};

namespace {

// What a page that shows a buffer keeps of it.
struct LentBuffer {
    std::shared_ptr<void> shared;  // the camera's Shared, alive while the page is
    ArvBuffer* buffer;
};

}  // namespace

void OwnedCamera::Shared::pageGone(void* lent) {
    std::unique_ptr<LentBuffer> page(static_cast<LentBuffer*>(lent));
    auto* shared = static_cast<Shared*>(page->shared.get());
    {
        std::lock_guard lock(shared->lentMutex);
        if (!shared->streamGone) {
            shared->returned.push_back(page->buffer);
            return;
        }
    }
    g_object_unref(page->buffer);
}

OwnedCamera::OwnedCamera() = default;

OwnedCamera::~OwnedCamera() {
    beginRelease();
}

int32_t OwnedCamera::open(const std::string& name, const CameraSetup& setup) {
    beginRelease();
    m_shared = std::make_shared<Shared>();
    m_thread = std::make_unique<OwnerThread>([shared = m_shared] {
        shared->takeBackReturned();
        shared->camera.recycle();
    });
    m_shared->camera.bindOwner(m_thread->id());
    Shared* shared = m_shared.get();
    const int32_t code = call(
        [=](Camera& c) {
            const int32_t opened = c.open(name, setup);
            std::lock_guard lock(shared->mutex);
            if (opened == err::Ok) {
                shared->claimKey = c.claimKey();
                shared->claimToken = c.claimToken();
            }
            return opened;
        },
        OpenWait, err::CameraDisconnected);
    if (code != err::Ok)
        beginRelease();
    return code;
}

int32_t OwnedCamera::size(int& width, int& height) {
    auto answer = std::make_shared<std::pair<int, int>>();
    const int32_t code = call([answer](Camera& c) { return c.size(answer->first, answer->second); },
                              OpenWait, err::CameraDisconnected);
    width = answer->first;
    height = answer->second;
    return code;
}

int32_t OwnedCamera::startStream(int width, int height) {
    return call([=](Camera& c) { return c.startStream(width, height); }, OpenWait,
                err::CameraDisconnected);
}

int32_t OwnedCamera::change(std::function<int32_t(Camera&)> setting) {
    if (!m_thread)
        return err::BoardNotOpen;
    if (m_shared->camera.lost()) {
        askWhetherItAnswers();
        return err::CameraDisconnected;
    }
    return call(std::move(setting), ChangeWait, err::Ok);
}

int32_t OwnedCamera::call(std::function<int32_t(Camera&)> job, milliseconds wait,
                          int32_t ifUnanswered) {
    if (!m_thread)
        return err::BoardNotOpen;
    if (const int32_t late = takeLateFailure(); late != err::Ok)
        return late;
    auto promise = std::make_shared<std::promise<int32_t>>();
    std::future<int32_t> answer = promise->get_future();
    m_thread->post([shared = m_shared, job = std::move(job), promise] {
        shared->camera.clearWhy();
        const int32_t code = job(shared->camera);
        if (code != err::Ok) {
            std::lock_guard lock(shared->mutex);
            shared->why = shared->camera.why();
            shared->whyCode = code;
        }
        promise->set_value(code);
    });
    if (answer.wait_for(wait) == std::future_status::ready)
        return answer.get();
    m_unanswered.push_back(std::move(answer));
    return ifUnanswered;
}

std::string OwnedCamera::why(int32_t code) const {
    if (!m_shared)
        return {};
    std::lock_guard lock(m_shared->mutex);
    return m_shared->whyCode == code ? m_shared->why : std::string();
}

int32_t OwnedCamera::takeLateFailure() {
    int32_t failure = err::Ok;
    for (auto it = m_unanswered.begin(); it != m_unanswered.end();) {
        if (it->wait_for(milliseconds(0)) != std::future_status::ready) {
            ++it;
            continue;
        }
        const int32_t code = it->get();
        if (failure == err::Ok)
            failure = code;
        it = m_unanswered.erase(it);
    }
    return failure;
}

void OwnedCamera::askWhetherItAnswers() {
    if (m_shared->probing.exchange(true))
        return;
    m_thread->post([shared = m_shared] {
        shared->camera.probe();
        shared->probing.store(false);
    });
}

int32_t OwnedCamera::arm(TimePoint deadline) {
    if (!m_thread)
        return err::BoardNotOpen;
    endCapture();
    if (const int32_t late = takeLateFailure(); late != err::Ok)
        return late;
    if (m_shared->camera.lost()) {
        askWhetherItAnswers();
        return err::CameraDisconnected;
    }
    const uint64_t capture = m_shared->generation.fetch_add(1) + 1;
    {
        std::lock_guard lock(m_shared->mutex);
        m_shared->outcome = Outcome::Waiting;
        m_shared->code = err::Ok;
        m_shared->incomplete.store(0);
    }
    m_thread->post([shared = m_shared, capture, deadline] { shared->capture(capture, deadline); });
    return err::Ok;
}

OwnedCamera::Outcome OwnedCamera::outcome(int32_t& code) {
    return waitOutcome(TimePoint::min(), code);
}

OwnedCamera::Outcome OwnedCamera::waitOutcome(TimePoint until, int32_t& code) {
    if (!m_shared)
        return Outcome::Idle;
    std::unique_lock lock(m_shared->mutex);
    m_shared->changed.wait_until(lock, until,
                                 [&] { return m_shared->outcome != Outcome::Waiting; });
    code = m_shared->code;
    if (m_shared->outcome == Outcome::Held)
        m_frame = m_shared->frame;
    return m_shared->outcome;
}

int32_t OwnedCamera::verdictNow() const {
    if (m_shared->camera.lost())
        return err::CameraDisconnected;
    // The camera is still being asked whether it answers, or a command is still being retried:
    // a slow answer is not a loss.
    return m_shared->incomplete.load() > 0 ? err::CameraIncompleteFrame : err::CameraTimeout;
}

void OwnedCamera::endCapture() {
    if (!m_shared)
        return;
    m_frame = FrameView{};
    bool held = false, lent = false;
    ArvBuffer* buffer = nullptr;
    {
        std::lock_guard lock(m_shared->mutex);
        if (m_shared->outcome == Outcome::Idle)
            return;
        held = m_shared->outcome == Outcome::Held;
        lent = m_shared->heldLent;
        buffer = m_shared->frame.buffer;
        m_shared->outcome = Outcome::Idle;
        m_shared->frame = FrameView{};
        m_shared->heldLent = false;
    }
    m_shared->generation.fetch_add(1);
    // Whatever the owner thread runs next, a capture above all, runs after this.
    if (held && lent)
        m_thread->postQuietly([shared = m_shared, buffer] { shared->camera.lendFrame(buffer); });
    else if (held)
        m_thread->postQuietly([shared = m_shared] { shared->camera.returnFrame(); });
}

QImage OwnedCamera::lendFrame() {
    const FrameView& f = m_frame;
    // A page's rows start on 4-byte boundaries.
    const std::size_t pageStride = (std::size_t(f.width) + 3) & ~std::size_t(3);
    if (!m_thread || !f.pixels || f.format != ARV_PIXEL_FORMAT_MONO_8 || f.stride != pageStride ||
        reinterpret_cast<std::uintptr_t>(f.pixels) % 4 != 0 || !m_shared->camera.mayLend())
        return {};
    {
        std::lock_guard lock(m_shared->mutex);
        if (m_shared->outcome != Outcome::Held || m_shared->heldLent)
            return {};
        m_shared->heldLent = true;
    }
    auto* lent = new LentBuffer{m_shared, f.buffer};
    return QImage(const_cast<uchar*>(f.pixels), f.width, f.height, qsizetype(f.stride),
                  QImage::Format_Grayscale8, &Shared::pageGone, lent);
}

bool OwnedCamera::regained() const {
    return m_shared && m_shared->camera.regained();
}

uint64_t OwnedCamera::underruns() const {
    if (!m_shared)
        return 0;
    std::lock_guard lock(m_shared->mutex);
    return m_shared->underruns;
}

uint64_t OwnedCamera::incompleteFrames() const {
    if (!m_shared)
        return 0;
    std::lock_guard lock(m_shared->mutex);
    return m_shared->incompleteTotal;
}

void OwnedCamera::beginRelease() {
    if (!m_thread)
        return;
    endCapture();
    // At once, not when the owner thread gets to it: it may be waiting on a camera that is gone,
    // while the camera, started again, is to be opened anew.
    {
        std::lock_guard lock(m_shared->mutex);
        if (m_shared->claimToken != 0)
            markReleasing(m_shared->claimKey, m_shared->claimToken, m_shared->camera.lost());
    }
    m_thread->post([shared = m_shared] {
        shared->release();
        {
            std::lock_guard lock(shared->mutex);
            shared->released = true;
        }
        shared->changed.notify_all();
    });
    // The thread ends once the release has run.
    m_thread.reset();
    m_unanswered.clear();
}

void OwnedCamera::finishRelease(TimePoint deadline) {
    if (!m_shared)
        return;
    // A camera known lost is released in the background, however long that takes.
    if (!m_shared->camera.lost()) {
        std::unique_lock lock(m_shared->mutex);
        m_shared->changed.wait_until(lock, deadline, [&] { return m_shared->released; });
    }
    m_shared.reset();
}

OwnedCamera::TimePoint OwnedCamera::releaseDeadline() {
    static std::mutex mutex;
    static TimePoint shared;
    std::lock_guard lock(mutex);
    const TimePoint now = Clock::now();
    if (now > shared + ReleaseWait)
        shared = now + ReleaseWait;
    return std::max(shared, now + ReleaseFloor);
}

}  // namespace yol::genicam
