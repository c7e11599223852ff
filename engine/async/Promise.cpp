/*
 * Turns exceptions into text and hands rejections nobody handled to one process-wide hook.
 * Setting, resetting and reporting share that hook through a single mutex. Reporting holds it only
 * while copying the hook, then runs the copy.
 */
#include "engine/async/Promise.h"

#include "engine/core/Debug.h"
#include "engine/core/Statics.h"

namespace engine {
namespace {

void LogUnhandled(std::exception_ptr error) {
    Debug::LogError("Unhandled promise rejection: " + ExceptionMessage(error));
}

struct HookState {
    std::mutex mutex;
    Promises::UnhandledRejectionHook hook = LogUnhandled;
};

HookState& Hook() {
    static HookState state;
    return state;
}

static StaticReset reset_([] { Promises::Reset(); });

}  // namespace

std::string ExceptionMessage(std::exception_ptr error) {
    if (!error) return "no error";
    try {
        // An exception_ptr cannot be inspected directly, so rethrowing lets the catch clauses sort
        // it by type; a thrown int 42 ends as "unknown error".
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return e.what();
    } catch (const std::string& text) {
        return text;
    } catch (const char* text) {
        // Building a std::string from a null pointer is undefined, hence the check.
        return text ? text : "unknown error";
    } catch (...) {
        return "unknown error";
    }
}

void Promises::SetUnhandledRejectionHook(UnhandledRejectionHook hook) {
    std::lock_guard lock(Hook().mutex);
    Hook().hook = hook ? std::move(hook) : LogUnhandled;
}

void Promises::ReportUnhandled(std::exception_ptr error) {
    UnhandledRejectionHook hook;
    {
        std::lock_guard lock(Hook().mutex);
        // Copied so the hook runs unlocked: one that calls SetUnhandledRejectionHook would
        // otherwise block on this non-recursive mutex.
        hook = Hook().hook;
    }
    // Called from settling threads and terminal handlers: an escaping exception
    // would skip the remaining continuations of whatever is settling.
    try {
        hook(error);
    } catch (...) {
        // Logged directly, since sending this error through the same hook could throw again.
        Debug::LogError("Unhandled-rejection hook threw: " + ExceptionMessage(std::current_exception()) +
                        " (while reporting: " + ExceptionMessage(error) + ")");
    }
}

void Promises::Reset() { SetUnhandledRejectionHook(nullptr); }

namespace detail {

std::exception_ptr NullRejection() {
    return std::make_exception_ptr(std::invalid_argument("promise rejected without an exception"));
}

}  // namespace detail

}  // namespace engine
