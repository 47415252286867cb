// Start-up benchmark: starts the tool, its baseline and any further
// programs in turn, several times each, and times each from just before
// exec until its probe reports the window shown and active; the resident
// memory comes from the probe at that same moment.
//
//   bench_startup RUNS TOOL BASELINE [STDERR-LOG [NAME=PROGRAM]...]
//
// The programs after the log are shown beside the two as information, each
// under its NAME, with the tool's ratio to it.

#include "BenchStats.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr int kTimeoutMs = 30'000;

struct Sample
{
    double ms;
    double rssMiB;
};

// One start of `program`; nothing when it did not report in time.
std::optional<Sample> RunOnce(const char* program, const char* stderrLog)
{
    // The child writes its exec timestamp here; a pipe would cost the child
    // a write after taking it.
    auto* startNs = static_cast<std::int64_t*>(
        mmap(nullptr, sizeof(std::int64_t), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0));
    if (startNs == MAP_FAILED)
        return std::nullopt;
    *startNs = 0;

    int out[2];
    if (pipe(out) != 0) {
        munmap(startNs, sizeof *startNs);
        return std::nullopt;
    }
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(out[1], STDOUT_FILENO);
        const int err = open(stderrLog ? stderrLog : "/dev/null", O_WRONLY | O_CREAT | O_APPEND, 0644);
        if (err >= 0)
            dup2(err, STDERR_FILENO);
        close(out[0]);
        close(out[1]);
        char* const argv[] = {const_cast<char*>(program), nullptr};
        *startNs = bench::MonotonicNs();
        execv(program, argv);
        _exit(127);
    }
    close(out[1]);

    std::string text;
    char buffer[256];
    const std::int64_t deadline = bench::MonotonicNs() + std::int64_t{kTimeoutMs} * 1'000'000;
    for (;;) {
        const auto left = static_cast<int>((deadline - bench::MonotonicNs()) / 1'000'000);
        pollfd p{out[0], POLLIN, 0};
        if (left <= 0 || poll(&p, 1, left) <= 0)
            break;
        const ssize_t got = read(out[0], buffer, sizeof buffer);
        if (got <= 0)
            break;
        text.append(buffer, static_cast<std::size_t>(got));
        if (text.find('\n') != std::string::npos)
            break;
    }
    close(out[0]);
    kill(pid, SIGKILL); // harmless once the probe has ended the process
    waitpid(pid, nullptr, 0);

    const std::int64_t start = *startNs;
    munmap(startNs, sizeof *startNs);
    long long readyNs = 0;
    long rssKiB = 0;
    if (start == 0 || std::sscanf(text.c_str(), "ready %lld %ld", &readyNs, &rssKiB) != 2)
        return std::nullopt;
    return Sample{static_cast<double>(readyNs - start) / 1e6, static_cast<double>(rssKiB) / 1024.0};
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s RUNS TOOL BASELINE [STDERR-LOG [NAME=PROGRAM]...]\n", argv[0]);
        return 2;
    }
    const int runs = std::atoi(argv[1]);
    std::vector<std::string> names = {"tool", "baseline"};
    std::vector<const char*> programs = {argv[2], argv[3]};
    const char* log = argc > 4 ? argv[4] : nullptr;
    for (int i = 5; i < argc; ++i) {
        const char* eq = std::strchr(argv[i], '=');
        if (!eq || eq == argv[i]) {
            std::fprintf(stderr, "bench_startup: %s is not NAME=PROGRAM\n", argv[i]);
            return 2;
        }
        names.emplace_back(argv[i], static_cast<std::size_t>(eq - argv[i]));
        programs.push_back(eq + 1);
    }
    const std::size_t n = programs.size();

    // One unmeasured start each, so all find the libraries in the page cache.
    for (const char* program : programs) {
        if (!RunOnce(program, log)) {
            std::fprintf(stderr, "bench_startup: %s did not report a shown, active window\n", program);
            return 1;
        }
    }

    std::vector<std::vector<double>> ms(n), rss(n);
    for (int run = 0; run < runs; ++run) {
        // Each run starts with the next program, so none always follows another.
        for (std::size_t k = 0; k < n; ++k) {
            const std::size_t which = (static_cast<std::size_t>(run) + k) % n;
            const auto sample = RunOnce(programs[which], log);
            if (!sample) {
                std::fprintf(stderr, "bench_startup: run %d of %s failed\n", run + 1, programs[which]);
                return 1;
            }
            ms[which].push_back(sample->ms);
            rss[which].push_back(sample->rssMiB);
            std::printf("run %2d %-8s %8.1f ms %8.1f MiB\n", run + 1, names[which].c_str(), sample->ms, sample->rssMiB);
        }
    }

    std::vector<double> medianMs(n), medianRss(n);
    std::printf("median  ");
    for (std::size_t i = 0; i < n; ++i) {
        medianMs[i] = bench::Median(ms[i]);
        medianRss[i] = bench::Median(rss[i]);
        std::printf(" %s %.1f ms %.1f MiB ", names[i].c_str(), medianMs[i], medianRss[i]);
    }
    std::printf("\n");
    bench::Report("startup.runs", runs);
    bench::Report("startup.tool_ms", medianMs[0]);
    bench::Report("startup.baseline_ms", medianMs[1]);
    bench::Report("startup.time_ratio", medianMs[0] / medianMs[1]);
    bench::Report("startup.tool_rss_mib", medianRss[0]);
    bench::Report("startup.baseline_rss_mib", medianRss[1]);
    bench::Report("startup.rss_ratio", medianRss[0] / medianRss[1]);
    for (std::size_t i = 2; i < n; ++i) {
        bench::Report("startup." + names[i] + "_ms", medianMs[i]);
        bench::Report("startup." + names[i] + "_rss_mib", medianRss[i]);
        bench::Report("startup.time_ratio_to_" + names[i], medianMs[0] / medianMs[i]);
    }
    return 0;
}
