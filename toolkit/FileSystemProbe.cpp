// Bounded looks at file systems; see FileSystemProbe.h.
#include "FileSystemProbe.h"

#include <sys/stat.h>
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

using Look = bool (*)(const std::string& path);

// An answer not come yet, and one whose earlier look has not come back: not waited for again.
constexpr int Waiting = -1;
constexpr int StillWaiting = -2;

struct Answers {
    std::mutex mutex;
    std::condition_variable answered;
    std::vector<int> state;  // Waiting, StillWaiting, 0 no, 1 yes
};

// Looks that have not come back, by what they ask and the path.
std::mutex pendingMutex;
std::set<std::pair<std::string, std::string>> pending;

bool isFolder(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// A file bound onto another (a container's /etc/hosts) is a mount point too, but no drive.
bool holdsBlocksInAFolder(const std::string& point) {
    struct statvfs st {};
    return ::statvfs(point.c_str(), &st) == 0 && st.f_blocks > 0 && isFolder(point);
}

// Each path looked at on a thread of its own, all at once; below 0 for those that did not answer.
std::vector<int> lookWithin(const QStringList& paths, int waitMs, const char* kind, Look look) {
    auto answers = std::make_shared<Answers>();
    answers->state.assign(std::size_t(paths.size()), Waiting);
    for (qsizetype i = 0; i < paths.size(); ++i) {
        const std::pair<std::string, std::string> key{kind,
                                                      QFile::encodeName(paths[i]).toStdString()};
        {
            const std::lock_guard lock(pendingMutex);
            if (!pending.insert(key).second) {
                const std::lock_guard answered(answers->mutex);
                answers->state[std::size_t(i)] = StillWaiting;
                continue;
            }
        }
        const auto probe = [answers, key, look, i] {
            const bool yes = look(key.second);
            {
                const std::lock_guard lock(pendingMutex);
                pending.erase(key);
            }
            const std::lock_guard lock(answers->mutex);
            answers->state[std::size_t(i)] = yes ? 1 : 0;
            answers->answered.notify_all();
        };
        try {
            // Detached: a look that never returns keeps its thread, not the caller.
            std::thread(probe).detach();
        } catch (const std::system_error&) {
            probe();  // no thread to be had: looked at here, as without a bound
        }
    }
    std::unique_lock lock(answers->mutex);
    answers->answered.wait_for(lock, std::chrono::milliseconds(waitMs), [&] {
        return std::find(answers->state.begin(), answers->state.end(), Waiting) ==
               answers->state.end();
    });
    return answers->state;
}

}  // namespace

QList<bool> fileSystemsThatAnswer(const QStringList& points, int waitMs) {
    QList<bool> result;
    for (const int state : lookWithin(points, waitMs, "statvfs", holdsBlocksInAFolder))
        result.append(state == 1);
    return result;
}

std::optional<bool> isFolderWithin(const QString& path, int waitMs) {
    const int state = lookWithin({path}, waitMs, "stat", isFolder).front();
    return state < 0 ? std::nullopt : std::optional<bool>(state == 1);
}
