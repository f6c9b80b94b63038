// Work kept out of the window's waits; see OutsideWaits.h.
#include "OutsideWaits.h"

#include <QPointer>
#include <utility>
#include <vector>

namespace yol {
namespace {

struct Deferred {
    QPointer<QObject> context;
    std::function<void()> work;
};

// Both are used on the window's thread only: the waits run there, and so does the posted work
// that looks at them.
int waitDepth = 0;
std::vector<Deferred>& deferred() {
    static std::vector<Deferred> list;
    return list;
}

}  // namespace

void postOutsideWaits(QObject* context, std::function<void()> work) {
    QMetaObject::invokeMethod(
        context,
        [context, work = std::move(work)]() mutable {
            if (waitDepth > 0)
                deferred().push_back({context, std::move(work)});
            else
                work();
        },
        Qt::QueuedConnection);
}

bool insideWait() {
    return waitDepth > 0;
}

WaitScope::WaitScope() {
    ++waitDepth;
}

WaitScope::~WaitScope() {
    if (--waitDepth != 0 || deferred().empty())
        return;
    std::vector<Deferred> later = std::exchange(deferred(), {});
    for (Deferred& d : later)
        if (d.context)
            postOutsideWaits(d.context, std::move(d.work));
}

}  // namespace yol
