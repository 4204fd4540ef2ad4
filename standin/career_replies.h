#pragma once
// The career endpoints whose replies the service would generate: resume analysis and export, job
// search and match, mock interview turns and reports, the technical assistants and the roadmap.
// Each reply is built from its request, with every member the career pages read.
#include <string>

#include "router.h"

namespace orvane::standin {

void register_career_replies(Router& router);

// An analysis also fills the account's Career DNA from the resume, as the service does (on the
// state's lock).
void update_dna_from_resume_locked(State& state, const std::string& email, const std::string& resume);

}  // namespace orvane::standin
