// A stand-in for the updater in the tests: writes its arguments, one a line, and then its
// parent's process id ("ppid <n>") into "updater-args.txt" beside itself, and ends.
#include <unistd.h>

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    std::string path = argv[0];
    const size_t slash = path.find_last_of('/');
    path = (slash == std::string::npos ? std::string() : path.substr(0, slash + 1)) + "updater-args.txt";
    const std::string temp = path + ".tmp";
    FILE* f = std::fopen(temp.c_str(), "w");
    if (!f) return 1;
    for (int i = 1; i < argc; ++i) std::fprintf(f, "%s\n", argv[i]);
    std::fprintf(f, "ppid %d\n", static_cast<int>(getppid()));
    std::fclose(f);
    // Whole or not at all for the test that waits for it.
    return std::rename(temp.c_str(), path.c_str()) == 0 ? 0 : 1;
}
