// SPDX-License-Identifier: MIT
// vq-bench-map-wait PROGRAM [ARGS...]: starts PROGRAM on the X display of $DISPLAY and prints
// `mapped_us N`, the microseconds from just before the exec to the moment the X server reports
// the first top-level window PROGRAM maps; then ends PROGRAM. Exits 1 when PROGRAM ends before
// mapping a window or maps none within ten seconds.
//
// The server's own MapNotify is read from a connection opened before the exec, so nothing is
// polled and no top-level map can slip by unseen. With no window manager on the display a map
// request is a map, and there are no frame windows to tell apart.
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

struct FreeDeleter {
  void operator()(void* p) const { std::free(p); }
};

int Fail(const char* message) {
  std::fprintf(stderr, "vq-bench-map-wait: %s\n", message);
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: vq-bench-map-wait PROGRAM [ARGS...]\n");
    return 2;
  }
  xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
  if (xcb_connection_has_error(connection) != 0) return Fail("cannot open the display");
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
  const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
  // Checked and waited for, so that the selection is in force before the program starts.
  std::unique_ptr<xcb_generic_error_t, FreeDeleter> error(xcb_request_check(
      connection,
      xcb_change_window_attributes_checked(connection, root, XCB_CW_EVENT_MASK, &mask)));
  if (error) return Fail("cannot watch the root window");

  pid_t pid = 0;
  const Clock::time_point start = Clock::now();
  if (posix_spawn(&pid, argv[1], nullptr, nullptr, argv + 1, environ) != 0) {
    return Fail("cannot start the program");
  }

  const Clock::time_point deadline = start + std::chrono::seconds(10);
  int status = 1;
  pollfd watch{xcb_get_file_descriptor(connection), POLLIN, 0};
  for (;;) {
    std::unique_ptr<xcb_generic_event_t, FreeDeleter> event(xcb_poll_for_event(connection));
    if (event) {
      if ((event->response_type & 0x7f) == XCB_MAP_NOTIFY) {
        const auto* map = reinterpret_cast<const xcb_map_notify_event_t*>(event.get());
        if (map->event == root && map->override_redirect == 0) {
          const auto us =
              std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start);
          std::printf("mapped_us %lld\n", static_cast<long long>(us.count()));
          status = 0;
          break;
        }
      }
      continue;
    }
    if (xcb_connection_has_error(connection) != 0) {
      Fail("the display went away");
      break;
    }
    if (waitpid(pid, nullptr, WNOHANG) == pid) {
      pid = 0;
      Fail("the program ended before mapping a window");
      break;
    }
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) {
      Fail("no window mapped within ten seconds");
      break;
    }
    // Short slices, so that a program that dies without mapping is noticed soon.
    poll(&watch, 1, static_cast<int>(left < 50 ? left : 50));
  }
  if (pid != 0) {
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
  }
  xcb_disconnect(connection);
  return status;
}
