/*
 * Finds the golf executable and runs a command to its end, sending both its output streams to one
 * file.
 */
#include "Spawn.h"

#include <fcntl.h>
#include <cstdlib>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

namespace e2e {

std::filesystem::path GolfProgram() {
    if (const char* given = std::getenv("GOLF_PROGRAM")) return given;
    std::error_code ec;
    std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    // A test at build/tests/x leads to build/app/golf.
    return ec ? std::filesystem::path() : self.parent_path().parent_path() / "app" / "golf";
}

int SpawnWithOutput(const std::vector<std::string>& args, const std::filesystem::path& output) {
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // Must follow the open above: descriptor 2 copies descriptor 1, so both streams share one file
    // offset and do not overwrite each other.
    posix_spawn_file_actions_adddup2(&files, 1, 2);
    pid_t pid = 0;
    int spawned = posix_spawn(&pid, argv[0], &files, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&files);
    int status = 0;
    if (spawned != 0 || waitpid(pid, &status, 0) != pid) return -1;
    // A child ended by a signal has no exit code.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace e2e
