// The generated sections' properties over a range of seeds, for as long as
// one cares to run them:
//   section_properties [--from N] [--count N] [--seconds S] [--jobs N]
//                      [--quality low|medium|...] [--timeout S] [--quiet]
//   section_properties --save FOLDER [--from N] [--count N]
// Each seed's section is drawn, changed in every way the property test
// knows and run in a child process, so that a crash or a hang is one more
// finding instead of the end of the run. Prints each seed's faults as they
// come, and at the end how many sections were tried and, per class of
// fault, how many sections showed it and the first seeds that did. Exit
// code 0 when no section showed a fault, 1 otherwise. With --save, the
// sections are only drawn and saved as project files (seed_<N>.kdp), to be
// opened in the window or driven by a batch script.
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/project/testing/section_properties.h"

namespace {

using namespace Ombrelquasite::testing;

struct Options {
  std::uint64_t from = 1, count = 100;
  double seconds = 0;  // 0: the count decides
  int jobs = 1;
  int timeout = 300;
  std::string quality;  // empty: each section's own (section_quality)
  bool quiet = false;
  std::string save;
};

bool parse(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
    const char* v = nullptr;
    if (a == "--quiet") {
      o.quiet = true;
      continue;
    }
    if (!(v = value())) return false;
    if (a == "--from") o.from = std::strtoull(v, nullptr, 10);
    else if (a == "--count") o.count = std::strtoull(v, nullptr, 10);
    else if (a == "--seconds") o.seconds = std::atof(v);
    else if (a == "--jobs") o.jobs = std::max(1, std::atoi(v));
    else if (a == "--timeout") o.timeout = std::max(1, std::atoi(v));
    else if (a == "--quality") o.quality = v;
    else if (a == "--save") o.save = v;
    else return false;
  }
  return true;
}

// The child: one section, every change; each line of its file is "step
// <what>" before a change starts or "fault\t<class>\t<detail>".
[[noreturn]] void run_child(std::uint64_t seed, const Options& o, const std::string& file) {
  std::ofstream out(file);
  alarm(static_cast<unsigned>(o.timeout));
  const GeneratedSection s = generate_section(seed);
  SectionTrial trial(s, o.quality.empty() ? section_quality(s) : o.quality);
  trial.trace = &out;
  for (SectionChange c : kSectionChanges) {
    out << "change " << section_change_name(c) << std::endl;
    trial.Try(c);
  }
  for (const SectionFault& f : trial.Faults()) out << "fault\t" << f.what << '\t' << f.detail << std::endl;
  out << "done" << std::endl;
  out.close();
  std::_Exit(0);
}

struct Finding {
  std::size_t sections = 0;
  std::vector<std::uint64_t> seeds;
  std::string example;
};

}  // namespace

