#pragma once

#include <cstring>

// In the camera's Wi-Fi report the keys come in a fixed order, and only the
// fields after the password are the camera's own words: "MODE:" with the
// mode, then "HW_MODE:" with the band, the channel and the rest. The
// password is the user's free text and may hold any key, "MODE" included,
// so its end is found from the back: the last "MODE:" before the last
// "HW_MODE:". Works on bytes and on UTF-16 alike; end when there is no
// such tail between value and end.
namespace WifiInfoLayout {

inline constexpr char ModeKey[] = "MODE:";
inline constexpr char BandKey[] = "HW_MODE:";

template <typename Char>
bool WordAt(const Char* at, const char* word, int size)
{
    for (int i = 0; i < size; ++i) {
        if (at[i] != Char(static_cast<unsigned char>(word[i])))
            return false;
    }
    return true;
}

// The last place in [from, to) where word starts and ends before to.
template <typename Char>
const Char* LastWord(const Char* from, const Char* to, const char* word)
{
    const int size = int(std::strlen(word));
    for (const Char* at = to - size; at >= from; --at) {
        if (WordAt(at, word, size))
            return at;
    }
    return nullptr;
}

template <typename Char>
const Char* PasswordEnd(const Char* value, const Char* end)
{
    const Char* band = LastWord(value, end, BandKey);
    if (band == nullptr)
        return end;
    // The band key holds "MODE:" itself; the mode key must end before it.
    const Char* mode = LastWord(value, band, ModeKey);
    return mode != nullptr ? mode : end;
}

}  // namespace WifiInfoLayout
