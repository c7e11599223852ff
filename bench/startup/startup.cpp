// Start-up time of `golf --headless --frames 1` beside the library-load floor (a program
// linked to the same shared libraries that does nothing), spawned in turn, each pair in
// alternating order so a load change on the machine falls on both alike.
//
//   startup [--runs N] [--golf PATH] [--floor PATH] [-- golf arguments...]
//
// The golf runs get a data folder of their own (created here, removed at the end), so the
// player's saved game is neither read nor written. Reports medians of wall-clock and CPU
// (user + system) time: on a busy machine the CPU figure is the steadier of the two.
#include <spawn.h>
#include <stdlib.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

extern char** environ;

namespace {
namespace fs = std::filesystem;

struct Sample {
    double wallMs = 0;
    double cpuMs = 0;
};

struct Options {
    int runs = 20;
    std::string golf = GOLF_PROGRAM;
    std::string floor = FLOOR_PROGRAM;
    std::vector<std::string> golfArgs = {"--headless", "--frames", "1"};
};

double Ms(const timeval& t) { return t.tv_sec * 1e3 + t.tv_usec / 1e3; }

// Runs the program with its output discarded; nothing when it cannot start or fails.
std::optional<Sample> Run(const std::vector<std::string>& argv) {
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&files, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    int spawned = posix_spawn(&pid, args[0], &files, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&files);
    if (spawned != 0) return std::nullopt;
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid) return std::nullopt;
    auto end = std::chrono::steady_clock::now();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
    return Sample{std::chrono::duration<double, std::milli>(end - start).count(),
                  Ms(usage.ru_utime) + Ms(usage.ru_stime)};
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

struct Series {
    std::string name;
    std::vector<std::string> argv;
    std::vector<double> wall;
    std::vector<double> cpu;

    bool Once() {
        auto s = Run(argv);
        if (!s) {
            std::fprintf(stderr, "startup: %s did not run to a clean exit\n", argv[0].c_str());
            return false;
        }
        wall.push_back(s->wallMs);
        cpu.push_back(s->cpuMs);
        return true;
    }
    void Print() const {
        std::printf("%-6s wall median %7.2f ms  min %7.2f ms   cpu median %7.2f ms\n", name.c_str(), Median(wall),
                    *std::min_element(wall.begin(), wall.end()), Median(cpu));
    }
};

std::optional<Options> Parse(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        bool hasValue = i + 1 < argc;
        if (a == "--runs" && hasValue) o.runs = std::atoi(argv[++i]);
        else if (a == "--golf" && hasValue) o.golf = argv[++i];
        else if (a == "--floor" && hasValue) o.floor = argv[++i];
        else if (a == "--") {
            o.golfArgs.assign(argv + i + 1, argv + argc);
            break;
        } else return std::nullopt;
    }
    if (o.runs < 1) return std::nullopt;
    return o;
}

// A fresh data folder for golf's store, removed on the way out.
class DataDir {
public:
    DataDir() {
        std::string pattern = (fs::temp_directory_path() / "golf-startup-XXXXXX").string();
        if (mkdtemp(pattern.data())) path_ = pattern;
    }
    ~DataDir() {
        std::error_code ec;
        if (!path_.empty()) fs::remove_all(path_, ec);
    }
    DataDir(const DataDir&) = delete;
    DataDir& operator=(const DataDir&) = delete;
    const fs::path& Path() const { return path_; }

private:
    fs::path path_;
};

}  // namespace

int main(int argc, char** argv) {
    auto opt = Parse(argc, argv);
    if (!opt) {
        std::fprintf(stderr, "usage: startup [--runs N] [--golf PATH] [--floor PATH] [-- golf arguments...]\n");
        return 2;
    }
    DataDir data;
    if (data.Path().empty()) {
        std::fprintf(stderr, "startup: no temporary folder for the store\n");
        return 1;
    }
    Series floor{"floor", {opt->floor}, {}, {}};
    Series golf{"golf", {opt->golf}, {}, {}};
    golf.argv.insert(golf.argv.end(), opt->golfArgs.begin(), opt->golfArgs.end());
    golf.argv.insert(golf.argv.end(), {"--data-dir", data.Path().string()});
    // The first runs fill the page cache and create the store; they are not counted.
    if (!floor.Once() || !golf.Once()) return 1;
    floor = Series{floor.name, floor.argv, {}, {}};
    golf = Series{golf.name, golf.argv, {}, {}};
    for (int i = 0; i < opt->runs; ++i) {
        Series& first = i % 2 ? golf : floor;
        Series& second = i % 2 ? floor : golf;
        if (!first.Once() || !second.Once()) return 1;
    }
    std::string command;
    for (const std::string& a : golf.argv) command += (command.empty() ? "" : " ") + a;
    std::printf("%d runs each; golf runs as: %s\n", opt->runs, command.c_str());
    floor.Print();
    golf.Print();
    std::printf("golf / floor: wall %.2fx, cpu %.2fx\n", Median(golf.wall) / Median(floor.wall),
                Median(golf.cpu) / Median(floor.cpu));
    return 0;
}
