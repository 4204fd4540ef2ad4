#pragma once
// The two conventions of a career call to the service with the account token, for an app that may
// have no credential store (then there is no account and every call is refused as signed out).
// Any thread; the account's own rules apply (credential store calls block).
#include <memory>
#include <string>

#include "api/api_error.h"
#include "account/account.h"

namespace orvane::prep {

// The saved token, or "Connect your Orvane account on the Account page first.".
inline Result<std::string> account_token(const std::shared_ptr<Account>& account) {
  if (!account) return fail(std::string(kNoSignInMessage));
  return require_token(account->credentials());
}

// The sentence for a failed call; a refused token also signs the account out.
inline std::string service_failure(const std::shared_ptr<Account>& account, const api::ApiError& error) {
  return account ? account->handle_unauthorized(error) : error.message();
}

}  // namespace orvane::prep
