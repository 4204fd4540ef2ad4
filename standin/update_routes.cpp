// The desktop release the service announces (set with POST /dev/latest).
#include "router.h"

namespace orvane::standin {

void register_update_routes(Router& router) {
  State& state = router.state();
  router.endpoint(api::endpoints::kLatest, [&state](Call&, httplib::Response& res) {
    std::lock_guard lock(state.mutex);
    reply_json(res, 200, Json{{"version", state.latest_version}, {"notes", "Fixes and improvements."}});
  });
}

}  // namespace orvane::standin
