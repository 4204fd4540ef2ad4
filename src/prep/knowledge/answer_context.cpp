/*
 * Gathers context texts for one question: a single match query drives both the fact and the chunk
 * searches, and their texts are cut and merged in that order without repeats.
 */
#include "prep/knowledge/answer_context.h"

#include <algorithm>

#include "core/text.h"
#include "prep/knowledge/knowledge_store.h"
#include "prep/resume/fact_store.h"
#include "prep/resume/match_query.h"

namespace orvane::prep {

Result<std::vector<std::string>> gather_answer_context(storage::Database& db, std::string_view question) {
  // One query serves both searches; without a usable term neither touches the database.
  auto query = build_match_query(question);
  // No usable term: an empty context, with no search run.
  if (!query) return std::vector<std::string>{};
  auto facts = facts_matching(db, *query);
  if (!facts) return std::unexpected(facts.error());
  auto chunks = chunks_matching(db, *query, kContextChunks);
  if (!chunks) return std::unexpected(chunks.error());

  std::vector<std::string> context;
  context.reserve(facts->size() + chunks->size());
  auto take = [&context](std::string_view text) {
    std::string cut = text::take_scalars(text, kContextTextChars);
    // Texts are compared after the cut, so two that share their first kContextTextChars characters
    // count as one; facts go first, so a chunk equal to a fact is dropped.
    if (std::find(context.begin(), context.end(), cut) == context.end()) context.push_back(std::move(cut));
  };
  for (const auto& fact : *facts) take(fact.text);
  for (const auto& chunk : *chunks) take(chunk);
  return context;
}

}  // namespace orvane::prep
