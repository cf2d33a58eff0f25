/*
 * Starts a program with posix_spawn, blocks the calling thread until it ends and turns its wait
 * status into a ChildProcessResult. Failures of these system calls come back as error text in the
 * result, and started tells whether the child ever ran.
 */
#include "platform/child_process.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace kq::platform {

namespace {

// Owns the file actions so that every path out of runChildProcess releases them.
struct SpawnActions {
    posix_spawn_file_actions_t actions;
    bool ready = false;
    // Records whether the init worked, since only initialised actions may be destroyed.
    SpawnActions() { ready = posix_spawn_file_actions_init(&actions) == 0; }
    ~SpawnActions() {
        if (ready)
            posix_spawn_file_actions_destroy(&actions);
    }
    // A copy would make two destructors destroy the same actions.
    SpawnActions(const SpawnActions&) = delete;
    SpawnActions& operator=(const SpawnActions&) = delete;
};

} // namespace

ChildProcessResult runChildProcess(const std::filesystem::path& program,
                                   const std::vector<std::string>& arguments,
                                   const std::filesystem::path& outputFile) {
    ChildProcessResult result;
    SpawnActions spawn;
    const std::string output = outputFile.string();
    // These calls only record what the child is to do with descriptors 1 and 2; the files are
    // opened during the spawn, not here.
    if (!spawn.ready ||
        posix_spawn_file_actions_addopen(&spawn.actions, 1, output.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644) != 0 ||
        posix_spawn_file_actions_addopen(&spawn.actions, 2, "/dev/null", O_WRONLY, 0) != 0) {
        result.error = "the output of the program could not be set up";
        return result;
    }
    const std::string path = program.string();
    std::vector<std::string> owned;
    owned.reserve(arguments.size() + 1);
    // By convention argv[0] is the program itself, so the caller's first argument becomes argv[1].
    owned.push_back(path);
    owned.insert(owned.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    argv.reserve(owned.size() + 1);
    // Pointers are taken only once owned is complete, because a growing vector could move its
    // strings and leave them dangling.
    for (std::string& argument : owned)
        argv.push_back(argument.data());
    argv.push_back(nullptr);

    pid_t child = 0;
    // The path is used as given, without a PATH search. The error number is the return value, not
    // errno, hence strerror(status) below.
    const int status = posix_spawn(&child, path.c_str(), &spawn.actions, nullptr, argv.data(),
                                   environ);
    if (status != 0) {
        result.error = path + ": " + std::strerror(status);
        return result;
    }
    result.started = true;
    int waited = 0;
    pid_t ended = 0;
    // A signal handled by this process can interrupt the wait; trying again keeps the child from
    // being left unreaped.
    do {
        ended = waitpid(child, &waited, 0);
    } while (ended < 0 && errno == EINTR);
    if (ended < 0) {
        result.error = std::string("waiting for ") + path + ": " + std::strerror(errno);
        return result;
    }
    // WEXITSTATUS has meaning only after a normal exit. A child killed by a signal leaves exitCode
    // at -1 with started true.
    if (WIFEXITED(waited))
        result.exitCode = WEXITSTATUS(waited);
    else
        result.error = path + " did not exit normally";
    return result;
}

} // namespace kq::platform
