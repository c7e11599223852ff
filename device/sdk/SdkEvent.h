#pragma once
#include <functional>
#include <utility>
#include <vector>

namespace device {

// A native SDK's callback event: handlers by id, raised in subscription order.
template <class... A>
class SdkEvent {
public:
    int Add(std::function<void(A...)> handler) {
        handlers_.emplace_back(++next_, std::move(handler));
        return next_;
    }
    void Remove(int id) {
        std::erase_if(handlers_, [id](auto& h) { return h.first == id; });
    }
    // Handlers added or removed by a handler take effect from the next raise.
    void Raise(A... args) const {
        auto copy = handlers_;
        for (auto& [id, h] : copy)
            if (h) h(args...);
    }
    size_t Count() const { return handlers_.size(); }
    void Clear() { handlers_.clear(); }

private:
    std::vector<std::pair<int, std::function<void(A...)>>> handlers_;
    int next_ = 0;
};

}  // namespace device
