#pragma once
// UTF-8 <-> UTF-16 for the request workers. The engine's converters keep one set of iconv
// descriptors per thread, and every score-server request runs on a new thread: opening them
// there cost more than the whole exchange with the server. Invalid input becomes U+FFFD.
#include <string>
#include <string_view>

namespace Network {
std::string ToUtf8(std::u16string_view text);
std::u16string FromUtf8(std::string_view text);
}  // namespace Network
