/*
 * Builds the app's two GTK windows, main and copilot, each holding a WebKit view that shows only
 * pages from the app's own URI scheme. WebWindows::create makes one web context whose scheme
 * handler serves built-in assets under a strict content security policy, then builds each window
 * from a constant Definition; the copilot's view is related to the main one so both share a web
 * process. Pages reach the host through the "orvane" script message handler: on_message checks the
 * sender and the JSON, hands the message to handle_call or handle_shell, and the reply is posted
 * back to the main thread. Window operations look a window up by label and fail with
 * window_not_found for an unknown one; post_event pushes events into both pages.
 */
#include "hosts/gtk/web_windows.h"

#include <fmt/format.h>
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "core/app_identity.h"
#include "core/logging.h"
#include "hosts/assets/assets.h"
#include "hosts/gtk/file_chooser.h"
#include "hosts/gtk/single_instance.h"
#include "hosts/shell/shell_requests.h"
// Last: Xlib's macros ("Status", "Bool") would otherwise rename our own types.
#include <gdk/gdkx.h>
#undef Status
#undef Bool

namespace orvane::desktop {

// Passed as signal data to its window's and view's handlers, so it has to outlive both widgets;
// owner is the way back to WebWindows.
struct WebWindows::Window {
  WebWindows* owner = nullptr;
  std::string label;
  GtkWidget* window = nullptr;
  WebKitWebView* view = nullptr;
  // Set by the first handle_call, so only the first command per window logs its latency.
  bool answered_once = false;
};

namespace {

// Registered with the context, marked secure and CORS-enabled, and served by serve_asset.
constexpr const char* kScheme = "orvane";

// How a window looks at creation; sizes in logical pixels.
struct Definition {
  const char* label;
  const char* title;
  int width, height;
  int min_width, min_height;
  bool centred = false;
  bool visible = false;
  bool decorated = true;
  // Honoured only under a compositing window manager; see see_through.
  bool transparent = false;
  bool always_on_top = false;
  // The page loads when the window is first shown rather than at start: a window that may never be
  // opened costs no document, scripts or rendering until then. The page reads its state on load.
  bool page_on_first_show = false;
};

// Shown at start, with its page loaded at once.
constexpr Definition kMain{
    .label = "main",
    .title = "Orvane",
    .width = 1180,
    .height = 760,
    .min_width = 900,
    .min_height = 600,
    .centred = true,
    .visible = true,
};

// Hidden at start, frameless and kept above other windows; its page loads when it is first shown.
constexpr Definition kCopilot{
    .label = "copilot",
    .title = "Orvane Copilot",
    .width = 420,
    .height = 640,
    .min_width = 340,
    .min_height = 420,
    .decorated = false,
    .transparent = true,
    .always_on_top = true,
    .page_on_first_show = true,
};

// A view with no URI yet (nothing loaded) counts as not ours, so it gets no commands and no
// events.
bool from_our_pages(WebKitWebView* view) {
  const char* uri = webkit_web_view_get_uri(view);
  return uri && std::string_view(uri).starts_with(kPageOrigin);
}

// A reply waiting for its command; owned by the reply function until it is sent on the main thread.
struct PendingReply {
  // The struct holds one reference on reply and one on context, taken in on_message and released
  // by the destructor, so deleting it releases both.
  WebKitScriptMessageReply* reply;
  JSCContext* context;
  ~PendingReply() {
    g_object_unref(context);
    webkit_script_message_reply_unref(reply);
  }
};

void send_reply(PendingReply* pending, const commands::Reply& reply) {
  // For example a success becomes {"ok":true,"value":...} and a failure
  // {"ok":false,"error":"..."}.
  Json envelope = reply ? Json{{"ok", true}, {"value", *reply}} : Json{{"ok", false}, {"error", reply.error()}};
  std::string text = json_text(envelope);
  // The envelope goes back as JSON text in a string; the page parses it itself.
  JSCValue* value = jsc_value_new_string(pending->context, text.c_str());
  webkit_script_message_reply_return_value(pending->reply, value);
  g_object_unref(value);
}

void serve_asset(WebKitURISchemeRequest* request, gpointer) {
  std::string_view uri = webkit_uri_scheme_request_get_uri(request);
  // Leading slashes are stripped and an empty path means index.html, so a request for "/" is
  // served index.html.
  std::string_view path = webkit_uri_scheme_request_get_path(request);
  while (path.starts_with('/')) path.remove_prefix(1);
  if (path.empty()) path = "index.html";
  // Only URIs under kPageOrigin are looked up; any other URI on the scheme gets a not-found error.
  const assets::Asset* asset = uri.starts_with(kPageOrigin) ? assets::find(path) : nullptr;
  if (!asset) {
    GError* error = g_error_new(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "Not found: %s", std::string(uri).c_str());
    webkit_uri_scheme_request_finish_error(request, error);
    g_error_free(error);
    return;
  }
  // The table is static: the stream reads it in place.
  GInputStream* stream =
      g_memory_input_stream_new_from_data(asset->body.data(), static_cast<gssize>(asset->body.size()), nullptr);
  WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(stream, static_cast<gint64>(asset->body.size()));
  // The bare type: WebKit compares it whole, so a charset parameter would make a stylesheet "not CSS".
  // Pages declare UTF-8 themselves.
  webkit_uri_scheme_response_set_content_type(response, std::string(asset->mime).c_str());
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  // With headers given, WebKit reads the type from them rather than from the response's own field.
  soup_message_headers_set_content_type(headers, std::string(asset->mime).c_str(), nullptr);
  // The same policy content_security_policy builds; no-store and nosniff keep WebKit from caching
  // or guessing types.
  soup_message_headers_append(headers, "Content-Security-Policy", content_security_policy().c_str());
  soup_message_headers_append(headers, "Cache-Control", "no-store");
  soup_message_headers_append(headers, "X-Content-Type-Options", "nosniff");
  webkit_uri_scheme_response_set_http_headers(response, headers);  // takes the headers
  webkit_uri_scheme_request_finish_with_response(request, response);
  g_object_unref(response);
  g_object_unref(stream);
}

// Pages stay on our scheme. Outside web links the user follows open in the default browser.
gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                          gpointer data) {
  // Response decisions are left to WebKit's default handling.
  if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) return FALSE;
  auto* navigation = WEBKIT_NAVIGATION_POLICY_DECISION(decision);
  WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(navigation);
  const char* raw = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  std::string_view uri = raw ? raw : "";
  // Only plain navigations inside our origin go ahead; a new-window request is ignored even for
  // our own pages.
  if (type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION && uri.starts_with(kPageOrigin)) {
    webkit_policy_decision_use(decision);
    return TRUE;
  }
  webkit_policy_decision_ignore(decision);
  bool web_link = uri.starts_with("https://") || uri.starts_with("http://") || uri.starts_with("mailto:");
  // A link opens only on a user gesture, so a script that navigates by itself can't launch the
  // browser. For example, clicking an https link with target _blank arrives as a new-window
  // action, is ignored in the view and is handed to handle_link.
  if (web_link && webkit_navigation_action_is_user_gesture(action))
    static_cast<WebWindows::Window*>(data)->owner->handle_link(uri);
  return TRUE;
}