int main(int argc, char** argv) {
  Options o;
  if (!parse(argc, argv, o)) {
    std::cerr << "usage: section_properties [--from N] [--count N] [--seconds S] [--jobs N] [--quality Q] "
                 "[--timeout S] [--quiet]\n       section_properties --save FOLDER [--from N] [--count N]\n";
    return 2;
  }
  if (!o.save.empty()) {
    for (std::uint64_t seed = o.from; seed < o.from + o.count; ++seed) {
      const GeneratedSection s = generate_section(seed);
      GeneratedProject g(s, o.quality.empty() ? section_quality(s) : o.quality);
      const std::string path = o.save + "/seed_" + std::to_string(seed) + ".kdp";
      if (!g.project->Save(std::wstring(path.begin(), path.end()), Ombrelquasite::kSaveText)) {
        std::cerr << "cannot write " << path << "\n";
        return 2;
      }
      std::cout << path << ": " << s.Describe() << "\n";
    }
    return 0;
  }
  const auto start = std::chrono::steady_clock::now();
  auto elapsed = [&] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(); };
  char folder[] = "/tmp/section_properties_XXXXXX";
  if (!mkdtemp(folder)) return 2;
  std::map<pid_t, std::uint64_t> running;
  std::map<std::string, Finding> findings;
  std::map<std::string, std::size_t> byKind;
  std::uint64_t next = o.from, tried = 0, faulty = 0;
  auto fileOf = [&](std::uint64_t seed) { return std::string(folder) + "/" + std::to_string(seed); };

  auto collect = [&](pid_t pid, int status) {
    const std::uint64_t seed = running[pid];
    running.erase(pid);
    ++tried;
    const GeneratedSection s = generate_section(seed);
    std::ifstream in(fileOf(seed));
    std::string line, lastStep = "start", steps;
    bool done = false;
    std::set<std::string> classes;
    std::vector<std::string> lines;
    while (std::getline(in, line)) {
      if (line.rfind("change ", 0) == 0) {
        lastStep = steps = line.substr(7);
      } else if (line.rfind("step ", 0) == 0) {
        // The class names the change and its step without the step's numbers.
        lastStep = steps.substr(0, steps.find(':')) + ": " + line.substr(5, line.find(" by ") - 5);
        steps += (steps.find(':') == std::string::npos ? ": " : " > ") + line.substr(5);
      } else if (line.rfind("fault\t", 0) == 0) {
        const auto tab = line.find('\t', 6);
        const std::string what = line.substr(6, tab - 6), detail = tab == std::string::npos ? "" : line.substr(tab + 1);
        lines.push_back(what + ": " + detail);
        if (classes.insert(what).second) {
          Finding& f = findings[what];
          ++f.sections;
          if (f.seeds.size() < 8) f.seeds.push_back(seed);
          if (f.example.empty()) f.example = s.Describe() + " -> " + detail;
        }
      } else if (line == "done") {
        done = true;
      }
    }
    std::remove(fileOf(seed).c_str());
    if (!done) {
      std::string cls;
      if (WIFSIGNALED(status))
        cls = WTERMSIG(status) == SIGALRM ? "hang (no end within the timeout) in " + lastStep
                                          : std::string("crash (") + strsignal(WTERMSIG(status)) + ") in " + lastStep;
      else
        cls = "ended early (exit " + std::to_string(WEXITSTATUS(status)) + ") in " + lastStep;
      const std::string what = cls + " [" + steps + "]";
      lines.push_back(what);
      Finding& f = findings[cls];
      ++f.sections;
      if (f.seeds.size() < 8) f.seeds.push_back(seed);
      if (f.example.empty()) f.example = s.Describe() + " -> " + what;
      classes.insert(cls);
    }
    ++byKind[section_kind_name(s.kind)];
    if (!classes.empty()) {
      ++faulty;
      if (!o.quiet) {
        std::cout << s.Describe() << "\n";
        for (const auto& l : lines) std::cout << "    " << l << "\n";
        std::cout.flush();
      }
    }
  };

  while (true) {
    const bool more = o.seconds > 0 ? elapsed() < o.seconds : next < o.from + o.count;
    if (more && static_cast<int>(running.size()) < o.jobs) {
      const std::uint64_t seed = next++;
      std::cout.flush();
      const pid_t pid = fork();
      if (pid == 0) run_child(seed, o, fileOf(seed));
      if (pid < 0) return 2;
      running[pid] = seed;
      continue;
    }
    if (running.empty()) break;
    int status = 0;
    const pid_t pid = waitpid(-1, &status, 0);
    if (pid > 0 && running.count(pid)) collect(pid, status);
  }
  rmdir(folder);

  std::cout << "\n" << tried << " sections tried (seeds " << o.from << " to " << next - 1 << ") in " << elapsed()
            << " s:";
  for (const auto& [kind, n] : byKind) std::cout << " " << n << " " << kind << ",";
  std::cout << " " << faulty << " with faults\n";
  for (const auto& [what, f] : findings) {
    std::cout << "  " << f.sections << " x " << what << "; seeds";
    for (auto seed : f.seeds) std::cout << " " << seed;
    std::cout << "\n      e.g. " << f.example << "\n";
  }
  return faulty ? 1 : 0;
}
