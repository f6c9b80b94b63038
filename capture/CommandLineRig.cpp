// Both boards for the command line; see CommandLineRig.h.
#include "CommandLineRig.h"

#include "ErrorCodes.h"
#include "FourChannelSetUp.h"
#include "YolError.h"

namespace yol {
namespace {

// The code of a board operation that fails, 0 when it succeeds.
template <typename F>
int32_t codeOf(F&& operation) {
    try {
        operation();
        // A YolError that carries code 0 would read as success here, so it becomes -1; any other
        // code is passed on as it is.
        return 0;
    } catch (const YolError& e) {
        return e.code() != 0 ? e.code() : -1;
    }
}

// Appends a reason to `what`. The board's own words win; without them a positive code is looked up
// in errorText. With no detail and a code of -1 the result is `what` alone, without a trailing
// colon.
QString withDetail(const QString& what, QString detail, int32_t code) {
    if (detail.isEmpty() && code > 0)
        detail = QString::fromLatin1(errorText(code));
    return detail.isEmpty() ? what : QStringLiteral("%1: %2").arg(what, detail);
}

QString withDetail(const QString& what, const YolVideo& board, int32_t code) {
    return withDetail(what, board.LastErrorDetail(), code);
}

}  // namespace

// The members are built in the order the header declares them, and that order matters: the link
// takes m_waits and both boards take the link, so each must exist before the next.
CommandLineRig::CommandLineRig(Clock& clock, std::function<bool()> stopAsked)
    : m_waits(clock, std::move(stopAsked)),
      m_link(std::make_shared<BoardLink>(m_waits)),
      m_board0(0, m_link),
      m_board1(1, m_link) {}

// Captures are stopped before the boards close. Every call goes through codeOf because a YolError
// leaving a destructor would end the program.
CommandLineRig::~CommandLineRig() {
    abortCaptures();
    codeOf([&] { m_board0.Close(); });
    codeOf([&] { m_board1.Close(); });
}

void CommandLineRig::abortCaptures() {
    codeOf([&] { m_board0.GrabAbort(); });
    codeOf([&] { m_board1.GrabAbort(); });
}

std::optional<RigFailure> CommandLineRig::openBoard(YolVideo& board, int index) {
    if (const int32_t code = codeOf([&] { board.Open(); }))
        return RigFailure{
            withDetail(QStringLiteral("board %1 did not open").arg(index), board, code), code};
    return std::nullopt;
}

std::optional<RigFailure> CommandLineRig::setUp(const QString& settingsFile) {
    // lastSet() reads pages 0 and 1 of each image, hence two pages. A failure here is passed over
    // and set-up goes on.
    codeOf([&] { m_image0.PageCount(2); });
    codeOf([&] { m_image1.PageCount(2); });
    m_board0.VideoConfFile(settingsFile);
    m_board1.VideoConfFile(settingsFile);
    // The first failure ends the set-up at once, so board 1 may never be opened; the destructor
    // calls Close on both boards all the same.
    if (auto failure = openBoard(m_board0, 0))
        return failure;
    if (auto failure = openBoard(m_board1, 1))
        return failure;
    m_waits.sleepMs(200);
    if (auto failure = setUpChannels())
        return failure;
    for (const auto& channels :
         {std::pair{&m_board0, &m_image0}, std::pair{&m_board1, &m_image1}}) {
        auto* const board = channels.first;
        if (const int32_t code = codeOf([&] { board->SetupImage(*channels.second); }))
            return RigFailure{
                withDetail(QStringLiteral("board %1 did not set its images up").arg(board->board()),
                           *board, code),
                code};
    }
    m_waits.sleepMs(500);
    return firstCapture();
}

std::optional<RigFailure> CommandLineRig::setUpChannels() {
    // Both boards have been through all their steps by now, but only one refusal is returned: if
    // both refused, board 0's is the one reported.
    const auto refused = setUpFourChannels(m_board0, m_board1);
    for (int b = 0; b < 2; ++b)
        if (refused[b].code != 0)
            return RigFailure{
                withDetail(QStringLiteral("four-channel set-up failed on board %1").arg(b),
                           refused[b].detail, refused[b].code),
                refused[b].code};
    return std::nullopt;
}

// Called from a catch block, to find which board failed. Board 0 is asked first, and board 1 only
// if board 0 reports 0. The code and detail are read before abortCaptures(), since a later board
// call that succeeds can clear the last error.
RigFailure CommandLineRig::captureFailure(const QString& what) {
    int32_t code = m_board0.GetLastError();
    const YolVideo* failing = &m_board0;
    if (code == 0) {
        code = m_board1.GetLastError();
        failing = &m_board1;
    }
    // If neither board reports an error the failure still needs a code other than 0, so it becomes
    // -1.
    if (code == 0)
        code = -1;
    const RigFailure failure{withDetail(what, *failing, code), code};
    abortCaptures();
    return failure;
}

std::optional<RigFailure> CommandLineRig::firstCapture() {
    try {
        const double start = m_waits.nowMs();
        // Board 1 waits for the sync pulse that board 0 sends as its capture starts, so it must be
        // started first; the other way round it could miss the pulse.
        m_board1.GrabStart(m_image1);
        m_board0.GrabStart(m_image0);
        while (m_board1.GrabBusy() != 0) {
            // Asked before the time limit, so that a stop is reported as a stop even when the
            // limit has passed too.
            if (interrupted()) {
                abortCaptures();
                return RigFailure{QStringLiteral("stopped"), err::CaptureFailed};
            }
            // The limit is tested between sleeps of 10 ms, so the loop ends a little after 5000
            // ms, not exactly on it.
            if (m_waits.nowMs() - start > FirstCaptureTimeoutMs) {
                abortCaptures();
                return RigFailure{QStringLiteral("the first capture's trigger did not come "
                                                 "within %1 ms")
                                      .arg(FirstCaptureTimeoutMs),
                                  err::GrabTimeout};
            }
            m_waits.sleepMs(10);
        }
        // The loop watched only board 1. Both boards are waited for here, so that board 0 is
        // finished as well and a failure of either one reaches the catch below.
        m_board0.GrabWait();
        m_board1.GrabWait();
        return std::nullopt;
    } catch (const YolError&) {
        return captureFailure(QStringLiteral("the first capture failed"));
    }
}

std::optional<RigFailure> CommandLineRig::capture(int64_t set) {
    try {
        m_board1.GrabStart(m_image1);
        // Board 1 is already started when board 0 captures, as in firstCapture(), but no time
        // limit is kept here.
        m_board0.Grab(m_image0);
        m_board1.GrabWait();
        return std::nullopt;
    } catch (const YolError&) {
        return captureFailure(QStringLiteral("the capture of set %1 failed").arg(set));
    }
}

FrameSet CommandLineRig::lastSet() const {
    FrameSet set;
    const YolImage* images[Channels] = {&m_image0, &m_image0, &m_image1, &m_image1};
    for (int k = 0; k < Channels; ++k) {
        // k & 1 picks the page within a board: k = 2 gives page 0 of m_image1, k = 3 its page 1.
        set.pages[k] = images[k]->page(k & 1);
        set.frames[k] = images[k]->frameInfo(k & 1);
    }
    return set;
}

}  // namespace yol
