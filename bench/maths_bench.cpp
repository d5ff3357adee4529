// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: the brumvik authors
// The library's correctly rounded sin, cos and atan2 beside the platform's
// (glibc here), per call, over the arguments the game forms and over random
// ones. Each timed pass runs through 4096 arguments.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "maths.h"

namespace {

constexpr int kCount = 4096;

struct Dice {
    uint64_t s;
    double unit() {  // splitmix64, 53 bits
        uint64_t z = (s += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return static_cast<double>((z ^ (z >> 31)) >> 11) * 0x1p-53;
    }
};

// The game's: waves past their tables (0.1 t, 0.07 t, 0.05 y beyond 1024)
// and shot headings around aims at whole-pixel targets.
std::vector<double> game_angles() {
    std::vector<double> v;
    const double frequencies[] = {0.1, 0.07, 0.05};
    for (int i = 0; v.size() < kCount / 2; ++i) v.push_back(frequencies[i % 3] * (1024 + i));
    Dice d{1};
    while (v.size() < kCount) {
        const double theta =
            std::atan2(std::floor(d.unit() * 1200 - 600), std::floor(d.unit() * 1600 - 800));
        v.push_back(theta + static_cast<int>(d.unit() * 8) * 0.7853981633974475);
    }
    return v;
}

std::vector<double> random_angles() {  // uniform in [-1000, 1000]
    std::vector<double> v;
    Dice d{2};
    for (int i = 0; i < kCount; ++i) v.push_back(2000 * d.unit() - 1000);
    return v;
}

std::vector<double> game_pairs() {  // whole-pixel offsets over and beyond the field
    std::vector<double> v;
    Dice d{3};
    for (int i = 0; i < 2 * kCount; ++i) v.push_back(std::floor(d.unit() * 1800 - 900));
    return v;
}

std::vector<double> random_pairs() {  // uniform in [-1, 1]^2
    std::vector<double> v;
    Dice d{4};
    for (int i = 0; i < 2 * kCount; ++i) v.push_back(2 * d.unit() - 1);
    return v;
}

using Angles = std::vector<double> (*)();

// Both sides through a pointer, as neither can be inlined anyway.
void one_argument(benchmark::State &state, double (*f)(double), Angles make) {
    const std::vector<double> args = make();
    for (auto _ : state) {
        double sum = 0;
        for (double x : args) sum += f(x);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kCount);
}

void two_arguments(benchmark::State &state, double (*f)(double, double), Angles make) {
    const std::vector<double> args = make();
    for (auto _ : state) {
        double sum = 0;
        for (int i = 0; i < kCount; ++i) sum += f(args[2 * i], args[2 * i + 1]);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kCount);
}

double glibc_sin(double x) { return std::sin(x); }
double glibc_cos(double x) { return std::cos(x); }
double glibc_atan2(double y, double x) { return std::atan2(y, x); }

BENCHMARK_CAPTURE(one_argument, sin_library_game, brumvik::maths::sin, game_angles);
BENCHMARK_CAPTURE(one_argument, sin_glibc_game, glibc_sin, game_angles);
BENCHMARK_CAPTURE(one_argument, sin_library_random, brumvik::maths::sin, random_angles);
BENCHMARK_CAPTURE(one_argument, sin_glibc_random, glibc_sin, random_angles);
BENCHMARK_CAPTURE(one_argument, cos_library_game, brumvik::maths::cos, game_angles);
BENCHMARK_CAPTURE(one_argument, cos_glibc_game, glibc_cos, game_angles);
BENCHMARK_CAPTURE(one_argument, cos_library_random, brumvik::maths::cos, random_angles);
BENCHMARK_CAPTURE(one_argument, cos_glibc_random, glibc_cos, random_angles);
BENCHMARK_CAPTURE(two_arguments, atan2_library_game, brumvik::maths::atan2, game_pairs);
BENCHMARK_CAPTURE(two_arguments, atan2_glibc_game, glibc_atan2, game_pairs);
BENCHMARK_CAPTURE(two_arguments, atan2_library_random, brumvik::maths::atan2, random_pairs);
BENCHMARK_CAPTURE(two_arguments, atan2_glibc_random, glibc_atan2, random_pairs);

}  // namespace

BENCHMARK_MAIN();
