/*
 * Checks the message each Error factory makes: a kind prefix for database, file and settings-JSON
 * errors, a sentence for window and session-state errors, and plain text passed through unchanged.
 */
#include <gtest/gtest.h>

#include "core/error.h"

using orvane::Error;

TEST(Error, EachFormReadsAsOneSentence) {
  EXPECT_EQ(Error::database("disk I/O error").message(), "Database error: disk I/O error");
  EXPECT_EQ(Error::file("No such file or directory").message(), "File error: No such file or directory");
  EXPECT_EQ(Error::settings_json("bad").message(), "Settings file is not valid JSON: bad");
  EXPECT_EQ(Error::window_not_found("copilot").message(), "Window 'copilot' was not found");
  // The factory takes the action first and the current state second.
  EXPECT_EQ(Error::session_state("pause", "idle").message(), "Cannot pause while the session is idle");
  EXPECT_EQ(Error::plain("Transcript text can't be empty.").message(), "Transcript text can't be empty.");
}
