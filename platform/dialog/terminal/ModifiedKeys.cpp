#include "ModifiedKeys.h"

#include <array>
#include <curses.h>
#include <string>

namespace {

std::string StringCap(const char* name)
{
    const char* value = tigetstr(name);
    if (value == nullptr || value == reinterpret_cast<const char*>(-1)) {
        return {};
    }
    return value;
}

// The xterm convention for keys with modifiers: the terminfo names end in
// 2..8, which is 1 plus Shift (1), Alt (2) and Ctrl (4).
struct ModifiedKeyName {
    const char* name;
    int virtualKey;
    // What xterm sends, for terminals whose description lacks the names:
    // "\033[1;<m>D" or "\033[5;<m>~".
    const char* xtermPrefix;
    char xtermFinal;
};

constexpr std::array<ModifiedKeyName, 10> kModifiedKeys{{
    {"kLFT", VK_LEFT, "\033[1;", 'D'},
    {"kRIT", VK_RIGHT, "\033[1;", 'C'},
    {"kUP", VK_UP, "\033[1;", 'A'},
    {"kDN", VK_DOWN, "\033[1;", 'B'},
    {"kHOM", VK_HOME, "\033[1;", 'H'},
    {"kEND", VK_END, "\033[1;", 'F'},
    {"kPRV", VK_PRIOR, "\033[5;", '~'},
    {"kNXT", VK_NEXT, "\033[6;", '~'},
    {"kDC", VK_DELETE, "\033[3;", '~'},
    {"kIC", VK_INSERT, "\033[2;", '~'},
}};

// Codes for sequences this program defines itself, far above ncurses' own.
constexpr int kFirstOwnKeyCode = 0x2000;

}  // namespace

std::vector<ExtendedKey> DefineModifiedKeys()
{
    std::vector<ExtendedKey> keys;
    int nextCode = kFirstOwnKeyCode;
    for (const ModifiedKeyName& key : kModifiedKeys) {
        for (int suffix = 2; suffix <= 8; ++suffix) {
            const unsigned bits = static_cast<unsigned>(suffix - 1);
            const unsigned modifiers = ((bits & 1) ? kModShift : 0) | ((bits & 2) ? kModAlt : 0) |
                                       ((bits & 4) ? kModCtrl : 0);
            std::vector<std::string> sequences;
            const std::string named = StringCap((std::string(key.name) + std::to_string(suffix)).c_str());
            if (!named.empty()) {
                sequences.push_back(named);
            }
            sequences.push_back(key.xtermPrefix + std::to_string(suffix) + key.xtermFinal);
            for (const std::string& sequence : sequences) {
                int code = key_defined(sequence.c_str());
                if (code == 0) {
                    code = nextCode++;
                    define_key(sequence.c_str(), code);
                }
                // Negative: the sequence is a prefix of another; left alone.
                if (code > 0) {
                    keys.push_back({code, key.virtualKey, modifiers});
                }
            }
        }
    }
    return keys;
}

