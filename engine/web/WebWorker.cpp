#include "engine/web/WebWorker.h"

#include <curl/curl.h>

#include <atomic>
#include <condition_variable>
#include <chrono>
#include <map>
#include <set>
#include <memory>
#include <mutex>
#include <thread>

#include "engine/async/MainThread.h"
#include "engine/core/Statics.h"

namespace engine {
namespace {

// Texts a connection failure reports; callers compare some of them exactly, so they
// are fixed here rather than taken from curl's wording, which changes between versions.
struct FailureText {
    CURLcode code;
    const char* text;
};
constexpr FailureText kFailureTexts[] = {
    {CURLE_COULDNT_RESOLVE_HOST, "Cannot resolve destination host"},
    {CURLE_COULDNT_RESOLVE_PROXY, "Cannot resolve proxy host"},
    {CURLE_COULDNT_CONNECT, "Cannot connect to destination host"},
    {CURLE_OPERATION_TIMEDOUT, "Request timeout"},
    {CURLE_SSL_CONNECT_ERROR, "Unable to complete SSL connection"},
    {CURLE_PEER_FAILED_VERIFICATION, "Unable to verify the server's certificate"},
    {CURLE_FILE_COULDNT_READ_FILE, "Cannot read the local file"},
    {CURLE_GOT_NOTHING, "Empty reply from server"},
    {CURLE_UNSUPPORTED_PROTOCOL, "Unsupported URL scheme"},
    {CURLE_URL_MALFORMAT, "Malformed URL"},
};

std::string FailureTextOf(CURLcode code) {
    for (const auto& f : kFailureTexts)
        if (f.code == code) return f.text;
    return curl_easy_strerror(code);
}

struct CurlListFree {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
struct EasyFree {
    void operator()(CURL* easy) const { curl_easy_cleanup(easy); }
};

struct Job {
    WebTransfer transfer;
    WebWorker::Completion done;
    std::uint64_t generation = 0;
    std::unique_ptr<CURL, EasyFree> easy;
    std::unique_ptr<curl_slist, CurlListFree> headerList;
    HttpResponse response;
    std::string statusLine;
    std::chrono::steady_clock::time_point submitted;
};

std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* user) {
    auto& body = static_cast<Job*>(user)->response.body;
    body.insert(body.end(), data, data + size * count);
    return size * count;
}

std::string Trim(std::string_view s) {
    auto begin = s.find_first_not_of(" \t\r\n");
    if (begin == std::string_view::npos) return {};
    auto end = s.find_last_not_of(" \t\r\n");
    return std::string(s.substr(begin, end - begin + 1));
}

// A status line starts a new header block (after a redirect or a 100 Continue), and
// only the last block belongs to the reply the caller gets.
std::size_t OnHeader(char* data, std::size_t size, std::size_t count, void* user) {
    auto& job = *static_cast<Job*>(user);
    std::string_view line(data, size * count);
    if (line.starts_with("HTTP/")) {
        job.statusLine = Trim(line);
        job.response.headers = HttpHeaders();
    } else if (auto colon = line.find(':'); colon != std::string_view::npos) {
        job.response.headers.Add(Trim(line.substr(0, colon)), Trim(line.substr(colon + 1)));
    }
    return size * count;
}

curl_slist* HeaderList(const WebTransfer& t) {
    curl_slist* list = nullptr;
    // curl would otherwise hold larger bodies back for a 100 Continue round trip.
    list = curl_slist_append(list, "Expect:");
    for (const auto& [name, value] : t.headers.Entries()) {
        // "Name:" alone would tell curl to drop the header; "Name;" sends it empty.
        std::string line = value.empty() ? name + ";" : name + ": " + value;
        list = curl_slist_append(list, line.c_str());
    }
    return list;
}

void Configure(Job& job) {
    CURL* e = job.easy.get();
    const WebTransfer& t = job.transfer;
    curl_easy_setopt(e, CURLOPT_URL, t.url.c_str());
    curl_easy_setopt(e, CURLOPT_PRIVATE, &job);
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https,file");
    // A server must never be able to redirect a request onto the local disk.
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(e, CURLOPT_MAXREDIRS, 10L);
    curl_easy_setopt(e, CURLOPT_SSLVERSION, static_cast<long>(CURL_SSLVERSION_TLSv1_2));
    curl_easy_setopt(e, CURLOPT_DNS_CACHE_TIMEOUT, 60L);
    curl_easy_setopt(e, CURLOPT_TIMEOUT, static_cast<long>(t.timeoutSeconds));
    curl_easy_setopt(e, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &OnBody);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, &job);
    curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, &OnHeader);
    curl_easy_setopt(e, CURLOPT_HEADERDATA, &job);
    job.headerList.reset(HeaderList(t));
    curl_easy_setopt(e, CURLOPT_HTTPHEADER, job.headerList.get());
    if (t.hasBody) {
        curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(t.body.size()));
        curl_easy_setopt(e, CURLOPT_POSTFIELDS, t.body.empty() ? "" : reinterpret_cast<const char*>(t.body.data()));
    }
    if (t.method != "GET" && t.method != "POST") curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, t.method.c_str());
    if (t.method == "GET" && t.hasBody) curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, "GET");
}

void Classify(Job& job, CURLcode code) {
    HttpResponse& r = job.response;
    long status = 0;
    curl_easy_getinfo(job.easy.get(), CURLINFO_RESPONSE_CODE, &status);
    r.status = status;
    if (code != CURLE_OK) {
        r.result = HttpResult::ConnectionError;
        r.error = FailureTextOf(code);
    } else if (status >= 400) {
        r.result = HttpResult::ProtocolError;
        r.error = job.statusLine.empty() ? "HTTP " + std::to_string(status) : job.statusLine;
    } else {
        r.result = HttpResult::Success;
    }
}

