#include "tests/desktop/scenario_player.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <set>

namespace feecalc::scenarios {

namespace {

using namespace std::chrono_literals;
using x11::Clock;

// Unicode characters as X names them: keysym 0x01000000 plus the code point.
constexpr xcb_keysym_t kUnicodeKeysym = 0x01000000;

// The code points of a UTF-8 text beyond ASCII. The texts are the table's own, well formed.
std::set<std::uint32_t> nonAsciiCharacters(std::string_view text) {
    std::set<std::uint32_t> found;
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const int length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        std::uint32_t point = length == 1 ? lead : lead & (0x3F >> (length - 1));
        for (int k = 1; k < length && i + k < text.size(); ++k)
            point = (point << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        if (length > 1)
            found.insert(point);
        i += static_cast<std::size_t>(length);
    }
    return found;
}

}  // namespace

void mapTypedCharacters(const x11::Connection& x, std::span<const Scenario> scenarios) {
    std::set<std::uint32_t> characters;
    for (const Scenario& scenario : scenarios)
        for (const Step& step : scenario.steps)
            if (step.action != Action::Paste && step.action != Action::Read)
                characters.merge(nonAsciiCharacters(step.text));
    const xcb_setup_t* setup = xcb_get_setup(x.get());
    const int count = setup->max_keycode - setup->min_keycode + 1;
    xcb_get_keyboard_mapping_reply_t* map = xcb_get_keyboard_mapping_reply(
        x.get(), xcb_get_keyboard_mapping(x.get(), setup->min_keycode, static_cast<std::uint8_t>(count)), nullptr);
    ASSERT_NE(map, nullptr);
    const int perCode = map->keysyms_per_keycode;
    const xcb_keysym_t* keysyms = xcb_get_keyboard_mapping_keysyms(map);
    auto next = characters.begin();
    for (int code = 0; code < count && next != characters.end(); ++code) {
        bool unused = true;
        for (int k = 0; k < perCode; ++k)
            unused = unused && keysyms[code * perCode + k] == 0;
        if (!unused)
            continue;
        // The character on both levels, so that Shift, which xdotool may hold, changes nothing.
        std::vector<xcb_keysym_t> bound(static_cast<std::size_t>(perCode), 0);
        bound[0] = kUnicodeKeysym + *next;
        if (perCode > 1)
            bound[1] = bound[0];
        xcb_change_keyboard_mapping(x.get(), 1, static_cast<xcb_keycode_t>(setup->min_keycode + code),
                                    static_cast<std::uint8_t>(perCode), bound.data());
        ++next;
    }
    std::free(map);
    xcb_flush(x.get());
    EXPECT_EQ(next, characters.end()) << "the keyboard map has too few unused key codes";
}

ScenarioPlayer::ScenarioPlayer(const x11::Desk& desk, std::filesystem::path folder)
    : desk_(desk), folder_(std::move(folder)) {}

ScenarioPlayer::~ScenarioPlayer() = default;

std::vector<std::string> ScenarioPlayer::play(const Scenario& scenario) {
    std::vector<std::string> reads;
    for (const Step& step : scenario.steps) {
        SCOPED_TRACE(std::string(step.control));
        const std::string text(step.text);
        switch (step.action) {
        case Action::Type:
            desk_.xdotool({"type", "--delay", "5", text});
            break;
        case Action::ClickAndType:
            desk_.type(step.control, text);
            break;
        case Action::TabAndType:
            desk_.xdotool({"key", "--repeat", std::to_string(std::max(step.presses, 1)), "Tab", "type", "--delay", "5", text});
            break;
        case Action::Paste:
            holdInClipboard(step.text);
            desk_.click(step.control);
            desk_.xdotool({"key", "ctrl+v"});
            break;
        case Action::Click:
            desk_.click(step.control);
            break;
        case Action::RightPress: {
            const x11::Point point = desk_.centreOf(step.control);
            desk_.xdotool({"mousemove", std::to_string(point.x), std::to_string(point.y), "click", "3"});
            EXPECT_TRUE(x11::waitUntilPointerIsFree(desk_.connection(), Clock::now() + 10s));
            break;
        }
        case Action::ShiftTabsAndSpace:
            desk_.xdotool({"key", "--repeat", std::to_string(step.presses), "shift+Tab", "key", "space"});
            break;
        case Action::Read:
            reads.push_back(read(step.control));
            break;
        }
    }
    return reads;
}

void ScenarioPlayer::holdInClipboard(std::string_view text) {
    x11::Connection& x = desk_.connection();
    const auto before = x.clipboardHolder(Clock::now() + 30s);
    ASSERT_TRUE(before.has_value()) << "the clipboard's holder does not answer";
    const std::filesystem::path file = folder_ / ("clipboard-" + std::to_string(xclips_.size()) + ".txt");
    std::ofstream(file) << text;
    xclips_.push_back(std::make_unique<x11::Child>(
        FEECALC_XCLIP, x11::displayEnvironment(desk_.display()),
        std::vector<std::string>{"-quiet", "-selection", "clipboard", "-t", "UTF8_STRING", "-in", file.string()}));
    std::optional<x11::Connection::ClipboardHolder> now;
    const bool taken = x11::waitUntil(
        [&] {
            now = x.clipboardHolder(Clock::now() + 5s);
            return now && *now != *before;
        },
        Clock::now() + 20s);
    ASSERT_TRUE(taken) << "xclip did not take the clipboard";
}

std::string ScenarioPlayer::read(std::string_view box) {
    x11::Connection& x = desk_.connection();
    if (!x.syncWithProgram(desk_.window(), Clock::now() + 30s)) {
        ADD_FAILURE() << "the program did not answer _NET_WM_PING within 30 s";
        return "(nothing)";
    }
    desk_.click(box);
    return readFocused(box);
}

std::string ScenarioPlayer::readFocused(std::string_view box) {
    x11::Connection& x = desk_.connection();
    // The copy is told from whatever the clipboard held before by a marker of its own, not by a
    // new holder: Wine's holder says the same time for every copy, and takes the clipboard back
    // from another client only as it gets round to it. On a busy machine Wine now and then makes
    // no copy of the keys at all: a clerk presses Ctrl+C again, and so does the reader, with the
    // same marker typed and taken out again, which leaves the box as it was however many arrive.
    const std::string marker = "-" + std::to_string(++reads_);
    std::vector<std::string> keys{"key", "End", "minus"};
    for (char digit : marker.substr(1))
        keys.emplace_back(1, digit);
    keys.insert(keys.end(), {"ctrl+a", "ctrl+c", "End", "key", "--repeat", std::to_string(marker.size()), "BackSpace"});
    constexpr int kTries = 3;
    std::optional<std::string> copied;
    for (int tries = 1; tries <= kTries; ++tries) {
        desk_.xdotool(keys);
        const bool arrived = x11::waitUntil(
            [&] {
                copied = x.clipboardTextAfter({}, Clock::now() + 5s);
                return copied && copied->ends_with(marker);
            },
            Clock::now() + 15s);
        if (arrived)
            return copied->substr(0, copied->size() - marker.size());
    }
    ADD_FAILURE() << "the copy of " << box << " never came in " << kTries << " tries; the clipboard holds "
                  << copied.value_or("(nothing)");
    return "(nothing)";
}

}  // namespace feecalc::scenarios
