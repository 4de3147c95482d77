/*
 * Sends Spanish text to the shared SpeechSynthesizer and checks what reaches a consumer: the
 * sample rate, the sound, the word positions and the final result. A worker reports into a
 * recorder while the test blocks until the end arrives, and only then are the totals compared. A
 * recorder is passed by pointer, so it has to stay alive while its request can still report. The
 * speed test needs no speech, because that calculation is a static function.
 */
#include "playback/speech_synthesizer.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>

namespace {

constexpr const char* kSpanish = "Él añadió: ¿qué pasó con el camión del niño?";

// Keeps what one request produced; the worker writes, the test waits for the end.
class SpeechRecorder : public SpeechConsumer {
 public:
  void OnSpeechStart(int rate) override {
    std::lock_guard<std::mutex> lock(mutex);
    sampleRate = rate;
  }
  void OnSpeechSound(const std::int16_t*, std::size_t count) override {
    std::lock_guard<std::mutex> lock(mutex);
    samples += count;
  }
  void OnSpeechWord(const SpokenWord& word) override {
    std::lock_guard<std::mutex> lock(mutex);
    words.push_back(word);
  }
  void OnSpeechEnd(bool wasSpoken) override {
    std::lock_guard<std::mutex> lock(mutex);
    ends += 1;
    spoken = wasSpoken;
    changed.notify_all();
  }
  // The predicate looks at the counter, so an end that arrives before the wait begins is not
  // missed. False means 20 seconds went by without one.
  bool WaitForEnd() {
    std::unique_lock<std::mutex> lock(mutex);
    return changed.wait_for(lock, std::chrono::seconds(20), [this] { return ends > 0; });
  }

  std::mutex mutex;
  std::condition_variable changed;
  int sampleRate = 0;
  std::size_t samples = 0;
  std::vector<SpokenWord> words;
  int ends = 0;
  bool spoken = false;
};

// A word begins after a space or an opening "¿" (whose last byte is BF).
bool StartsWord(const std::string& text, std::size_t offset) {
  return offset < text.size() && text[offset] != ' ' &&
         (offset == 0 || text[offset - 1] == ' ' || text[offset - 1] == '\xBF');
}

// "Él " is 3 characters but 4 bytes, so "añadió" must be reported at byte 4.
TEST(SpeechSynthesizerTest, WordsComeInOrderAtTheBytesWhereTheyBegin) {
  SpeechRecorder recorder;
  const std::string text = kSpanish;
  SpeechSynthesizer::Instance().Synthesize(text, "roa/es", 100, &recorder);
  ASSERT_TRUE(recorder.WaitForEnd());
  EXPECT_TRUE(recorder.spoken);
  EXPECT_GT(recorder.sampleRate, 0);
  ASSERT_GE(recorder.words.size(), 8u);
  for (std::size_t i = 0; i < recorder.words.size(); ++i) {
    const SpokenWord& word = recorder.words[i];
    EXPECT_TRUE(StartsWord(text, word.textOffset)) << "word " << i << " at byte " << word.textOffset;
    // A word may lie up to a tenth past the sound received: with 1000 samples, position 1100 still
    // passes.
    EXPECT_LE(word.sample, recorder.samples + recorder.samples / 10);
    if (i == 0) continue;
    EXPECT_GT(word.textOffset, recorder.words[i - 1].textOffset);
    EXPECT_GE(word.sample, recorder.words[i - 1].sample);
  }
  // After the accented letters the offsets are bytes, not characters.
  EXPECT_EQ(recorder.words[1].textOffset, text.find("añadió"));
  EXPECT_EQ(recorder.words.back().textOffset, text.find("niño"));
}

TEST(SpeechSynthesizerTest, TextThatIsNotUtf8OrHoldsANulIsSpokenWithItsOffsetsInside) {
  // FF and FE occur nowhere in UTF-8, and E2 82 is a three-byte character without its last byte.
  std::string text = "hola \xFF\xFE mundo \xE2\x82 otra";
  // Appended as a char, since a literal added as a C string would stop at its first NUL. It lands
  // at byte 21, and "final" begins at byte 31.
  text += '\0';
  text += "vez \xF0\x9F\x98\x80 final";
  SpeechRecorder recorder;
  SpeechSynthesizer::Instance().Synthesize(text, "roa/es", 100, &recorder);
  ASSERT_TRUE(recorder.WaitForEnd());
  EXPECT_TRUE(recorder.spoken);
  ASSERT_FALSE(recorder.words.empty());
  for (const SpokenWord& word : recorder.words) EXPECT_LT(word.textOffset, text.size());
  // Past the NUL, which would have ended the text.
  EXPECT_EQ(recorder.words.back().textOffset, text.find("final"));
}

TEST(SpeechSynthesizerTest, ANewerRequestCancelsTheOneBeforeWhichNeverEnds) {
  std::string longText;
  for (int i = 0; i < 40; ++i) longText += "Esta es una frase larga que el sintetizador tarda en decir. ";
  SpeechRecorder first;
  SpeechRecorder second;
  SpeechRecorder third;
  SpeechSynthesizer& synthesizer = SpeechSynthesizer::Instance();
  synthesizer.Synthesize(longText, "roa/es", 100, &first);
  const std::uint64_t cancelled = synthesizer.Synthesize(longText, "roa/es", 100, &second);
  synthesizer.Cancel(cancelled);
  synthesizer.Synthesize("Hola.", "roa/es", 100, &third);
  ASSERT_TRUE(third.WaitForEnd());
  // Both are stopped, wherever they were; neither hears anything more.
  std::lock_guard<std::mutex> firstLock(first.mutex);
  std::lock_guard<std::mutex> secondLock(second.mutex);
  EXPECT_EQ(first.ends, 0);
  EXPECT_EQ(second.ends, 0);
  // Only the second request must be silent; the first may have delivered sound before it was
  // replaced, so its samples are not checked.
  EXPECT_EQ(second.samples, 0u);
  EXPECT_GT(third.samples, 0u);
}

TEST(SpeechSynthesizerTest, RateIsEspeaksNormalSpeedScaledAndBounded) {
  // Half speed is 87.5 and rounds up to 88. Percentages are held between 50 and 300, so 10 gives
  // 88 and 1000 gives 525.
  const struct {
    int percent;
    int wordsPerMinute;
  } cases[] = {{100, 175}, {50, 88}, {200, 350}, {300, 525}, {10, 88}, {1000, 525}};
  for (const auto& rate : cases) {
    EXPECT_EQ(SpeechSynthesizer::WordsPerMinute(rate.percent), rate.wordsPerMinute) << rate.percent << " %";
  }
}

}  // namespace
