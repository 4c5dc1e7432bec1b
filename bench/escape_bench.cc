// EscapeString on 1 MB of text with about 5% characters to escape. Anchor: a
// plain single-pass escaper with the same output.
#include <benchmark/benchmark.h>

#include <string>

#include "shared/string_util.h"

namespace orv_bench {
namespace {

const size_t kSize = 1 << 20;

// Prose with one of the six escaped characters in about every twentieth
// byte.
std::string TextToEscape(size_t size) {
  static const char kSpecials[] = "\\\"'\n\r\t";
  std::string text;
  text.reserve(size);
  for (size_t i = 0; text.size() < size; ++i) {
    text += (i % 20 == 19) ? kSpecials[(i / 20) % 6] : "abcdefghijklmnopqrs"[i % 20];
  }
  return text;
}

// The anchor: one pass, one output buffer, a table-free hex escape.
std::string PlainEscape(const std::string& text) {
  static const char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(text.size() + text.size() / 4);
  for (char c : text) {
    switch (c) {
      case '\\':
      case '"':
      case '\'':
      case '\n':
      case '\r':
      case '\t':
        out += "\\x";
        out += kHex[(static_cast<unsigned char>(c) >> 4) & 0xf];
        out += kHex[static_cast<unsigned char>(c) & 0xf];
        break;
      default:
        out += c;
    }
  }
  return out;
}

void BM_EscapeOrv(benchmark::State& state) {
  const std::string text = TextToEscape(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(EscapeString(text));
  state.SetBytesProcessed(state.iterations() * text.size());
  state.SetComplexityN(state.range(0));
}

void BM_EscapeAnchor(benchmark::State& state) {
  const std::string text = TextToEscape(state.range(0));
  if (PlainEscape(text) != EscapeString(text)) {
    state.SkipWithError("anchor output differs from EscapeString");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(PlainEscape(text));
  state.SetBytesProcessed(state.iterations() * text.size());
}

BENCHMARK(BM_EscapeOrv)->Name("EscapeString/orv")->Arg(kSize)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EscapeAnchor)->Name("EscapeString/anchor")->Arg(kSize)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace orv_bench
