// The number texts and the calculation beside the standard library's own conversions, and the
// 64-bit-significand arithmetic beside the x87 unit where there is one, in one run.
// Goals: parseNumber within 1.5x of std::from_chars on amounts of 7 to 10 digits, formatNumber no
// slower than snprintf("%.13g"), one calculateFees on a map-backed sheet in at most 2 microseconds.
// The figures are CPU times, medians when the run has repetitions: the machines these run on are
// shared, and a ratio of two medians of one run is what stays put.
// Steady figures: --benchmark_repetitions=9 --benchmark_report_aggregates_only=true

#include <benchmark/benchmark.h>

#include <cfloat>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

#include <unistd.h>

#include "calc/detail/extended.h"
#include "calc/fee_boxes.h"
#include "calc/fees.h"
#include "calc/float_env.h"
#include "calc/memory_sheet.h"
#include "calc/numbers.h"

namespace {

// What clerks type into the boxes: prices, areas, rates, full-width digits from an input method,
// stray spaces and units, and now and then a long paste.
const std::vector<std::string> kBoxTexts = {
    "300000", "1234.5", "90.25", "１２３４．５", " 88", "12.50元", "320000", "200000", "30", "90",
    "1500000", "88.6", "0.015", "4500", "2700.00", "１２５", "65", "123456789012345678901234",
    "3.14159265358979323846264338", "99999999.99",
};

// Amounts of 7 to 10 digits as clerks type prices and loans: whole yuan, many of them round, and
// prices with one or two decimals.
std::vector<std::string> amountTexts() {
    std::vector<std::string> texts = {"1500000", "2700000.00", "320000.5", "99999999.99", "1234567890"};
    std::mt19937_64 random(20261213);
    while (texts.size() < 64) {
        const int digits = 7 + static_cast<int>(random() % 4);
        const int decimals = static_cast<int>(random() % 3);
        std::string text = std::to_string(1 + random() % 9);
        for (int i = 1; i < digits; ++i) text += random() % 3 == 0 ? '0' : static_cast<char>('0' + random() % 10);
        if (decimals > 0) text.insert(text.end() - decimals, '.');
        texts.push_back(text);
    }
    return texts;
}

// The texts std::from_chars can read at all: plain ASCII, no leading space.
std::vector<std::string> asciiOnly() {
    std::vector<std::string> texts;
    for (const auto& text : kBoxTexts) {
        bool ascii = true;
        for (char c : text) ascii = ascii && static_cast<unsigned char>(c) < 0x80 && c != ' ';
        if (ascii) texts.push_back(text);
    }
    return texts;
}

void BM_parseNumber(benchmark::State& state, const std::vector<std::string>& texts) {
    for (auto _ : state)
        for (const auto& text : texts) benchmark::DoNotOptimize(feecalc::parseNumber(text));
    state.SetItemsProcessed(state.iterations() * static_cast<long>(texts.size()));
}

void BM_fromChars(benchmark::State& state, const std::vector<std::string>& texts) {
    for (auto _ : state)
        for (const auto& text : texts) {
            double value = 0;
            std::from_chars(text.data(), text.data() + text.size(), value);
            benchmark::DoNotOptimize(value);
        }
    state.SetItemsProcessed(state.iterations() * static_cast<long>(texts.size()));
}

void BM_strtod(benchmark::State& state, const std::vector<std::string>& texts) {
    for (auto _ : state)
        for (const auto& text : texts) benchmark::DoNotOptimize(std::strtod(text.c_str(), nullptr));
    state.SetItemsProcessed(state.iterations() * static_cast<long>(texts.size()));
}

// Amounts as the fee boxes show them: whole yuan, prices with fen, rates, totals.
std::vector<double> realisticAmounts() {
    std::mt19937_64 random(20261212);
    std::vector<double> amounts;
    for (int i = 0; i < 256; ++i) {
        switch (i % 4) {
        case 0: amounts.push_back(static_cast<double>(random() % 10'000'000)); break;
        case 1: amounts.push_back(static_cast<double>(random() % 100'000'000) / 100); break;
        case 2: amounts.push_back(static_cast<double>(random() % 1'000'000) * 0.015); break;
        default: amounts.push_back(static_cast<double>(random() % 100'000) / 7); break;
        }
    }
    return amounts;
}

// Any finite double, drawn as random bit patterns: mostly huge or tiny exponents.
std::vector<double> randomDoubles() {
    std::mt19937_64 random(4242);
    std::vector<double> values;
    while (values.size() < 256) {
        std::uint64_t bits = random();
        double value;
        std::memcpy(&value, &bits, sizeof value);
        if (std::isfinite(value)) values.push_back(value);
    }
    return values;
}

void BM_formatNumber(benchmark::State& state, const std::vector<double>& values) {
    for (auto _ : state)
        for (double value : values) benchmark::DoNotOptimize(feecalc::formatNumber(value));
    state.SetItemsProcessed(state.iterations() * static_cast<long>(values.size()));
}

void BM_snprintf13g(benchmark::State& state, const std::vector<double>& values) {
    char buffer[40];
    for (auto _ : state)
        for (double value : values) {
            std::snprintf(buffer, sizeof buffer, "%.13g", value);
            benchmark::DoNotOptimize(std::string(buffer));
        }
    state.SetItemsProcessed(state.iterations() * static_cast<long>(values.size()));
}

void BM_toChars13(benchmark::State& state, const std::vector<double>& values) {
    char buffer[40];
    for (auto _ : state)
        for (double value : values) {
            auto end = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 13).ptr;
            benchmark::DoNotOptimize(std::string(buffer, end));
        }
    state.SetItemsProcessed(state.iterations() * static_cast<long>(values.size()));
}

void BM_calculateFees(benchmark::State& state) {
    feecalc::MemorySheet sheet;
    sheet.writeText("编辑框9", "320000");
    sheet.writeText("编辑框10", "300000");
    sheet.writeText("编辑框11", "200000");
    sheet.writeText("编辑框16", "30");
    sheet.writeText("编辑框17", "90");
    for (const char* option : {"选择框3", "选择框2", "选择框7", "单选框1"}) sheet.setChecked(option, true);
    for (auto _ : state) feecalc::calculateFees(sheet);
}

// Pairs of an amount and a rate, as the fee steps multiply them, and as many fees as the total adds.
void BM_extendedProduct(benchmark::State& state, const std::vector<double>& amounts) {
    for (auto _ : state)
        for (double amount : amounts) benchmark::DoNotOptimize(feecalc::detail::extendedProduct(amount, 0.015));
    state.SetItemsProcessed(state.iterations() * static_cast<long>(amounts.size()));
}

void BM_extendedSumOfFees(benchmark::State& state, const std::vector<double>& amounts) {
    for (auto _ : state) {
        feecalc::detail::ExtendedSum sum;
        for (std::size_t i = 0; i < feecalc::names::kFeesInTotal.size(); ++i) sum.add(amounts[i]);
        benchmark::DoNotOptimize(sum.value());
    }
}

#if LDBL_MANT_DIG == 64
// The x87 unit's own extended precision, as the fees were once worked out on x86.
void BM_x87Product(benchmark::State& state, const std::vector<double>& amounts) {
    for (auto _ : state)
        for (double amount : amounts)
            benchmark::DoNotOptimize(static_cast<double>(static_cast<long double>(amount) * 0.015));
    state.SetItemsProcessed(state.iterations() * static_cast<long>(amounts.size()));
}

void BM_x87SumOfFees(benchmark::State& state, const std::vector<double>& amounts) {
    for (auto _ : state) {
        long double sum = 0.0L;
        for (std::size_t i = 0; i < feecalc::names::kFeesInTotal.size(); ++i) sum += amounts[i];
        benchmark::DoNotOptimize(static_cast<double>(sum));
    }
}
#endif

const std::vector<std::string> kAscii = asciiOnly();
const std::vector<std::string> kAmountTexts = amountTexts();
const std::vector<double> kAmounts = realisticAmounts();
const std::vector<double> kRandom = randomDoubles();

BENCHMARK_CAPTURE(BM_parseNumber, box_texts, kBoxTexts);
BENCHMARK_CAPTURE(BM_fromChars, box_texts, kBoxTexts);
BENCHMARK_CAPTURE(BM_strtod, box_texts, kBoxTexts);
BENCHMARK_CAPTURE(BM_parseNumber, ascii_box_texts, kAscii);
BENCHMARK_CAPTURE(BM_fromChars, ascii_box_texts, kAscii);
BENCHMARK_CAPTURE(BM_strtod, ascii_box_texts, kAscii);
BENCHMARK_CAPTURE(BM_parseNumber, amount_texts, kAmountTexts);
BENCHMARK_CAPTURE(BM_fromChars, amount_texts, kAmountTexts);
BENCHMARK_CAPTURE(BM_formatNumber, amounts, kAmounts);
BENCHMARK_CAPTURE(BM_snprintf13g, amounts, kAmounts);
BENCHMARK_CAPTURE(BM_toChars13, amounts, kAmounts);
BENCHMARK_CAPTURE(BM_formatNumber, random_doubles, kRandom);
BENCHMARK_CAPTURE(BM_snprintf13g, random_doubles, kRandom);
BENCHMARK_CAPTURE(BM_toChars13, random_doubles, kRandom);
BENCHMARK(BM_calculateFees);
BENCHMARK_CAPTURE(BM_extendedProduct, amounts, kAmounts);
BENCHMARK_CAPTURE(BM_extendedSumOfFees, amounts, kAmounts);
#if LDBL_MANT_DIG == 64
BENCHMARK_CAPTURE(BM_x87Product, amounts, kAmounts);
BENCHMARK_CAPTURE(BM_x87SumOfFees, amounts, kAmounts);
#endif

// The console report, and each benchmark's CPU time per iteration kept by name for the ratios:
// the median of the repetitions where there are several, else the one run's.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    RatioReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_Color : OO_None) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            const bool single = run.run_type == Run::RT_Iteration && run.repetitions <= 1;
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (single || median)
                nanoseconds_[run.run_name.str()] = run.GetAdjustedCPUTime();
        }
    }

    // Prints measured / reference for each goal, or nothing where a filter left a side out.
    void printGoals() const {
        std::printf("\ngoals, as ratios of times measured in this run:\n");
        ratio("BM_parseNumber/amount_texts", "BM_fromChars/amount_texts",
              "parseNumber / std::from_chars, amounts of 7-10 digits", 1.5);
        ratio("BM_parseNumber/box_texts", "BM_fromChars/box_texts", "parseNumber / std::from_chars, box texts", 0);
        ratio("BM_parseNumber/ascii_box_texts", "BM_fromChars/ascii_box_texts",
              "parseNumber / std::from_chars, ASCII box texts", 0);
        ratio("BM_formatNumber/amounts", "BM_snprintf13g/amounts", "formatNumber / snprintf(\"%.13g\"), amounts", 1.0);
        ratio("BM_formatNumber/random_doubles", "BM_snprintf13g/random_doubles",
              "formatNumber / snprintf(\"%.13g\"), random doubles", 1.0);
        if (auto fees = nanoseconds_.find("BM_calculateFees"); fees != nanoseconds_.end())
            std::printf("  %-52s %8.3f us  (goal: at most 2 us)\n", "one calculateFees, map-backed sheet",
                        fees->second / 1000);
        std::printf("\nthe 64-bit arithmetic in integers beside the x87 unit (no goal):\n");
        ratio("BM_extendedProduct/amounts", "BM_x87Product/amounts", "extendedProduct / x87 product", 0);
        ratio("BM_extendedSumOfFees/amounts", "BM_x87SumOfFees/amounts", "ExtendedSum of the fees / x87 sum of the fees", 0);
    }

private:
    void ratio(const std::string& measured, const std::string& reference, const char* label, double goal) const {
        auto m = nanoseconds_.find(measured), r = nanoseconds_.find(reference);
        if (m == nanoseconds_.end() || r == nanoseconds_.end()) return;
        if (goal > 0)
            std::printf("  %-52s %8.2fx  (goal: at most %gx)\n", label, m->second / r->second, goal);
        else
            std::printf("  %-52s %8.2fx\n", label, m->second / r->second);
    }

    std::map<std::string, double> nanoseconds_;
};

}  // namespace

int main(int argc, char** argv) {
    feecalc::resetFloatingPoint();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printGoals();
    benchmark::Shutdown();
    return 0;
}
