#pragma once

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

// Times a measured path and its baseline inside one benchmark run, so that
// their ratio does not depend on how fast the machine happens to be today.
// The benchmark's own time (UseManualTime) is the measured path alone.
class PairedTiming {
 public:
  template <typename Work>
  static double Seconds(Work&& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }

  // Runs both, in an order that alternates from one iteration to the next,
  // and reports the measured time as the iteration time.
  template <typename Measured, typename Baseline>
  void Run(benchmark::State& state, Measured&& measured, Baseline&& baseline) {
    double measuredSeconds;
    if (_Iterations++ % 2 == 0) {
      measuredSeconds = Seconds(measured);
      _BaselineSeconds += Seconds(baseline);
    } else {
      _BaselineSeconds += Seconds(baseline);
      measuredSeconds = Seconds(measured);
    }
    _MeasuredSeconds += measuredSeconds;
    state.SetIterationTime(measuredSeconds);
  }

  // `units` per iteration: occurrences, steps, stickers, calls.
  void Report(benchmark::State& state, double units, const std::string& unit) const {
    const double scale = 1e9 / (static_cast<double>(_Iterations) * units);
    state.counters["ns/" + unit] = _MeasuredSeconds * scale;
    state.counters["baseline_ns/" + unit] = _BaselineSeconds * scale;
    state.counters["ratio"] = _MeasuredSeconds / _BaselineSeconds;
  }

  double MeasuredSeconds() const { return _MeasuredSeconds; }
  double BaselineSeconds() const { return _BaselineSeconds; }

 private:
  long _Iterations = 0;
  double _MeasuredSeconds = 0;
  double _BaselineSeconds = 0;
};
