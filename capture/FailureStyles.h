// The window's ways of meeting a failing component call.
#pragma once

#include <QString>
#include <exception>

#include "MessageBoxes.h"
#include "NumberText.h"
#include "YolError.h"

namespace yol {

// Ignore-and-continue: the failing step is skipped and the caller goes on with the next one.
template <typename F>
bool step(F&& body) {
    try {
        body();
        return true;
    } catch (const YolError&) {
        return false;
    }
}

// A handler that has no failure style of its own stops at the failing call; the user is told which
// handler failed and with what code, and the program goes on.
QString uncaughtFailureText(const char* handler, int32_t code);

template <typename F>
void guarded(MessageBoxes& messages, QWidget* parent, const char* handler, F&& body) {
    int32_t code = 0;
    try {
        body();
        return;
    } catch (const YolError& e) {
        code = e.code();
    } catch (const std::exception&) {
        code = -1;
    }
    messages.show(parent, uncaughtFailureText(handler, code), QStringLiteral("エラー"),
                  MessageIcon::Warning);
}

}  // namespace yol
