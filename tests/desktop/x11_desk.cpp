/*
 * Helpers for desktop tests on a virtual X server: temporary folders that a launched program is
 * given as its home and XDG directories, environment lists built from them, small xcb queries
 * (properties read as 32-bit words, map state, a depth-first search of the window tree, grab
 * probes of the pointer and keyboard), polling waits, and a Desk that drives a shown window
 * through xdotool. Desk::read depends on its order of steps: it waits for the program to answer a
 * ping, notes the clipboard's holder, then clicks, selects all and copies, and takes only text
 * that comes after that holder.
 */
#include "tests/desktop/x11_desk.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <system_error>
#include <thread>

#include "window/control_table.h"

namespace feecalc::x11 {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {
// The home comes first: programEnvironment sets its variable.
constexpr Scratch::Folder kHomeAndRuntime[] = {{"home", "HOME"}, {"run", "XDG_RUNTIME_DIR"}};
// Home is first here too, because environment() skips the first folder.
constexpr Scratch::Folder kEveryXdgFolder[] = {
    {"home", "HOME"},
    {"run", "XDG_RUNTIME_DIR"},
    {"cache", "XDG_CACHE_HOME"},
    {"config", "XDG_CONFIG_HOME"},
    {"data", "XDG_DATA_HOME"},
    {"state", "XDG_STATE_HOME"},
    {"tmp", "TMPDIR"},
};
}  // namespace

// An empty display leaves DISPLAY out; XAUTHORITY is passed on only when it is set and not empty.
std::vector<std::string> displayEnvironment(const std::string& display) {
    std::vector<std::string> environment;
    if (!display.empty())
        environment.push_back("DISPLAY=" + display);
    // The cookie of a server someone else started with one, as xvfb-run does.
    if (const char* cookies = std::getenv("XAUTHORITY"); cookies && *cookies)
        environment.push_back(std::string("XAUTHORITY=") + cookies);
    return environment;
}

// Builds on displayEnvironment and appends HOME, a fixed PATH, a UTF-8 C locale and the
// FEECALC_QUIET_BUS entry.
std::vector<std::string> programEnvironment(const std::string& display, const std::string& home) {
    std::vector<std::string> environment = displayEnvironment(display);
    environment.insert(environment.end(), {"HOME=" + home, "PATH=/usr/bin:/bin", "LC_ALL=C.UTF-8", FEECALC_QUIET_BUS});
    return environment;
}

// mkdtemp makes a new folder, readable only by its owner, whose last six characters replace the
// XXXXXX.
Scratch::Scratch(std::string_view prefix, Folders folders) {
    if (folders == Folders::EveryXdgFolder)
        folders_ = kEveryXdgFolder;
    else
        folders_ = kHomeAndRuntime;
    std::string pattern = (fs::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
    root_ = mkdtemp(pattern.data());
    // With every XDG folder the root also gets read and search bits for group and others, so
    // another uid can reach a folder inside it, as one handed over by makeReadOnlyFor needs.
    if (folders == Folders::EveryXdgFolder)
        fs::permissions(root_, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                   fs::perms::others_read | fs::perms::others_exec);
    for (const Folder& folder : folders_)
        fs::create_directory(root_ / folder.name);
    // replace drops every other bit, leaving runtime() at exactly 0700.
    fs::permissions(runtime(), fs::perms::owner_all, fs::perm_options::replace);
}

Scratch::~Scratch() {
    // Read-only folders must be writable again before what is in them can go. A failure is the
    // test's, not a reason to end the run: what would clean up after it then never runs.
    std::error_code error;
    // The walk stops at its first error, and removal is tried only if the whole walk succeeded, so
    // a single failure gives one message.
    for (fs::recursive_directory_iterator entry(root_, error), end; !error && entry != end; entry.increment(error))
        chmod(entry->path().c_str(), 0700);
    if (!error)
        fs::remove_all(root_, error);
    if (error)
        ADD_FAILURE() << "cannot remove " << root_ << ": " << error.message()
                      << "; did something the test started outlive it?";
}

// Each folder after the first becomes VARIABLE=root/name: one entry (XDG_RUNTIME_DIR) with home
// and runtime, six with every XDG folder.
std::vector<std::string> Scratch::environment(const std::string& display) const {
    std::vector<std::string> environment = programEnvironment(display, home().string());
    for (const Folder& folder : folders_.subspan(1))
        environment.push_back(std::string(folder.variable) + "=" + (root_ / folder.name).string());
    return environment;
}

// Lists every path under each folder, folders included, at any depth; an empty result means the
// program wrote nothing there.
std::vector<std::string> Scratch::leftBehind() const {
    std::vector<std::string> files;
    for (const Folder& folder : folders_)
        for (const auto& entry : fs::recursive_directory_iterator(root_ / folder.name))
            files.push_back(entry.path().string());
    return files;
}

// Each folder goes to uid as both owner and group with mode 0500, so its owner can list and enter
// it but create nothing; an ASSERT failure returns at once and leaves the later folders as they
// were.
void Scratch::makeReadOnlyFor(uid_t uid) const {
    for (const Folder& folder : folders_) {
        const fs::path path = root_ / folder.name;
        ASSERT_EQ(chown(path.c_str(), uid, uid), 0);
        ASSERT_EQ(chmod(path.c_str(), 0500), 0);
    }
}

// Groups bytes into 32-bit words in host order and drops a trailing part word: 9 bytes give 2
// words.
std::vector<std::uint32_t> words(const std::vector<std::uint8_t>& bytes) {
    std::vector<std::uint32_t> result(bytes.size() / 4);
    // memcpy with a null pointer is undefined even for zero bytes, and an empty vector's data()
    // may be null.
    if (!result.empty())
        std::memcpy(result.data(), bytes.data(), result.size() * 4);
    return result;
}

std::optional<xcb_window_t> paintedWindow(Connection& x) {
    // Each wait has its own 30 s, so this can take up to 60 s.
    const auto window = x.waitForMappedWindow(Clock::now() + 30s);
    if (!window) {
        ADD_FAILURE() << "no window was mapped within 30 s";
        return std::nullopt;
    }
    if (!x.waitForPaint(*window, Clock::now() + 30s)) {
        ADD_FAILURE() << "the window was not painted within 30 s of its map";
        return std::nullopt;
    }
    return window;
}

bool viewable(const Connection& x, xcb_window_t window) {
    xcb_get_window_attributes_reply_t* attributes =
        xcb_get_window_attributes_reply(x.get(), xcb_get_window_attributes(x.get(), window), nullptr);
    // VIEWABLE means the window and all its ancestors are mapped; a failed request, as for a
    // destroyed window, counts as not viewable.
    const bool result = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
    std::free(attributes);
    return result;
}

// Depth-first, the window before its children, stopping at the first match; a branch whose tree
// cannot be queried is treated as empty.
std::optional<xcb_window_t> windowIn(const Connection& x, xcb_window_t window,
                                     const std::function<bool(xcb_window_t)>& matches) {
    if (matches(window))
        return window;
    xcb_query_tree_reply_t* tree = xcb_query_tree_reply(x.get(), xcb_query_tree(x.get(), window), nullptr);
    if (!tree)
        return std::nullopt;
    std::optional<xcb_window_t> found;
    const xcb_window_t* children = xcb_query_tree_children(tree);
    for (int i = 0; i < xcb_query_tree_children_length(tree) && !found; ++i)
        found = windowIn(x, children[i], matches);
    std::free(tree);
    return found;
}

std::optional<xcb_window_t> windowOfProcess(const Connection& x, xcb_window_t window, pid_t pid) {
    // A match needs _NET_WM_PID to be exactly one word equal to pid.
    return windowIn(x, window, [&x, pid](xcb_window_t w) {
        const auto owner = words(x.property(w, "_NET_WM_PID"));
        return owner.size() == 1 && owner[0] == static_cast<std::uint32_t>(pid);
    });
}

std::string programUnderTest(const char* built) {
    // FEECALC_PROGRAM, when set and not empty, replaces the built program.
    const char* other = std::getenv("FEECALC_PROGRAM");
    return other && *other ? other : built;
}

std::vector<std::string> programUnderTestEnvironment(const Scratch& scratch, const std::string& display) {
    auto environment = scratch.environment(display);
    environment.push_back("QT_QPA_PLATFORM=xcb");
    // Sanitizer options are passed on whenever set, even when empty.
    for (const char* variable : {"ASAN_OPTIONS", "UBSAN_OPTIONS"})
        if (const char* value = std::getenv(variable))
            environment.push_back(std::string(variable) + "=" + value);
    return environment;
}

void expectEndedWithZero(const Exit& exit) {
    EXPECT_FALSE(exit.timedOut);
    EXPECT_TRUE(exit.exited) << "signal " << exit.signal;
    EXPECT_EQ(exit.code, 0) << exit.standardError;
}

// Scales the centre and rounds half away from zero: left 10, width 25 at scale 1.5 gives (10 +
// 12.5) × 1.5 = 33.75, so 34.
Point controlCentre(std::string_view name, double scale) {
    for (const feecalc::ui::ControlRow& row : feecalc::ui::kControlTable)
        if (row.name == name)
            return {static_cast<int>(std::lround((row.left + row.width / 2.0) * scale)),
                    static_cast<int>(std::lround((row.top + row.height / 2.0) * scale))};
    // An unknown name fails the test and gives (0, 0).
    ADD_FAILURE() << "no control " << name;
    return {0, 0};
}

// The condition is checked before the deadline is, so one that already holds returns true even
// past the deadline; otherwise it is polled every 2 ms.
bool waitUntil(const std::function<bool()>& condition, Clock::time_point deadline) {
    while (!condition()) {
        if (Clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(2ms);
    }
    return true;
}

bool waitUntilManaging(Connection& x, Clock::time_point deadline) {
    // A 16×16 probe on the root; WM_STATE appears on it once the window manager manages it.
    const xcb_window_t probe = xcb_generate_id(x.get());
    xcb_create_window(x.get(), XCB_COPY_FROM_PARENT, probe, x.root(), 0, 0, 16, 16, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      XCB_COPY_FROM_PARENT, 0, nullptr);
    // A map request that reaches openbox while it starts is dropped: the window is mapped again,
    // which asks anew, until one is taken.
    const auto managedNow = [&] { return !x.property(probe, "WM_STATE").empty(); };
    bool managed = false;
    do {
        xcb_map_window(x.get(), probe);
        xcb_flush(x.get());
        // min keeps each 100 ms try from running past the overall deadline.
        managed = waitUntil(managedNow, std::min(deadline, Clock::now() + 100ms));
    } while (!managed && Clock::now() < deadline);
    // The probe is destroyed whether or not it was managed.
    xcb_destroy_window(x.get(), probe);
    xcb_flush(x.get());
    return managed;
}

namespace {

// Whether the test's own grab took, which it gives back at once: no other client held the device.
template <class Reply>
bool grabTook(const Connection& x, Reply* reply, xcb_void_cookie_t (*ungrab)(xcb_connection_t*, xcb_timestamp_t)) {
    const bool took = reply && reply->status == XCB_GRAB_STATUS_SUCCESS;
    std::free(reply);
    // The ungrab is sent even when the grab failed, so a probe never leaves the device held by the
    // test.
    ungrab(x.get(), XCB_CURRENT_TIME);
    xcb_flush(x.get());
    return took;
}

}  // namespace

// Grabs the root pointer with no events and releases it; the grab fails when another client holds
// the pointer.
bool pointerIsFree(const Connection& x) {
    return grabTook(x,
                    xcb_grab_pointer_reply(x.get(),
                                           xcb_grab_pointer(x.get(), 0, x.root(), 0, XCB_GRAB_MODE_ASYNC,
                                                            XCB_GRAB_MODE_ASYNC, XCB_NONE, XCB_NONE, XCB_CURRENT_TIME),
                                           nullptr),
                    xcb_ungrab_pointer);
}

bool keyboardIsFree(const Connection& x) {
    return grabTook(x,
                    xcb_grab_keyboard_reply(x.get(),
                                            xcb_grab_keyboard(x.get(), 0, x.root(), XCB_CURRENT_TIME,
                                                              XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC),
                                            nullptr),
                    xcb_ungrab_keyboard);
}

namespace {

// Who had the keys and the pointer, for a message about keys that went astray.
std::string inputHolders(const Connection& x) {
    // Both probes briefly grab the devices themselves, so this is for failure messages only.
    std::string said = "the keyboard focus on window ";
    if (xcb_get_input_focus_reply_t* focus = xcb_get_input_focus_reply(x.get(), xcb_get_input_focus(x.get()), nullptr)) {
        said += std::to_string(focus->focus);
        std::free(focus);
    } else {
        said += "(not said)";
    }
    said += keyboardIsFree(x) ? ", the keyboard free" : ", the keyboard held";
    said += pointerIsFree(x) ? ", the pointer free" : ", the pointer held";
    return said;
}

}  // namespace

void xdotool(const std::string& display, const std::vector<std::string>& arguments) {
    // A UTF-8 locale, in which xdotool reads the characters it types beyond ASCII.
    auto environment = displayEnvironment(display);
    environment.push_back("LC_ALL=C.UTF-8");
    Child tool(FEECALC_XDOTOOL, environment, arguments);
    // A run over 30 s or with a nonzero exit fails the test and returns.
    const Exit exit = tool.wait(30s);
    ASSERT_TRUE(exit.exited && exit.code == 0) << "xdotool failed: " << exit.standardError;
}

// place_ records the window's top-left as it is when the Desk is made.
Desk::Desk(const VirtualScreen& screen, Connection& x, xcb_window_t window, double scale)
    : display_(screen.display()), x_(x), window_(window), place_(topLeft(x.geometry(window))), scale_(scale) {}

void Desk::xdotool(const std::vector<std::string>& arguments) const { x11::xdotool(display_, arguments); }

bool waitUntilPointerIsFree(const Connection& x, Clock::time_point deadline) {
    return waitUntil([&] { return pointerIsFree(x); }, deadline);
}

void Desk::click(std::string_view name) const {
    const Point point = centreOf(name);
    xdotool({"mousemove", std::to_string(point.x), std::to_string(point.y), "click", "1"});
    // A client still holding the pointer after the click would take the mouse input of the next
    // step.
    EXPECT_TRUE(waitUntilPointerIsFree(x_, Clock::now() + 10s)) << "the pointer is still held after a click on " << name;
}

void Desk::type(std::string_view name, const std::string& text) const {
    click(name);
    // Clicking first gives the box the focus; the 5 ms delay is per key.
    xdotool({"type", "--delay", "5", text});
}

std::string Desk::read(std::string_view name) const {
    // A paste the program is still making holds up its answers to anyone asking for the clipboard.
    if (!x_.syncWithProgram(window_, Clock::now() + 30s)) {
        ADD_FAILURE() << "the program did not answer _NET_WM_PING within 30 s";
        return "(nothing)";
    }
    // The holder is noted before the click, so that the copy made below comes after it.
    const auto before = x_.clipboardHolder(Clock::now() + 30s);
    if (!before) {
        ADD_FAILURE() << "the clipboard's holder did not say since when it holds it";
        return "(nothing)";
    }
    click(name);
    xdotool({"key", "ctrl+a", "ctrl+c"});
    // The text copied after the holder noted before, or nothing within 30 s.
    const auto text = x_.clipboardTextAfter(*before, Clock::now() + 30s);
    if (!text) {
        const auto describe = [](const std::optional<Connection::ClipboardHolder>& holder) {
            if (!holder)
                return std::string("a holder that does not answer");
            return "window " + std::to_string(holder->owner) + " since " +
                   (holder->since ? std::to_string(*holder->since) : std::string("(not said)"));
        };
        // Says which window held the clipboard before and after the copy, and who held the keys,
        // to tell a lost copy from keys sent to the wrong window.
        ADD_FAILURE() << "nothing was copied from " << name << ": the clipboard was held by " << describe(before)
                      << " before the copy and by " << describe(x_.clipboardHolder(Clock::now() + 5s))
                      << " after it; the program's window is " << window_ << ", " << inputHolders(x_);
    }
    // "(nothing)" on any failure, so a comparison with the expected text fails visibly.
    return text.value_or("(nothing)");
}

}  // namespace feecalc::x11
