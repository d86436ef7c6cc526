#include "platform/script/script_parser.h"

#include <charconv>
#include <optional>

#include "platform/key_words.h"
#include "platform/mouse_driver.h"
#include "platform/screen_text.h"

namespace lum::platform {

namespace {

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r'; }

std::string_view trim(std::string_view s) {
    while (!s.empty() && isSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && isSpace(s.back())) s.remove_suffix(1);
    return s;
}

// Splits off the first word; s keeps the rest, leading blanks removed.
std::string_view nextWord(std::string_view& s) {
    size_t end = 0;
    while (end < s.size() && !isSpace(s[end])) ++end;
    std::string_view word = s.substr(0, end);
    s.remove_prefix(end);
    while (!s.empty() && isSpace(s.front())) s.remove_prefix(1);
    return word;
}

std::optional<long> parseInt(std::string_view s) {
    long value = 0;
    const char* begin = s.data();
    if (!s.empty() && s.front() == '+') ++begin;
    const auto [end, error] = std::from_chars(begin, s.data() + s.size(), value);
    if (s.empty() || error != std::errc() || end != s.data() + s.size()) return std::nullopt;
    return value;
}

struct LineParser {
    int line;
    std::string_view rest;
    std::optional<ScriptError> error;

    void fail(std::string message) {
        if (!error) error = ScriptError{line, std::move(message)};
    }
    // An integer argument within [low, high].
    int integer(std::string_view what, long low, long high) {
        const std::string_view word = nextWord(rest);
        const auto value = parseInt(word);
        if (!value) {
            fail("expected " + std::string(what) + (word.empty() ? "" : ", found \"" + std::string(word) + "\""));
            return 0;
        }
        if (*value < low || *value > high) {
            fail(std::string(what) + " " + std::to_string(*value) + " is outside " + std::to_string(low) + " to " +
                 std::to_string(high));
            return 0;
        }
        return int(*value);
    }
    void end() {
        if (!rest.empty()) fail("unexpected \"" + std::string(rest) + "\" at the end of the line");
    }
};

uint16_t buttonsNamed(LineParser& p, bool allowBoth) {
    const std::string_view word = nextWord(p.rest);
    if (word == "left") return BUTTON_LEFT;
    if (word == "right") return BUTTON_RIGHT;
    if (allowBoth && word == "both") return BUTTON_BOTH;
    p.fail(std::string("expected a button: left") + (allowBoth ? ", right or both" : " or right") +
           (word.empty() ? "" : ", found \"" + std::string(word) + "\""));
    return 0;
}

void parseKey(LineParser& p, ScriptEvent& event) {
    std::string_view name = nextWord(p.rest);
    const std::string spelled(name);
    uint8_t shift = 0;
    for (;;) {
        if (name.starts_with("Shift+")) shift |= SHIFT_LEFT, name.remove_prefix(6);
        else if (name.starts_with("Ctrl+"))
            shift |= SHIFT_CTRL, name.remove_prefix(5);
        else if (name.starts_with("Alt+"))
            shift |= SHIFT_ALT, name.remove_prefix(4);
        else
            break;
    }
    const auto key = pcKeyFromName(name);
    if (!key) {
        p.fail(spelled.empty() ? "expected a key name" : "unknown key \"" + spelled + "\"");
        return;
    }
    const auto word = biosKeyWord(*key, shift);
    if (!word) {
        p.fail("the keyboard gives no key word for " + spelled);
        return;
    }
    event.key = KeyEvent{*word, shift};
    p.end();
}

void parseType(LineParser& p, ScriptEvent& event, std::string_view text) {
    if (text.empty()) {
        p.fail("expected text to type");
        return;
    }
    for (char c : text) {
        const auto key = keyForCharacter(c);
        if (!key) {
            p.fail("cannot type the character with code " + std::to_string(int(static_cast<unsigned char>(c))));
            return;
        }
        event.keys.push_back(*key);
    }
}

}  // namespace

std::variant<std::vector<ScriptEvent>, ScriptError> parseScript(std::string_view text) {
    std::vector<ScriptEvent> events;
    int lineNumber = 0;
    while (!text.empty()) {
        ++lineNumber;
        const size_t newline = text.find('\n');
        std::string_view raw = text.substr(0, newline);
        text.remove_prefix(newline == std::string_view::npos ? text.size() : newline + 1);
        if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);

        std::string_view content = trim(raw);
        if (content.empty() || content.front() == '#') continue;
        LineParser p{lineNumber, content, std::nullopt};
        const std::string_view verb = nextWord(p.rest);
        ScriptEvent event;
        event.line = lineNumber;
        using Kind = ScriptEvent::Kind;
        if (verb == "key") {
            event.kind = Kind::Key;
            parseKey(p, event);
        } else if (verb == "type") {
            event.kind = Kind::Type;
            // The text is the rest of the line after one blank, exactly as written.
            std::string_view typed = raw;
            while (!typed.empty() && isSpace(typed.front())) typed.remove_prefix(1);
            typed.remove_prefix(4);
            if (!typed.empty()) typed.remove_prefix(1);
            parseType(p, event, typed);
        } else if (verb == "move") {
            event.kind = Kind::Move;
            event.x = p.integer("x", 0, CURSOR_X_MAX);
            event.y = p.integer("y", 0, CURSOR_Y_MAX);
            p.end();
        } else if (verb == "motion") {
            event.kind = Kind::Motion;
            event.x = p.integer("dx", -32768, 32767);
            event.y = p.integer("dy", -32768, 32767);
            p.end();
        } else if (verb == "press") {
            event.kind = Kind::Press;
            event.buttons = buttonsNamed(p, true);
            p.end();
        } else if (verb == "release") {
            event.kind = Kind::Release;
            p.end();
        } else if (verb == "click") {
            event.kind = Kind::Click;
            event.buttons = buttonsNamed(p, false);
            p.end();
        } else if (verb == "wait") {
            event.kind = Kind::Wait;
            event.ms = uint32_t(p.integer("milliseconds", 0, 100'000'000));
            p.end();
        } else if (verb == "snap") {
            event.kind = Kind::Snap;
            event.path = std::string(p.rest);
            if (event.path.empty()) p.fail("expected a file name for the picture");
        } else if (verb == "row") {
            event.kind = Kind::Row;
            event.row = p.integer("row", 0, TEXT_ROWS - 1);
            p.end();
        } else {
            p.fail("unknown command \"" + std::string(verb) + "\"");
        }
        if (p.error) return *p.error;
        events.push_back(std::move(event));
    }
    return events;
}

}  // namespace lum::platform
