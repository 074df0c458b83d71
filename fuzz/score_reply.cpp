// The score server's replies: the token reply and the three clients' reply readers. The
// first byte chooses the reader, the rest is the reply body.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "online/ScoreClients.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // A fixed address, so that making a client reads no file and logs nothing.
    setenv("GAME_SCORE_SERVER_URL", "http://127.0.0.1:9/Sorbanet/", 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const std::string reply(reinterpret_cast<const char*>(data) + 1, size - 1);
    switch (data[0] % 4) {
        case 0: {
            std::u16string token;
            Network::ParseTokenReply(reply, token);
            break;
        }
        case 1: {
            Network::ClientNameSet client;
            client.InterpretReply(reply);
            break;
        }
        case 2: {
            Network::ClientScoreSet client;
            client.InterpretReply(reply);
            break;
        }
        default: {
            Network::ClientGetRanking client;
            client.InterpretReply(reply);
            break;
        }
    }
    return 0;
}
