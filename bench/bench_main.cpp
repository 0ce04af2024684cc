// The main of the benchmark binary: a QApplication on the offscreen platform, for the
// benchmarks that draw.
//
// --rounds=N (N > 1) runs every row N times over, all the rows in their order once per round,
// and reports for each row its round with the least CPU time, through the reporters that
// --benchmark_format and --benchmark_out(_format) name (console or json). A drift of the machine
// that lasts seconds (seen here: a stretch of consecutive rows, native code among them, 5 to 7 %
// slower in one process) then slows one round of a row, not every repetition of it, and each row
// still runs after the same row as in a single round.
#include <QApplication>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

// Keeps, for each row, the run of least CPU time over the rounds, in the order of first report.
class LeastOfRounds : public benchmark::BenchmarkReporter {
  public:
    bool ReportContext(const Context& c) override {
        if (!context_) context_.emplace(c);
        return true;
    }
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            if (r.run_type != Run::RT_Iteration) continue;
            const auto [at, isNew] = index_.try_emplace(r.benchmark_name(), least_.size());
            if (isNew)
                least_.push_back(r);
            else if (least_[at->second].error_occurred ||
                     (!r.error_occurred &&
                      r.GetAdjustedCPUTime() < least_[at->second].GetAdjustedCPUTime()))
                least_[at->second] = r;
        }
    }
    // The kept runs through `to`.
    void reportTo(benchmark::BenchmarkReporter& to) const {
        if (!context_ || !to.ReportContext(*context_)) return;
        for (const Run& r : least_)
            to.ReportRuns({r});
        to.Finalize();
    }

  private:
    std::optional<Context> context_;
    std::vector<Run> least_;
    std::map<std::string, std::size_t> index_;
};

// The reporter of a format: json, or console (in colour on a terminal).
std::unique_ptr<benchmark::BenchmarkReporter> reporterFor(const std::string& format, bool file) {
    if (format == "json") return std::make_unique<benchmark::JSONReporter>();
    return std::make_unique<benchmark::ConsoleReporter>(
        !file && isatty(STDOUT_FILENO) ? benchmark::ConsoleReporter::OO_Defaults
                                       : benchmark::ConsoleReporter::OO_Tabular);
}

// The value of --name=value at argv[i], taken out of argv; nullopt when argv[i] is another.
std::optional<std::string> takeFlag(int& argc, char** argv, int i, const char* name) {
    const std::size_t n = std::strlen(name);
    if (std::strncmp(argv[i], name, n) != 0 || argv[i][n] != '=') return std::nullopt;
    std::string value = argv[i] + n + 1;
    for (int k = i; k + 1 < argc; ++k)
        argv[k] = argv[k + 1];
    --argc;
    return value;
}

// The rounds and the reports they write, taken out of argv.
struct Rounds {
    int count = 1;
    std::string format = "console", out, outFormat = "json";
};

// Reads --rounds and, with more than one, the report flags that this main then writes itself;
// false (with a message) for a value it cannot take.
bool takeRounds(int& argc, char** argv, Rounds& r) {
    for (int i = 1; i < argc;)
        if (auto v = takeFlag(argc, argv, i, "--rounds")) {
            r.count = std::atoi(v->c_str());
            if (r.count < 1) {
                std::fprintf(stderr, "--rounds must be a whole number from 1 on\n");
                return false;
            }
        } else {
            ++i;
        }
    for (int i = 1; r.count > 1 && i < argc;)
        if (auto v = takeFlag(argc, argv, i, "--benchmark_format"))
            r.format = *v;
        else if (auto v = takeFlag(argc, argv, i, "--benchmark_out"))
            r.out = *v;
        else if (auto v = takeFlag(argc, argv, i, "--benchmark_out_format"))
            r.outFormat = *v;
        else
            ++i;
    for (const std::string& f : {r.format, r.outFormat})
        if (f != "console" && f != "json") {
            std::fprintf(stderr, "--rounds writes the console and json formats only\n");
            return false;
        }
    return true;
}

// Every row r.count times over, then each row's least time through the reporters.
bool runRounds(const Rounds& r) {
    LeastOfRounds least;
    for (int k = 1; k <= r.count; ++k) {
        std::fprintf(stderr, "round %d of %d\n", k, r.count);
        benchmark::RunSpecifiedBenchmarks(&least);
    }
    least.reportTo(*reporterFor(r.format, false));
    if (r.out.empty()) return true;
    std::ofstream file(r.out);
    if (!file) {
        std::fprintf(stderr, "cannot write %s\n", r.out.c_str());
        return false;
    }
    const auto reporter = reporterFor(r.outFormat, true);
    reporter->SetOutputStream(&file);
    reporter->SetErrorStream(&file);
    least.reportTo(*reporter);
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    Rounds rounds;
    if (!takeRounds(argc, argv, rounds)) return 1;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    // A single round leaves the reports to the library.
    if (rounds.count == 1)
        benchmark::RunSpecifiedBenchmarks();
    else if (!runRounds(rounds))
        return 1;
    benchmark::Shutdown();
    return 0;
}
