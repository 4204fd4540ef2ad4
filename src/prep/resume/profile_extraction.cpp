/*
 * Sends the newest resume's text to the profile endpoint with the account's token, stores the
 * returned profile with the facts derived from it, and returns the stored record.
 */
#include "prep/resume/profile_extraction.h"

#include <fmt/format.h>

#include "api/endpoints.h"
#include "core/logging.h"
#include "account/account.h"
#include "prep/resume/profile_facts.h"
#include "prep/resume/profile_store.h"
#include "prep/resume/resume_store.h"

namespace orvane::prep {

Result<Json> extract_profile(storage::Database& db, const api::ApiClient& client, const Account& account) {
  auto resume = latest_resume(db);
  if (!resume) return std::unexpected(resume.error());
  // The read worked but found no resume.
  if (!*resume) return fail(std::string(kNoResumeMessage));

  auto token = require_token(account.credentials());
  if (!token) return std::unexpected(token.error());

  auto reply = client.post<api::JsonObject>(api::endpoints::kPracticeProfile.path, *token,
                                            OrderedJson{{"resumeText", (*resume)->text}});
  // Every request failure goes through handle_unauthorized, which supplies the message returned.
  if (!reply) return fail(account.handle_unauthorized(reply.error()));

  // The facts are derived before storing, so store_profile can write the profile and facts in one
  // transaction.
  const auto facts = facts_from_profile(reply->value);
  if (auto stored = store_profile(db, (*resume)->id, reply->value, facts); !stored)
    return std::unexpected(stored.error());
  log::info(log::kPrep, fmt::format("Profile extracted: {} facts", facts.size()));
  return get_profile(db);
}

}  // namespace orvane::prep
