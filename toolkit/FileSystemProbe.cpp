// Bounded file-system probes; see FileSystemProbe.h.
#include "FileSystemProbe.h"

#include <sys/statvfs.h>

#include <QFile>
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

namespace {

struct Answers {
    std::mutex mutex;
    std::condition_variable answered;
    std::vector<int> state;  // -1 waiting, 0 no, 1 yes
};

// Mount points whose probe has not come back: a share that hangs is asked once, not at every
// dialog's opening.
std::mutex pendingMutex;
std::set<std::string> pending;

bool holdsBlocks(const std::string& point) {
    struct statvfs st {};
    return ::statvfs(point.c_str(), &st) == 0 && st.f_blocks > 0;
}

}  // namespace

QList<bool> fileSystemsThatAnswer(const QStringList& points, int waitMs) {
    auto answers = std::make_shared<Answers>();
    answers->state.assign(std::size_t(points.size()), -1);
    for (qsizetype i = 0; i < points.size(); ++i) {
        const std::string point = QFile::encodeName(points[i]).toStdString();
        {
            const std::lock_guard lock(pendingMutex);
            if (!pending.insert(point).second) {
                answers->state[std::size_t(i)] = 0;
                continue;
            }
        }
        const auto probe = [answers, point, i] {
            const bool yes = holdsBlocks(point);
            {
                const std::lock_guard lock(pendingMutex);
                pending.erase(point);
            }
            const std::lock_guard lock(answers->mutex);
            answers->state[std::size_t(i)] = yes ? 1 : 0;
            answers->answered.notify_all();
        };
        try {
            // Detached: a probe that never returns keeps its thread, not the caller.
            std::thread(probe).detach();
        } catch (const std::system_error&) {
            probe();  // no thread to be had: asked here, as without a bound
        }
    }
    std::unique_lock lock(answers->mutex);
    answers->answered.wait_for(lock, std::chrono::milliseconds(waitMs), [&] {
        return std::find(answers->state.begin(), answers->state.end(), -1) == answers->state.end();
    });
    QList<bool> result;
    for (const int state : answers->state)
        result.append(state == 1);
    return result;
}
