// Searching a document of 10 MB (50,000 paragraphs of Spanish with accents) end to end, as
// a search for a word it does not hold does, forward from its start and backward from its
// end, and for a word only its last paragraph holds.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "app/text_search.h"
#include "quick_mode.h"

namespace {

const std::vector<TextBlock>& Paragraphs() {
  static const std::vector<TextBlock> blocks = [] {
    const std::size_t count = FullOrQuick<std::size_t>(50000, 500);
    const std::string sentence =
        "El niño cantó una canción en la plaza del pueblo, junto a la fuente, mientras el sol caía. ";
    std::vector<TextBlock> made(count);
    for (std::size_t i = 0; i < count; ++i) {
      made[i].text = "Párrafo " + std::to_string(i + 1) + ". " + sentence + sentence;
      made[i].text.pop_back();
    }
    made.back().text += " Murciélago.";
    return made;
  }();
  return blocks;
}

void BM_SearchWholeDocument(benchmark::State& state) {
  const std::vector<TextBlock>& blocks = Paragraphs();
  const bool forward = state.range(0) == 1;
  const QString query = state.range(1) == 1 ? QStringLiteral("MURCIELAGO") : QStringLiteral("ornitorrinco");
  const TextPoint from = forward ? TextPoint{0, 0}
                                 : TextPoint{static_cast<std::uint32_t>(blocks.size() - 1),
                                             static_cast<std::uint32_t>(blocks.back().text.size())};
  std::size_t bytes = 0;
  for (const TextBlock& block : blocks) {
    bytes += block.text.size();
  }
  for (auto _ : state) {
    const std::optional<TextRange> found = FindInBlocks(blocks, query, from, forward);
    if (found.has_value() != (state.range(1) == 1)) {
      state.SkipWithError("the search found what it should not, or missed what it should");
    }
    benchmark::DoNotOptimize(found);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(bytes * state.iterations()));
  state.counters["MB"] = static_cast<double>(bytes) / 1e6;
}
// {forward, the word is there}
BENCHMARK(BM_SearchWholeDocument)
    ->Args({1, 0})
    ->Args({0, 0})
    ->Args({1, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(FullOrQuick(5, 1));

}  // namespace
