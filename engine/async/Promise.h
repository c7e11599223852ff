#pragma once
#include <cstddef>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace engine {

// The message of an exception held by `error`: what() for standard exceptions,
// the text for thrown strings, a fixed note otherwise.
std::string ExceptionMessage(std::exception_ptr error);

enum class PromiseState { Pending, Resolved, Rejected };

class Promises {
public:
    using UnhandledRejectionHook = std::function<void(std::exception_ptr)>;
    // Null restores the default hook, which logs the message as an error line.
    static void SetUnhandledRejectionHook(UnhandledRejectionHook hook);
    // Hands an error nobody handled to the hook; a throwing hook is logged, never propagated.
    static void ReportUnhandled(std::exception_ptr error);
    static void Reset();
};

template <typename T>
class Promise;

namespace detail {

template <typename T>
struct IsPromise : std::false_type {};
template <typename T>
struct IsPromise<Promise<T>> : std::true_type {};

// The promise a continuation returning R yields: void and values are wrapped,
// a returned promise is flattened so callers never see Promise<Promise<U>>.
template <typename R>
struct ContinuationResult {
    using Type = Promise<R>;
};
template <typename U>
struct ContinuationResult<Promise<U>> {
    using Type = Promise<U>;
};
template <typename R>
using ContinuationPromise = typename ContinuationResult<std::decay_t<R>>::Type;

template <typename T, typename F>
struct ValueCall {
    using Type = std::invoke_result_t<F&, const T&>;
};
template <typename F>
struct ValueCall<void, F> {
    using Type = std::invoke_result_t<F&>;
};

// Whether a continuation returning R can settle promise P: the same flattened type,
// or a value convertible to P's value.
template <typename P, typename R>
constexpr bool SettlesWith = std::is_same_v<ContinuationPromise<R>, P> ||
                             (!std::is_void_v<typename P::ValueType> && !IsPromise<std::decay_t<R>>::value &&
                              std::is_convertible_v<R, typename P::ValueType>);

template <typename T>
struct AllOf {
    using Type = Promise<std::vector<T>>;
};
template <>
struct AllOf<void> {
    using Type = Promise<void>;
};

// Stands in for a null exception_ptr handed to Reject, which would otherwise be
// undefined behaviour the moment anyone rethrows it.
std::exception_ptr NullRejection();

template <typename T>
using Slot = std::conditional_t<std::is_void_v<T>, std::monostate, T>;

template <typename T>
struct PromiseCore {
    using Continuation = std::function<void(PromiseCore&)>;
    std::mutex mutex;
    PromiseState state = PromiseState::Pending;
    std::optional<Slot<T>> value;
    std::exception_ptr error;
    bool handled = false;
    std::vector<Continuation> continuations;
};

template <typename T, typename F>
decltype(auto) CallWithValue(F& f, PromiseCore<T>& core) {
    if constexpr (std::is_void_v<T>) {
        return f();
    } else {
        return f(std::as_const(*core.value));
    }
}

// Runs `thunk` and settles `target` with what it returns or throws.
template <typename U, typename Thunk>
void SettleFrom(const Promise<U>& target, Thunk&& thunk) noexcept {
    using R = decltype(thunk());
    try {
        if constexpr (std::is_void_v<R>) {
            thunk();
            target.Resolve();
        } else if constexpr (IsPromise<std::decay_t<R>>::value) {
            target.Follow(thunk());
        } else {
            target.Resolve(thunk());
        }
    } catch (...) {
        target.Reject(std::current_exception());
    }
}

template <typename T>
class Gather;

}  // namespace detail

// A value that arrives later, or an error instead. Copies share one state, so a
// Promise is a handle: any copy may settle it or chain on it, from any thread.
//
// Settling is first-wins: once resolved or rejected, later Resolve/Reject calls
// are ignored (and return false), so racing producers need no coordination.
// Continuations run on the thread that settles; one added to a promise already
// settled runs at once on the adding thread.
template <typename T>
class Promise {
    using Core = detail::PromiseCore<T>;

public:
    using ValueType = T;

    Promise() : core_(std::make_shared<Core>()) {}

    static Promise Resolved()
        requires std::is_void_v<T>
    {
        Promise p;
        p.Resolve();
        return p;
    }
    static Promise Resolved(detail::Slot<T> value)
        requires(!std::is_void_v<T>)
    {
        Promise p;
        p.Resolve(std::move(value));
        return p;
    }
    static Promise Rejected(std::exception_ptr error) {
        Promise p;
        p.Reject(std::move(error));
        return p;
    }
    template <typename E>
        requires(!std::is_same_v<std::decay_t<E>, std::exception_ptr>)
    static Promise Rejected(E&& error) {
        return Rejected(std::make_exception_ptr(std::forward<E>(error)));
    }