gboolean on_message(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply, gpointer data) {
  auto* window = static_cast<WebWindows::Window*>(data);
  // The pending reply is made before any check, so every path sends exactly one reply; the early
  // returns send and delete it themselves.
  auto* pending =
      new PendingReply{webkit_script_message_reply_ref(reply), JSC_CONTEXT(g_object_ref(jsc_value_get_context(value)))};
  // The view's current URI is checked, so a view that has left our origin is refused.
  if (!from_our_pages(window->view)) {
    send_reply(pending, std::unexpected("Commands are accepted only from Orvane's own pages."));
    delete pending;
    return TRUE;
  }
  Json message;
  if (jsc_value_is_object(value)) {
    char* text = jsc_value_to_json(value, 0);
    if (text) {
      // Parsing does not throw; bad JSON gives a discarded value, which is not an object and is
      // refused below.
      message = Json::parse(text, nullptr, false);
      g_free(text);
    }
  }
  // A message carrying both "shell" and "cmd" goes to the shell handler.
  bool is_command = message.is_object() && message.value("cmd", Json()).is_string();
  bool is_shell = message.is_object() && message.value("shell", Json()).is_string();
  if (!is_command && !is_shell) {
    send_reply(pending, std::unexpected("The message must be an object with a command name."));
    delete pending;
    return TRUE;
  }
  // Missing args become an empty object.
  Json args = message.contains("args") ? message["args"] : Json::object();
  MainThread& main_thread = window->owner->main_thread();
  // Each handler has to call answer exactly once: the posted task sends the reply and deletes
  // pending.
  auto answer = [pending, &main_thread](commands::Reply result) {
    // Replies go out on the main thread, where the reply object lives.
    main_thread.post([pending, result = std::move(result)] {
      send_reply(pending, result);
      delete pending;
    });
  };
  if (is_shell)
    window->owner->handle_shell(*window, message["shell"].get<std::string>(), std::move(args), std::move(answer));
  else
    window->owner->handle_call(*window, message["cmd"].get<std::string>(), std::move(args), std::move(answer));
  // TRUE tells WebKit the message is handled and its reply will follow.
  return TRUE;
}

