// Watches a running process for a while and prints its processor time and its wake-ups per second
// (context switches of all its threads, from /proc) beside the goal for an idle launcher, with
// each thread's share. The process must keep its threads for the whole watch: a thread that ends
// takes its counts with it.
// The watch is reported whole and without its first SETTLE_SECONDS, where the launcher is still
// busy with the game's start.
// Usage: bench_idle PID SECONDS SETTLE_SECONDS

#include <dirent.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>

namespace {

constexpr double kGoalCorePercent = 0.1;
constexpr double kGoalWakeupsPerSecond = 10;

struct ThreadSample {
  double cpu_seconds = 0;
  long long voluntary = 0;
  long long involuntary = 0;
};

std::string ReadText(const std::string& path) {
  std::ifstream input(path);
  std::stringstream text;
  text << input.rdbuf();
  return text.str();
}

long long StatusField(const std::string& status, const std::string& field) {
  size_t at = status.find(field + ":");
  return at == std::string::npos ? 0 : std::atoll(status.c_str() + at + field.size() + 1);
}

// Nanoseconds on a processor from schedstat, else the clock ticks of stat.
double CpuSeconds(const std::string& task) {
  std::string schedstat = ReadText(task + "/schedstat");
  if (!schedstat.empty())
    return std::atof(schedstat.c_str()) / 1e9;
  std::string stat = ReadText(task + "/stat");
  size_t end = stat.rfind(')');
  if (end == std::string::npos)
    return 0;
  std::istringstream fields(stat.substr(end + 2));
  std::string skip;
  for (int i = 0; i < 11; ++i)
    fields >> skip;
  double user = 0, system = 0;
  fields >> user >> system;
  return (user + system) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

std::map<std::string, ThreadSample> Sample(const std::string& pid) {
  std::map<std::string, ThreadSample> threads;
  std::string folder = "/proc/" + pid + "/task";
  DIR* tasks = opendir(folder.c_str());
  if (!tasks)
    return threads;
  while (dirent* entry = readdir(tasks)) {
    if (entry->d_name[0] == '.')
      continue;
    std::string task = folder + "/" + entry->d_name;
    std::string status = ReadText(task + "/status");
    ThreadSample& sample = threads[entry->d_name];
    sample.cpu_seconds = CpuSeconds(task);
    sample.voluntary = StatusField(status, "voluntary_ctxt_switches");
    sample.involuntary = StatusField(status, "nonvoluntary_ctxt_switches");
  }
  closedir(tasks);
  return threads;
}

const char* Verdict(bool met) {
  return met ? "met" : "missed";
}

using Samples = std::map<std::string, ThreadSample>;

// Prints what happened between two samples; returns false when the process was gone.
bool Report(const char* title,
            const Samples& before,
            const Samples& after,
            double elapsed,
            bool per_thread) {
  if (after.empty()) {
    std::fprintf(stderr, "the process ended during the watch\n");
    return false;
  }
  double cpu = 0;
  long long voluntary = 0, involuntary = 0;
  if (per_thread)
    std::printf("per thread (id, processor ms, wake-ups a second):\n");
  for (const auto& [id, end] : after) {
    auto found = before.find(id);
    ThreadSample begin = found == before.end() ? ThreadSample{} : found->second;
    double thread_cpu = end.cpu_seconds - begin.cpu_seconds;
    long long thread_voluntary = end.voluntary - begin.voluntary;
    long long thread_involuntary = end.involuntary - begin.involuntary;
    cpu += thread_cpu;
    voluntary += thread_voluntary;
    involuntary += thread_involuntary;
    if (per_thread) {
      std::printf("  %-8s %9.1f ms %9.1f /s\n", id.c_str(), thread_cpu * 1000,
                  (thread_voluntary + thread_involuntary) / elapsed);
    }
  }
  double core_percent = cpu / elapsed * 100;
  double wakeups = (voluntary + involuntary) / elapsed;
  std::printf("%s, %.1f s (%zu threads)\n", title, elapsed, after.size());
  std::printf("  processor: %8.1f ms = %6.3f %% of a core   goal: under %.1f %%: %s\n", cpu * 1000,
              core_percent, kGoalCorePercent, Verdict(core_percent < kGoalCorePercent));
  std::printf(
      "  wake-ups:  %8.1f a second (%lld voluntary, %lld involuntary)   goal: under %.0f: %s\n",
      wakeups, voluntary, involuntary, kGoalWakeupsPerSecond,
      Verdict(wakeups < kGoalWakeupsPerSecond));
  return true;
}

double SecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: bench_idle PID SECONDS SETTLE_SECONDS\n");
    return 2;
  }
  std::string pid = argv[1];
  int seconds = std::atoi(argv[2]);
  int settle = std::atoi(argv[3]);
  Samples first = Sample(pid);
  if (first.empty() || seconds <= 0 || settle < 0 || settle >= seconds) {
    std::fprintf(stderr, "no process %s to watch, or a settle time not inside the watch\n",
                 pid.c_str());
    return 1;
  }
  auto start = std::chrono::steady_clock::now();
  std::this_thread::sleep_for(std::chrono::seconds(settle));
  Samples settled = Sample(pid);
  double settled_at = SecondsSince(start);
  std::this_thread::sleep_until(start + std::chrono::seconds(seconds));
  Samples last = Sample(pid);
  double elapsed = SecondsSince(start);
  std::printf("launcher %s\n", pid.c_str());
  if (!Report("the whole watch from the game's start", first, last, elapsed, true))
    return 1;
  std::string title = "after the first " + std::to_string(settle) + " s";
  return Report(title.c_str(), settled, last, elapsed - settled_at, false) ? 0 : 1;
}