    bool Resolve() const
        requires std::is_void_v<T>
    {
        return Settle([](Core& c) {
            c.state = PromiseState::Resolved;
            c.value.emplace();
        });
    }
    bool Resolve(detail::Slot<T> value) const
        requires(!std::is_void_v<T>)
    {
        return Settle([&](Core& c) {
            c.state = PromiseState::Resolved;
            c.value.emplace(std::move(value));
        });
    }
    bool Reject(std::exception_ptr error) const {
        if (!error) error = detail::NullRejection();
        return Settle([&](Core& c) {
            c.state = PromiseState::Rejected;
            c.error = std::move(error);
        });
    }
    template <typename E>
        requires(!std::is_same_v<std::decay_t<E>, std::exception_ptr>)
    bool Reject(E&& error) const {
        return Reject(std::make_exception_ptr(std::forward<E>(error)));
    }

    // Settles this promise the way `source` settles.
    void Follow(const Promise& source) const {
        Promise self = *this;
        source.AddContinuation([self](Core& c) { Mirror(c, self); });
    }

    PromiseState State() const {
        std::lock_guard lock(core_->mutex);
        return core_->state;
    }
    bool IsPending() const { return State() == PromiseState::Pending; }
    bool IsResolved() const { return State() == PromiseState::Resolved; }
    bool IsRejected() const { return State() == PromiseState::Rejected; }

    // The resolved value; rethrows the error of a rejected promise; misuse on a pending one.
    const detail::Slot<T>& Value() const
        requires(!std::is_void_v<T>)
    {
        switch (State()) {
            case PromiseState::Resolved: return *core_->value;
            case PromiseState::Rejected: std::rethrow_exception(core_->error);
            case PromiseState::Pending: break;
        }
        throw std::logic_error("Promise::Value on a pending promise");
    }
    std::exception_ptr Error() const {
        std::lock_guard lock(core_->mutex);
        return core_->error;
    }

    // A handled promise's rejection no longer reaches the unhandled-rejection hook
    // through a Done without a rejection handler. Catch and two-handler Then/Done mark it.
    void MarkHandled() const {
        std::lock_guard lock(core_->mutex);
        core_->handled = true;
    }
    bool IsHandled() const {
        std::lock_guard lock(core_->mutex);
        return core_->handled;
    }

    // f takes the value (nothing for Promise<void>) and returns a value, void or a promise.
    // A rejection skips f and passes on; a throwing f rejects the returned promise.
    template <typename F>
    auto Then(F onResolved) const -> detail::ContinuationPromise<typename detail::ValueCall<T, F>::Type> {
        detail::ContinuationPromise<typename detail::ValueCall<T, F>::Type> next;
        AddContinuation([next, f = std::move(onResolved)](Core& c) mutable {
            if (c.state == PromiseState::Rejected) {
                next.Reject(c.error);
                return;
            }
            detail::SettleFrom(next, [&]() -> decltype(auto) { return detail::CallWithValue(f, c); });
        });
        return next;
    }

    template <typename F, typename G>
    auto Then(F onResolved, G onRejected) const
        -> detail::ContinuationPromise<typename detail::ValueCall<T, F>::Type> {
        using Next = detail::ContinuationPromise<typename detail::ValueCall<T, F>::Type>;
        static_assert(detail::SettlesWith<Next, std::invoke_result_t<G&, std::exception_ptr>>,
                      "the rejection handler must yield what the resolution handler yields");
        Next next;
        AddContinuation([next, f = std::move(onResolved), g = std::move(onRejected)](Core& c) mutable {
            if (c.state == PromiseState::Rejected) {
                detail::SettleFrom(next, [&]() -> decltype(auto) { return g(c.error); });
            } else {
                detail::SettleFrom(next, [&]() -> decltype(auto) { return detail::CallWithValue(f, c); });
            }
        });
        MarkHandled();
        return next;
    }

    // f turns the error into a value of T (nothing for void) or a Promise<T>;
    // a resolved promise passes through untouched.
    template <typename F>
    Promise Catch(F onRejected) const {
        static_assert(detail::SettlesWith<Promise, std::invoke_result_t<F&, std::exception_ptr>>,
                      "a Catch handler must yield the promise's value type");
        Promise next;
        AddContinuation([next, f = std::move(onRejected)](Core& c) mutable {
            if (c.state == PromiseState::Resolved) {
                Mirror(c, next);
                return;
            }
            detail::SettleFrom(next, [&]() -> decltype(auto) { return f(c.error); });
        });
        MarkHandled();
        return next;
    }

    // f runs on either outcome, then the outcome passes on; a throwing f rejects instead.
    template <typename F>
    Promise Finally(F action) const {
        static_assert(std::is_void_v<std::invoke_result_t<F&>>, "a Finally action returns nothing");
        Promise next;
        AddContinuation([next, f = std::move(action)](Core& c) mutable {
            try {
                f();
            } catch (...) {
                next.Reject(std::current_exception());
                return;
            }
            Mirror(c, next);
        });
        return next;
    }

