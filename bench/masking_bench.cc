// Growth of masking the values of "secret" and "groupKey" in texts of the
// shapes that once took quadratic time: the key's word followed by a colon or
// an unclosed comment, over and over, inside a text that parses (masked by
// its structure) and inside one that does not (scanned); and JSON quoted in
// strings, layer within layer, each layer read again by the masker; and
// text whose escapes and percent codes the masker decodes and reads again.
#include <benchmark/benchmark.h>

#include <string>

#include "shared/config_masking.h"
#include "tests/support/quoted_json.h"

namespace orv_bench {
namespace {

// {"a":"secret /* secret /* ... "}: one string value, valid JSON.
std::string ParsedText(size_t size) {
  std::string text = "{\"a\":\"";
  while (text.size() + 12 < size) text += "secret /* ";
  return text + "\"}";
}

// Keys with values of every kind the scanner reads (quoted, backquoted,
// regular expressions, arrays holding them, expressions, a name written with
// an octal escape), a longer name that starts with the key's word and URLs
// whose user names hold '@', in an object that is never closed: nothing in
// it makes the scanner hide the rest at once, so it reads the text to the end.
std::string BrokenText(size_t size) {
  std::string text = "{";
  while (text.size() < size)
    text +=
        "\"secret\": \"v\", groupKey: [`]`, /]/, {a: 1}], '\\163ecret': `a,b`, x: /a,}/, "
        "secret: 'a' + f(1, \"]\", a.in / 2), \"a\":\"secrets:\", u: \"http://j@e.c:p@h\", ";
  return text;
}

// Layers of 999 brackets around quoted JSON, as many as |size| bytes take.
std::string QuotedText(size_t size) {
  std::string text = "\"core\"";
  while (text.size() < size) text = orv_test::WrapInQuotedJson(text, 999);
  return text;
}

// JSON written with \u escapes after a prefix, its values percent-encoded
// and a URL's user info: scanned, decoded and read again.
std::string DecodedText(size_t size) {
  std::string text = "x=";
  while (text.size() < size)
    text += "{\\u0022a\\u0022:\\u0022b%20c\\u0022,\\u0022d\\u0022:\\u0022u:p@h\\u0022} ";
  return text;
}

void RunMask(benchmark::State& state, const std::string& text) {
  for (auto _ : state) benchmark::DoNotOptimize(MaskConfigurationText(text));
  state.SetBytesProcessed(state.iterations() * text.size());
  state.SetComplexityN(state.range(0));
}

void BM_MaskParsedOrv(benchmark::State& state) { RunMask(state, ParsedText(state.range(0))); }

void BM_MaskBrokenOrv(benchmark::State& state) {
  const std::string text = BrokenText(state.range(0));
  // A text hidden at once would measure nothing.
  if (MaskConfigurationText(text).size() < text.size() / 2) state.SkipWithError("hidden at once");
  RunMask(state, text);
}

void BM_MaskQuotedOrv(benchmark::State& state) { RunMask(state, QuotedText(state.range(0))); }

void BM_MaskDecodedOrv(benchmark::State& state) { RunMask(state, DecodedText(state.range(0))); }

BENCHMARK(BM_MaskParsedOrv)
    ->Name("GrowMaskParsed/orv")
    ->RangeMultiplier(2)
    ->Range(128 << 10, 1 << 20)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MaskBrokenOrv)
    ->Name("GrowMaskBroken/orv")
    ->RangeMultiplier(2)
    ->Range(128 << 10, 1 << 20)
    ->Unit(benchmark::kMicrosecond);

BENCHMARK(BM_MaskQuotedOrv)
    ->Name("GrowMaskQuoted/orv")
    ->RangeMultiplier(2)
    ->Range(128 << 10, 1 << 20)
    ->Unit(benchmark::kMicrosecond);

BENCHMARK(BM_MaskDecodedOrv)
    ->Name("GrowMaskDecoded/orv")
    ->RangeMultiplier(2)
    ->Range(128 << 10, 1 << 20)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace orv_bench