class Worker {
public:
    // The main-thread queue must outlive the worker, whose thread may still post
    // while the process exits; touching it first makes it be destroyed after us.
    Worker() { MainThread::PendingCount(); }

    ~Worker() {
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        if (multi_) curl_multi_wakeup(multi_);
        if (thread_.joinable()) thread_.join();
        for (auto& [easy, job] : active_) curl_multi_remove_handle(multi_, easy);
        active_.clear();
        if (multi_) curl_multi_cleanup(multi_);
    }

    void Submit(std::unique_ptr<Job> job) {
        job->submitted = std::chrono::steady_clock::now();
        {
            std::lock_guard flight(flightMutex_);
            inFlight_.insert(job->submitted);
        }
        std::lock_guard lock(mutex_);
        job->generation = generation_.load();
        if (!thread_.joinable()) Start();
        pending_.push_back(std::move(job));
        curl_multi_wakeup(multi_);
    }

    void AwaitInFlight(std::chrono::milliseconds patience) {
        std::unique_lock lock(flightMutex_);
        for (;;) {
            if (inFlight_.empty()) return;
            // The set is ordered: its last entry is the youngest transfer.
            const auto until = *inFlight_.rbegin() + patience;
            if (std::chrono::steady_clock::now() >= until) return;
            landed_.wait_until(lock, until);
        }
    }

    void Reset() {
        ++generation_;
        std::lock_guard lock(mutex_);
        if (multi_) curl_multi_wakeup(multi_);
    }

private:
    void Start() {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        multi_ = curl_multi_init();
        thread_ = std::thread([this] { Run(); });
    }

    void Run() {
        for (;;) {
            if (!AdmitPending()) return;
            DropStale();
            int running = 0;
            curl_multi_perform(multi_, &running);
            FinishDone();
            curl_multi_poll(multi_, nullptr, 0, 1000, nullptr);
        }
    }

    bool AdmitPending() {
        std::vector<std::unique_ptr<Job>> admitted;
        {
            std::lock_guard lock(mutex_);
            if (stop_) return false;
            admitted.swap(pending_);
        }
        for (auto& job : admitted) {
            job->easy.reset(curl_easy_init());
            Configure(*job);
            curl_multi_add_handle(multi_, job->easy.get());
            CURL* key = job->easy.get();
            active_.emplace(key, std::move(job));
        }
        return true;
    }

    // After a reset, stale transfers are aborted and the connection cache goes with
    // the old multi handle, so no idle keep-alive connection outlives the test or
    // session that opened it. A fresh transfer already running keeps the old handle.
    void DropStale() {
        std::uint64_t current = generation_.load();
        if (current == seenGeneration_) return;
        for (auto it = active_.begin(); it != active_.end();) {
            if (it->second->generation == current) {
                ++it;
                continue;
            }
            curl_multi_remove_handle(multi_, it->first);
            Landed(*it->second);
            it = active_.erase(it);
        }
        if (!active_.empty()) return;
        // Under the lock: other threads wake the handle through this pointer.
        std::lock_guard lock(mutex_);
        curl_multi_cleanup(multi_);
        multi_ = curl_multi_init();
        seenGeneration_ = current;
    }

    void FinishDone() {
        int left = 0;
        while (CURLMsg* msg = curl_multi_info_read(multi_, &left)) {
            if (msg->msg != CURLMSG_DONE) continue;
            auto node = active_.extract(msg->easy_handle);
            if (node.empty()) continue;
            CURLcode code = msg->data.result;
            curl_multi_remove_handle(multi_, node.key());
            std::shared_ptr<Job> job = std::move(node.mapped());
            Classify(*job, code);
            job->easy.reset();
            job->headerList.reset();
            MainThread::Post([this, job] {
                if (job->generation == generation_.load()) job->done(std::move(job->response));
            });
            // After the post: whoever waits for it finds the completion queued.
            Landed(*job);
        }
    }

    void Landed(const Job& job) {
        {
            std::lock_guard flight(flightMutex_);
            if (auto it = inFlight_.find(job.submitted); it != inFlight_.end()) inFlight_.erase(it);
        }
        landed_.notify_all();
    }

    std::mutex mutex_;
    bool stop_ = false;
    std::atomic<std::uint64_t> generation_{0};
    std::uint64_t seenGeneration_ = 0;  // worker thread only
    std::vector<std::unique_ptr<Job>> pending_;
    std::map<CURL*, std::unique_ptr<Job>> active_;  // touched by the worker thread only
    CURLM* multi_ = nullptr;  // replaced by the worker under mutex_; read freely by it
    std::thread thread_;
    // When each transfer not yet finished was submitted, for AwaitInFlight.
    std::mutex flightMutex_;
    std::condition_variable landed_;
    std::multiset<std::chrono::steady_clock::time_point> inFlight_;
};

Worker& TheWorker() {
    static Worker worker;
    return worker;
}

const StaticReset reset_([] { WebWorker::Reset(); });

}  // namespace

void WebWorker::Submit(WebTransfer transfer, Completion onMainThread) {
    auto job = std::make_unique<Job>();
    job->transfer = std::move(transfer);
    job->done = std::move(onMainThread);
    TheWorker().Submit(std::move(job));
}

void WebWorker::Reset() { TheWorker().Reset(); }

void WebWorker::AwaitInFlight(std::chrono::milliseconds patience) { TheWorker().AwaitInFlight(patience); }

}  // namespace engine
