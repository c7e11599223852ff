#pragma once
#include <exception>
#include <functional>
#include <type_traits>
#include <utility>

#include "engine/async/Promise.h"
#include "framework/threading/ArgumentNullError.h"
#include "framework/threading/MainThreadExecutor.h"

namespace Velkor::Tools {

// Continuations whose user code runs on the main thread, through the work queues, so that
// it may touch scene objects. Each returns a promise that settles after the user code.
// A user function that throws rejects the returned promise with its error.
class PromiseExtensions {
public:
    // func(v) at the next update after the source resolves with v. Returning nothing, the
    // result resolves with v afterwards; returning a promise, the result follows it.
    template <class T, class F>
    static auto ThenInMainThread(const engine::Promise<T>& source, F func) {
        using R = std::conditional_t<std::is_void_v<T>, std::invoke_result<F&>, InvokeWithValue<F, T>>;
        using Ret = typename R::type;
        if constexpr (engine::detail::IsPromise<std::decay_t<Ret>>::value) {
            using Result = std::decay_t<Ret>;
            Result result;
            Attach(source, result, [result, func](auto&&... value) mutable {
                result.Follow(func(value...));
            }, IsNull(func));
            return result;
        } else {
            engine::Promise<T> result;
            Attach(source, result, [result, func](auto&&... value) mutable {
                func(value...);
                result.Resolve(value...);
            }, IsNull(func));
            return result;
        }
    }

    // func(err) at the next late update after the source fails; the result then fails
    // with err. A success passes through at once.
    template <class T>
    static engine::Promise<T> CatchInMainThread(const engine::Promise<T>& source,
                                                std::function<void(std::exception_ptr)> func) {
        engine::Promise<T> result;
        source.Done([result](const auto&... value) { result.Resolve(value...); },
                    [result, func](std::exception_ptr error) {
                        Queue(&MainThreadExecutor::ExecuteInLateUpdate, result, !func, [result, func, error] {
                            func(error);
                            result.Reject(error);
                        });
                    });
        return result;
    }

    // Queues func for the next update once the source settles; the returned promise is
    // the completion's own and settles as soon as func is queued, not after it ran.
    template <class T>
    static engine::Promise<T> FinallyInMainThread(const engine::Promise<T>& source, std::function<void()> func) {
        return source.Finally([func] { MainThreadExecutor::ExecuteInUpdate(func); });
    }

private:
    template <class F, class T>
    struct InvokeWithValue {
        using type = std::invoke_result_t<F&, const T&>;
    };

    template <class F>
    static bool IsNull(const F& f) {
        if constexpr (std::is_constructible_v<bool, const F&>) return !static_cast<bool>(f);
        else return false;
    }

    // Queues `work` through `enqueue`; a refused queueing or a throwing work rejects `result`.
    template <class P, class W>
    static void Queue(void (*enqueue)(MainThreadExecutor::Action), const P& result, bool nullFunc, W work) {
        try {
            if (nullFunc) throw ArgumentNullError("action");
            enqueue([result, work]() mutable {
                try {
                    work();
                } catch (...) {
                    result.Reject(std::current_exception());
                }
            });
        } catch (...) {
            result.Reject(std::current_exception());
        }
    }

    template <class T, class P, class W>
    static void Attach(const engine::Promise<T>& source, const P& result, W work, bool nullFunc) {
        auto onRejected = [result](std::exception_ptr error) { result.Reject(error); };
        if constexpr (std::is_void_v<T>) {
            source.Done([result, work, nullFunc]() { Queue(&MainThreadExecutor::ExecuteInUpdate, result, nullFunc, work); },
                        onRejected);
        } else {
            source.Done(
                [result, work, nullFunc](const T& value) {
                    Queue(&MainThreadExecutor::ExecuteInUpdate, result, nullFunc,
                          [work, value]() mutable { work(value); });
                },
                onRejected);
        }
    }
};

}  // namespace Velkor::Tools
