// One received burst through the framer. The framing rules are checked as a
// whole: nothing lost, added or reordered, a cut before every "CMD_" past the
// first four bytes of a message and nowhere else.
#include "fuzz/FuzzCheck.h"
#include "link/MessageFramer.h"

#include <QByteArray>
#include <QByteArrayList>

#include <cstddef>
#include <cstdint>

namespace {

const QByteArray Prefix("CMD_");

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray burst(reinterpret_cast<const char*>(data), int(size));
    QByteArrayList messages;
    FrameMessages(burst, [&messages](const QByteArray& message) { messages.append(message); });

    FUZZ_CHECK(!messages.isEmpty());
    FUZZ_CHECK(messages.join() == burst);
    for (int i = 0; i < messages.size(); ++i) {
        const QByteArray& message = messages.at(i);
        FUZZ_CHECK(!message.isEmpty() || burst.isEmpty());
        FUZZ_CHECK(i == 0 || message.startsWith(Prefix));
        FUZZ_CHECK(message.indexOf(Prefix, 4) < 0);
    }
    return 0;
}