// A second start of the app asks for the main window through a client message to it: GTK would
// withdraw a window that another client maps behind its back.
GdkFilterReturn on_x_event(GdkXEvent* xevent, GdkEvent*, gpointer data) {
  auto* event = static_cast<XEvent*>(xevent);
  if (event->type != ClientMessage) return GDK_FILTER_CONTINUE;
  Display* display = event->xclient.display;
  // The atom name is the same kRaiseMessage that raise_window_titled sends.
  if (event->xclient.message_type != XInternAtom(display, kRaiseMessage, False)) return GDK_FILTER_CONTINUE;
  static_cast<WebWindows*>(data)->handle_raise();
  // Removed, so GDK does no further work on the raise message.
  return GDK_FILTER_REMOVE;
}

gboolean on_delete(GtkWidget*, GdkEvent*, gpointer data) {
  auto* window = static_cast<WebWindows::Window*>(data);
  window->owner->handle_close(window->label);
  return TRUE;  // the close handler decides; the window itself is never destroyed here
}

}  // namespace

// Scripts, fonts and styles come only from our origin (inline styles allowed), images also from
// data: URIs. Fetches may also reach the three API addresses. Plugins, base changes, form posts
// and framing are blocked.
std::string content_security_policy() {
  return fmt::format(
      "default-src 'self'; script-src 'self'; style-src 'self' 'unsafe-inline'; img-src 'self' data:; "
      "font-src 'self'; connect-src 'self' {} {} {}; object-src 'none'; base-uri 'none'; form-action 'none'; "
      "frame-ancestors 'none'",
      app::kApiHostUrl, app::kDefaultApiBaseUrl, app::kFormerDefaultApiBaseUrl);
}

// Takes over the context reference made by make_context; the destructor releases it.
WebWindows::WebWindows(MainThread& main_thread, WebWindowCallbacks callbacks, WebKitWebContext* context)
    : main_thread_(main_thread), callbacks_(std::move(callbacks)), context_(context) {}

WebWindows::~WebWindows() {
  // The windows go before the context their views use is released.
  for (auto* w : {copilot_.get(), main_.get()})
    if (w && w->window) gtk_widget_destroy(w->window);
  g_object_unref(context_);
}

