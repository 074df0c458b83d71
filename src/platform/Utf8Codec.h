#pragma once
// UTF-8 <-> UTF-16 without iconv, for text that is converted on short-lived threads (the
// score-server workers open no iconv descriptors; opening them cost more than the whole
// exchange with the server), for paths handed to the OS and for the window title. Invalid input becomes U+FFFD.
#include <string>
#include <string_view>

std::string EncodeUtf8(std::u16string_view text);
std::u16string DecodeUtf8(std::string_view text);
