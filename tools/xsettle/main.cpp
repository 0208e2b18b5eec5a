// xsettle WINDOW [SECONDS]: waits until the program that owns the X window
// has read and handled every X event sent to it before this call. It sends
// the window a _NET_WM_PING client message and waits for the program's
// answer on the root window: a program answers it in the same pass that
// handles its other X events, in their order, so once it answers, a mapped
// window's focus request, a click or key sent earlier has been taken in.
// Ends with status 0 on the answer, 1 when SECONDS (10 unless given) passed
// without one, 2 on a bad call or no display.
#include <poll.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

namespace {

int Usage() {
  std::fprintf(stderr, "usage: xsettle WINDOW [SECONDS]   (WINDOW as xdotool prints it, decimal or 0x hex)\n");
  return 2;
}

// A whole number from `text` within [1, limit], decimal or 0x hex.
bool Number(const char* text, unsigned long limit, unsigned long& value) {
  if (!text || !*text || *text == '-' || *text == '+') return false;
  char* end = nullptr;
  errno = 0;
  const unsigned long n = std::strtoul(text, &end, 0);
  if (errno != 0 || end == text || *end != '\0' || n == 0 || n > limit) return false;
  value = n;
  return true;
}

xcb_atom_t Atom(xcb_connection_t* c, const char* name) {
  xcb_intern_atom_reply_t* reply =
      xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr);
  if (!reply) return XCB_ATOM_NONE;
  const xcb_atom_t atom = reply->atom;
  std::free(reply);
  return atom;
}

}  // namespace

int main(int argc, char** argv) {
  unsigned long window = 0, seconds = 10;
  if (argc < 2 || argc > 3 || !Number(argv[1], 0xffffffffUL, window) || (argc == 3 && !Number(argv[2], 86400, seconds)))
    return Usage();
  int screenNumber = 0;
  xcb_connection_t* c = xcb_connect(nullptr, &screenNumber);
  if (xcb_connection_has_error(c)) {
    std::fprintf(stderr, "xsettle: cannot reach the display %s\n", std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "");
    return 2;
  }
  xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(c));
  for (int i = 0; i < screenNumber && screens.rem; ++i) xcb_screen_next(&screens);
  const xcb_window_t root = screens.data->root;
  const xcb_atom_t protocols = Atom(c, "WM_PROTOCOLS"), ping = Atom(c, "_NET_WM_PING");

  // The answer is sent to the root window for the window manager (with the
  // structure masks); the server hands it to a client that selects both.
  const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
  xcb_change_window_attributes(c, root, XCB_CW_EVENT_MASK, &mask);
  // The ping's time field carries a tag of this call, so an answer to any
  // other ping is not taken for ours.
  const uint32_t tag = std::random_device{}() | 1u;
  xcb_client_message_event_t message{};
  message.response_type = XCB_CLIENT_MESSAGE;
  message.format = 32;
  message.window = xcb_window_t(window);
  message.type = protocols;
  message.data.data32[0] = ping;
  message.data.data32[1] = tag;
  message.data.data32[2] = xcb_window_t(window);
  xcb_void_cookie_t sent = xcb_send_event_checked(c, 0, xcb_window_t(window), XCB_EVENT_MASK_NO_EVENT,
                                                  reinterpret_cast<const char*>(&message));
  if (xcb_generic_error_t* error = xcb_request_check(c, sent)) {
    std::fprintf(stderr, "xsettle: there is no window %lu (X error %d)\n", window, int(error->error_code));
    std::free(error);
    xcb_disconnect(c);
    return 1;
  }

  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  const int fd = xcb_get_file_descriptor(c);
  for (;;) {
    while (xcb_generic_event_t* event = xcb_poll_for_event(c)) {
      bool answered = false;
      if ((event->response_type & 0x7f) == XCB_CLIENT_MESSAGE) {
        const auto* reply = reinterpret_cast<const xcb_client_message_event_t*>(event);
        answered = reply->type == protocols && reply->data.data32[0] == ping && reply->data.data32[1] == tag;
      }
      std::free(event);
      if (answered) {
        xcb_disconnect(c);
        return 0;
      }
    }
    if (xcb_connection_has_error(c)) break;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    pollfd p{fd, POLLIN, 0};
    poll(&p, 1, int(std::min<long long>(left.count(), 1000)));
  }
  std::fprintf(stderr, "xsettle: window %lu did not answer within %lu s\n", window, seconds);
  xcb_disconnect(c);
  return 1;
}
