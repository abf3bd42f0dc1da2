/*
 * Feeds lines made by ScramblePassword, StorePassword and NoPasswordLine back to the functions
 * that read them. Expected bytes are computed from kScrambleAddend, so the tests hold for
 * whichever addend the build sets. The cases share no state.
 */
#include "records/password.h"

#include <gtest/gtest.h>

namespace kav {
namespace {

TEST(PasswordTest, ScramblingRoundTripsEveryByte) {
  std::string all;
  // Covers the characters that wrap: with an addend of 1, 255 is stored as 0 and must come back as
  // 255.
  for (int c = 0; c < 256; ++c) all += static_cast<char>(c);
  EXPECT_EQ(UnscramblePassword(ScramblePassword(all)), all);
  EXPECT_EQ(ScramblePassword(""), "");
  EXPECT_EQ(UnscramblePassword(""), "");
  EXPECT_NE(ScramblePassword("SECRET"), "SECRET");
  EXPECT_EQ(ScramblePassword("A")[0], static_cast<char>('A' + kScrambleAddend));
}

TEST(PasswordTest, NoPasswordLineIsTheScrambledSentinel) {
  EXPECT_EQ(UnscramblePassword(NoPasswordLine()), kNoPasswordSentinel);
  EXPECT_TRUE(IsNoPasswordLine(NoPasswordLine()));
  EXPECT_FALSE(IsNoPasswordLine(ScramblePassword("SECRET")));
  EXPECT_EQ(StorePassword(""), NoPasswordLine());
}

TEST(PasswordTest, StoredPasswordIsAYescryptHashThatFitsTheConfigLine) {
  std::string stored = StorePassword("Secret Word");
  EXPECT_EQ(stored.substr(0, 3), "$y$");
  EXPECT_LE(stored.size(), 80u);
  EXPECT_EQ(stored.find("SECRET"), std::string::npos);
  EXPECT_NE(StorePassword("Secret Word"), stored) << "each hash has its own salt";
  EXPECT_TRUE(PasswordMatches("SECRET WORD", stored));
  EXPECT_TRUE(PasswordMatches("secret word", stored));
  EXPECT_FALSE(PasswordMatches("secret", stored));
  EXPECT_FALSE(PasswordMatches(" secret word", stored));
}

TEST(PasswordTest, OlderScrambledLinesStillMatch) {
  std::string stored = ScramblePassword("OLDPASS");
  EXPECT_TRUE(PasswordMatches("oldpass", stored));
  EXPECT_FALSE(PasswordMatches("oldpas", stored));
  // Unscrambled, this line equals the typed digits; only the early IsNoPasswordLine return makes
  // it a mismatch.
  EXPECT_FALSE(PasswordMatches(kNoPasswordSentinel, NoPasswordLine()))
      << "the sentinel is no password";
}

TEST(PasswordTest, AHashOfSettingsThisSystemNeverMakesMatchesNothing) {
  const std::string stored = StorePassword("secret");
  // Stops the test here on other settings, since the cut at 7 below relies on them.
  ASSERT_EQ(stored.substr(0, 7), "$y$j9T$");
  const std::string salt_and_hash = stored.substr(7);
  // Costs that would take gigabytes for each typed password, other
  // flavours and over-long lines: refused before any hashing.
  for (const std::string& hostile :
       {"$y$jIT$" + salt_and_hash, "$y$jzT$" + salt_and_hash, "$y$j9z$" + salt_and_hash,
        "$y$j9TB$" + salt_and_hash, stored + std::string(200, 'a')}) {
    SCOPED_TRACE(hostile);
    // The last line keeps the right settings and is refused by length alone: 73 + 200 characters
    // against at most 80.
    EXPECT_FALSE(PasswordMatches("secret", hostile));
  }
  // Shows that the refusals above come from the altered lines, not from a wrong password.
  EXPECT_TRUE(PasswordMatches("secret", stored));
}

}  // namespace
}  // namespace kav