    // Ends a chain. Whatever error reaches it unhandled, including one thrown by a
    // handler here, goes to the unhandled-rejection hook rather than vanishing.
    void Done() const {
        Done([](const auto&...) {});
    }
    template <typename F>
    void Done(F onResolved) const {
        AddContinuation([f = std::move(onResolved)](Core& c) mutable {
            if (c.state == PromiseState::Rejected) {
                if (!IsHandled(c)) Promises::ReportUnhandled(c.error);
                return;
            }
            RunTerminal([&] { detail::CallWithValue(f, c); });
        });
    }
    template <typename F, typename G>
    void Done(F onResolved, G onRejected) const {
        AddContinuation([f = std::move(onResolved), g = std::move(onRejected)](Core& c) mutable {
            if (c.state == PromiseState::Rejected) {
                RunTerminal([&] { g(c.error); });
            } else {
                RunTerminal([&] { detail::CallWithValue(f, c); });
            }
        });
        MarkHandled();
    }

    // Resolves with every value in input order once all resolve (Promise<void> for void);
    // the first rejection rejects it. An empty list resolves at once.
    static typename detail::AllOf<T>::Type All(std::vector<Promise> promises) {
        typename detail::AllOf<T>::Type all;
        if (promises.empty()) {
            ResolveEmpty(all);
            return all;
        }
        auto gather = std::make_shared<detail::Gather<T>>(promises.size());
        for (std::size_t i = 0; i < promises.size(); ++i) {
            promises[i].AddContinuation([all, gather, i](Core& c) {
                if (c.state == PromiseState::Rejected) {
                    all.Reject(c.error);
                } else {
                    gather->Store(i, c, all);
                }
            });
        }
        return all;
    }

private:
    template <typename>
    friend class Promise;

    template <typename Set>
    bool Settle(Set&& set) const {
        // A local owner: a continuation may drop the last handle to this state.
        std::shared_ptr<Core> core = core_;
        std::vector<typename Core::Continuation> ready;
        {
            std::lock_guard lock(core->mutex);
            if (core->state != PromiseState::Pending) return false;
            set(*core);
            ready.swap(core->continuations);
        }
        for (auto& continuation : ready) continuation(*core);
        return true;
    }

    void AddContinuation(typename Core::Continuation continuation) const {
        std::shared_ptr<Core> core = core_;
        {
            std::lock_guard lock(core->mutex);
            if (core->state == PromiseState::Pending) {
                core->continuations.push_back(std::move(continuation));
                return;
            }
        }
        continuation(*core);
    }

    static void Mirror(Core& from, const Promise& to) {
        if (from.state == PromiseState::Rejected) {
            to.Reject(from.error);
        } else if constexpr (std::is_void_v<T>) {
            to.Resolve();
        } else {
            to.Resolve(*from.value);
        }
    }

    static bool IsHandled(Core& c) {
        std::lock_guard lock(c.mutex);
        return c.handled;
    }

    template <typename Body>
    static void RunTerminal(Body&& body) noexcept {
        try {
            body();
        } catch (...) {
            Promises::ReportUnhandled(std::current_exception());
        }
    }

    template <typename P>
    static void ResolveEmpty(const P& all) {
        if constexpr (std::is_void_v<T>) {
            all.Resolve();
        } else {
            all.Resolve(std::vector<T>{});
        }
    }

    std::shared_ptr<Core> core_;
};

namespace detail {

// Collects the values for Promise::All; the last one in resolves the whole.
template <typename T>
class Gather {
public:
    explicit Gather(std::size_t count) : values_(count), remaining_(count) {}

    void Store(std::size_t index, PromiseCore<T>& from, const Promise<std::vector<T>>& all) {
        std::vector<T> done;
        {
            std::lock_guard lock(mutex_);
            values_[index].emplace(*from.value);
            if (--remaining_ > 0) return;
            done.reserve(values_.size());
            for (auto& v : values_) done.push_back(std::move(*v));
        }
        all.Resolve(std::move(done));
    }

private:
    std::mutex mutex_;
    std::vector<std::optional<T>> values_;
    std::size_t remaining_;
};

template <>
class Gather<void> {
public:
    explicit Gather(std::size_t count) : remaining_(count) {}

    void Store(std::size_t, PromiseCore<void>&, const Promise<void>& all) {
        {
            std::lock_guard lock(mutex_);
            if (--remaining_ > 0) return;
        }
        all.Resolve();
    }

private:
    std::mutex mutex_;
    std::size_t remaining_;
};

}  // namespace detail

}  // namespace engine