namespace {

// A see-through window shows the desktop only under a compositing window manager; without one its
// clear pixels are black, so such a window is made opaque and its page told so.
bool see_through(const Definition& def) {
  // Asked afresh on each call, of the default screen.
  return def.transparent && gdk_screen_is_composited(gdk_screen_get_default());
}

WebKitWebView* make_view(const Definition& def, WebKitWebContext* context, WebKitWebView* related,
                         WebWindows::Window* window) {
  WebKitUserContentManager* content = webkit_user_content_manager_new();
  // The page learns its window and platform before any of its scripts run.
  std::string globals =
      fmt::format("window.__ORVANE__ = Object.freeze({{window: {}, platform: \"linux\"{}}});", Json(def.label).dump(),
                  def.transparent && !see_through(def) ? ", composited: false" : "");
  WebKitUserScript* script = webkit_user_script_new(globals.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                    WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(content, script);
  webkit_user_script_unref(script);
  // Pages post to this "orvane" handler, and each message expects a reply.
  webkit_user_content_manager_register_script_message_handler_with_reply(content, "orvane", nullptr);
  // The Window is the signal data, so the commands know which window sent them.
  g_signal_connect(content, "script-message-with-reply-received::orvane", G_CALLBACK(on_message), window);

  WebKitSettings* settings = webkit_settings_new();
  // No developer tools, no windows opened by script and no swipe navigation; media may play
  // without a gesture.
  webkit_settings_set_enable_developer_extras(settings, FALSE);
  webkit_settings_set_javascript_can_open_windows_automatically(settings, FALSE);
  webkit_settings_set_enable_back_forward_navigation_gestures(settings, FALSE);
  webkit_settings_set_media_playback_requires_user_gesture(settings, FALSE);
  // Our pages are plain documents and paint cheaply in software. Composited layers cost the web
  // process about 100 MB, and where GL itself runs in software (no GPU driver) a small animation
  // costs several times the CPU of painting it directly.
  webkit_settings_set_hardware_acceleration_policy(settings, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
  webkit_settings_set_enable_2d_canvas_acceleration(settings, FALSE);
  webkit_settings_set_enable_webgl(settings, FALSE);
  // One page per view that never navigates: nothing to keep for going back.
  webkit_settings_set_enable_page_cache(settings, FALSE);
  webkit_settings_set_enable_site_specific_quirks(settings, FALSE);

  GObject* view =
      related
          // The copilot shares the main view's web process: one process instead of two.
          ? static_cast<GObject*>(g_object_new(WEBKIT_TYPE_WEB_VIEW, "related-view", related, "user-content-manager",
                                               content, "settings", settings, nullptr))
          : static_cast<GObject*>(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "user-content-manager",
                                               content, "settings", settings, nullptr));
  // The view now references the settings and the content manager, so this code's own references
  // go.
  g_object_unref(settings);
  g_object_unref(content);
  g_signal_connect(view, "decide-policy", G_CALLBACK(on_decide_policy), window);
  return WEBKIT_WEB_VIEW(view);
}

// The context of both views: website data and caches in our folders, pages from our scheme.
WebKitWebContext* make_context(const WebStorageFolders& storage) {
  WebKitWebsiteDataManager* data = webkit_website_data_manager_new(
      "base-data-directory", storage.data.c_str(), "base-cache-directory", storage.cache.c_str(), nullptr);
  WebKitWebContext* context = webkit_web_context_new_with_website_data_manager(data);
  g_object_unref(data);
  webkit_web_context_register_uri_scheme(context, kScheme, serve_asset, nullptr, nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  webkit_security_manager_register_uri_scheme_as_secure(security, kScheme);
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, kScheme);
  // Pages come from memory with "no-store": a cache would only hold copies of what we already have.
  webkit_web_context_set_cache_model(context, WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
  return context;
}

void load_page(WebKitWebView* view) {
  webkit_web_view_load_uri(view, (std::string(kPageOrigin) + "index.html").c_str());
}

// Once only: a page that loaded again would lose what it shows.
void on_first_show(GtkWidget* window, gpointer data) {
  // Disconnects itself first, so a later show doesn't reload the page.
  g_signal_handlers_disconnect_by_func(window, reinterpret_cast<gpointer>(on_first_show), data);
  load_page(static_cast<WebWindows::Window*>(data)->view);
}

void shape_window(GtkWidget* window, const Definition& def) {
  gtk_window_set_title(GTK_WINDOW(window), def.title);
  gtk_window_set_default_size(GTK_WINDOW(window), def.width, def.height);
  GdkGeometry hints{};
  hints.min_width = def.min_width;
  hints.min_height = def.min_height;
  // Only the minimum size is hinted; the default size leaves the window free to grow.
  gtk_window_set_geometry_hints(GTK_WINDOW(window), nullptr, &hints, GDK_HINT_MIN_SIZE);
  gtk_window_set_resizable(GTK_WINDOW(window), TRUE);
  if (def.centred) gtk_window_set_position(GTK_WINDOW(window), GTK_WIN_POS_CENTER);
  gtk_window_set_decorated(GTK_WINDOW(window), def.decorated);
  gtk_window_set_keep_above(GTK_WINDOW(window), def.always_on_top);
  if (see_through(def)) {
    GdkScreen* screen = gtk_widget_get_screen(window);
    // With an RGBA visual and app-paintable set, the view's clear background shows the desktop
    // through it.
    if (GdkVisual* visual = gdk_screen_get_rgba_visual(screen)) gtk_widget_set_visual(window, visual);
    gtk_widget_set_app_paintable(window, TRUE);
  }
}

}  // namespace

Result<std::unique_ptr<WebWindows>> WebWindows::create(MainThread& main_thread, const WebStorageFolders& storage,
                                                       WebWindowCallbacks callbacks) {
  // The context belongs to the WebWindows at once, so an early return below frees it through the
  // destructor.
  WebKitWebContext* context = make_context(storage);
  std::unique_ptr<WebWindows> windows(new WebWindows(main_thread, std::move(callbacks), context));
  WebKitWebView* related = nullptr;
  // The main window is built first, so its view becomes the related view for the copilot.
  for (const Definition* def : {&kMain, &kCopilot}) {
    auto w = std::make_unique<Window>();
    w->owner = windows.get();
    w->label = def->label;
    w->window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    // On failure, windows already stored are destroyed by the WebWindows destructor and the
    // unfinished one is freed with its unique_ptr.
    if (!w->window) return fail(fmt::format("the window '{}' could not be created", def->label));
    shape_window(w->window, *def);
    w->view = make_view(*def, context, related, w.get());
    if (see_through(*def)) {
      GdkRGBA clear{0, 0, 0, 0};
      // A fully clear background, so the page paints only what it draws.
      webkit_web_view_set_background_color(w->view, &clear);
    }
    gtk_container_add(GTK_CONTAINER(w->window), GTK_WIDGET(w->view));
    gtk_widget_show(GTK_WIDGET(w->view));
    g_signal_connect(w->window, "delete-event", G_CALLBACK(on_delete), w.get());
    if (def->page_on_first_show)
      g_signal_connect(w->window, "show", G_CALLBACK(on_first_show), w.get());
    else
      load_page(w->view);
    // Realized even while hidden, so the native window exists for the X filter and for state
    // queries.
    gtk_widget_realize(w->window);
    // Only the main window listens for raise requests.
    if (def == &kMain) gdk_window_add_filter(gtk_widget_get_window(w->window), on_x_event, windows.get());
    if (def->visible) gtk_widget_show(w->window);
    // Stays the main view once set.
    related = related ? related : w->view;
    (def == &kMain ? windows->main_ : windows->copilot_) = std::move(w);
  }

  return windows;
}

void WebWindows::handle_call(Window& window, std::string cmd, Json args, std::function<void(commands::Reply)> reply) {
  // Wraps only the first reply of each window. For example, an answer 850 ms after
  // callbacks_.started logs "Window main: first command X answered 850 ms after start", where X is
  // the command name.
  if (!window.answered_once) {
    window.answered_once = true;
    auto label = window.label;
    auto started = callbacks_.started;
    auto name = cmd;
    auto inner = std::move(reply);
    reply = [inner = std::move(inner), label, started, name](commands::Reply result) {
      auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started);
      log::info(log::kApp,
                fmt::format("Window {}: first command {} answered {} ms after start", label, name, ms.count()));
      inner(std::move(result));
    };
  }
  callbacks_.invoke(window.label, std::move(cmd), std::move(args), std::move(reply));
}

void WebWindows::handle_shell(Window& window, std::string op, Json args, std::function<void(commands::Reply)> reply) {
  // This object fills both of the first two slots, and a close request from the shell goes through
  // handle_close.
  hosts::ShellPieces pieces{*this, *this, [this](std::string_view label) { handle_close(label); }};
  hosts::handle_shell_request(pieces, window.label, op, args, std::move(reply));
}

void WebWindows::ask(std::string_view label, const platform::FileDialogRequest& request, Done done) {
  Window* w = find(label);
  // An unknown label gives a chooser with no parent window.
  show_file_chooser(w ? GTK_WINDOW(w->window) : nullptr, request, std::move(done));
}

void WebWindows::handle_link(std::string_view uri) {
  // With no opener set, links are dropped without a log line.
  if (!callbacks_.opener) return;
  if (auto opened = callbacks_.opener->open_uri(uri); !opened)
    log::warn(log::kApp, fmt::format("Could not open a link in the browser: {}", opened.error().message()));
}

WebWindows::Window* WebWindows::find(std::string_view label) const {
  if (main_ && label == main_->label) return main_.get();
  if (copilot_ && label == copilot_->label) return copilot_.get();
  return nullptr;
}

void WebWindows::post_event(const std::string& name, const Json& payload) {
  // The name and payload are copied into the task, which runs emit_now on the main thread; this
  // object has to outlive the task.
  main_thread_.post([this, name, payload] { emit_now(name, payload); });
}

void WebWindows::emit_now(const std::string& name, const Json& payload) {
  // The page's handler may not be defined yet, hence the check in the script. The payload is
  // dumped with non-ASCII escaped and bad UTF-8 replaced rather than throwing.
  std::string script = fmt::format("window.__orvane_event && window.__orvane_event({}, {});", Json(name).dump(),
                                   payload.dump(-1, ' ', true, Json::error_handler_t::replace));
  for (auto* w : {main_.get(), copilot_.get()}) {
    // Views not on our origin are skipped, including a copilot whose page has not loaded yet.
    if (!w || !from_our_pages(w->view)) continue;
    webkit_web_view_evaluate_javascript(w->view, script.c_str(), static_cast<gssize>(script.size()), nullptr, nullptr,
                                        nullptr, nullptr, nullptr);
  }
}

bool WebWindows::exists(std::string_view label) const { return find(label) != nullptr; }

template <class F>
auto WebWindows::on_window(std::string_view label, F fn) const -> decltype(fn(std::declval<Window&>())) {
  Window* w = find(label);
  // Unknown labels fail here, so the operations below never see a missing window.
  if (!w) return fail(Error::window_not_found(std::string(label)));
  return fn(*w);
}

namespace {

// A window operation GTK can't refuse.
template <class F>
auto always(F fn) {
  // Wraps a void operation so on_window returns a success Status after it.
  return [fn](WebWindows::Window& w) -> Status {
    fn(w);
    return {};
  };
}

GtkWindow* gtk(WebWindows::Window& w) { return GTK_WINDOW(w.window); }

}  // namespace

Status WebWindows::show(std::string_view label) {
  return on_window(label, always([](Window& w) { gtk_widget_show(w.window); }));
}

Status WebWindows::hide(std::string_view label) {
  return on_window(label, always([](Window& w) { gtk_widget_hide(w.window); }));
}

namespace {

// The press happened in the web process; the pointer is still down where the move starts.
void begin_move_at_pointer(WebWindows::Window& w) {
  GdkWindow* native = gtk_widget_get_window(w.window);
  if (!native) return;
  GdkDevice* pointer = gdk_seat_get_pointer(gdk_display_get_default_seat(gdk_window_get_display(native)));
  int x = 0, y = 0;
  // The pointer's screen position, which a move drag expects as its start point.
  gdk_device_get_position(pointer, nullptr, &x, &y);
  gtk_window_begin_move_drag(gtk(w), GDK_BUTTON_PRIMARY, x, y, GDK_CURRENT_TIME);
}

}  // namespace

Status WebWindows::start_drag(std::string_view label) { return on_window(label, always(begin_move_at_pointer)); }

Status WebWindows::focus(std::string_view label) {
  return on_window(label, always([](Window& w) { gtk_window_present(gtk(w)); }));
}

Status WebWindows::minimize(std::string_view label) {
  return on_window(label, always([](Window& w) { gtk_window_iconify(gtk(w)); }));
}

Status WebWindows::unminimize(std::string_view label) {
  return on_window(label, always([](Window& w) { gtk_window_deiconify(gtk(w)); }));
}

Status WebWindows::maximize(std::string_view label) {
  return on_window(label, always([](Window& w) { gtk_window_maximize(gtk(w)); }));
}

Status WebWindows::unmaximize(std::string_view label) {
  return on_window(label, always([](Window& w) { gtk_window_unmaximize(gtk(w)); }));
}

Result<bool> WebWindows::is_visible(std::string_view label) const {
  return on_window(label, [](Window& w) -> Result<bool> { return gtk_widget_get_visible(w.window) != FALSE; });
}

Result<bool> WebWindows::is_minimized(std::string_view label) const {
  return on_window(label, [](Window& w) -> Result<bool> {
    GdkWindow* native = gtk_widget_get_window(w.window);
    // An unrealized window has no native window and counts as not minimized.
    return native && (gdk_window_get_state(native) & GDK_WINDOW_STATE_ICONIFIED) != 0;
  });
}

Result<bool> WebWindows::is_maximized(std::string_view label) const {
  return on_window(label, [](Window& w) -> Result<bool> { return gtk_window_is_maximized(gtk(w)) != FALSE; });
}

Status WebWindows::set_skip_taskbar(std::string_view label, bool skip) {
  return on_window(label, always([skip](Window& w) {
                     gtk_window_set_skip_taskbar_hint(gtk(w), skip);
                     // Pager and taskbar hints change together.
                     gtk_window_set_skip_pager_hint(gtk(w), skip);
                   }));
}

Status WebWindows::set_always_on_top(std::string_view label, bool on_top) {
  return on_window(label, always([on_top](Window& w) { gtk_window_set_keep_above(gtk(w), on_top); }));
}

Status WebWindows::set_click_through(std::string_view label, bool click_through) {
  return on_window(label, always([click_through](Window& w) {
                     // An empty input shape lets every pointer event fall through to the window below.
                     if (!click_through) {
                       // A null region resets the input shape, so the whole window takes input
                       // again.
                       gtk_widget_input_shape_combine_region(w.window, nullptr);
                       return;
                     }
                     cairo_region_t* empty = cairo_region_create();
                     gtk_widget_input_shape_combine_region(w.window, empty);
                     cairo_region_destroy(empty);
                   }));
}

void WebWindows::request_exit(int code) {
  // The code is stored before the main loop is asked to end, so it is set when gtk_main returns.
  exit_code_ = code;
  gtk_main_quit();
}

}  // namespace orvane::desktop
