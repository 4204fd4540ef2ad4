#include "prep/knowledge/answer_context.h"

namespace orvane::prep {

// FIXME: fact and knowledge search replace this placeholder.
Result<std::vector<std::string>> gather_answer_context(storage::Database&, std::string_view) {
  return std::vector<std::string>{};
}

}  // namespace orvane::prep
