/* A seat for the headless weston of the Wayland tests: a keyboard and a
 * pointer, without which no client may hold or read a selection, and keys
 * typed through the compositor itself. Loaded with --modules; the keys come
 * as text through the FIFO named by TESSARN_TEST_SEAT_KEYS (letters, digits,
 * '\n' for Enter), each pressed and released for the surface that has the
 * keyboard focus. Test code only: it declares the few functions of weston's
 * backend interface that libweston exports without a public header. */
#include <libweston/libweston.h>
#include <weston.h>

#include <fcntl.h>
#include <linux/input-event-codes.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

void weston_seat_init(struct weston_seat* seat, struct weston_compositor* ec,
                      const char* seat_name);
int weston_seat_init_keyboard(struct weston_seat* seat, struct xkb_keymap* keymap);
int weston_seat_init_pointer(struct weston_seat* seat);
void notify_key(struct weston_seat* seat, const struct timespec* time, uint32_t key,
                enum wl_keyboard_key_state state, enum weston_key_state_update update_state);

static struct weston_seat seat;

static uint32_t key_of(char c) {
    static const uint32_t letters[26] = {
        KEY_A, KEY_B, KEY_C, KEY_D, KEY_E, KEY_F, KEY_G, KEY_H, KEY_I, KEY_J, KEY_K, KEY_L, KEY_M,
        KEY_N, KEY_O, KEY_P, KEY_Q, KEY_R, KEY_S, KEY_T, KEY_U, KEY_V, KEY_W, KEY_X, KEY_Y, KEY_Z};
    static const uint32_t digits[10] = {KEY_0, KEY_1, KEY_2, KEY_3, KEY_4,
                                        KEY_5, KEY_6, KEY_7, KEY_8, KEY_9};
    if (c >= 'a' && c <= 'z') return letters[c - 'a'];
    if (c >= '0' && c <= '9') return digits[c - '0'];
    if (c == '\n') return KEY_ENTER;
    return 0;
}

static void press(uint32_t key) {
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    notify_key(&seat, &now, key, WL_KEYBOARD_KEY_STATE_PRESSED, STATE_UPDATE_AUTOMATIC);
    notify_key(&seat, &now, key, WL_KEYBOARD_KEY_STATE_RELEASED, STATE_UPDATE_AUTOMATIC);
}

static int keys_readable(int fd, uint32_t mask, void* data) {
    (void)mask;
    (void)data;
    char text[256];
    const ssize_t n = read(fd, text, sizeof text);
    for (ssize_t i = 0; i < n; ++i) {
        const uint32_t key = key_of(text[i]);
        if (key) press(key);
    }
    return 1;
}

WL_EXPORT int wet_module_init(struct weston_compositor* compositor, int* argc, char* argv[]) {
    (void)argc;
    (void)argv;
    weston_seat_init(&seat, compositor, "default");
    if (weston_seat_init_keyboard(&seat, NULL) < 0 || weston_seat_init_pointer(&seat) < 0)
        return -1;
    const char* fifo = getenv("TESSARN_TEST_SEAT_KEYS");
    if (!fifo || !*fifo) return 0;
    /* Open for writing too, so that the FIFO never reads as closed between
     * two writers. */
    const int fd = open(fifo, O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return -1;
    wl_event_loop_add_fd(wl_display_get_event_loop(compositor->wl_display), fd, WL_EVENT_READABLE,
                         keys_readable, NULL);
    return 0;
}
